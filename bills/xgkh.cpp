/*
 * Builds the customer change dialog: four labelled boxes and two buttons in a fixed-size form. The
 * mnemonic box follows the name box as the name is typed.
 */
#include "bills/xgkh.h"

#include "app/rules/HzSpell.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>

TFormxgkh::TFormxgkh(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Formxgkh"));
    setWindowTitle(QStringLiteral("修改客户信息"));
    Edit18 = namedEdit(this, QStringLiteral("Edit18"));
    Edit21 = namedEdit(this, QStringLiteral("Edit21"));
    Edit22 = namedEdit(this, QStringLiteral("Edit22"));
    Edit23 = namedEdit(this, QStringLiteral("Edit23"));
    Edit23->setMinimumWidth(320);
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    setDialogButtons(this, BitBtn1, BitBtn2);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("客户名称"), Edit18);
    form->addRow(QStringLiteral("拼音助记符"), Edit21);
    form->addRow(QStringLiteral("客户电话"), Edit22);
    form->addRow(QStringLiteral("客户地址"), Edit23);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    setFixedSize(sizeHint());

    // Connected after the boxes exist, so every later change of the name rewrites Edit21 and
    // overwrites any mnemonic typed by hand.
    connect(Edit18, &QLineEdit::textChanged, this, &TFormxgkh::Edit18Change);
}

void TFormxgkh::Edit18Change(const QString& name) {
    // An empty name clears the mnemonic instead of asking for the initials of nothing.
    if (name.isEmpty())
        Edit21->clear();
    else
        Edit21->setText(GetPinyinInitials(name));
}
