// The page "财务收款管理": the receipts of a customer and period with their total, a new receipt,
// delete and export, and the button that opens the receivables statement window.
#pragma once

#include <QWidget>

class TDemoDM;
class DateField;
class EhGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
struct Session;
class QTabWidget;

class ReceiptsPanel : public QWidget {
    Q_OBJECT
public:
    ReceiptsPanel(TDemoDM& dm, Session& session, QWidget* parent = nullptr);

    // First show: the period.
    void setDefaults(const QString& from, const QString& to);
    // Runs the receipts query again with the current conditions.
    void reload();

Q_SIGNALS:
    // "财务收款账期对账": the receivables statement window is to open.
    void statementWindowRequested();

public Q_SLOTS:
    void BitBtn92Click();
    void rbsr1Click();
    void rbsr2Click();
    void BitBtn93Click();
    void BitBtn95Click();
    void BitBtn96Click();
    void BitBtn94Click();

private:
    QTabWidget* PageControl2;
    QWidget *TabSheet21, *TabSheet22, *TabSheet23;
    QLineEdit* Edit67;     // 客户名称
    QRadioButton* rbsr1;   // 按月
    QRadioButton* rbsr2;   // 按年
    DateField* Edit71;     // 日期从, with its ">>>" button BitBtn88
    DateField* Edit72;     // 到, with its ">>>" button BitBtn91
    QPushButton* BitBtn92; // 查询统计
    QPushButton* BitBtn93; // 新增收款
    QPushButton* BitBtn95; // 删除收款
    QPushButton* BitBtn96; // 导出Excel
    EhGrid* DBGridEh2;
    QStatusBar* sbcw1;
    QLabel* sbcw1Total;    // panel 1: the total
    QPushButton* BitBtn94; // 财务收款账期对账

    QWidget* buildReceiptsPage();
    QWidget* buildConditions(QWidget* page);
    QWidget* buildExpensesPage();
    QWidget* buildStatementPage();
    void setRange(const QDate& from, const QDate& to);
    TDemoDM& m_dm;
    Session& m_session;
};
