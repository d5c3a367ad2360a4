// The voice settings page: the voice, the speech rate and the chime.
#pragma once

#include <QWidget>

class QComboBox;
class QSpinBox;

class VoicePanel : public QWidget {
    Q_OBJECT
public:
    explicit VoicePanel(QWidget* parent = nullptr);

    void showRate(int rate);

    QComboBox* ComboBox9;    // voices
    QSpinBox* spnedt_Width;  // speech rate
    QComboBox* cbqz;         // chime before speaking
};
