// xgxmz: the dialog that edits a waiting entry.
#include "queue/xgxmz.h"

#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"
#include "queue/TopicBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>

TFormxgxmz::TFormxgxmz(const EntryFields& entry, const QStringList& topics, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Formxgxmz"));
    setWindowTitle(QStringLiteral("修改姓名(内容)"));
    Edit50 = namedEdit(this, QStringLiteral("Edit50"));
    cbyt = newTopicBox(this);
    Edit55 = namedEdit(this, QStringLiteral("Edit55"));
    // The items are added before the entry's topic is set, so the selection of the first item does
    // not replace it.
    cbyt->addItems(topics);
    cbyt->setEditText(entry.topic);
    Edit50->setText(entry.text);
    // The day is shown as given and is not checked by the dialog.
    Edit55->setText(entry.day);
    auto* ok = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    auto* cancel = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    setDialogButtons(this, ok, cancel);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("内容"), Edit50);
    form->addRow(QStringLiteral("议题"), cbyt);
    form->addRow(QStringLiteral("所在日期"), Edit55);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    setFixedSize(sizeHint());
}

// Typing starts in the content, whose old text a new one replaces.
void TFormxgxmz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit50->setFocus();
    Edit50->selectAll();
}

EntryFields TFormxgxmz::entry() const {
    // Only the content is trimmed; the topic and the day come back exactly as typed.
    return {Edit50->text().trimmed(), cbyt->currentText(), Edit55->text()};
}
