// The voice settings page: the voice, the speech rate, the chime and the test sentence; it holds the
// main window's voice object, through which the spoken calls speak.
#pragma once

#include "queue/rules/Speech.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QSlider;
class QSpinBox;

class VoicePanel : public QWidget {
    Q_OBJECT
public:
    // Speaks through the given output; through the sound card when none is given.
    explicit VoicePanel(QWidget* parent = nullptr, std::unique_ptr<AudioSink> output = {});

    // Window creation: the installed voices, once; a voice is addressed by its position in this list.
    void fillVoiceList();
    // The page is shown: the stored voice, rate and chime.
    void showSettings();
    void showRate(int rate);

    // Speaks the text synchronously. Throws AppError.
    void SpeakText(int voiceIndex, int rate, const QString& text);
    // A spoken call with the stored voice: see SpeakCall. Returns the sound output's failure, or empty.
    QString speakCall(const QString& called);

public Q_SLOTS:
    void BitBtn56Click();
    void BitBtn57Click();
    void ComboBox9Change();
    void cbqzChange();
    void BitBtn65Click();

private:
    QComboBox* ComboBox9;   // 选择语音库
    QPushButton* BitBtn56;  // 保存选择的语音库
    QPushButton* BitBtn65;  // 测试语播报
    QSpinBox* spnedt_Width; // 语音播放速度
    QPushButton* BitBtn57;  // 保存语音播报速度
    QComboBox* cbqz;        // 呼叫排队序号时是否启用前置音
    QSlider* tbVolume;      // 语音大小 (hidden; speech is always at full volume)

    int voicePosition() const;
    QString rateText() const;

    CallSpeaker m_speaker;
};
