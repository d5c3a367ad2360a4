/*
 * Builds the summary-text picker: a search row above a one-column grid bound to the data module's
 * qzy set, with every action working on qzy's current state. The search passes the typed text to
 * SearchSummaryTexts. The delete removes the current row's text by its iid and reopens qzy.
 * Choosing closes the dialog as accepted only when qzy has a current row. Keyboard paths reach the
 * same actions: Enter in the text box presses the search button, and Enter or a double click in
 * the grid goes through chooseWithRows.
 */
#include "finance/dczyxx.h"

#include "app/rules/DataMod.h"
#include "bills/rules/Lookups.h"
#include "finance/rules/SummaryTexts.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TFormdczyxx::TFormdczyxx(TDemoDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(dm) {
    setObjectName(QStringLiteral("Formdczyxx"));
    setWindowTitle(QStringLiteral("摘要信息查询"));
    setFixedSize(715, 501);

    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBox1"), QStringLiteral("查询条件"));
    Edit1 = namedEdit(box, QStringLiteral("Edit1"));
    spSkinButton1 = namedButton(box, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    BitBtn1 = namedButton(box, QStringLiteral("BitBtn1"), QStringLiteral("选择"));
    BitBtn2 = namedButton(box, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    BitBtn3 = namedButton(box, QStringLiteral("BitBtn3"), QStringLiteral("删除"));
    // No default button: Enter in the text box runs the search, on a focused button presses it.
    for (QPushButton* b : {spSkinButton1, BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(true);
    auto* row = new QHBoxLayout(box);
    row->addWidget(named<QLabel>(box, QStringLiteral("Label2"), QStringLiteral("摘要名称")));
    row->addWidget(Edit1, 1);
    for (QPushButton* b : {spSkinButton1, BitBtn1, BitBtn2, BitBtn3})
        row->addWidget(b);

    DBGrid1 = named<ListGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setSelection(ListGrid::Selection::Rows);
    DBGrid1->setWheelMovesRow(true);
    DBGrid1->setDataSet(&dm.qzy, {{QStringLiteral("摘要名称"), QStringLiteral("zymc"), 500}});
    // The filter catches Enter on the grid before the grid's own key handling, so Enter chooses
    // the row (see eventFilter).
    DBGrid1->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(DBGrid1, 1);

    connectGuarded(spSkinButton1, &QPushButton::clicked, this, &TFormdczyxx::spSkinButton1Click);
    // Clicking the button, rather than calling the slot, sends the search through the same guarded
    // connection as a mouse click.
    connect(Edit1, &QLineEdit::returnPressed, spSkinButton1, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &TFormdczyxx::BitBtn3Click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFormdczyxx::chooseWithRows);
}

void TFormdczyxx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus starts on the list, so arrow keys and Enter work on the rows at once.
    DBGrid1->setFocus();
}

bool TFormdczyxx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseWithRows();
            // Returning true ends the key here, so the grid does not also act on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormdczyxx::chooseWithRows() {
    // Without a current row, accepting would hand the caller a qzy with nothing chosen.
    if (HasCurrentRow(m_dm.qzy))
        BitBtn1->click();
}

void TFormdczyxx::spSkinButton1Click() {
    SearchSummaryTexts(m_dm, Edit1->text());
}

void TFormdczyxx::BitBtn3Click() {
    if (!HasCurrentRow(m_dm.qzy))
        return;
    DeleteSummaryText(m_dm, m_dm.qzy.value(QStringLiteral("iid")).toLongLong());
    // Reopened so the deleted text leaves the grid; the current row then follows the reopened set.
    m_dm.qzy.reopen();
}
