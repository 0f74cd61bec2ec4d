/*
 * Holds decoded sound as interleaved floats and builds it from silence, from ready values or from
 * WAV bytes. DecodeWav walks the file's chunks to find the format and the data, checks both
 * against the clip's bounds, and only then allocates and converts each value to float. GetData and
 * SetData copy to and from the same buffer, with offsets counted in frames and span lengths in
 * single values. The buffer's size stays at samples_ times channels_, which both copies rely on.
 */
#include "platform/assets/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = "WAV: " + std::move(text);
    return false;
}

// Assembles little-endian bytes whatever the host's byte order or the pointer's alignment: 0x44
// 0xAC gives 0xAC44, or 44100.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct Format {
    uint16_t code = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
};

// Reads the fields the decoder needs and leaves range checks to DecodeWav. The byte rate and block
// align fields are skipped, because the frame size is worked out from bits and channels.
bool ReadFormat(const uint8_t* p, uint32_t size, Format* f, std::string* error) {
    if (size < 16) return Fail(error, "format chunk too short");
    f->code = U16(p);
    f->channels = U16(p + 2);
    // Capping keeps a rate of 2^31 or more from turning negative in the int; it then fails the
    // kMaxFrequency check.
    f->frequency = int(std::min<uint32_t>(U32(p + 4), uint32_t(INT32_MAX)));
    f->bits = U16(p + 14);
    if (f->code == kFormatExtensible) {
        // The 16-byte sub-format GUID starts at offset 24, so the chunk must reach 40 bytes.
        if (size < 40) return Fail(error, "extensible format chunk too short");
        f->code = U16(p + 24);  // first two bytes of the sub-format GUID
    }
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t samples)
    : Object(std::move(name)), channels_(channels), frequency_(frequency), samples_(samples) {
    if (channels < 1 || channels > kMaxChannels) throw std::invalid_argument("AudioClip: channels out of range");
    if (frequency < 1 || frequency > kMaxFrequency) throw std::invalid_argument("AudioClip: frequency out of range");
    if (samples < 0 || uint64_t(samples) * uint64_t(channels) * sizeof(float) > kMaxDataBytes)
        throw std::invalid_argument("AudioClip: length out of range");
    data_.assign(size_t(samples) * size_t(channels), 0.0f);
}

// Delegating with zero samples runs the channel and frequency checks first, so the division below
// can't be by zero. Seven values in stereo give 3 frames, and the resize drops the seventh.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : AudioClip(std::move(name), channels, frequency, 0) {
    if (data.size() * sizeof(float) > kMaxDataBytes) throw std::invalid_argument("AudioClip: length out of range");
    samples_ = int64_t(data.size() / size_t(channels));
    data.resize(size_t(samples_) * size_t(channels));
    data_ = std::move(data);
}

