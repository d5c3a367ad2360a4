/*
 * Sums the saved bill lines of a date range per customer or per goods into the shared qfx query,
 * shows them in one of two grids and exports the shown one. Both grids are bound to the same qfx,
 * so switching the radio buttons only swaps which grid is visible and closes qfx, and a new query
 * is needed before the other layout shows rows. Query and export each check a session right first.
 * The query also checks the dates and ensures the connection before OpenSalesAnalysis fills qfx
 * and returns the totals shown in sb4.
 */
#include "bills/SalesAnalysisPanel.h"

#include "app/DateField.h"
#include "app/RightsCheck.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "app/xls.h"
#include "bills/TotalsStatusBar.h"
#include "bills/rules/SalesAnalysis.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds a summary grid's columns: the given leading column, then quantity, amount and discounted
// amount from expr1001, expr1002 and expr1003 in that order.
QList<GridColumn> sumColumns(const GridColumn& first) {
    return {first,
            {QStringLiteral("总数量"), QStringLiteral("expr1001"), 100},
            {QStringLiteral("总金额"), QStringLiteral("expr1002"), 110},
            {QStringLiteral("折扣后总金额"), QStringLiteral("expr1003"), 110}};
}

} // namespace

SalesAnalysisPanel::SalesAnalysisPanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("SalesAnalysisPanel"));
    auto* row = new QHBoxLayout;
    const DateRange range = addDateRange(row, this, QStringLiteral("Edit34"), QStringLiteral("BitBtn34"),
                                         QStringLiteral("Edit35"), QStringLiteral("BitBtn35"));
    Edit34 = range.from;
    Edit35 = range.to;
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit34, Edit35})
        e->setFixedWidth(120);
    rb1 = named<QRadioButton>(this, QStringLiteral("rb1"), QStringLiteral("按客户"));
    rb2 = named<QRadioButton>(this, QStringLiteral("rb2"), QStringLiteral("按商品"));
    // Checked before the toggled handlers are connected below, so rb2Click does not run here;
    // buildGrids hides DBGrid8 to match the goods mode.
    rb2->setChecked(true);
    BitBtn32 = namedButton(this, QStringLiteral("BitBtn32"), QStringLiteral("查询"));
    BitBtn33 = namedButton(this, QStringLiteral("BitBtn33"), QStringLiteral("导出到Excel"));
    for (QPushButton* b : {BitBtn32, BitBtn33})
        b->setAutoDefault(true); // Enter presses the focused button
    for (QWidget* w : std::initializer_list<QWidget*>{rb1, rb2, BitBtn32, BitBtn33})
        row->addWidget(w);
    row->addStretch();
    // Must run before the layout lines below, which add DBGrid8, DBGrid9 and sb4 created there.
    buildGrids();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(DBGrid8, 1);
    layout->addWidget(DBGrid9, 1);
    layout->addWidget(sb4);

    connectGuarded(BitBtn32, &QPushButton::clicked, this, &SalesAnalysisPanel::BitBtn32Click);
    connectGuarded(BitBtn33, &QPushButton::clicked, this, &SalesAnalysisPanel::BitBtn33Click);
    // Checking a button, by a click or from the program, swaps the lists.
    connect(rb1, &QRadioButton::toggled, this, [this](bool on) {
        // Only the button becoming checked reacts; the one unchecked in the same switch emits
        // toggled(false) and is ignored, so each switch runs exactly one click handler.
        if (on)
            RunGuarded([this] { rb1Click(); });
    });
    connect(rb2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RunGuarded([this] { rb2Click(); });
    });
}

// Both grids read qfx and differ only in their leading columns; DBGrid8 starts hidden.
void SalesAnalysisPanel::buildGrids() {
    DBGrid8 = named<ListGrid>(this, QStringLiteral("DBGrid8"));
    DBGrid8->setDataSet(&m_dm.qfx, sumColumns({QStringLiteral("客户名称"), QStringLiteral("khmc"), 200}));
    DBGrid8->setVisible(false);
    DBGrid9 = named<ListGrid>(this, QStringLiteral("DBGrid9"));
    // The model column tells apart goods of one name.
    QList<GridColumn> goods = sumColumns({QStringLiteral("商品名称"), QStringLiteral("spmc"), 200});
    // Index 1 puts the model right after the name: 商品名称, 型号规格, 总数量, 总金额, 折扣后总金额.
    goods.insert(1, {QStringLiteral("型号规格"), QStringLiteral("xhgg"), 120});
    DBGrid9->setDataSet(&m_dm.qfx, goods);
    for (ListGrid* grid : {DBGrid8, DBGrid9})
        grid->setSelection(ListGrid::Selection::Rows);
    sb4 = new TotalsStatusBar(this, QStringLiteral("sb4"));
}

void SalesAnalysisPanel::setDefaults(const QString& from, const QString& to) {
    Edit34->setText(from);
    Edit35->setText(to);
}

// Follows rb1: the per-customer grid when it is checked, otherwise the per-goods grid.
ListGrid* SalesAnalysisPanel::shownGrid() const {
    return rb1->isChecked() ? DBGrid8 : DBGrid9;
}

void SalesAnalysisPanel::BitBtn32Click() {
    if (!HasRight(m_session, QStringLiteral("查询")))
        return;
    // A non-empty text from AnalysisDateProblem is the message to show, and the query stops there;
    // the connection is ensured only after the dates pass.
    const QString problem = AnalysisDateProblem(Edit34->text(), Edit35->text());
    if (!problem.isEmpty()) {
        Msg::info(problem);
        return;
    }
    m_dm.EnsureConnection(m_settings);
    // The grouping is taken from rb1 at query time, so the rows match the grid currently visible.
    const AnalysisBy by = rb1->isChecked() ? AnalysisBy::Customer : AnalysisBy::Goods;
    sb4->showTotals(OpenSalesAnalysis(m_dm, m_dm.qfx, by, Edit34->text(), Edit35->text()));
}

void SalesAnalysisPanel::BitBtn33Click() {
    if (!HasRight(m_session, QStringLiteral("明细汇总及导出")))
        return;
    // Exports only when qfx is open and holds rows, with the grid of the current mode; after a
    // mode switch qfx is closed and nothing exports until the next query.
    if (m_dm.qfx.isOpen() && !m_dm.qfx.isEmpty())
        ExportGrid(m_dm.qfx, shownGrid());
}

void SalesAnalysisPanel::rb1Click() {
    DBGrid9->setVisible(false);
    DBGrid8->setVisible(true);
    // qfx holds rows summed for the other grouping, so it is closed rather than shown under the
    // wrong columns; the user must query again.
    m_dm.qfx.close();
}

void SalesAnalysisPanel::rb2Click() {
    DBGrid9->setVisible(true);
    DBGrid8->setVisible(false);
    m_dm.qfx.close();
}
