/*
 * Builds the finance page as a tab widget with three pages. The receipts page binds a grid to the
 * dataset qsrcx and shows the total in a status bar. The expenses page is hidden. The statement
 * page only emits statementWindowRequested. Every change of condition, new receipt or deletion
 * funnels back into BitBtn92Click, which reruns OpenReceipts with customer, from and to, then
 * writes the returned total. The builders assign the member pointers, so they must run before the
 * constructor connects the slots.
 */
#include "finance/ReceiptsPanel.h"

#include "app/DateField.h"
#include "app/rules/DataMod.h"
#include "app/rules/Session.h"
#include "app/xls.h"
#include "finance/rules/Receipts.h"
#include "finance/xzsr.h"
#include "platform/data/Convert.h"
#include "platform/grid/EhGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The families are tried in order, so a system without SimSun falls back to the Noto CJK faces.
QFont songFont(int pixels, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* redLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = named<QLabel>(parent, name, text);
    label->setStyleSheet(QStringLiteral("color: red"));
    return label;
}

// Each panel is a fixed 120-pixel framed label appended to the bar in call order. Panel 0 is the
// caption and panel 1 the total.
QLabel* statusPanel(QStatusBar* bar, const QString& name, const QString& text) {
    auto* panel = named<QLabel>(bar, name, text);
    panel->setFixedWidth(120);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    bar->addWidget(panel);
    return panel;
}

} // namespace

ReceiptsPanel::ReceiptsPanel(TDemoDM& dm, Session& session, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_session(session) {
    setObjectName(QStringLiteral("ReceiptsPanel"));
    // The tab widget must exist first because each page builder parents its page to PageControl2.
    PageControl2 = named<QTabWidget>(this, QStringLiteral("PageControl2"));
    TabSheet21 = buildReceiptsPage();
    TabSheet22 = buildExpensesPage();
    TabSheet23 = buildStatementPage();
    PageControl2->addTab(TabSheet21, QStringLiteral("收款管理"));
    // The expenses tab is added but hidden, using the index that addTab returns.
    PageControl2->setTabVisible(PageControl2->addTab(TabSheet22, QStringLiteral("支出管理")), false);
    PageControl2->addTab(TabSheet23, QStringLiteral("财务收款账期对账管理"));
    PageControl2->setCurrentWidget(TabSheet21);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl2);

    // These connections need the buttons and radio buttons that the page builders just created.
    // Connecting before building would pass null senders.
    connectGuarded(BitBtn92, &QPushButton::clicked, this, &ReceiptsPanel::BitBtn92Click);
    connectGuarded(rbsr1, &QRadioButton::clicked, this, &ReceiptsPanel::rbsr1Click);
    connectGuarded(rbsr2, &QRadioButton::clicked, this, &ReceiptsPanel::rbsr2Click);
    connectGuarded(BitBtn93, &QPushButton::clicked, this, &ReceiptsPanel::BitBtn93Click);
    connectGuarded(BitBtn95, &QPushButton::clicked, this, &ReceiptsPanel::BitBtn95Click);
    connectGuarded(BitBtn96, &QPushButton::clicked, this, &ReceiptsPanel::BitBtn96Click);
    connectGuarded(BitBtn94, &QPushButton::clicked, this, &ReceiptsPanel::BitBtn94Click);
}

