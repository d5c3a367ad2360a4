/*
 * Builds the bill summary page: a condition group, the bill header grid over the qdjhz query with
 * its totals bar, and a line grid over qhzmx. The query gathers the fields into QueryConditions,
 * and OpenBillSummary fills qdjhz and returns the totals for sb3. Clicking a header row opens that
 * bill's lines into qhzmx through OpenSummaryLines, keyed by the row's djh. Each export button
 * writes its list only when that query is open and non-empty, and every action first checks a
 * session right. The payment filter's first entry is the shared AllMethods text, which setDefaults
 * and resetPayMethods put back.
 */
#include "bills/SummaryPanel.h"

#include "app/DateField.h"
#include "app/RightsCheck.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "app/xls.h"
#include "bills/ComboRefill.h"
#include "bills/TotalsStatusBar.h"
#include "bills/rules/BillSummaries.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// One text serves as the first list entry and as the default edit text, so the two always match.
const QString AllMethods = QStringLiteral("所有");

// Used for all three action buttons of the condition group.
QPushButton* enterButton(QWidget* parent, const QString& name, const QString& caption) {
    QPushButton* b = namedButton(parent, name, caption);
    b->setAutoDefault(true); // Enter presses the focused button
    return b;
}

} // namespace

BillSummaryPanel::BillSummaryPanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("BillSummaryPanel"));
    // Order matters: buildConditions creates GroupBox5 and the buttons, buildGrids creates
    // GroupBox6, DBGrid3 and DBGrid4, and the layout and connections below use all of them.
    buildConditions();
    buildGrids();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox5);
    // Stretch 3 against 2: of the spare height the header group gets three fifths and the line
    // grid two fifths.
    layout->addWidget(GroupBox6, 3);
    layout->addWidget(DBGrid4, 2);

    connectGuarded(BitBtn20, &QPushButton::clicked, this, &BillSummaryPanel::BitBtn20Click);
    connectGuarded(BitBtn23, &QPushButton::clicked, this, &BillSummaryPanel::BitBtn23Click);
    connectGuarded(BitBtn68, &QPushButton::clicked, this, &BillSummaryPanel::BitBtn68Click);
    // A row click on DBGrid3 passes the clicked row index, not the current row, to
    // DBGrid3CellClick.
    connectGuarded(DBGrid3, &DataGrid::rowClicked, this, &BillSummaryPanel::DBGrid3CellClick);
}

void BillSummaryPanel::buildConditions() {
    GroupBox5 = named<QGroupBox>(this, QStringLiteral("GroupBox5"), QStringLiteral("查询条件"));
    Edit17 = namedEdit(GroupBox5, QStringLiteral("Edit17"));
    Edit16 = namedEdit(GroupBox5, QStringLiteral("Edit16"));
    ComboBox8 = named<QComboBox>(GroupBox5, QStringLiteral("ComboBox8"));
    // Editable, so a method not in the list can be typed; BitBtn20Click reads the current text
    // either way.
    ComboBox8->setEditable(true);
    BitBtn20 = enterButton(GroupBox5, QStringLiteral("BitBtn20"), QStringLiteral("查询"));
    BitBtn23 = enterButton(GroupBox5, QStringLiteral("BitBtn23"), QStringLiteral("导出汇总到Excel"));
    BitBtn68 = enterButton(GroupBox5, QStringLiteral("BitBtn68"), QStringLiteral("导出下面明细到Excel"));
    auto* hint = new QLabel(QStringLiteral("提示：先点击查询按钮！"), GroupBox5);
    hint->setStyleSheet(QStringLiteral("color: red"));

    auto* names = new QHBoxLayout;
    names->addWidget(new QLabel(QStringLiteral("客户名称"), GroupBox5));
    names->addWidget(Edit17);
    names->addWidget(new QLabel(QStringLiteral("可输入名称拼音助记符"), GroupBox5));
    names->addWidget(new QLabel(QStringLiteral("单据号/手工单号"), GroupBox5));
    names->addWidget(Edit16);
    names->addStretch();

    auto* days = new QHBoxLayout;
    const DateRange range =
        addDateRange(days, GroupBox5, QStringLiteral("Edit19"), QStringLiteral("BitBtn24"),
                     QStringLiteral("Edit20"), QStringLiteral("BitBtn25"));
    Edit19 = range.from;
    Edit20 = range.to;
    // The date fields are 120 wide and the name and number fields 180.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit19, Edit20})
        e->setFixedWidth(120);
    for (QLineEdit* e : {Edit17, Edit16})
        e->setFixedWidth(180);
    days->addWidget(new QLabel(QStringLiteral("收款方式"), GroupBox5));
    days->addWidget(ComboBox8);
    days->addStretch();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn20, BitBtn23, BitBtn68})
        buttons->addWidget(b);
    buttons->addWidget(hint);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(GroupBox5);
    layout->addLayout(names);
    layout->addLayout(days);
    layout->addLayout(buttons);
    // Tab moves customer, number, from, to, payment method, then the query button; other widgets
    // keep their default order.
    setTabOrder(Edit17, Edit16);
    setTabOrder(Edit16, Edit19);
    setTabOrder(Edit19, Edit20);
    setTabOrder(Edit20, ComboBox8);
    setTabOrder(ComboBox8, BitBtn20);
}

