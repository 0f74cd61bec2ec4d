#include "platform/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/assets/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include "platform/audio/StbVorbisConfig.h"

namespace engine {

namespace {

std::unique_ptr<AudioClip> Fail(std::string* error, std::string text) {
    if (error) *error = "Ogg Vorbis: " + std::move(text);
    return nullptr;
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The first packets of the stream's first pages, joined from their lacing: enough to reach the
// comment header. False when the pages run past the end of the file.
bool FirstPackets(std::span<const uint8_t> ogg, size_t count, std::vector<std::vector<uint8_t>>* packets) {
    std::vector<uint8_t> current;
    size_t pos = 0;
    while (packets->size() < count) {
        if (pos + 27 > ogg.size() || std::memcmp(ogg.data() + pos, "OggS", 4) != 0) return false;
        const size_t segments = ogg[pos + 26];
        if (pos + 27 + segments > ogg.size()) return false;
        const uint8_t* lacing = ogg.data() + pos + 27;
        size_t body = pos + 27 + segments;
        for (size_t i = 0; i < segments && packets->size() < count; ++i) {
            const size_t n = lacing[i];
            if (body + n > ogg.size()) return false;
            current.insert(current.end(), ogg.begin() + std::ptrdiff_t(body), ogg.begin() + std::ptrdiff_t(body + n));
            body += n;
            if (n < 255) packets->push_back(std::exchange(current, {}));
        }
        for (size_t i = 0; i < segments; ++i) pos += lacing[i];
        pos += 27 + segments;
    }
    return true;
}

// stb_vorbis trusts the comment header's lengths and counts (it sizes its allocations from
// them in int arithmetic that overflows, and reads a cut packet as zeros), so the header must be
// whole and its lengths must fit in it.
bool CommentHeaderFits(std::span<const uint8_t> ogg) {
    std::vector<std::vector<uint8_t>> packets;
    if (!FirstPackets(ogg, 2, &packets)) return false;  // a stream always holds its whole headers
    const std::vector<uint8_t>& c = packets[1];
    if (c.size() < 7 || c[0] != 3 || std::memcmp(c.data() + 1, "vorbis", 6) != 0) return true;  // refused there too
    size_t pos = 7;
    auto field = [&](uint64_t* out) {
        if (pos + 4 > c.size()) return false;
        *out = Le32(c.data() + pos);
        pos += 4;
        return true;
    };
    uint64_t vendor = 0, comments = 0;
    if (!field(&vendor) || vendor > c.size() - pos) return false;
    pos += size_t(vendor);
    if (!field(&comments) || comments > (c.size() - pos) / 4) return false;
    for (uint64_t i = 0; i < comments; ++i) {
        uint64_t len = 0;
        if (!field(&len) || len > c.size() - pos) return false;
        pos += size_t(len);
    }
    return true;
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
    if (!CommentHeaderFits(ogg)) return Fail(error, "the comment header is cut short or its lengths run past it");
    // Not cleared: without an arena stb_vorbis takes plain malloc'd memory, and clearing
    // megabytes per clip would cost more than decoding a short sound.
    std::unique_ptr<char[]> arena(new char[kMaxVorbisArenaBytes]);
    stb_vorbis_alloc alloc{arena.get(), int(kMaxVorbisArenaBytes)};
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
