/*
 * Builds the query page: a condition group, a ListGrid bound to m_dm.qdjcx, and a status bar of
 * six labels. BitBtn14Click collects the conditions into a QueryConditions and passes them to
 * RunDetailQuery, then writes the returned totals into the status bar. The other actions work on
 * the current record of qdjcx. BitBtn15 emits billChangeRequested with its djh, BitBtn16 previews
 * a reprint, btnfh2 splits a saved bill's pages and BitBtn17 exports the list. Each of these first
 * checks hasLines, so they do nothing before a query or when a query returns no rows.
 */
#include "bills/DetailQueryPanel.h"

#include "app/DateField.h"
#include "app/RightsCheck.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "app/xls.h"
#include "bills/ComboRefill.h"
#include "bills/PrintFiles.h"
#include "bills/rules/BillPrint.h"
#include "bills/rules/BillQueries.h"
#include "bills/rules/BillReprint.h"
#include "platform/grid/ListGrid.h"
#include "platform/report/Report.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

DetailQueryPanel::DetailQueryPanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("DetailQueryPanel"));
    // Both builders must run before the layout below, because they create GroupBox4, DBGrid2 and
    // sb2, which it adds.
    buildConditions();
    buildList();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox4);
    // Stretch factor 1 gives all spare height to the list; the condition group and the status bar
    // keep their natural height.
    layout->addWidget(DBGrid2, 1);
    layout->addWidget(sb2);

    connectGuarded(BitBtn14, &QPushButton::clicked, this, &DetailQueryPanel::BitBtn14Click);
    connectGuarded(BitBtn15, &QPushButton::clicked, this, &DetailQueryPanel::BitBtn15Click);
    connectGuarded(BitBtn16, &QPushButton::clicked, this, &DetailQueryPanel::BitBtn16Click);
    connectGuarded(BitBtn17, &QPushButton::clicked, this, &DetailQueryPanel::BitBtn17Click);
    connectGuarded(btnfh2, &QPushButton::clicked, this, &DetailQueryPanel::btnfh2Click);
    // rowClicked carries the row index, and DBGrid2CellClick accepts an int, so connectGuarded
    // passes the row on.
    connectGuarded(DBGrid2, &ListGrid::rowClicked, this, &DetailQueryPanel::DBGrid2CellClick);
}

void DetailQueryPanel::buildConditions() {
    GroupBox4 = named<QGroupBox>(this, QStringLiteral("GroupBox4"), QStringLiteral("查询条件"));
    auto* grid = new QGridLayout(GroupBox4);
    const QString initialsHint = QStringLiteral("可输入名称拼音助记符");

    Edit12 = namedEdit(GroupBox4, QStringLiteral("Edit12"));
    grid->addWidget(new QLabel(QStringLiteral("客户名称"), GroupBox4), 0, 0);
    grid->addWidget(Edit12, 0, 1);
    grid->addWidget(new QLabel(initialsHint, GroupBox4), 0, 2);
    Edit11 = namedEdit(GroupBox4, QStringLiteral("Edit11"));
    grid->addWidget(new QLabel(QStringLiteral("单据号/手工单号"), GroupBox4), 0, 3);
    grid->addWidget(Edit11, 0, 4);

    Edit13 = namedEdit(GroupBox4, QStringLiteral("Edit13"));
    grid->addWidget(new QLabel(QStringLiteral("商品名称或规格"), GroupBox4), 1, 0);
    grid->addWidget(Edit13, 1, 1);
    grid->addWidget(new QLabel(initialsHint, GroupBox4), 1, 2);
    auto* days = new QHBoxLayout;
    // addDateRange puts both date fields and their ">>>" buttons into the days row and returns the
    // two fields, kept as Edit14 and Edit15.
    const DateRange range =
        addDateRange(days, GroupBox4, QStringLiteral("Edit14"), QStringLiteral("BitBtn18"),
                     QStringLiteral("Edit15"), QStringLiteral("BitBtn19"));
    Edit14 = range.from;
    Edit15 = range.to;
    grid->addLayout(days, 1, 3, 1, 2);

    ComboBox7 = named<QComboBox>(GroupBox4, QStringLiteral("ComboBox7"));
    // The box is editable but NoInsert: typed text is never added as an item, yet it stands as
    // currentText and goes into the query as the payment method.
    ComboBox7->setEditable(true);
    ComboBox7->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(new QLabel(QStringLiteral("收款方式"), GroupBox4), 2, 0);
    grid->addWidget(ComboBox7, 2, 1);
    auto* hint =
        named<QLabel>(GroupBox4, QStringLiteral("LabelQueryFirst"), QStringLiteral("提示：先点击查询按钮！"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(hint, 2, 3, 1, 2);

    GroupBox15 = named<QGroupBox>(GroupBox4, QStringLiteral("GroupBox15"), QStringLiteral("排序条件"));
    rbb1 = named<QRadioButton>(GroupBox15, QStringLiteral("rbb1"), QStringLiteral("按单据号"));
    rbb2 = named<QRadioButton>(GroupBox15, QStringLiteral("rbb2"), QStringLiteral("商品名称"));
    // Sorting by bill number is the default; BitBtn14Click chooses ByGoods only when rbb2 is
    // checked.
    rbb1->setChecked(true);
    auto* order = new QVBoxLayout(GroupBox15);
    order->addWidget(rbb1);
    order->addWidget(rbb2);
    grid->addWidget(GroupBox15, 0, 5, 3, 1);

    BitBtn14 = namedButton(GroupBox4, QStringLiteral("BitBtn14"), QStringLiteral("查询"));
    BitBtn15 = namedButton(GroupBox4, QStringLiteral("BitBtn15"), QStringLiteral("修改/重打印"));
    BitBtn16 = namedButton(GroupBox4, QStringLiteral("BitBtn16"), QStringLiteral("单个重打印"));
    BitBtn17 = namedButton(GroupBox4, QStringLiteral("BitBtn17"), QStringLiteral("导出明细到Excel"));
    btnfh2 = namedButton(GroupBox4, QStringLiteral("btnfh2"), QStringLiteral("btnfh2"));
    // Both buttons are hidden, but they are still connected in the constructor, so calling their
    // slots directly still works.
    BitBtn16->setVisible(false);
    btnfh2->setVisible(false);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BitBtn14, BitBtn15, BitBtn16, BitBtn17, btnfh2})
        buttons->addWidget(b);
    grid->addLayout(buttons, 0, 6, 3, 1);
    // Column 7 holds nothing; stretching it pushes the conditions and buttons to the left.
    grid->setColumnStretch(7, 1);
}

