/*
 * Builds the voice settings page and owns the CallSpeaker that speaks every call. fillVoiceList
 * puts the installed voices into ComboBox9. A voice is then addressed by its index in that list,
 * which is found by matching the stored voice name. showSettings copies the stored voice, rate and
 * chime into the controls. Each save button, a choice in either combo box, or typing in the voice
 * box writes the settings and saves them. speakCall shows the stored voice in the box and passes
 * its index to SpeakCall.
 */
#include "queue/VoicePanel.h"

#include "app/rules/Global.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

VoicePanel::VoicePanel(TGlobal& settings, QWidget* parent, std::unique_ptr<AudioSink> output)
    : QWidget(parent), m_speaker(std::move(output)), m_settings(settings) {
    setObjectName(QStringLiteral("VoicePanel"));
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxVoice"));

    ComboBox9 = named<QComboBox>(box, QStringLiteral("ComboBox9"));
    ComboBox9->setEditable(true);
    ComboBox9->setCompleter(nullptr);
    ComboBox9->setInsertPolicy(QComboBox::NoInsert); // the list is the installed voices, nothing else
    ComboBox9->setMaxVisibleItems(16);
    ComboBox9->setMinimumContentsLength(40);
    BitBtn56 = namedButton(box, QStringLiteral("BitBtn56"), QStringLiteral("保存选择的语音库"));
    BitBtn65 = namedButton(box, QStringLiteral("BitBtn65"), QStringLiteral("测试语播报"));
    spnedt_Width = named<QSpinBox>(box, QStringLiteral("spnedt_Width"));
    // The preset -2 is shown only until showSettings puts in the stored rate.
    spnedt_Width->setRange(-10, 10);
    spnedt_Width->setValue(-2);
    BitBtn57 = namedButton(box, QStringLiteral("BitBtn57"), QStringLiteral("保存语音播报速度"));
    cbqz = named<QComboBox>(box, QStringLiteral("cbqz"));
    cbqz->addItems({QStringLiteral("是"), QStringLiteral("否")});
    auto* volumeLabel = named<QLabel>(box, QStringLiteral("LabelVolume"), QStringLiteral("语音大小"));
    tbVolume = named<QSlider>(box, QStringLiteral("tbVolume"), Qt::Horizontal);
    tbVolume->setRange(0, 100);
    tbVolume->setTickPosition(QSlider::NoTicks);
    // The volume row stays in the grid but is never shown.
    volumeLabel->setVisible(false);
    tbVolume->setVisible(false);

    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("选择语音库"), box), 0, 0);
    grid->addWidget(ComboBox9, 0, 1);
    grid->addWidget(BitBtn56, 0, 2);
    grid->addWidget(BitBtn65, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("语音播放速度"), box), 1, 0);
    grid->addWidget(spnedt_Width, 1, 1);
    grid->addWidget(BitBtn57, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("呼叫排队序号时是否启用前置音"), box), 2, 0);
    grid->addWidget(cbqz, 2, 1);
    grid->addWidget(volumeLabel, 3, 0);
    grid->addWidget(tbVolume, 3, 1);
    // The empty fifth column takes the spare width and keeps the controls to the left.
    grid->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addStretch();

    connectGuarded(BitBtn56, &QPushButton::clicked, this, &VoicePanel::BitBtn56Click);
    connectGuarded(BitBtn57, &QPushButton::clicked, this, &VoicePanel::BitBtn57Click);
    connectGuarded(BitBtn65, &QPushButton::clicked, this, &VoicePanel::BitBtn65Click);
    // The operator's choice or typing; a text set by the program runs no handler.
    connectGuarded(ComboBox9, &QComboBox::activated, this, &VoicePanel::ComboBox9Change);
    connectGuarded(ComboBox9->lineEdit(), &QLineEdit::textEdited, this, &VoicePanel::ComboBox9Change);
    connectGuarded(cbqz, &QComboBox::activated, this, &VoicePanel::cbqzChange);
}

void VoicePanel::fillVoiceList() {
    ComboBox9->clear();
    // Clearing both items and edit text, then leaving no current index, means the box shows no
    // voice until showSettings sets the stored name.
    ComboBox9->clearEditText();
    ComboBox9->addItems(m_speaker.voiceDescriptions());
    ComboBox9->setCurrentIndex(-1);
}

void VoicePanel::showSettings() {
    // Only the edit text is set, not an index; voicePosition later finds the index by this text.
    ComboBox9->setEditText(m_settings.voiceName());
    showRate(SpeechRate(m_settings));
    cbqz->setCurrentIndex(
        cbqz->findText(m_settings.prefixChime() ? QStringLiteral("是") : QStringLiteral("否")));
}

void VoicePanel::showRate(int rate) {
    spnedt_Width->setValue(rate);
}

void VoicePanel::SpeakText(int voiceIndex, int rate, const QString& text) {
    m_speaker.SpeakText(voiceIndex, rate, text);
}

QString VoicePanel::speakCall(const QString& called) {
    // The box is set back to the stored voice first, so it shows the voice that speaks.
    ComboBox9->setEditText(m_settings.voiceName());
    return SpeakCall(m_speaker, m_settings, voicePosition(), called);
}

int VoicePanel::voicePosition() const {
    // Gives -1 when the stored name is not among the listed voices, for example an empty name;
    // that -1 is passed on as the voice index.
    return ComboBox9->findText(m_settings.voiceName());
}

QString VoicePanel::rateText() const {
    // The spin box value as text, for example -2 gives "-2".
    return QString::number(spnedt_Width->value());
}

void VoicePanel::BitBtn56Click() {
    if (ComboBox9->currentText().isEmpty()) {
        Msg::info(QStringLiteral("请先选择语音库"));
        return;
    }
    // The rate shown in the spin box is stored with the voice, even when it was never saved on its
    // own.
    SaveVoice(m_settings, ComboBox9->currentText(), rateText());
    m_settings.Save();
    Msg::info(QStringLiteral("设置成功"));
}

void VoicePanel::BitBtn57Click() {
    // Only the rate is stored; the voice setting stays.
    SaveSpeechRate(m_settings, rateText());
    m_settings.Save();
    Msg::info(QStringLiteral("设置成功"));
}

void VoicePanel::ComboBox9Change() {
    // While the box is empty, for example after the operator deletes its text, nothing is stored.
    if (ComboBox9->currentText().isEmpty())
        return;
    SaveVoice(m_settings, ComboBox9->currentText(), rateText());
    m_settings.Save();
}

void VoicePanel::cbqzChange() {
    // Stores the chosen text, "是" or "否".
    SavePrefixChime(m_settings, cbqz->currentText());
    m_settings.Save();
}

void VoicePanel::BitBtn65Click() {
    // The test uses the stored rate, not the spin box, so an unsaved rate is not heard; the voice
    // is the stored one, found in the list.
    SpeakText(voicePosition(), SpeechRate(m_settings), QStringLiteral("请周明远到药房1号窗口取药"));
}
