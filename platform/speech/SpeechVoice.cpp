// Speech on espeak-ng: synthesized into memory on the calling thread and written to the audio output
// as it comes, so playback starts with the first samples.
#include "platform/speech/SpeechVoice.h"

#include "platform/data/AppError.h"
#include "platform/speech/Chime.h"

#include <algorithm>
#include <cmath>
#include <espeak-ng/speak_lib.h>
#include <exception>
#include <tuple>

namespace {

// The voice "cmn" reads many characters with English phonemes; this one reads all of them as Mandarin.
const QString defaultLanguage = QStringLiteral("cmn-latn-pinyin");
const int minRate = -10, maxRate = 10;
const int fullVolume = 100;

struct Engine {
    int sampleRate = 0; // 0: the synthesizer did not start (no voice data)
    std::vector<VoiceInfo> voices;
};

// The clip being synthesized now: the synthesizer calls back on the calling thread.
struct Synthesis {
    AudioSink& output;
    std::exception_ptr error;
};
Synthesis* running = nullptr;

int collectSamples(short* wav, int count, espeak_EVENT*) {
    if (!wav || count <= 0 || !running)
        return 0;
    try {
        running->output.write({reinterpret_cast<const int16_t*>(wav), std::size_t(count)});
    } catch (...) {
        running->error = std::current_exception();
        return 1; // stops the synthesis
    }
    return 0;
}

QString firstLanguage(const espeak_VOICE& voice) {
    // A list of (priority byte, language) pairs.
    return voice.languages && voice.languages[0] ? QString::fromUtf8(voice.languages + 1) : QString();
}

std::vector<VoiceInfo> listVoices() {
    std::vector<VoiceInfo> voices;
    std::vector<VoiceInfo> pinyin;
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
        const QString language = firstLanguage(**v);
        VoiceInfo info{QByteArray((*v)->identifier), QString::fromUtf8((*v)->name) + " - " + language};
        (language == defaultLanguage ? pinyin : voices).push_back(std::move(info));
    }
    std::sort(voices.begin(), voices.end(), [](const VoiceInfo& a, const VoiceInfo& b) {
        return std::tie(a.description, a.identifier) < std::tie(b.description, b.identifier);
    });
    voices.insert(voices.begin(), pinyin.begin(), pinyin.end());
    return voices;
}

Engine start() {
    Engine engine;
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return engine;
    espeak_SetSynthCallback(collectSamples);
    engine.sampleRate = rate;
    engine.voices = listVoices();
    return engine;
}

const Engine& engine() {
    static const Engine instance = start();
    return instance;
}

const Engine& runningEngine() {
    const Engine& e = engine();
    if (e.sampleRate <= 0)
        throw AppError(QStringLiteral("语音引擎无法启动，请检查语音数据是否已安装"));
    return e;
}

} // namespace

SpeechVoice::SpeechVoice(AudioSink& output) : m_output(output) {}

const std::vector<VoiceInfo>& SpeechVoice::voices() const {
    return engine().voices;
}

QStringList SpeechVoice::voiceDescriptions() const {
    QStringList descriptions;
    for (const VoiceInfo& voice : voices())
        descriptions << voice.description;
    return descriptions;
}

int SpeechVoice::speedForRate(int rate) {
    rate = std::clamp(rate, minRate, maxRate);
    // Equal ratios per step on each side of normal, from the slowest to the fastest speed.
    const double end = rate < 0 ? espeakRATE_MINIMUM : espeakRATE_MAXIMUM;
    const double steps = double(std::abs(rate)) / maxRate;
    return int(std::lround(espeakRATE_NORMAL * std::pow(end / espeakRATE_NORMAL, steps)));
}

void SpeechVoice::selectVoice(int voiceIndex) {
    const Engine& e = runningEngine();
    if (voiceIndex < 0 || voiceIndex >= int(e.voices.size()) ||
        espeak_SetVoiceByName(e.voices[std::size_t(voiceIndex)].identifier.constData()) != EE_OK)
        throw AppError(QStringLiteral("找不到所选的语音库"));
}

void SpeechVoice::speak(int voiceIndex, int rate, const QString& text) {
    selectVoice(voiceIndex);
    espeak_SetParameter(espeakRATE, speedForRate(rate), 0);
    espeak_SetParameter(espeakVOLUME, fullVolume, 0);
    const QByteArray utf8 = text.toUtf8();
    play({engine().sampleRate, 1}, [&] {
        Synthesis synthesis{m_output, nullptr};
        running = &synthesis;
        const espeak_ERROR result = espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0,
                                                 POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        running = nullptr;
        if (synthesis.error)
            std::rethrow_exception(synthesis.error);
        if (result != EE_OK)
            throw AppError(QStringLiteral("语音合成失败"));
    });
}

void SpeechVoice::playChime(const QString& wavPath) {
    const AudioClip clip = loadChime(wavPath);
    play(clip.format, [&] { m_output.write(clip.samples); });
}

void SpeechVoice::play(const AudioFormat& format, const std::function<void()>& produce) {
    m_output.open(format);
    try {
        produce();
    } catch (...) {
        m_output.abandon();
        throw;
    }
    m_output.finish();
}

QString SpeechVoice::phonemes(int voiceIndex, const QString& text) {
    selectVoice(voiceIndex);
    const QByteArray utf8 = text.toUtf8();
    const void* next = utf8.constData();
    QStringList clauses;
    // One clause per call; the pointer becomes null after the last.
    while (next)
        clauses << QString::fromUtf8(espeak_TextToPhonemes(&next, espeakCHARS_UTF8, 0));
    return clauses.join(' ');
}
