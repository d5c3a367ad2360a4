/*
 * Builds two hidden group boxes of the same shape: payment methods bound to m_dm.qfk, and table
 * numbers bound to m_dm.qzhcx. Save adds the entry box's text and refuses an empty one. Delete
 * asks for confirmation, then removes the current row by its iid. Both actions then refill, which
 * reopens the dataset and emits the new list so that other pages can update their boxes. load only
 * reopens the dataset and emits nothing. The two refills differ in order: payment methods are
 * reopened first and then emitted, while table numbers are emitted first and then reopened.
 */
#include "bills/ListSettingBoxes.h"

#include "app/rules/DataMod.h"
#include "bills/rules/PaymentMethods.h"
#include "bills/rules/TableNumbers.h"
#include "platform/grid/EhGrid.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QGridLayout>

namespace {

// Both a closed dataset and an empty one count as having no rows, so delete does nothing for
// either.
bool hasRows(const SqlDataSet& ds) {
    return ds.isOpen() && !ds.isEmpty();
}

bool askDelete() {
    return Msg::ask(QStringLiteral("您确定要删除你选择的这条记录吗？"));
}

// The label and entry box, the two buttons beside them, the grid below.
void layOut(QGroupBox* box, const QString& label, QLineEdit* edit, QPushButton* save, QPushButton* remove,
            QWidget* grid) {
    save->setAutoDefault(true); // Enter presses the focused button
    remove->setAutoDefault(true);
    auto* layout = new QGridLayout(box);
    layout->addWidget(new QLabel(label, box), 0, 0);
    layout->addWidget(edit, 0, 1);
    layout->addWidget(save, 0, 2);
    layout->addWidget(remove, 0, 3);
    // The grid fills row 1 across all four columns, under the label, the entry box and the two
    // buttons.
    layout->addWidget(grid, 1, 0, 1, 4);
}

} // namespace

PaymentMethodsBox::PaymentMethodsBox(TDemoDM& dm, QWidget* parent)
    : QGroupBox(QStringLiteral("收款方式设置"), parent), m_dm(dm) {
    setObjectName(QStringLiteral("GroupBox13"));
    Edit39 = namedEdit(this, QStringLiteral("Edit39"));
    BitBtn40 = namedButton(this, QStringLiteral("BitBtn40"), QStringLiteral("保存"));
    BitBtn41 = namedButton(this, QStringLiteral("BitBtn41"), QStringLiteral("删除"));
    DBGrid10 = named<ListGrid>(this, QStringLiteral("DBGrid10"));
    DBGrid10->setSelection(ListGrid::Selection::Rows);
    DBGrid10->setDataSet(&m_dm.qfk, {{QStringLiteral("收款方式名称"), QStringLiteral("skfs"), 160}});
    layOut(this, QStringLiteral("收款方式名称"), Edit39, BitBtn40, BitBtn41, DBGrid10);
    connectGuarded(BitBtn40, &QPushButton::clicked, this, &PaymentMethodsBox::BitBtn40Click);
    connectGuarded(BitBtn41, &QPushButton::clicked, this, &PaymentMethodsBox::BitBtn41Click);
    // Present but not shown in the delivered configuration.
    setVisible(false);
}

void PaymentMethodsBox::load() {
    OpenPaymentMethods(m_dm);
}

void PaymentMethodsBox::refill() {
    OpenPaymentMethods(m_dm);
    // The names are read after the reopen, so the signal carries the list as it stands after the
    // change.
    Q_EMIT paymentMethodsChanged(PaymentMethodNames(m_dm));
}

void PaymentMethodsBox::BitBtn40Click() {
    // Only a completely empty text is refused; text made only of spaces passes and is saved as
    // typed.
    if (Edit39->text().isEmpty()) {
        Msg::info(QStringLiteral("收款方式不能为空！"));
        return;
    }
    AddPaymentMethod(m_dm, Edit39->text());
    Edit39->clear();
    refill();
}

void PaymentMethodsBox::BitBtn41Click() {
    if (!hasRows(m_dm.qfk) || !askDelete())
        return;
    // The row removed is the current record of qfk; refill then reopens qfk, so the grid shows the
    // list without that row.
    DeletePaymentMethod(m_dm, m_dm.qfk.value(QStringLiteral("iid")));
    refill();
}

TableNumbersBox::TableNumbersBox(TDemoDM& dm, QWidget* parent)
    : QGroupBox(QStringLiteral("桌号设置"), parent), m_dm(dm) {
    setObjectName(QStringLiteral("GroupBox24"));
    Edit45 = namedEdit(this, QStringLiteral("Edit45"));
    BitBtn66 = namedButton(this, QStringLiteral("BitBtn66"), QStringLiteral("保存"));
    BitBtn67 = namedButton(this, QStringLiteral("BitBtn67"), QStringLiteral("删除"));
    DBGridEh1 = named<EhGrid>(this, QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setDataSet(&m_dm.qzhcx, {{QStringLiteral("桌号"), QStringLiteral("zbh"), 120}});
    layOut(this, QStringLiteral("桌号"), Edit45, BitBtn66, BitBtn67, DBGridEh1);
    connectGuarded(BitBtn66, &QPushButton::clicked, this, &TableNumbersBox::BitBtn66Click);
    connectGuarded(BitBtn67, &QPushButton::clicked, this, &TableNumbersBox::BitBtn67Click);
    // Present but not shown in the delivered configuration.
    setVisible(false);
}

void TableNumbersBox::load() {
    OpenTableNumbers(m_dm);
}

void TableNumbersBox::refill() {
    // The signal is sent before qzhcx is reopened; this is the reverse of the order
    // PaymentMethodsBox uses.
    Q_EMIT tableNumbersChanged(TableNumbers(m_dm));
    OpenTableNumbers(m_dm);
}

void TableNumbersBox::BitBtn66Click() {
    if (Edit45->text().isEmpty()) {
        Msg::info(QStringLiteral("桌号不能为空！"));
        return;
    }
    SaveTableNumber(m_dm, Edit45->text());
    Edit45->clear();
    // The cursor returns to the entry box for the next table number; the payment method box leaves
    // focus where it was.
    Edit45->setFocus();
    refill();
}

void TableNumbersBox::BitBtn67Click() {
    if (!hasRows(m_dm.qzhcx) || !askDelete())
        return;
    DeleteTableNumber(m_dm, m_dm.qzhcx.value(QStringLiteral("iid")));
    refill();
}