std::unique_ptr<AudioClip> AudioClip::DecodeWav(std::span<const uint8_t> wav, std::string name, std::string* error) {
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
        Fail(error, "not a RIFF WAVE file");
        return nullptr;
    }
    Format fmt;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    uint64_t dataSize = 0;
    size_t pos = 12;
    // Starts after the 12-byte RIFF header; each step needs a full 8-byte chunk header (id and
    // size). Chunks other than format and data are stepped over.
    while (pos + 8 <= wav.size()) {
        const uint8_t* chunk = wav.data() + pos;
        const uint64_t size = U32(chunk + 4);
        const uint64_t avail = wav.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > avail) {
                Fail(error, "format chunk runs past the end");
                return nullptr;
            }
            if (!ReadFormat(chunk + 8, uint32_t(size), &fmt, error)) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(size, avail);  // a short last chunk: keep what is there
            // The walk ends at the data, so the format chunk has to come before it.
            break;
        }
        // A chunk claiming more than is left has no successor to step to.
        if (size > avail) break;
        // RIFF pads chunks to an even length without counting the pad byte in the size: a chunk of
        // 5 bytes advances by 8 + 5 + 1 = 14.
        pos += 8 + size_t(size) + (size & 1);
    }
    if (!haveFormat) {
        Fail(error, "no format chunk before the data");
        return nullptr;
    }
    if (!data) {
        Fail(error, "no data chunk");
        return nullptr;
    }
    if (fmt.channels < 1 || fmt.channels > kMaxChannels) {
        Fail(error, std::to_string(fmt.channels) + " channels is out of range");
        return nullptr;
    }
    if (fmt.frequency < 1 || fmt.frequency > kMaxFrequency) {
        Fail(error, "sample rate " + std::to_string(fmt.frequency) + " is out of range");
        return nullptr;
    }
    // The conversion loop below switches on the bit count alone and treats its default as float.
    // That works because 32 bits gets through here only as float; a new encoding has to change
    // both places.
    const bool pcm = fmt.code == kFormatPcm && (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24);
    const bool flt = fmt.code == kFormatFloat && fmt.bits == 32;
    if (!pcm && !flt) {
        Fail(error, "unsupported encoding (format " + std::to_string(fmt.code) + ", " + std::to_string(fmt.bits) +
                        " bits)");
        return nullptr;
    }
    const size_t bytesPerValue = size_t(fmt.bits / 8);
    const size_t frameBytes = bytesPerValue * size_t(fmt.channels);
    // Rounds down to whole frames: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames
    // and the last 2 bytes are ignored.
    const int64_t frames = int64_t(dataSize / frameBytes);
    // The bound applies to the decoded size, which for 8-bit input is four times the size of the
    // data in the file.
    if (uint64_t(frames) * uint64_t(fmt.channels) * sizeof(float) > kMaxDataBytes) {
        Fail(error, "sample data over the size bound");
        return nullptr;
    }
    auto clip = std::unique_ptr<AudioClip>(new AudioClip(std::move(name), fmt.channels, fmt.frequency, 0));
    clip->samples_ = frames;
    clip->data_.resize(size_t(frames) * size_t(fmt.channels));
    const uint8_t* p = data;
    for (float& v : clip->data_) {
        switch (fmt.bits) {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes
            // 127/128.
            case 8: v = (float(p[0]) - 128.0f) / 128.0f; break;
            case 16: v = float(int16_t(U16(p))) / 32768.0f; break;
            case 24: {
                // The three bytes go into the top of the word, so that shifting back down by 8
                // carries the sign along: FF FF FF becomes 0xFFFFFF00 and then -1.
                int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
                v = float(s) / 8388608.0f;
                break;
            }
            default: {
                uint32_t bits = U32(p);
                std::memcpy(&v, &bits, sizeof v);
                // Has to come before the clamp, which would pass a NaN through because its
                // comparisons are all false.
                if (!(v == v)) v = 0;  // NaN from a damaged file
                v = std::clamp(v, -1.0f, 1.0f);
            }
        }
        p += bytesPerValue;
    }
    return clip;
}

// An offset equal to samples() is valid and copies nothing. For a stereo clip of 10 frames, offset
// 8 starts at value 16 and copies at most 4 values; the rest of `out` is left untouched.
bool AudioClip::GetData(std::span<float> out, int64_t offsetSamples) const {
    if (offsetSamples < 0 || offsetSamples > samples_) return false;
    const size_t from = size_t(offsetSamples) * size_t(channels_);
    const size_t n = std::min(out.size(), data_.size() - from);
    std::copy_n(data_.begin() + std::ptrdiff_t(from), n, out.begin());
    return true;
}

// Overwrites values in place and never lengthens the clip: input beyond the last frame is dropped,
// and the call still returns true.
bool AudioClip::SetData(std::span<const float> in, int64_t offsetSamples) {
    if (offsetSamples < 0 || offsetSamples > samples_) return false;
    const size_t from = size_t(offsetSamples) * size_t(channels_);
    const size_t n = std::min(in.size(), data_.size() - from);
    std::copy_n(in.begin(), n, data_.begin() + std::ptrdiff_t(from));
    return true;
}

}  // namespace engine
