/*
 * Builds a fixed-size condition dialog whose object name, title and prompt come from the caller.
 * The condition is typed into Edit1 inside the group box, under the prompt label, and the confirm
 * and return buttons sit in a right-aligned row below.
 */
#include "bills/SearchConditionDialog.h"

#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

SearchConditionDialog::SearchConditionDialog(const QString& objectName, const QString& caption,
                                             const QString& label, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* group = named<QGroupBox>(this, QStringLiteral("GroupBox1"), QStringLiteral("输入查询条件"));
    Edit1 = namedEdit(group, QStringLiteral("Edit1"));
    // A minimum width of 240 keeps the edit usable, since the dialog size is frozen from the size
    // hint below.
    Edit1->setMinimumWidth(240);
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    setDialogButtons(this, BitBtn1, BitBtn2);

    auto* inside = new QVBoxLayout(group);
    inside->addWidget(new QLabel(label, group));
    inside->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // Fixed to the preferred size only after every widget and layout is in place; fixing it
    // earlier would freeze a smaller size.
    setFixedSize(sizeHint());
}
