// The chime before a spoken call: a wave file beside the program, or a short tone of our own.
#pragma once

#include "platform/speech/AudioSink.h"

#include <QString>
#include <optional>
#include <vector>

struct AudioClip {
    AudioFormat format;
    std::vector<int16_t> samples; // interleaved

    double seconds() const;
};

// The whole wave file as 16-bit samples, or nothing when it is missing or unreadable.
std::optional<AudioClip> readWave(const QString& path);
// The short tone that stands in for a missing chime file.
AudioClip fallbackTone();
// The chime file's sound, or the fallback tone.
AudioClip loadChime(const QString& path);
