// Speech: the speaking step of the spoken calls and the voice test, the chime, and the rules of the
// numbered and entry calls.
#pragma once

#include "platform/speech/AudioSink.h"
#include "platform/speech/SpeechVoice.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TDemoDM;
class TGlobal;

// The voice object of the main window with its audio output.
class CallSpeaker {
public:
    // Plays through the given output; through the sound card when none is given.
    explicit CallSpeaker(std::unique_ptr<AudioSink> output = {});

    // The installed voices in their fixed order; the list of the voice box.
    QStringList voiceDescriptions() const;
    bool hasVoice(int voiceIndex) const;

    // Speaks the text with the voice at voiceIndex, at rate -10..10 and volume 100, and returns once it
    // has been heard. Throws AppError.
    void SpeakText(int voiceIndex, int rate, const QString& text);
    // Plays the wave file to its end (a short tone when it is missing). Throws AppError.
    void playChime(const QString& wavPath);

private:
    std::unique_ptr<AudioSink> m_output;
    SpeechVoice m_voice;
};

// The stored speech rate; an empty one becomes "-2" first (in memory only). Throws ConversionError.
int SpeechRate(TGlobal& settings);

// The voice settings as chosen; the caller saves them at once.
void SaveVoice(TGlobal& settings, const QString& voiceName, const QString& rate);
void SaveSpeechRate(TGlobal& settings, const QString& rate);
// An empty choice keeps the chime on.
void SavePrefixChime(TGlobal& settings, const QString& choice);

// Why the numbered call refuses the current-call text, or an empty text when it may go on.
QString NumberedCallRefusal(const QString& current, const QString& voiceName);
// The number after the current one, kept at three digits or more: 007 gives 008, 999 gives 1000.
// Throws ConversionError when the text is not a number.
QString NextCallNumber(const QString& current);

// Speaks "请" + called + the current-topic suffix with the voice at voiceIndex, after the chime when it
// is on. A voice that is not installed or a rate that is not a number throws before anything plays;
// a failing sound output is returned as its message (empty when the call was heard), so that the
// caller can still record the call.
QString SpeakCall(CallSpeaker& speaker, TGlobal& settings, int voiceIndex, const QString& called);

// The history row of a spoken call: what was called, now and today.
void WriteCalledHistory(TDemoDM& dm, const QString& called);
// The entry call: its history row, and the entry taken off the waiting list (its topic group stays).
void WriteEntryCall(TDemoDM& dm, const QString& xm, const QVariant& iid);