void BillSummaryPanel::buildGrids() {
    GroupBox6 = named<QGroupBox>(this, QStringLiteral("GroupBox6"), QStringLiteral("单据汇总信息"));
    DBGrid3 = named<ListGrid>(GroupBox6, QStringLiteral("DBGrid3"));
    DBGrid3->setSelection(ListGrid::Selection::Rows);
    DBGrid3->setWheelMovesRow(true);
    // A rowNumbers column of width 58 leads; the remaining columns are bound to qdjhz fields.
    DBGrid3->setDataSet(&m_dm.qdjhz, {GridColumn::rowNumbers(58),
                                      {QStringLiteral("自动单据号"), QStringLiteral("djh"), 130},
                                      {QStringLiteral("客户名称"), QStringLiteral("khmc"), 120},
                                      {QStringLiteral("客户电话"), QStringLiteral("khdh"), 100},
                                      {QStringLiteral("桌号"), QStringLiteral("zbh"), 50},
                                      {QStringLiteral("数量"), QStringLiteral("zsl"), 60},
                                      {QStringLiteral("金额"), QStringLiteral("zje"), 80},
                                      {QStringLiteral("折后金额"), QStringLiteral("zkhje"), 80},
                                      {QStringLiteral("收款方式"), QStringLiteral("skfs"), 70},
                                      {QStringLiteral("实收金额"), QStringLiteral("ssje"), 80},
                                      {QStringLiteral("找零金额"), QStringLiteral("zlje"), 80},
                                      {QStringLiteral("日期"), QStringLiteral("drq"), 90},
                                      {QStringLiteral("收银员"), QStringLiteral("jsr"), 70},
                                      {QStringLiteral("手工单号"), QStringLiteral("sgdh"), 70},
                                      {QStringLiteral("备注说明"), QStringLiteral("bzsm"), 150}});
    // sb3 sits inside GroupBox6 directly under DBGrid3, so the totals stay with the header list.
    sb3 = new TotalsStatusBar(GroupBox6, QStringLiteral("sb3"));
    auto* layout = new QVBoxLayout(GroupBox6);
    layout->addWidget(DBGrid3, 1);
    layout->addWidget(sb3);

    // DBGrid4 is placed on the panel itself, outside GroupBox6, and lists the lines of one bill
    // from qhzmx.
    DBGrid4 = named<ListGrid>(this, QStringLiteral("DBGrid4"));
    DBGrid4->setSelection(ListGrid::Selection::Rows);
    DBGrid4->setWheelMovesRow(true);
    DBGrid4->setDataSet(&m_dm.qhzmx, {{QStringLiteral("单据号"), QStringLiteral("djh"), 130},
                                      {QStringLiteral("客户名称"), QStringLiteral("khmc"), 120},
                                      {QStringLiteral("客户电话"), QStringLiteral("khdh"), 100},
                                      {QStringLiteral("商品名称"), QStringLiteral("spmc"), 150},
                                      {QStringLiteral("商品编号/助记符"), QStringLiteral("spzjh"), 110},
                                      {QStringLiteral("桌号"), QStringLiteral("zbh"), 50},
                                      {QStringLiteral("数量"), QStringLiteral("sl"), 60},
                                      {QStringLiteral("单位"), QStringLiteral("dw"), 50},
                                      {QStringLiteral("单价"), QStringLiteral("dj"), 70},
                                      {QStringLiteral("金额"), QStringLiteral("je"), 80},
                                      {QStringLiteral("折后单价"), QStringLiteral("zhdj"), 70},
                                      {QStringLiteral("折扣后金额"), QStringLiteral("zkhje"), 80},
                                      {QStringLiteral("日期"), QStringLiteral("sj"), 150},
                                      {QStringLiteral("收银员"), QStringLiteral("jsr"), 70}});
}

