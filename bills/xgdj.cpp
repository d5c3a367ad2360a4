/*
 * Builds the goods change dialog as five labelled boxes in a form, with the model row hidden and
 * the size fixed. The price box Edit27 takes its keys through the dialog's event filter, which
 * drops the keys RefusesNumericKey refuses.
 */
#include "bills/xgdj.h"

#include "bills/NumericKeys.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

TFormxgdj::TFormxgdj(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Formxgdj"));
    setWindowTitle(QStringLiteral("商品信息修改"));
    Edit24 = namedEdit(this, QStringLiteral("Edit24"));
    Edit24->setMinimumWidth(260);
    Edit25 = namedEdit(this, QStringLiteral("Edit25"));
    Label28 = named<QLabel>(this, QStringLiteral("Label28"), QStringLiteral("型号规格"));
    Edit28 = namedEdit(this, QStringLiteral("Edit28"));
    Edit26 = namedEdit(this, QStringLiteral("Edit26"));
    Edit27 = namedEdit(this, QStringLiteral("Edit27"));
    // Typed characters go through the key filter; an input method would pass around it.
    Edit27->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit27->installEventFilter(this);
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    setDialogButtons(this, BitBtn1, BitBtn2);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("商品名称"), Edit24);
    form->addRow(QStringLiteral("商品编号/助记符"), Edit25);
    form->addRow(Label28, Edit28);
    form->addRow(QStringLiteral("商品单位"), Edit26);
    form->addRow(QStringLiteral("商品单价"), Edit27);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    // These are hidden before the size is taken, so the fixed size fits only the shown rows while
    // Edit28 can still carry the model.
    Label28->setVisible(false);
    Edit28->setVisible(false);
    // Fixed to the size hint of the finished layout, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

bool TFormxgdj::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the price box are filtered. Returning true swallows a refused key; every
    // other event goes on to QDialog.
    if (watched == Edit27 && event->type() == QEvent::KeyPress &&
        RefusesNumericKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
