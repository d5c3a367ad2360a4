// The page "单据明细查询": saved bill lines under the page's conditions with their totals, taking a
// saved bill back into the bill entry, and the export of the list.
#pragma once

#include <QWidget>

class DateField;
class ListGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TDemoDM;
struct Session;
class TGlobal;

class DetailQueryPanel : public QWidget {
    Q_OBJECT
public:
    DetailQueryPanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent = nullptr);

    // First show: the text boxes emptied, the days a month ago to today.
    void setDefaults(const QString& from, const QString& to);
    // "所有" and the payment methods; the chosen filter stays.
    void fillPayMethods(const QStringList& methods);
    // "所有" and the payment methods, "所有" chosen (a new bill was started).
    void resetPayMethods(const QStringList& methods);
    // Runs the query with the conditions standing in the boxes (the page became active).
    void reload();
    // The text of a status panel of sb2 (0..5).
    QString statusPanelText(int panel) const;

Q_SIGNALS:
    // The operator takes the saved bill back into the bill entry, for change or reprint.
    void billChangeRequested(const QString& number);

public Q_SLOTS:
    void BitBtn14Click();
    void BitBtn15Click();
    void BitBtn16Click();
    void btnfh2Click();
    void BitBtn17Click();

private:
    QGroupBox* GroupBox4;  // 查询条件
    QLineEdit* Edit12;     // 客户名称
    QLineEdit* Edit11;     // 单据号/手工单号
    QLineEdit* Edit13;     // 商品名称或规格
    DateField* Edit14;     // 日期从, ">>>" BitBtn18
    DateField* Edit15;     // 到, ">>>" BitBtn19
    QComboBox* ComboBox7;  // 收款方式
    QGroupBox* GroupBox15; // 排序条件
    QRadioButton* rbb1;    // 按单据号
    QRadioButton* rbb2;    // 商品名称
    QPushButton* BitBtn14; // 查询
    QPushButton* BitBtn15; // 修改/重打印
    QPushButton* BitBtn16; // 单个重打印 (hidden)
    QPushButton* BitBtn17; // 导出明细到Excel
    QPushButton* btnfh2;   // page split of a saved bill (hidden)
    ListGrid* DBGrid2;
    QStatusBar* sb2;

    void buildConditions();
    void buildList();
    void DBGrid2CellClick(int row);
    bool hasLines() const;

    TDemoDM& m_dm;
    TGlobal& m_settings;
    Session& m_session;
    QLabel* m_panels[6];
};
