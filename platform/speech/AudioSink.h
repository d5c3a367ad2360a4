// The one audio output that chime and speech are played through, one clip at a time.
#pragma once

#include <cstdint>
#include <span>

struct AudioFormat {
    int sampleRate = 0;
    int channels = 1;
};

// A clip is opened, written in order and finished; after an error it is abandoned.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    // Starts a clip. Throws AppError with a message for the operator when nothing can play it.
    virtual void open(const AudioFormat& format) = 0;
    // Interleaved 16-bit samples; may block while the device is busy. Throws AppError.
    virtual void write(std::span<const int16_t> samples) = 0;
    // Returns once everything written has been heard.
    virtual void finish() = 0;
    // Drops what has not been heard yet; safe to call after a failed open or write.
    virtual void abandon() = 0;
};
