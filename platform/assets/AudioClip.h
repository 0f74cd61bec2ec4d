#pragma once
// Sampled sound: `channels` interleaved channels at `frequency` Hz, `samples` frames (one value
// per channel each), kept as floats in [-1, 1]. WAV files (RIFF "WAVE") are decoded from PCM
// 8-bit unsigned, 16-bit and 24-bit signed, and 32-bit float, plainly or in the extensible
// format. Bounds: 1 to kMaxChannels channels, 1 to kMaxFrequency Hz, at most kMaxDataBytes of
// decoded samples (4 bytes each); anything else is refused with a reason. A data chunk cut short
// keeps the whole frames it has.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class AudioClip final : public Object {
public:
    static constexpr const char* kTypeName = "AudioClip";
    const char* GetTypeName() const override { return kTypeName; }

    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxFrequency = 384000;
    static constexpr uint64_t kMaxDataBytes = uint64_t{256} << 20;

    // A silent clip; channels and frequency must be in bounds (else std::invalid_argument).
    AudioClip(std::string name, int channels, int frequency, int64_t samples);
    // A clip over decoded interleaved values (whole frames only; a partial last frame is
    // dropped); the same bounds and errors as above.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);

    // A clip from WAV bytes, or null with *error set.
    static std::unique_ptr<AudioClip> DecodeWav(std::span<const uint8_t> wav, std::string name,
                                                std::string* error = nullptr);

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    int64_t samples() const { return samples_; }
    float length() const { return frequency_ > 0 ? float(double(samples_) / frequency_) : 0.0f; }

    // Interleaved sample data, samples() * channels() values.
    const std::vector<float>& data() const { return data_; }
    // Copies interleaved values starting at frame offsetSamples into out (as many as fit and
    // exist); false when the offset is outside the clip.
    bool GetData(std::span<float> out, int64_t offsetSamples) const;
    bool SetData(std::span<const float> in, int64_t offsetSamples);

private:
    int channels_;
    int frequency_;
    int64_t samples_;
    std::vector<float> data_;
};

}  // namespace engine
