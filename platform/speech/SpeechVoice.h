// The speech voice: the installed voices, and speaking a text or the chime through one audio output.
#pragma once

#include "platform/speech/AudioSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct VoiceInfo {
    QByteArray identifier; // the synthesizer's name for the voice
    QString description;   // what the operator sees and the settings store
};

// Every object shares one synthesizer, started on first use; use it from one thread only.
class SpeechVoice {
public:
    explicit SpeechVoice(AudioSink& output);

    // The installed voices, the Mandarin pinyin voice first, the others by description; the list is
    // the same on every call. Empty when the synthesizer cannot start.
    const std::vector<VoiceInfo>& voices() const;
    QStringList voiceDescriptions() const;

    // Speaks text with the voice at voiceIndex, at rate -10..10 and full volume, and returns once it has
    // been heard. Throws AppError (unknown voice, no sound device, synthesizer failure).
    void speak(int voiceIndex, int rate, const QString& text);
    // Plays the wave file to its end, or a short tone when the file is missing. Throws AppError.
    void playChime(const QString& wavPath);
    // The synthesizer's phonemes for text in the voice at voiceIndex. Throws AppError.
    QString phonemes(int voiceIndex, const QString& text);

    // The synthesizer's speed in words a minute: 0 is its normal speed, every step a few per cent.
    static int speedForRate(int rate);

private:
    void selectVoice(int voiceIndex);
    void play(const AudioFormat& format, const std::function<void()>& produce);

    AudioSink& m_output;
};
