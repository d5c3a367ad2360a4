/*
 * Speaks calls through a voice playing on an audio sink, keeps the voice, rate and chime settings
 * in TGlobal, checks and advances three-digit call numbers, and records calls in the history.
 * CallSpeaker owns the sink, and its voice is built on that sink. SpeakCall reads the rate, checks
 * the voice index, optionally plays the chime and speaks "请" plus the text. WriteEntryCall adds
 * the history row and deletes the entry within one queue transaction.
 */
#include "queue/rules/Speech.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Query.h"
#include "platform/speech/AlsaAudioSink.h"
#include "queue/rules/QueueTransaction.h"

namespace {

const int numberWidth = 3;

// A null output falls back to the ALSA sound card, so the constructor's *m_output always has a
// sink to dereference.
std::unique_ptr<AudioSink> orSoundCard(std::unique_ptr<AudioSink> output) {
    return output ? std::move(output) : std::make_unique<AlsaAudioSink>();
}

} // namespace

CallSpeaker::CallSpeaker(std::unique_ptr<AudioSink> output)
    : m_output(orSoundCard(std::move(output))), m_voice(*m_output) {}

QStringList CallSpeaker::voiceDescriptions() const {
    return m_voice.voiceDescriptions();
}

bool CallSpeaker::hasVoice(int voiceIndex) const {
    return voiceIndex >= 0 && voiceIndex < int(m_voice.voices().size());
}

void CallSpeaker::SpeakText(int voiceIndex, int rate, const QString& text) {
    m_voice.speak(voiceIndex, rate, text);
}

void CallSpeaker::playChime(const QString& wavPath) {
    m_voice.playChime(wavPath);
}

void SaveVoice(TGlobal& settings, const QString& voiceName, const QString& rate) {
    settings.setVoiceName(voiceName);
    SaveSpeechRate(settings, rate);
}

void SaveSpeechRate(TGlobal& settings, const QString& rate) {
    settings.setVoiceRate(rate);
}

void SavePrefixChime(TGlobal& settings, const QString& choice) {
    settings.setPrefixChime(choice != QStringLiteral("否"));
}

// An empty rate is stored as "-2" in the settings before conversion, so the default persists when
// the caller saves them.
int SpeechRate(TGlobal& settings) {
    if (settings.voiceRate().isEmpty())
        settings.setVoiceRate(QStringLiteral("-2"));
    return int(Convert::toInt(settings.voiceRate()));
}

// The checks run in order: empty input, then length, then voice. Only the length is checked, not
// that the text is digits.
QString NumberedCallRefusal(const QString& current, const QString& voiceName) {
    if (current.isEmpty())
        return QStringLiteral("请输入排队序号！");
    if (current.size() != numberWidth)
        return QStringLiteral("排队序号应为3位长度");
    if (voiceName.isEmpty())
        return QStringLiteral("请您到语音库设置栏，先选择好语音库");
    return {};
}

// "009" gives 10 and then "010"; "999" gives "1000", since rightJustified pads but never
// truncates.
QString NextCallNumber(const QString& current) {
    return QString::number(Convert::toInt(current) + 1).rightJustified(numberWidth, QLatin1Char('0'));
}

// The rate is read first, so a missing default is stored even when the voice check throws; a
// playback AppError is returned as text instead.
QString SpeakCall(CallSpeaker& speaker, TGlobal& settings, int voiceIndex, const QString& called) {
    const int rate = SpeechRate(settings);
    if (!speaker.hasVoice(voiceIndex))
        throw AppError(QStringLiteral("找不到所选的语音库"));
    try {
        if (settings.prefixChime())
            speaker.playChime(settings.programFolder() + QStringLiteral("doorbell.wav"));
        speaker.SpeakText(voiceIndex, rate, QStringLiteral("请") + called + settings.currentTopicSuffix());
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

// Unlike a topic call's history row, dqyt and zdhm are left unset; sj and drq come from the same
// moment.
void WriteCalledHistory(TDemoDM& dm, const QString& called) {
    Query qin = RuleQuery(dm, QStringLiteral("insert into x_pdhmb(pdhm,sj,drq) values(:pdhm,:sj,:drq)"));
    const QDateTime now = Convert::now();
    qin.bind(QStringLiteral("pdhm"), called);
    qin.bind(QStringLiteral("sj"), Convert::dateTimeText(now));
    qin.bind(QStringLiteral("drq"), Convert::dateText(now.date()));
    qin.exec();
}

// If the insert or the delete throws, commit is skipped.
void WriteEntryCall(TDemoDM& dm, const QString& xm, const QVariant& iid) {
    QueueTransaction transaction(dm);
    WriteCalledHistory(dm, xm);
    Query qup = RuleQuery(dm, QStringLiteral("delete from x_waitb where iid= :iid "));
    qup.bind(QStringLiteral("iid"), iid);
    qup.exec();
    transaction.commit();
}
