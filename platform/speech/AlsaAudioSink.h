// The sound card's output, through ALSA's default device.
#pragma once

#include "platform/speech/AudioSink.h"

// Declares ALSA's handle type the same way the library does, so this header need not include
// asoundlib.
typedef struct _snd_pcm snd_pcm_t;

class AlsaAudioSink : public AudioSink {
public:
    AlsaAudioSink();
    ~AlsaAudioSink() override;
    AlsaAudioSink(const AlsaAudioSink&) = delete;
    AlsaAudioSink& operator=(const AlsaAudioSink&) = delete;

    void open(const AudioFormat& format) override;
    void write(std::span<const int16_t> samples) override;
    void finish() override;
    void abandon() override;

private:
    void close();

    snd_pcm_t* m_pcm = nullptr;
    // Set by each successful open and read by write.
    int m_channels = 1;
};
