#include "services/codec/ZlibCompress.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/codec/Base64.h"

namespace services {
namespace {

constexpr size_t kStreamChunk = 2000;
constexpr size_t kFileChunk = 64 * 1024;

// Owns one z_stream set up for deflate or inflate.
class ZStream {
public:
    explicit ZStream(bool deflating) : deflating_(deflating) {
        ok_ = (deflating ? deflateInit(&zs, Z_DEFAULT_COMPRESSION) : inflateInit(&zs)) == Z_OK;
    }
    ~ZStream() {
        if (ok_) deflating_ ? deflateEnd(&zs) : inflateEnd(&zs);
    }
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    bool ok() const { return ok_; }
    z_stream zs{};

private:
    bool deflating_;
    bool ok_ = false;
};

// Streams everything `read` yields through zlib into `write`. read(buf, cap) returns the bytes
// read (0 at the end) and write(ptr, n) false on failure. Inflation stops at the stream's end and
// fails when the input ends first or the output passes maxOut.
template <class Read, class Write>
bool Pump(bool deflating, size_t chunk, Read&& read, Write&& write, size_t maxOut) {
    ZStream z(deflating);
    if (!z.ok()) return false;
    std::vector<uint8_t> in(chunk), out(std::max<size_t>(chunk, 16 * 1024));
    size_t produced = 0;
    bool inputDone = false;
    for (;;) {
        if (z.zs.avail_in == 0 && !inputDone) {
            size_t n = read(in.data(), in.size());
            if (n == 0) inputDone = true;
            z.zs.next_in = in.data();
            z.zs.avail_in = static_cast<uInt>(n);
        }
        z.zs.next_out = out.data();
        z.zs.avail_out = static_cast<uInt>(out.size());
        int rc = deflating ? deflate(&z.zs, inputDone ? Z_FINISH : Z_NO_FLUSH) : inflate(&z.zs, Z_NO_FLUSH);
        size_t have = out.size() - z.zs.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
        if (!deflating) {
            produced += have;
            if (produced > maxOut) return false;
        }
        if (have > 0 && !write(out.data(), have)) return false;
        if (rc == Z_STREAM_END) return true;
        // Inflate stalled with room to spare and nothing left to read: the stream was cut short.
        if (!deflating && inputDone && z.zs.avail_in == 0 && z.zs.avail_out != 0) return false;
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenOrThrow(const std::string& path, const char* mode) {
    File f(std::fopen(path.c_str(), mode));
    if (!f) throw std::runtime_error("ZlibCompress: cannot open " + path);
    return f;
}

bool PumpFile(bool deflating, const std::string& sourcePath, const std::string& targetPath, size_t maxOut) {
    std::error_code ec;
    if (std::filesystem::equivalent(sourcePath, targetPath, ec))
        throw std::invalid_argument("ZlibCompress: source and target are the same file: " + sourcePath);
    File source = OpenOrThrow(sourcePath, "rb");
    File target = OpenOrThrow(targetPath, "wb");
    bool readError = false;
    bool ok = Pump(
        deflating, kFileChunk,
        [&](uint8_t* buf, size_t cap) {
            size_t n = std::fread(buf, 1, cap, source.get());
            if (n == 0 && std::ferror(source.get())) readError = true;
            return n;
        },
        [&](const uint8_t* p, size_t n) { return std::fwrite(p, 1, n, target.get()) == n; }, maxOut);
    ok = ok && !readError;
    ok = (std::fclose(target.release()) == 0) && ok;
    if (!ok) std::filesystem::remove(targetPath, ec);
    return ok;
}

std::unique_ptr<std::stringstream> PumpStream(bool deflating, std::istream& source, size_t maxOut) {
    try {
        auto out = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
        bool ok = Pump(
            deflating, kStreamChunk,
            [&](uint8_t* buf, size_t cap) {
                source.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(cap));
                return static_cast<size_t>(source.gcount());
            },
            [&](const uint8_t* p, size_t n) {
                out->write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
                return static_cast<bool>(*out);
            },
            maxOut);
        if (!ok) return nullptr;
        out->seekg(0, std::ios::end);
        return out;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

void ZlibCompress::CopyStream(std::istream& input, std::ostream& output) {
    char buf[kStreamChunk];
    for (;;) {
        input.read(buf, sizeof buf);
        std::streamsize n = input.gcount();
        if (n <= 0) break;
        output.write(buf, n);
    }
    output.flush();
}

std::unique_ptr<std::stringstream> ZlibCompress::CompressStream(std::istream& source) {
    return PumpStream(true, source, SIZE_MAX);
}

std::unique_ptr<std::stringstream> ZlibCompress::DecompressStream(std::istream& source, size_t maxOut) {
    return PumpStream(false, source, maxOut);
}

std::optional<std::vector<uint8_t>> ZlibCompress::CompressBytes(std::span<const uint8_t> bytes) {
    try {
        uLongf bound = compressBound(static_cast<uLong>(bytes.size()));
        std::vector<uint8_t> out(bound);
        if (compress2(out.data(), &bound, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
            return std::nullopt;
        out.resize(bound);
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// One inflate state per thread, reset between payloads: setting zlib up costs more than
// inflating a typical small frame. The output goes straight into the result, sized from the
// ratio this thread saw last, so a run of similar payloads needs neither a regrowth nor a copy.
struct ThreadInflater {
    ZStream z{false};
    double ratio = 4;  // output bytes per input byte of the last payload
};

ThreadInflater& Inflater() {
    thread_local ThreadInflater t;
    return t;
}

// Bounds the first guess so that one highly compressed payload does not make every later small
// one allocate its size.
constexpr double kMaxGuessRatio = 16;

}  // namespace

std::optional<std::vector<uint8_t>> ZlibCompress::DecompressBytes(std::span<const uint8_t> bytes, size_t maxOut) {
    try {
        ThreadInflater& t = Inflater();
        if (!t.z.ok() || inflateReset(&t.z.zs) != Z_OK) return std::nullopt;
        z_stream& zs = t.z.zs;
        // A reset keeps the buffer pointers: input left over by an earlier payload must go.
        zs.next_in = nullptr;
        zs.avail_in = 0;
        // Output may reach maxOut + 1 so that going past the limit is seen.
        const size_t cap = maxOut == SIZE_MAX ? maxOut : maxOut + 1;
        const double guess = static_cast<double>(bytes.size()) * t.ratio * 1.05 + 64;
        std::vector<uint8_t> out(std::min(cap, std::max<size_t>(1024, static_cast<size_t>(std::min(guess, 1e15)))));
        const uint8_t* next = bytes.data();
        size_t left = bytes.size();
        size_t used = 0;
        for (;;) {
            if (zs.avail_in == 0 && left > 0) {
                zs.next_in = const_cast<Bytef*>(next);
                zs.avail_in = static_cast<uInt>(std::min<size_t>(left, UINT_MAX));
                next += zs.avail_in;
                left -= zs.avail_in;
            }
            if (used == out.size()) {
                if (out.size() >= cap) return std::nullopt;
                out.resize(out.size() > cap / 2 ? cap : out.size() * 2);
            }
            const size_t room = std::min<size_t>(out.size() - used, UINT_MAX);
            zs.next_out = out.data() + used;
            zs.avail_out = static_cast<uInt>(room);
            int rc = inflate(&zs, Z_NO_FLUSH);
            used += room - zs.avail_out;
            if (rc == Z_STREAM_END) break;
            if (rc != Z_OK && rc != Z_BUF_ERROR) return std::nullopt;
            if (zs.avail_out != 0 && zs.avail_in == 0 && left == 0) return std::nullopt;  // truncated
        }
        if (used > maxOut) return std::nullopt;
        const size_t consumed = bytes.size() - left - zs.avail_in;
        if (consumed > 0)
            t.ratio = std::clamp(static_cast<double>(used) / static_cast<double>(consumed), 1.0, kMaxGuessRatio);
        out.resize(used);  // shrinks in place
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> ZlibCompress::CompressString(std::string_view text) {
    auto packed = CompressBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!packed) return std::nullopt;
    return engine::Base64::Encode(*packed);
}

std::optional<std::string> ZlibCompress::DecompressString(std::string_view base64Text, size_t maxOut) {
    std::vector<uint8_t> packed = engine::Base64::Decode(base64Text);
    auto plain = DecompressBytes(packed, maxOut);
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

bool ZlibCompress::CompressFile(const std::string& sourcePath, const std::string& targetPath) {
    return PumpFile(true, sourcePath, targetPath, SIZE_MAX);
}

bool ZlibCompress::DecompressFile(const std::string& compressedPath, const std::string& targetPath, size_t maxOut) {
    return PumpFile(false, compressedPath, targetPath, maxOut);
}

}  // namespace services
