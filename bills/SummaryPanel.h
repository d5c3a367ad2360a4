// The page "单据汇总": saved bill headers matching the conditions with their totals, the lines of the
// first or the clicked bill below them, and the export of both lists.
#pragma once

#include <QWidget>

class DateField;
class ListGrid;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDemoDM;
class TGlobal;
struct Session;
class TotalsStatusBar;

class BillSummaryPanel : public QWidget {
    Q_OBJECT
public:
    BillSummaryPanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent = nullptr);

    // First show: no customer or number, the last 30 days up to today, every payment method.
    void setDefaults(const QString& from, const QString& to);
    // "所有" and the payment methods; the chosen filter stays.
    void fillPayMethods(const QStringList& methods);
    // The same with "所有" chosen (a new bill was started).
    void resetPayMethods(const QStringList& methods);

public Q_SLOTS:
    void BitBtn20Click();
    void BitBtn23Click();
    void BitBtn68Click();
    void DBGrid3CellClick(int row);

private:
    QGroupBox* GroupBox5;  // 查询条件
    QLineEdit* Edit17;     // 客户名称
    QLineEdit* Edit16;     // 单据号/手工单号
    DateField* Edit19;     // 日期从, ">>>" BitBtn24
    DateField* Edit20;     // 到, ">>>" BitBtn25
    QComboBox* ComboBox8;  // 收款方式
    QPushButton* BitBtn20; // 查询
    QPushButton* BitBtn23; // 导出汇总到Excel
    QPushButton* BitBtn68; // 导出下面明细到Excel
    QGroupBox* GroupBox6;  // 单据汇总信息
    ListGrid* DBGrid3;     // bill headers (qdjhz)
    TotalsStatusBar* sb3;
    ListGrid* DBGrid4; // lines of one bill (qhzmx)

    void buildConditions();
    void buildGrids();

    TDemoDM& m_dm;
    TGlobal& m_settings;
    Session& m_session;
};
