// tfgl: the topic choice of the special call and the queue jump.
#include "queue/tfgl.h"

#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"
#include "queue/TopicBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>

TFormtfgl::TFormtfgl(const QString& caption, const QStringList& topics, const QString& preset,
                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Formtfgl"));
    setWindowTitle(caption);
    cbyt = newTopicBox(this);
    // The topics are filled in before the preset text is set, because adding the first item
    // selects it.
    cbyt->addItems(topics);
    cbyt->setEditText(preset);
    auto* ok = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    auto* cancel = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    setDialogButtons(this, ok, cancel);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("议题"), cbyt);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // Fixed to its size hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

QString TFormtfgl::topic() const {
    // currentText, so a topic typed into the box comes back as typed even when it is not listed.
    return cbyt->currentText();
}
