/*
 * Appends each block written to one interleaved buffer and measures levels from it. Open sets the
 * channel count that every frame index depends on, so blocks written before it are ignored; Write
 * trims the oldest frames, which shifts the indices of those that remain.
 */
#include "platform/audio/CaptureAudioOutput.h"

#include <algorithm>
#include <cmath>

namespace engine {

CaptureAudioOutput::CaptureAudioOutput(size_t maxFrames) : maxFrames_(std::max<size_t>(maxFrames, 1)) {}

void CaptureAudioOutput::Open(int sampleRate, int channels) {
    // Samples laid out for another channel count cannot share the buffer; a change of rate alone
    // keeps them.
    if (channels != channels_) samples_.clear();
    sampleRate_ = sampleRate;
    channels_ = channels;
}

void CaptureAudioOutput::Write(std::span<const float> interleaved) {
    if (!channels_) return;
    samples_.insert(samples_.end(), interleaved.begin(), interleaved.end());
    written_ += interleaved.size() / size_t(channels_);
    // Trimmed to three quarters of the bound, so a long capture moves its samples now and then,
    // not on every block.
    const size_t limit = maxFrames_ * size_t(channels_);
    if (samples_.size() > limit) {
        // Rounded down to whole frames, and never below one, so the buffer still starts on channel
        // 0. With a bound of 1000 stereo frames the limit is 2000 samples, and 1500 of them (750
        // frames) stay.
        const size_t keep = std::max<size_t>(limit / 4 * 3 / size_t(channels_) * size_t(channels_), size_t(channels_));
        samples_.erase(samples_.begin(), samples_.end() - std::ptrdiff_t(std::min(keep, samples_.size())));
    }
}

float CaptureAudioOutput::Peak(int channel, size_t from, size_t to) const {
    to = std::min(to, frames());
    float peak = 0;
    for (size_t f = from; f < to; ++f) peak = std::max(peak, std::fabs(Sample(f, channel)));
    return peak;
}

float CaptureAudioOutput::Rms(int channel, size_t from, size_t to) const {
    to = std::min(to, frames());
    // Also keeps the mean below from dividing by zero.
    if (from >= to) return 0;
    double sum = 0;
    for (size_t f = from; f < to; ++f) sum += double(Sample(f, channel)) * Sample(f, channel);
    return float(std::sqrt(sum / double(to - from)));
}

float CaptureAudioOutput::PeakOfLast(int channel, size_t count) const {
    const size_t n = frames();
    // The inner min stops the subtraction from wrapping: a count above the frames held measures
    // all of them.
    return Peak(channel, n - std::min(n, count), n);
}

float CaptureAudioOutput::RmsOfLast(int channel, size_t count) const {
    const size_t n = frames();
    return Rms(channel, n - std::min(n, count), n);
}

void CaptureAudioOutput::Clear() {
    samples_.clear();
    written_ = 0;
}

}  // namespace engine
