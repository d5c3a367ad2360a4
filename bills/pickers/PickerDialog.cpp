/*
 * Builds the shared picker frame from a PickerSetup and routes the Enter key, double clicks and
 * the 确定 button into accept. With enterAnywhere set, keyPressEvent turns Enter into a click on 确定.
 * Without it, the event filter on the grid and the search box catches Enter and confirms only from
 * the grid, and only when the dataset has a current row. The setup is copied into m_setup so its
 * flags and search callback stay available after construction.
 */
#include "bills/pickers/PickerDialog.h"

#include "bills/rules/Lookups.h"
#include "platform/data/SqlDataSet.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

PickerDialog::PickerDialog(const PickerSetup& setup, QWidget* parent) : QDialog(parent), m_setup(setup) {
    setWindowTitle(setup.caption);
    resize(setup.size);
    // A picker that is not sizeable is pinned to its setup size.
    if (!setup.sizeable)
        setFixedSize(setup.size);

    okButton = namedButton(this, QStringLiteral("okButton"), QStringLiteral("确定"));
    cancelButton = namedButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    Edit1 = namedEdit(this, QStringLiteral("Edit1"));
    BitBtn3 = namedButton(this, QStringLiteral("BitBtn3"), QStringLiteral("查询"));
    hint = named<QLabel>(this, QStringLiteral("hint"),
                         QStringLiteral("提示：可以用键盘方向键选择记录后，直接回车！"));
    hint->setStyleSheet(QStringLiteral("color: red"));
    DBGrid1 = named<ListGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setSelection(ListGrid::Selection::Rows);
    DBGrid1->setWheelMovesRow(true);
    DBGrid1->setDataSet(setup.dataSet, setup.columns);

    m_strip = new QHBoxLayout;
    m_strip->addWidget(okButton);
    m_strip->addWidget(cancelButton);
    m_strip->addWidget(new QLabel(setup.searchLabel, this));
    m_strip->addWidget(Edit1, 1);
    m_strip->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_strip);
    layout->addWidget(hint);
    layout->addWidget(DBGrid1, 1);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &PickerDialog::BitBtn3Click);
    // With doubleClickOnEmpty a double click confirms even on an empty list; otherwise it needs a
    // current row.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_setup.doubleClickOnEmpty)
            okButton->click();
        else
            confirmWithRows();
    });
    // Both widgets are filtered so Enter in either one can be consumed before QDialog's
    // default-button handling sees it.
    DBGrid1->installEventFilter(this);
    Edit1->installEventFilter(this);
}

void PickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus starts on the grid so the arrow keys move between rows and Enter confirms, as the hint
    // tells the user.
    DBGrid1->setFocus();
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
    // With enterAnywhere the filter passes Enter on unchanged, so keyPressEvent handles it
    // instead.
    if (!isEnter(event) || m_setup.enterAnywhere)
        return QDialog::eventFilter(watched, event);
    if (watched == DBGrid1)
        confirmWithRows();
    // For any other watched object the event continues.
    return watched == DBGrid1 || watched == Edit1; // Enter in the search box does nothing
}

void PickerDialog::keyPressEvent(QKeyEvent* event) {
    if (m_setup.enterAnywhere && isEnter(event)) {
        okButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool PickerDialog::hasRows() const {
    // Reads the current-row state of the setup's dataset, so dataSet must be set.
    return HasCurrentRow(*m_setup.dataSet);
}

void PickerDialog::confirmWithRows() {
    if (hasRows())
        okButton->click();
}

void PickerDialog::BitBtn3Click() {
    // Any query and grid refresh is left entirely to the setup's callback, which gets the raw box
    // text.
    m_setup.search(Edit1->text());
}