QWidget* ReceiptsPanel::buildConditions(QWidget* page) {
    auto* box = named<QGroupBox>(page, QStringLiteral("GroupBox34"), QStringLiteral("查询条件"));
    Edit67 = namedEdit(box, QStringLiteral("Edit67"));
    auto* range = named<QGroupBox>(box, QStringLiteral("GroupBox35"), QStringLiteral("日期段选择"));
    rbsr1 = named<QRadioButton>(range, QStringLiteral("rbsr1"), QStringLiteral("按月"));
    rbsr2 = named<QRadioButton>(range, QStringLiteral("rbsr2"), QStringLiteral("按年"));
    // setChecked does not emit clicked, so the dates stay empty here until setDefaults or a click
    // fills them.
    rbsr1->setChecked(true);
    Edit71 = DateField::create(range, QStringLiteral("Edit71"), QStringLiteral("BitBtn88"));
    Edit72 = DateField::create(range, QStringLiteral("Edit72"), QStringLiteral("BitBtn91"));
    // After a date is picked in Edit71, focus moves on to Edit72.
    Edit71->setFocusAfterPick(Edit72);
    auto* rangeRow = new QHBoxLayout(range);
    rangeRow->addWidget(rbsr1);
    rangeRow->addWidget(rbsr2);
    rangeRow->addWidget(named<QLabel>(range, QStringLiteral("Label88"), QStringLiteral("日期从")));
    rangeRow->addWidget(Edit71);
    rangeRow->addWidget(named<QLabel>(range, QStringLiteral("Label89"), QStringLiteral("到")));
    rangeRow->addWidget(Edit72);

    BitBtn92 = namedButton(box, QStringLiteral("BitBtn92"), QStringLiteral("查询统计"));
    BitBtn93 = namedButton(box, QStringLiteral("BitBtn93"), QStringLiteral("新增收款"));
    BitBtn95 = namedButton(box, QStringLiteral("BitBtn95"), QStringLiteral("删除收款"));
    BitBtn96 = namedButton(box, QStringLiteral("BitBtn96"), QStringLiteral("导出Excel"));

    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    grid->addWidget(named<QLabel>(box, QStringLiteral("Label72"), QStringLiteral("客户名称")), 0, 0);
    grid->addWidget(Edit67, 0, 1);
    grid->addWidget(range, 0, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn92, BitBtn93, BitBtn95, BitBtn96})
        buttons->addWidget(b);
    grid->addLayout(buttons, 0, 3);
    // Row 1 and row 2 of column 2 hold hints under the date range.
    grid->addWidget(redLabel(box, QStringLiteral("Label114"),
                             QStringLiteral("(如果新增收款后，没有查询到记录，这个日期段改一下)")),
                    1, 2);
    grid->addWidget(redLabel(box, QStringLiteral("Label115"),
                             QStringLiteral("比如可以选择2020-1-1到今天的日期，然后再点“查询统计”按钮！")),
                    2, 2);
    grid->addWidget(
        redLabel(box, QStringLiteral("Label73"), QStringLiteral("提示：收款请先点击“新增收款”按钮！")), 1, 3);
    // Column 4 stays empty and takes the spare width, so the conditions keep to the left.
    grid->setColumnStretch(4, 1);
    return box;
}

QWidget* ReceiptsPanel::buildReceiptsPage() {
    auto* page = named<QWidget>(PageControl2, QStringLiteral("TabSheet21"));
    QWidget* conditions = buildConditions(page);

    DBGridEh2 = named<EhGrid>(page, QStringLiteral("DBGridEh2"));
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGridEh2->horizontalHeader()->setFont(songFont(14));
    // Each column is a caption, a field of qsrcx and a width in pixels. The grid shows whatever
    // rows qsrcx holds after OpenReceipts.
    DBGridEh2->setDataSet(&m_dm.qsrcx, {{QStringLiteral("自动编号"), QStringLiteral("zddh"), 177},
                                        {QStringLiteral("客户名称"), QStringLiteral("khmc"), 232},
                                        {QStringLiteral("联系电话"), QStringLiteral("lxdh"), 110},
                                        {QStringLiteral("摘要"), QStringLiteral("zy"), 158},
                                        {QStringLiteral("收款金额"), QStringLiteral("hkje"), 101},
                                        {QStringLiteral("日期"), QStringLiteral("djrq"), 90},
                                        {QStringLiteral("手工单号"), QStringLiteral("sddh"), 138}});

    sbcw1 = named<QStatusBar>(page, QStringLiteral("sbcw1"));
    sbcw1->setSizeGripEnabled(false);
    statusPanel(sbcw1, QStringLiteral("sbcw1Panel0"), QStringLiteral("合计收款"))
        ->setFrameShadow(QFrame::Raised);
    // The total panel stays blank until the first query writes to it.
    sbcw1Total = statusPanel(sbcw1, QStringLiteral("sbcw1Panel1"), {});
    sbcw1Total->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(conditions);
    // A stretch of 1 gives the grid all the height the conditions and the status bar leave.
    layout->addWidget(DBGridEh2, 1);
    layout->addWidget(sbcw1);
    return page;
}

