// The topic box of the queue's forms.
#include "queue/TopicBox.h"

#include "platform/ui/Widgets.h"

#include <QComboBox>

// With no completer and NoInsert, typed text is never completed and never added to the list as a
// new topic.
QComboBox* newTopicBox(QWidget* parent) {
    auto* box = namedEditableCombo(parent, QStringLiteral("cbyt"));
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(33);
    box->setMinimumContentsLength(16);
    return box;
}
