/*
 * A fixed-size dialog that shows an operator's number read-only beside an editable name. name()
 * returns the name field's current text. showEvent puts the cursor in the name with its old text
 * selected.
 */
#include "app/xgxm.h"

#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"

#include <QGridLayout>

TFormxgxm::TFormxgxm(const QString& number, const QString& name, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Formxgxm"));
    setWindowTitle(QStringLiteral("修改操作员姓名"));
    Edit1 = namedEdit(this, QStringLiteral("Edit1"));
    // Only the name can be edited; the number stays exactly as the caller passed it.
    Edit1->setReadOnly(true);
    Edit2 = namedEdit(this, QStringLiteral("Edit2"));
    Edit1->setText(number);
    Edit2->setText(name);
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("员工编号"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("员工姓名"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(BitBtn1, 2, 0);
    grid->addWidget(BitBtn2, 2, 1);
    // The size is fixed only after every widget is in the grid, so sizeHint covers all three rows.
    // Together with the fixed-size hint given to QDialog, this keeps the window from being
    // resized.
    setFixedSize(sizeHint());

    // Hands the two buttons, 确定 and 取消, to the platform helper that ties them to the dialog.
    setDialogButtons(this, BitBtn1, BitBtn2);
}

QString TFormxgxm::name() const {
    return Edit2->text();
}

// The number is only shown: typing starts in the name, whose old text a new name replaces.
void TFormxgxm::showEvent(QShowEvent* event) {
    // The base class runs first, so focus and selection are set on a window that is already shown.
    QDialog::showEvent(event);
    Edit2->setFocus();
    Edit2->selectAll();
}