// The expenses page is not in use: its controls stand without operations or data.
QWidget* ReceiptsPanel::buildExpensesPage() {
    auto* page = named<QWidget>(PageControl2, QStringLiteral("TabSheet22"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("日期从"), page));
    row->addWidget(new QLineEdit(page));
    row->addWidget(new QLabel(QStringLiteral("到"), page));
    row->addWidget(new QLineEdit(page));
    for (const QString& caption : {QStringLiteral("查询统计"), QStringLiteral("新增支出"),
                                   QStringLiteral("删除支出"), QStringLiteral("导出Excel")})
        row->addWidget(new QPushButton(caption, page));
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(new QTableView(page), 1);
    return page;
}

QWidget* ReceiptsPanel::buildStatementPage() {
    auto* page = named<QWidget>(PageControl2, QStringLiteral("TabSheet23"));
    BitBtn94 = namedButton(page, QStringLiteral("BitBtn94"), QStringLiteral("财务收款账期对账"));
    BitBtn94->setFixedSize(145, 49);
    BitBtn94->setFont(songFont(14, true));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BitBtn94);
    layout->addStretch();
    return page;
}

// Only fills the date fields. The query runs when reload or a button is used.
void ReceiptsPanel::setDefaults(const QString& from, const QString& to) {
    Edit71->setText(from);
    Edit72->setText(to);
}

void ReceiptsPanel::reload() {
    BitBtn92Click();
}

void ReceiptsPanel::BitBtn92Click() {
    // OpenReceipts gets the customer, from and to texts as typed, reopens qsrcx and returns the
    // total. The total is shown through Convert::generalText.
    const double total = OpenReceipts(m_dm, {Edit67->text(), Edit71->text(), Edit72->text()});
    sbcw1Total->setText(Convert::generalText(total));
}

// Both dates are written before the query so that it sees the new range.
void ReceiptsPanel::setRange(const QDate& from, const QDate& to) {
    Edit71->setText(Convert::dateText(from));
    Edit72->setText(Convert::dateText(to));
    BitBtn92Click();
}

void ReceiptsPanel::rbsr1Click() {
    const QDate today = Convert::today();
    // The range runs from day 1 to the last day of the current month, for example 1 to 29 for a
    // February in a leap year.
    setRange(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
}

void ReceiptsPanel::rbsr2Click() {
    const int year = Convert::today().year();
    // The range covers the whole current calendar year, from January 1 to December 31.
    setRange(QDate(year, 1, 1), QDate(year, 12, 31));
}

void ReceiptsPanel::BitBtn93Click() {
    {
        TFormxzsr dialog(m_dm, m_session.userId, window());
        dialog.iniClick();
        dialog.exec();
    }
    // The query is rerun whether or not a receipt was added, so the grid and the total match the
    // database.
    BitBtn92Click();
}

void ReceiptsPanel::BitBtn95Click() {
    SqlDataSet& receipts = m_dm.qsrcx;
    // With no open rows there is nothing to delete, so the slot returns without a prompt.
    if (!receipts.isOpen() || receipts.isEmpty())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // Deletes by the iid of the current row of qsrcx, then requeries so the row and its amount
    // leave the grid and the total.
    DeleteReceipt(m_dm, receipts.value(QStringLiteral("iid")).toLongLong());
    BitBtn92Click();
}

void ReceiptsPanel::BitBtn96Click() {
    // Exports only when qsrcx has rows, using DBGridEh2's columns.
    if (m_dm.qsrcx.isOpen() && !m_dm.qsrcx.isEmpty())
        ExportGridEh(m_dm.qsrcx, DBGridEh2);
}

void ReceiptsPanel::BitBtn94Click() {
    // The panel does not open the window itself. Whoever connects to this signal does.
    Q_EMIT statementWindowRequested();
}
