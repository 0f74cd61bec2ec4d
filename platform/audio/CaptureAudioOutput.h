#pragma once
// Keeps what the mixer wrote, for tests and tools that measure the sound: levels per channel
// over a span of frames. It holds at most maxFrames frames: beyond that the oldest are dropped,
// down to three quarters of the bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace engine {

class CaptureAudioOutput final : public AudioOutput {
public:
    explicit CaptureAudioOutput(size_t maxFrames = size_t{48000} * 60);

    void Open(int sampleRate, int channels) override;
    void Write(std::span<const float> interleaved) override;
    const char* name() const override { return "capture"; }

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Frames held, and frames written since the last Clear (dropped ones included).
    size_t frames() const { return channels_ ? samples_.size() / size_t(channels_) : 0; }
    uint64_t framesWritten() const { return written_; }
    const std::vector<float>& samples() const { return samples_; }
    float Sample(size_t frame, int channel) const { return samples_[frame * size_t(channels_) + size_t(channel)]; }

    // Largest absolute value, and root mean square, of one channel over frames [from, to) of
    // those held (clamped to them); 0 for an empty span.
    float Peak(int channel, size_t from = 0, size_t to = SIZE_MAX) const;
    float Rms(int channel, size_t from = 0, size_t to = SIZE_MAX) const;
    // The same over the last `count` frames held.
    float PeakOfLast(int channel, size_t count) const;
    float RmsOfLast(int channel, size_t count) const;

    void Clear();

private:
    size_t maxFrames_;
    int sampleRate_ = 0;
    int channels_ = 0;
    uint64_t written_ = 0;
    std::vector<float> samples_;
};

}  // namespace engine
