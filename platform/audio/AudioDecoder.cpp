#include "platform/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/assets/AudioClip.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wunused-value"
#pragma clang diagnostic ignored "-Wsign-compare"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_MAX_CHANNELS 16
#include <stb/stb_vorbis.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

std::unique_ptr<AudioClip> Fail(std::string* error, std::string text) {
    if (error) *error = "Ogg Vorbis: " + std::move(text);
    return nullptr;
}

struct Closer {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

bool AudioDecoder::IsOgg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::unique_ptr<AudioClip> AudioDecoder::Decode(std::span<const uint8_t> bytes, std::string name, std::string* error) {
    if (IsOgg(bytes)) return DecodeOgg(bytes, std::move(name), error);
    return AudioClip::DecodeWav(bytes, std::move(name), error);
}

std::unique_ptr<AudioClip> AudioDecoder::DecodeOgg(std::span<const uint8_t> ogg, std::string name, std::string* error) {
    if (!IsOgg(ogg)) return Fail(error, "not an Ogg stream");
    if (ogg.size() > size_t(INT32_MAX)) return Fail(error, "file too large");
    std::vector<char> arena(kMaxVorbisArenaBytes);
    stb_vorbis_alloc alloc{arena.data(), int(arena.size())};
    int code = 0;
    std::unique_ptr<stb_vorbis, Closer> v(stb_vorbis_open_memory(ogg.data(), int(ogg.size()), &code, &alloc));
    if (!v) {
        if (code == VORBIS_outofmem) return Fail(error, "stream needs more decoder memory than allowed");
        return Fail(error, "not a Vorbis stream it can read (error " + std::to_string(code) + ")");
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    if (info.channels < 1 || info.channels > AudioClip::kMaxChannels)
        return Fail(error, std::to_string(info.channels) + " channels is out of range");
    if (info.sample_rate < 1 || info.sample_rate > unsigned(AudioClip::kMaxFrequency))
        return Fail(error, "sample rate " + std::to_string(info.sample_rate) + " is out of range");
    const size_t channels = size_t(info.channels);
    const size_t maxValues = size_t(AudioClip::kMaxDataBytes / sizeof(float));

    std::vector<float> data;
    std::vector<float> chunk(4096 * channels);
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(v.get(), info.channels, chunk.data(), int(chunk.size()));
        if (frames <= 0) break;
        const size_t n = size_t(frames) * channels;
        if (data.size() + n > maxValues) return Fail(error, "sample data over the size bound");
        data.insert(data.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(n));
    }
    const int last = stb_vorbis_get_error(v.get());
    if (last != VORBIS__no_error && last != VORBIS_unexpected_eof && data.empty())
        return Fail(error, "decoding failed (error " + std::to_string(last) + ")");
    for (float& s : data) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::make_unique<AudioClip>(std::move(name), info.channels, int(info.sample_rate), std::move(data));
}

}  // namespace engine
