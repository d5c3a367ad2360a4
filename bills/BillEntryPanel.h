// The bill entry on the first page (hidden in the delivered configuration): the header, one goods
// line, the lines grid with its totals, moving between saved bills, saving and deleting. The page, its
// boxes and keys are in BillEntryPanel.cpp; the goods line, look-ups, moves, saving and printing each
// have a file of their own (BillEntryLines, -Lookups, -Moves, -Save, -Print).
#pragma once

#include <QWidget>

class ButtonEdit;
class DateField;
class ListGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TDemoDM;
class TGlobal;
struct BillHeader;
struct Session;
struct LineEntry;
struct SaveResult;
enum class PrintKind;
namespace report {
class Report;
} // namespace report

class BillEntryPanel : public QWidget {
    Q_OBJECT
public:
    BillEntryPanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent = nullptr);

    // Refills keep the bill's chosen table number and payment method.
    void fillTableNumbers(const QStringList& numbers);
    void fillPayMethods(const QStringList& methods);
    // The text of a status panel of sb1 (0..5).
    QString statusPanelText(int panel) const;
    // The cashier and salesman lists take the operators' names, none chosen.
    void fillStaff(const QStringList& names);
    void setCashier(const QString& name);
    // Starts a new bill and takes the saved bill into it, for change or reprint: its lines, its
    // header boxes (from the saved header when there is one) and its totals; saving replaces it.
    void takeSavedBill(const QString& number);
    // As "新增一张单据(F5)": empties the work lines and numbers a new bill.
    void startNewBill();

    enum class SaveOutcome { Saved, Refused };

Q_SIGNALS:
    // A new bill read the payment methods: the query pages' filters show "所有" again.
    void payMethodsReloaded(const QStringList& methods);

public Q_SLOTS:
    void N2Click(); // new bill
    void N1Click(); // add the line
    void N3Click(); // F6: print and save
    void N4Click(); // F7: save only
    void N5Click(); // F8: delete the bill
    // Saves the work lines as a bill and starts a new one; refuses an empty bill.
    SaveOutcome BitBtn2Click();
    void btnfhClick(); // the page split
    void prt2Click();  // direct print, PrintCopies times
    void prtClick();   // reduced print, once

private:
    // Header (GroupBox1).
    QGroupBox* GroupBox1;
    DateField* Edit1;     // 填单日期, ">>>" BitBtn6
    QLineEdit* Edit2;     // 自动单据号
    QLineEdit* Edit33;    // 排队序号
    QCheckBox* cbb2;      // 客户
    ButtonEdit* Edit3;    // 客户名称, ">>>" BitBtn7
    QLineEdit* Edit4;     // 客户电话
    QLineEdit* Edit5;     // 客户地址 (hidden)
    QComboBox* ComboBox2; // cashier
    QComboBox* ComboBox4; // salesman (hidden)
    QComboBox* cbzh;      // table number
    ButtonEdit* ebzsm;    // 备注, ">>>" BitBtn55

    // One goods line (GroupBox2).
    QGroupBox* GroupBox2;
    ButtonEdit* Edit7;     // 商品名称, ">>>" BitBtn8
    QLineEdit* espzjh;     // goods code (hidden)
    QLineEdit* Edit6;      // 型号规格 (hidden)
    QLineEdit* Edit9;      // 数量
    QComboBox* ComboBox1;  // 单位
    QLineEdit* Edit8;      // 单价
    QLineEdit* Edit10;     // 金额
    QCheckBox* cbb1;       // 折扣：
    QComboBox* ComboBox6;  // discount in tenths
    QLineEdit* Edit36;     // 折后金额
    QPushButton* BitBtn38; // 抹零
    QLineEdit* Edit32;     // line remark (hidden)
    QPushButton* BitBtn5;  // 输入完一行确定(F4)
    QPushButton* BitBtn1;  // 重填一行
    QPushButton* BitBtn12; // 修改一行保存
    QPushButton* BitBtn13; // 删除一行
    QPushButton* comje;    // line amounts (hidden)

    // Lines and totals (GroupBox3).
    QGroupBox* GroupBox3;
    ListGrid* DBGrid1;
    QStatusBar* sb1;
    QWidget* Panel1;
    QPushButton* BitBtn2;  // 保存整张单据
    QPushButton* BitBtn10; // 前一张单据
    QPushButton* BitBtn11; // 后一张单据
    QPushButton* prt2;     // direct print

    // Loose on the page.
    QComboBox* ComboBox5;  // 收款方式
    QLineEdit* Edit37;     // 实收金额
    QLineEdit* Edit38;     // 找零
    QPushButton* BitBtn9;  // 新增一张单据(F5)
    QPushButton* BitBtn44; // 前一条记录
    QPushButton* BitBtn47; // 后一条记录
    QPushButton* BitBtn3;  // 打印并保存整张单据(F6) (hidden)
    QPushButton* BitBtn39; // 仅保存整张单据(F7) (hidden)
    QPushButton* BitBtn4;  // 删除整张单据(F8) (hidden)
    QPushButton* prt;      // reduced print (hidden)
    QPushButton* btnfh;    // page split (hidden)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildLine();
    void buildLines();
    void buildPage();
    void connectHandlers();

    // Handlers.
    void comjeClick();
    void cbb1Click();
    void cbb2Click();
    void Edit37Change();
    void BitBtn38Click();
    void BitBtn1Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn55Click();
    void DBGrid1DblClick();
    void DBGrid1CellClick(int row);
    void ShowBillTotals();
    // The amount received takes the discounted total; the change follows.
    void showReceivedAsTotal();

    // Moves between saved bills: direction -1 or +1; the page pair loads the whole header.
    void moveToBill(int direction, bool wholeHeader);
    // Loads the saved bill into the work lines and the header boxes; the whole header includes the
    // queue number, the customer switch and the saved header's boxes.
    void loadSavedBill(const QString& number, bool wholeHeader);
    // The saved header's salesman, payment, amounts, remark and table number, when the bill has one.
    void showSavedHeader(const QString& number);

    // Helpers.
    LineEntry entryFromBoxes() const;
    BillHeader headerFromBoxes() const;
    bool hasLines() const;
    // True, after saying so, when the lines the grid shows are no longer in the database.
    bool linesVanished();
    void reloadLines(bool lastRowCurrent);
    void fitLineColumns();
    void fillEmpty(QLineEdit* box, const QString& text);
    void takeGoodsRow();
    void enterFrom(QWidget* box);
    // Moves the focus to the box, or to the next one in the Enter chain when it cannot take it.
    void focusChain(QWidget* box);
    QWidget* chainNext(QWidget* box) const;
    bool renumbered(const SaveResult& result);
    // The refusal of an empty date, number or (with cbb2) customer; empty when the bill may go on.
    QString headerRefusal() const;
    // Fills the print buffers and loads the layout into the report; false when the bill is empty or
    // the layout or picture is missing (said, with the bill's number when it was saved just before),
    // nothing written then.
    bool preparePrint(PrintKind kind, report::Report& rmkdst, const QString& savedNumber = QString());
    // The direct print, PrintCopies times; F7 passes the number of the bill it saved.
    void printDirect(const QString& savedNumber);
    // The preview's print step: saves the bill once; a second print is refused.
    bool saveOncePrinting(bool& saved);

    TDemoDM& m_dm;
    TGlobal& m_settings;
    Session& m_session;
    QLabel* m_panels[6];
    QString m_loadedNumber; // the saved bill the work lines were loaded from
    bool m_changed = false; // lines added, changed or deleted since the bill was started or loaded
    bool m_computing = false;
};
