/*
 * Dialog that shows one saved statement row's sales amount, paid amount, balance and remark in
 * four boxes, and hands the edited texts back through row(); it writes nothing itself.
 */
#include "finance/xgcwdz.h"

#include "platform/ui/DialogButtons.h"
#include "platform/ui/MoneyBox.h"
#include "platform/ui/Widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>

TFormxgcwdz::TFormxgcwdz(const SavedRowEdit& row, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Formxgcwdz"));
    setWindowTitle(QStringLiteral("修改记录"));
    Edit1 = namedEdit(this, QStringLiteral("Edit1"));
    Edit2 = namedEdit(this, QStringLiteral("Edit2"));
    Edit3 = namedEdit(this, QStringLiteral("Edit3"));
    Edit4 = namedEdit(this, QStringLiteral("Edit4"));
    Edit4->setMinimumWidth(320);
    // The three amount boxes round their text to money when focus leaves them; the remark box
    // stays free text.
    for (QLineEdit* amount : {Edit1, Edit2, Edit3})
        RoundMoneyWhenLeft(amount);
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    setDialogButtons(this, BitBtn1, BitBtn2);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("销售金额"), Edit1);
    form->addRow(QStringLiteral("已付款金额"), Edit2);
    form->addRow(QStringLiteral("余额（欠款）"), Edit3);
    form->addRow(QStringLiteral("备注说明"), Edit4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    // Fixed to the layout's natural size, but never smaller than 474 by 200.
    setFixedSize(sizeHint().expandedTo(QSize(474, 200)));
    Edit1->setText(row.je);
    Edit2->setText(row.yfkje);
    Edit3->setText(row.qkje);
    Edit4->setText(row.bzsm);
    // Selected so that typing replaces the sales amount at once.
    Edit1->selectAll();
}

// Returned in the same order the constructor filled them: je, yfkje, qkje, bzsm.
SavedRowEdit TFormxgcwdz::row() const {
    return {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
}