void DetailQueryPanel::buildList() {
    DBGrid2 = named<ListGrid>(this, QStringLiteral("DBGrid2"));
    DBGrid2->setSelection(ListGrid::Selection::Rows);
    DBGrid2->setWheelMovesRow(true);
    // The first column shows row numbers at width 42; each following entry is a title, a field
    // name of qdjcx and a width in pixels.
    DBGrid2->setDataSet(&m_dm.qdjcx, {GridColumn::rowNumbers(42),
                                      {QStringLiteral("自动单据号"), QStringLiteral("djh"), 120},
                                      {QStringLiteral("客户名称"), QStringLiteral("khmc"), 120},
                                      {QStringLiteral("客户电话"), QStringLiteral("khdh"), 100},
                                      {QStringLiteral("桌号"), QStringLiteral("zbh"), 50},
                                      {QStringLiteral("商品名称"), QStringLiteral("spmc"), 150},
                                      {QStringLiteral("商品编号/助记符"), QStringLiteral("spzjh"), 110},
                                      {QStringLiteral("数量"), QStringLiteral("sl"), 60},
                                      {QStringLiteral("单位"), QStringLiteral("dw"), 50},
                                      {QStringLiteral("单价"), QStringLiteral("dj"), 70},
                                      {QStringLiteral("金额"), QStringLiteral("je"), 80},
                                      {QStringLiteral("折后单价"), QStringLiteral("zhdj"), 70},
                                      {QStringLiteral("折后金额"), QStringLiteral("zkhje"), 80},
                                      {QStringLiteral("日期"), QStringLiteral("sj"), 150},
                                      {QStringLiteral("收银员"), QStringLiteral("jsr"), 70},
                                      {QStringLiteral("收款方式"), QStringLiteral("skfs"), 70},
                                      {QStringLiteral("手工单号"), QStringLiteral("sgdh"), 70}});
    sb2 = named<QStatusBar>(this, QStringLiteral("sb2"));
    sb2->setSizeGripEnabled(false);
    // Titles sit in the even slots; odd slots start empty and receive the totals: 1 quantity, 3
    // amount, 5 discounted amount.
    const QString titles[6] = {QStringLiteral("总数量"),       {}, QStringLiteral("总金额"), {},
                               QStringLiteral("折扣后总金额"), {}};
    for (int i = 0; i < 6; ++i) {
        // The labels are named sb2Panel0 to sb2Panel5 and are each 140 pixels wide.
        m_panels[i] = named<QLabel>(sb2, QStringLiteral("sb2Panel%1").arg(i), titles[i]);
        m_panels[i]->setFixedWidth(140);
        sb2->addWidget(m_panels[i]);
    }
}

