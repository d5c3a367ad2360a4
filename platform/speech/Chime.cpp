// Reading the chime file and making the stand-in tone.
#include "platform/speech/Chime.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <sndfile.h>

// Frames are samples divided by channels: 6615 mono samples at 22050 Hz give 0.3 seconds.
double AudioClip::seconds() const {
    const double frames = double(samples.size()) / format.channels;
    return frames / format.sampleRate;
}

std::optional<AudioClip> readWave(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    AudioClip clip{{info.samplerate, info.channels}, {}};
    if (info.channels > 0 && info.frames > 0) {
        // Sized for every frame the header reports, then cut down to the frames actually read; a
        // negative count counts as none.
        clip.samples.resize(std::size_t(info.frames) * std::size_t(info.channels));
        const sf_count_t read = sf_readf_short(file, clip.samples.data(), info.frames);
        clip.samples.resize(std::size_t(std::max<sf_count_t>(read, 0)) * std::size_t(info.channels));
    }
    sf_close(file);
    // A file that yields no samples also falls back to the tone.
    if (clip.samples.empty())
        return std::nullopt;
    return clip;
}

AudioClip fallbackTone() {
    const int rate = 22050;
    const double seconds = 0.3, pitch = 880.0, fadeIn = 0.01, decay = 8.0;
    // 22050 × 0.3 gives 6615 samples.
    AudioClip clip{{rate, 1}, std::vector<int16_t>(std::size_t(rate * seconds))};
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = double(i) / rate;
        // A soft attack and an exponential fade, so the tone starts and ends without a click.
        const double envelope = std::min(1.0, t / fadeIn) * std::exp(-decay * t) * (1.0 - t / seconds);
        clip.samples[i] = int16_t(12000.0 * envelope * std::sin(2.0 * std::numbers::pi * pitch * t));
    }
    return clip;
}

AudioClip loadChime(const QString& path) {
    if (std::optional<AudioClip> clip = readWave(path))
        return *std::move(clip);
    return fallbackTone();
}
