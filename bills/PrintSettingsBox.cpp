#include "bills/PrintSettingsBox.h"

#include "platform/ui/Widgets.h"

#include <QFormLayout>
#include <QGroupBox>

PrintSettingsBox::PrintSettingsBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PrintSettingsBox"));
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxPicture"), QStringLiteral("设置打印图片(二码)"));
    Edit28 = namedEdit(box, QStringLiteral("Edit28"));
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("图片"), Edit28);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    setVisible(false);
}

void PrintSettingsBox::showPicturePath(const QString& path) {
    Edit28->setText(path);
}
