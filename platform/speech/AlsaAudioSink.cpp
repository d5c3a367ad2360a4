// Plays clips through ALSA, which (unlike a synthesizer's own playback) fails detectably without a device.
#include "platform/speech/AlsaAudioSink.h"

#include "platform/data/AppError.h"

#include <alsa/asoundlib.h>

namespace {

// "default" leaves the choice of card to the ALSA configuration.
const char* const deviceName = "default";
// The latency, in microseconds, passed to snd_pcm_set_params.
const unsigned bufferMicroseconds = 200000;

// ALSA writes its own diagnostics to stderr; the caller shows one message instead.
void ignoreAlsaDiagnostics(const char*, int, const char*, int, const char*, ...) {}

QString alsaText(int err) {
    return QString::fromLocal8Bit(snd_strerror(err));
}

} // namespace

// The handler is global to ALSA, so it silences diagnostics for the whole process.
AlsaAudioSink::AlsaAudioSink() {
    snd_lib_error_set_handler(ignoreAlsaDiagnostics);
}

AlsaAudioSink::~AlsaAudioSink() {
    abandon();
}

// A clip that is still open is dropped before the next one starts.
void AlsaAudioSink::open(const AudioFormat& format) {
    abandon();
    if (snd_pcm_open(&m_pcm, deviceName, SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        // Reset so that a later close or abandon never touches a handle from the failed open.
        m_pcm = nullptr;
        throw AppError(QStringLiteral("没有可用的声音设备，无法播放语音"));
    }
    const int err =
        snd_pcm_set_params(m_pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           unsigned(format.channels), unsigned(format.sampleRate), 1, bufferMicroseconds);
    if (err < 0) {
        close();
        throw AppError(QStringLiteral("声音设备无法播放语音：%1").arg(alsaText(err)));
    }
    // Kept for write, which counts frames: 4410 stereo samples are 2205 frames.
    m_channels = format.channels;
}

void AlsaAudioSink::write(std::span<const int16_t> samples) {
    const int16_t* next = samples.data();
    // Integer division drops a trailing sample that does not fill a frame.
    snd_pcm_uframes_t left = samples.size() / std::size_t(m_channels);
    while (left > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, next, left);
        if (written < 0)
            written = snd_pcm_recover(m_pcm, int(written), 1);
        if (written < 0) {
            abandon();
            throw AppError(QStringLiteral("声音设备播放中断：%1").arg(alsaText(int(written))));
        }
        next += written * m_channels;
        left -= snd_pcm_uframes_t(written);
    }
}

// Blocks until the device has played everything written.
void AlsaAudioSink::finish() {
    if (m_pcm)
        snd_pcm_drain(m_pcm);
    close();
}

void AlsaAudioSink::abandon() {
    if (m_pcm)
        snd_pcm_drop(m_pcm);
    close();
}

// Safe to call again; the handle is cleared.
void AlsaAudioSink::close() {
    if (m_pcm)
        snd_pcm_close(m_pcm);
    m_pcm = nullptr;
}