// Only the three text boxes and the date range are reset; the payment method and the sort order
// keep their state.
void DetailQueryPanel::setDefaults(const QString& from, const QString& to) {
    Edit11->clear();
    Edit12->clear();
    Edit13->clear();
    Edit14->setText(from);
    Edit15->setText(to);
}

void DetailQueryPanel::fillPayMethods(const QStringList& methods) {
    // "所有" is always first. If the chosen text, say "现金", is still listed, it is selected again;
    // if not, no item is selected and the text stays in the edit field.
    RefillKeepingText(ComboBox7, QStringList{QStringLiteral("所有")} + methods);
}

void DetailQueryPanel::resetPayMethods(const QStringList& methods) {
    // Unlike fillPayMethods, any chosen or typed text is dropped, and index 0, "所有", is selected.
    ComboBox7->clear();
    ComboBox7->addItems(QStringList{QStringLiteral("所有")} + methods);
    ComboBox7->setCurrentIndex(0);
}

void DetailQueryPanel::reload() {
    BitBtn14Click();
}

// panel must be 0 to 5; it indexes m_panels directly, with no range check.
QString DetailQueryPanel::statusPanelText(int panel) const {
    return m_panels[panel]->text();
}

bool DetailQueryPanel::hasLines() const {
    // A closed dataset counts as having no lines, just as an open but empty one does.
    return m_dm.qdjcx.isOpen() && !m_dm.qdjcx.isEmpty();
}

void DetailQueryPanel::BitBtn14Click() {
    if (!HasRight(m_session, QStringLiteral("查询")))
        return;
    QueryConditions c;
    c.customer = Edit12->text();
    c.number = Edit11->text();
    c.goods = Edit13->text();
    c.from = Edit14->text();
    c.to = Edit15->text();
    c.payMethod = ComboBox7->currentText();
    const QueryTotals totals =
        RunDetailQuery(m_dm, c, rbb2->isChecked() ? DetailOrder::ByGoods : DetailOrder::ByNumber);
    // Only the odd panels change; the titles in the even panels stay as built.
    m_panels[1]->setText(totals.quantity);
    m_panels[3]->setText(totals.amount);
    m_panels[5]->setText(totals.discounted);
}

void DetailQueryPanel::DBGrid2CellClick(int row) {
    if (!hasLines())
        return;
    // The row's iid is read as a long long and narrowed to int before it is stored in the session.
    m_session.selectedRowId = int(m_dm.qdjcx.valueAt(row, QStringLiteral("iid")).toLongLong());
}

void DetailQueryPanel::BitBtn15Click() {
    // Nothing is emitted without the right 修改删除 or when the list has no rows.
    if (!HasRight(m_session, QStringLiteral("修改删除")) || !hasLines())
        return;
    Q_EMIT billChangeRequested(m_dm.qdjcx.text(QStringLiteral("djh")));
}

// The reprint shows the bill as saved; printing from its preview saves nothing on the bill page.
void DetailQueryPanel::BitBtn16Click() {
    if (!hasLines())
        return;
    const QString number = m_dm.qdjcx.text(QStringLiteral("djh"));
    if (!Msg::ask(QStringLiteral("您确定要重打印打单号为：") + number + QStringLiteral("单据吗？")))
        return;
    report::Report report(QSqlDatabase::database(m_dm.connectionName(), false));
    // The layout is loaded without the picture variant and without a note, unlike the print from
    // the bill entry.
    if (!LoadPrintLayout(report,
                         m_settings.programFolder() + PrintLayoutFile(m_settings.printerLayout(), false)))
        return;
    // When WriteReprintBuffers returns no groups, the preview is not shown.
    QList<report::BufferGroup> groups = WriteReprintBuffers(m_dm, m_settings, number);
    if (groups.isEmpty())
        return;
    report.setData(std::move(groups));
    report.setDocName(BillDocName(number));
    // The print dialog follows the last choice recorded in the session by the bill entry's preview
    // or direct print.
    report.setShowPrintDialog(m_session.showPrintDialog);
    report.showPreview(window());
}

void DetailQueryPanel::btnfh2Click() {
    // No right is checked here; a loaded list and the current djh of qdjcx are all that is needed.
    if (hasLines())
        SplitSavedBillPages(m_dm, m_settings, m_dm.qdjcx.text(QStringLiteral("djh")));
}

void DetailQueryPanel::BitBtn17Click() {
    if (!HasRight(m_session, QStringLiteral("明细汇总及导出")) || !hasLines())
        return;
    // Export requires the right 明细汇总及导出 and at least one row.
    ExportGridSkipFirst(m_dm.qdjcx, DBGrid2);
}