void BillSummaryPanel::setDefaults(const QString& from, const QString& to) {
    Edit17->clear();
    Edit16->clear();
    Edit19->setText(from);
    Edit20->setText(to);
    // setEditText shows "所有" even before fillPayMethods has added it as an item.
    ComboBox8->setEditText(AllMethods);
}

void BillSummaryPanel::fillPayMethods(const QStringList& methods) {
    // E.g. methods {"A","B"} give the items "所有", "A", "B".
    RefillKeepingText(ComboBox8, QStringList{AllMethods} + methods);
}

// The text is set before the refill, so the kept text is "所有" and the filter ends at all methods
// whatever was chosen before.
void BillSummaryPanel::resetPayMethods(const QStringList& methods) {
    ComboBox8->setEditText(AllMethods);
    fillPayMethods(methods);
}

void BillSummaryPanel::BitBtn20Click() {
    if (!HasRight(m_session, QStringLiteral("查询")))
        return;
    // The connection is ensured only after the right check passes; the conditions are then read
    // straight from the fields as typed.
    m_dm.EnsureConnection(m_settings);
    QueryConditions conditions;
    conditions.customer = Edit17->text();
    conditions.number = Edit16->text();
    conditions.from = Edit19->text();
    conditions.to = Edit20->text();
    conditions.payMethod = ComboBox8->currentText();
    sb3->showTotals(OpenBillSummary(m_dm, conditions));
}

void BillSummaryPanel::BitBtn23Click() {
    if (!HasRight(m_session, QStringLiteral("明细汇总及导出")))
        return;
    // Exports only when qdjhz is open and holds rows, through the header grid DBGrid3.
    if (m_dm.qdjhz.isOpen() && !m_dm.qdjhz.isEmpty())
        ExportGridSkipFirst(m_dm.qdjhz, DBGrid3);
}

void BillSummaryPanel::BitBtn68Click() {
    if (!HasRight(m_session, QStringLiteral("明细汇总及导出")))
        return;
    // The same rule for the line list: qhzmx must be open and non-empty.
    if (m_dm.qhzmx.isOpen() && !m_dm.qhzmx.isEmpty())
        ExportGridSkipFirst(m_dm.qhzmx, DBGrid4);
}

void BillSummaryPanel::DBGrid3CellClick(int row) {
    // Clicks on a closed or empty header list are ignored.
    if (!m_dm.qdjhz.isOpen() || m_dm.qdjhz.isEmpty())
        return;
    // The djh of the clicked row keys the lines opened into qhzmx for DBGrid4.
    OpenSummaryLines(m_dm, m_dm.qdjhz.valueAt(row, QStringLiteral("djh")).toString());
}
