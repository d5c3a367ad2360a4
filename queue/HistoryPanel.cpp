/*
 * Builds the called-history page: a condition box with a date range, a content field and
 * 查询/导出Excel buttons sits above a row-selecting grid over the data module's qpdcx set. 查询 makes
 * sure the connection exists, then opens the history for the two date texts. Export writes that
 * grid while qpdcx holds rows. The grid's popup menu announces the data set's current row again,
 * emitting callTextChanged before the announcement. setDefaults and reload let the owner reset the
 * conditions and repeat the query.
 */
#include "queue/HistoryPanel.h"

#include "app/DateField.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/xls.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"
#include "queue/rules/Calls.h"
#include "queue/rules/History.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

// dm and settings are held as references, so both must outlive the panel.
HistoryPanel::HistoryPanel(TDemoDM& dm, TGlobal& settings, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings) {
    setObjectName(QStringLiteral("HistoryPanel"));
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxHistory"), QStringLiteral("查询条件"));
    auto* row = new QHBoxLayout(box);
    const DateRange range = addDateRange(row, box, QStringLiteral("Edit43"), QStringLiteral("BitBtn63"),
                                         QStringLiteral("Edit44"), QStringLiteral("BitBtn64"));
    // Only the two date fields are kept; their picker buttons exist under the names passed to
    // addDateRange.
    Edit43 = range.from;
    Edit44 = range.to;
    Edit42 = namedEdit(box, QStringLiteral("Edit42"));
    BitBtn61 = namedButton(box, QStringLiteral("BitBtn61"), QStringLiteral("查询"));
    BitBtn62 = namedButton(box, QStringLiteral("BitBtn62"), QStringLiteral("导出Excel"));
    row->addWidget(new QLabel(QStringLiteral("内容"), box));
    row->addWidget(Edit42);
    row->addWidget(BitBtn61);
    row->addWidget(BitBtn62);
    row->addStretch();

    DBGrid12 = named<ListGrid>(this, QStringLiteral("DBGrid12"));
    DBGrid12->setSelection(ListGrid::Selection::Rows);
    DBGrid12->setWheelMovesRow(true);
    // The first column is the row-number column, 57 wide; the others show dqyt, pdhm and sj of
    // qpdcx.
    DBGrid12->setDataSet(&m_dm.qpdcx, {GridColumn::rowNumbers(57),
                                       {QStringLiteral("议题"), QStringLiteral("dqyt"), 240},
                                       {QStringLiteral("内容"), QStringLiteral("pdhm"), 320},
                                       {QStringLiteral("呼叫时间"), QStringLiteral("sj"), 170}});
    PopupMenu3 = named<QMenu>(this, QStringLiteral("PopupMenu3"));
    MenuItem4 = PopupMenu3->addAction(QStringLiteral("呼叫选中的记录"));
    MenuItem4->setObjectName(QStringLiteral("MenuItem4"));
    DBGrid12->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click point is mapped through the grid's viewport to screen coordinates for the popup.
    connect(DBGrid12, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(DBGrid12->viewport()->mapToGlobal(pos)); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(DBGrid12, 1);

    connectGuarded(BitBtn61, &QPushButton::clicked, this, &HistoryPanel::BitBtn61Click);
    connectGuarded(BitBtn62, &QPushButton::clicked, this, &HistoryPanel::BitBtn62Click);
    connectGuarded(MenuItem4, &QAction::triggered, this, &HistoryPanel::MenuItem4Click);
}

// Only fills the fields; the query runs on reload or 查询.
void HistoryPanel::setDefaults(const QString& today) {
    Edit42->clear();
    Edit43->setText(today);
    Edit44->setText(today);
}

void HistoryPanel::reload() {
    BitBtn61Click();
}

void HistoryPanel::BitBtn61Click() {
    m_dm.EnsureConnection(m_settings);
    // Only the two date texts are passed to the query, as typed.
    OpenCalledHistory(m_dm, Edit43->text(), Edit44->text());
}

void HistoryPanel::BitBtn62Click() {
    // Nothing happens, and nothing is shown, when the history is closed or has no rows.
    if (m_dm.qpdcx.isOpen() && !m_dm.qpdcx.isEmpty())
        ExportGridSkipFirst(m_dm.qpdcx, DBGrid12);
}

void HistoryPanel::MenuItem4Click() {
    SqlDataSet& history = m_dm.qpdcx;
    // A closed set returns silently, while an empty one or a missing voice library gets a message
    // instead.
    if (!history.isOpen())
        return;
    if (history.isEmpty()) {
        Msg::info(QStringLiteral("没有待呼叫的人员，请先登记！"));
        return;
    }
    if (m_settings.voiceName().isEmpty()) {
        Msg::info(QStringLiteral("请您到语音库设置栏，先选择好语音库"));
        return;
    }
    const QString called = history.text(QStringLiteral("pdhm"));
    if (!Msg::ask(QStringLiteral("您确定要呼叫姓名为:") + called + QStringLiteral("记录吗？")))
        return;
    // The signal fires before AnnounceAgain, so listeners already have the new call text if the
    // announcement then throws.
    Q_EMIT callTextChanged(called);
    AnnounceAgain(m_dm, m_settings, called);
}
