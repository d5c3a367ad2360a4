#include "queue/VoicePanel.h"

#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

VoicePanel::VoicePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VoicePanel"));
    ComboBox9 = named<QComboBox>(this, QStringLiteral("ComboBox9"));
    spnedt_Width = named<QSpinBox>(this, QStringLiteral("spnedt_Width"));
    spnedt_Width->setRange(-10, 10);
    cbqz = named<QComboBox>(this, QStringLiteral("cbqz"));
    cbqz->addItems({QStringLiteral("是"), QStringLiteral("否")});
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("语音库"), ComboBox9);
    form->addRow(QStringLiteral("语速"), spnedt_Width);
    form->addRow(QStringLiteral("呼叫前提示音"), cbqz);
}

void VoicePanel::showRate(int rate) { spnedt_Width->setValue(rate); }
