#include "queue/SuffixBox.h"

#include "platform/ui/Widgets.h"

#include <QFormLayout>

SuffixBox::SuffixBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SuffixBox"));
    Edit41 = namedEdit(this, QStringLiteral("Edit41"));
    Edit52 = namedEdit(this, QStringLiteral("Edit52"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("当前议题后缀"), Edit41);
    form->addRow(QStringLiteral("下一个议题后缀"), Edit52);
}
