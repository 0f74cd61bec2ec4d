/*
 * Reads and checks the front part of an asset bundle, its header and table of contents, and maps
 * asset types to names and back. ReadToc seeks to the bundle, validates the fixed header, loads
 * the table in one block, verifies its CRC and then parses it through a bounds-checked Cursor.
 * Sizes and counts from the file are compared with what can really be there before they are used
 * to allocate or index. Payloads are not read here; the entries just record where they lie and
 * which CRC they should have.
 */
#include "platform/assets/BundleFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/assets/ReadStream.h"

namespace engine {

namespace {
struct TypeName {
    AssetType type;
    const char* name;
};
// Serves both directions of the mapping, so a type missing here is written as "Unknown" and can't
// be parsed back.
constexpr TypeName kTypeNames[] = {
    {AssetType::Text, "Text"},         {AssetType::Texture, "Texture"},   {AssetType::Sprite, "Sprite"},
    {AssetType::SpriteAtlas, "SpriteAtlas"}, {AssetType::AudioClip, "AudioClip"}, {AssetType::Material, "Material"},
    {AssetType::Prefab, "Prefab"},     {AssetType::Scene, "Scene"},
    {AssetType::Font, "Font"},
};
}  // namespace

const char* AssetTypeName(AssetType type) {
    for (auto& t : kTypeNames)
        if (t.type == type) return t.name;
    return "Unknown";
}

// The match is exact, including case. On false, *out is left unchanged.
bool ParseAssetType(const std::string& name, AssetType* out) {
    for (auto& t : kTypeNames)
        if (name == t.name) {
            *out = t.type;
            return true;
        }
    return false;
}

namespace bundle_format {

// Passing an earlier result as `crc` continues that checksum over further data. With a size of
// zero the given value comes back unchanged.
uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
    const auto* p = static_cast<const Bytef*>(data);
    uLong c = crc;
    while (size > 0) {
        // zlib takes the length as a uInt, which can be narrower than size_t, so large buffers go
        // in pieces of at most 1 GiB: 2.5 GiB takes three calls.
        uInt chunk = size > (1u << 30) ? (1u << 30) : uInt(size);
        c = crc32(c, p, chunk);
        p += chunk;
        size -= chunk;
    }
    return uint32_t(c);
}

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = "bundle: " + std::move(text);
    return false;
}

// Reads little-endian values from the table of contents, never past its end.
class Cursor {
public:
    Cursor(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    size_t left() const { return n_ - pos_; }
    template <class T>
    T Get() {
        T v = 0;
        if (left() < sizeof(T)) {
            // Failure sticks: with the position at the end, later reads find nothing left, return
            // 0 and fail too. Callers can therefore read several fields in a row and check ok()
            // once.
            ok_ = false;
            pos_ = n_;
            return 0;
        }
        // Each byte is widened to T before shifting, so the top bytes of a 64-bit value aren't
        // lost in a narrower int.
        for (size_t i = 0; i < sizeof(T); ++i) v |= T(T(p_[pos_ + i]) << (8 * i));
        pos_ += sizeof(T);
        return v;
    }
    // Reads a u16 length and then that many bytes. An empty string is both a valid empty text and
    // the failure result, so ok() has to tell them apart.
    std::string Text() {
        uint16_t len = Get<uint16_t>();
        if (!ok_ || len > left() || len > kMaxNameBytes) {
            ok_ = false;
            pos_ = n_;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_ + pos_), len);
        pos_ += len;
        return s;
    }

private:
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t U64(const uint8_t* p) { return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32; }

// A single Read may deliver less than asked for, so this repeats until n bytes have arrived; a
// read of 0 bytes counts as the end.
bool ReadExactly(ReadStream& s, void* dst, size_t n) {
    auto* d = static_cast<uint8_t*>(dst);
    while (n > 0) {
        size_t got = s.Read(d, n);
        if (got == 0) return false;
        d += got;
        n -= got;
    }
    return true;
}

}  // namespace

bool ReadBytes(ReadStream& stream, uint64_t n, std::vector<uint8_t>* out) {
    constexpr size_t kChunk = size_t(1) << 20;
    out->clear();
    while (out->size() < n) {
        const size_t want = size_t(std::min<uint64_t>(kChunk, n - out->size()));
        const size_t at = out->size();
        // The buffer grows by at most 1 MiB ahead of the data and is cut back to what arrived, so
        // a short read simply leads to another round. On false, *out keeps the bytes received so
        // far.
        out->resize(at + want);
        const size_t got = stream.Read(out->data() + at, want);
        out->resize(at + got);
        if (got == 0) return false;
    }
    return true;
}

namespace {

// Smallest table entry: empty name (2), type (1), offset (8), size (8), crc (4).
constexpr size_t kMinEntryBytes = 23;

}  // namespace

bool ReadToc(ReadStream& stream, uint64_t base, Toc* toc, std::string* error) {
    // The stream may not know its length. The checks against it are then skipped, and a truncated
    // table shows up when the reads come up short.
    auto length = stream.Length();
    if (length && base > *length) return Fail(error, "offset " + std::to_string(base) + " is past the end of the file");
    if (!stream.Seek(base)) return Fail(error, "cannot seek to offset " + std::to_string(base));
    uint8_t h[kHeaderSize];
    if (!ReadExactly(stream, h, sizeof h)) return Fail(error, "truncated header");
    if (std::memcmp(h, kMagic, 4) != 0) return Fail(error, "not an asset bundle (wrong magic)");
    if (U16(h + 4) != kFormatVersion) return Fail(error, "unsupported format version " + std::to_string(U16(h + 4)));
    if (U16(h + 6) != 0) return Fail(error, "unknown flags " + std::to_string(U16(h + 6)));
    const uint32_t tocSize = U32(h + 8);
    const uint32_t count = U32(h + 12);
    const uint64_t payloadSize = U64(h + 16);
    const uint32_t tocCrc = U32(h + 24);
    if (tocSize > kMaxTocBytes) return Fail(error, "table of contents of " + std::to_string(tocSize) + " bytes is over the bound");
    if (length) {
        const uint64_t avail = *length - base - kHeaderSize;  // the header was read, so it fits
        // Comparing with what remains after the table avoids adding two sizes from the file, a sum
        // that could wrap. The first test keeps avail - tocSize from going below zero.
        if (tocSize > avail || payloadSize > avail - tocSize)
            return Fail(error, "table of contents or payload area runs past the end of the file");
    }
    // An early refusal before the table is read: 230 bytes can hold at most 10 entries of 23
    // bytes.
    if (count > tocSize / kMinEntryBytes)
        return Fail(error, "asset count " + std::to_string(count) + " does not fit in the table of contents");
    std::vector<uint8_t> raw;
    if (!ReadBytes(stream, tocSize, &raw)) return Fail(error, "truncated table of contents");
    if (Crc32(raw.data(), raw.size()) != tocCrc) return Fail(error, "table of contents is corrupt (CRC mismatch)");

    Cursor c(raw.data(), raw.size());
    Toc out;
    // Counted from the bundle's first byte, not the file's, so `base` must be added to reach a
    // payload in the stream.
    out.payloadStart = kHeaderSize + tocSize;
    out.payloadSize = payloadSize;
    out.bundleName = c.Text();
    // The ok() test leaves a failed read to the truncation error below, instead of calling it a
    // missing name.
    if (c.ok() && out.bundleName.empty()) return Fail(error, "bundle has no name");
    uint16_t deps = c.Get<uint16_t>();
    if (deps > kMaxDependencies) return Fail(error, "too many dependencies");
    for (uint16_t i = 0; i < deps && c.ok(); ++i) out.dependencies.push_back(c.Text());
    if (!c.ok()) return Fail(error, "truncated table of contents, or a name over " + std::to_string(kMaxNameBytes) + " bytes");
    // Repeats the count check with the bytes that are really left after the bundle name and
    // dependencies. It also bounds the reserve calls that follow.
    if (count > c.left() / kMinEntryBytes) return Fail(error, "asset count does not fit in the table of contents");
    out.entries.reserve(count);
    std::unordered_set<std::string_view> names;
    names.reserve(count);
    for (uint32_t i = 0; i < count && c.ok(); ++i) {
        Entry e;
        e.name = c.Text();
        uint8_t type = c.Get<uint8_t>();
        e.offset = c.Get<uint64_t>();
        e.size = c.Get<uint64_t>();
        e.crc = c.Get<uint32_t>();
        if (!c.ok()) break;
        if (e.name.empty()) return Fail(error, "asset " + std::to_string(i) + " has no name");
        // Relies on the AssetType values running without gaps from Text to Font; a type added
        // after Font needs this bound moved.
        if (type < uint8_t(AssetType::Text) || type > uint8_t(AssetType::Font))
            return Fail(error, "asset '" + e.name + "' has unknown type " + std::to_string(type));
        e.type = AssetType(type);
        if (e.size > kMaxPayloadBytes) return Fail(error, "asset '" + e.name + "' is over the size bound");
        // Written without offset + size, which could wrap in 64 bits. In a payload area of 100
        // bytes, offset 90 with size 20 is refused because just 10 bytes remain.
        if (e.offset > payloadSize || e.size > payloadSize - e.offset)
            return Fail(error, "asset '" + e.name + "' lies outside the payload area");
        out.entries.push_back(std::move(e));
    }
    if (!c.ok()) return Fail(error, "truncated table of contents, or a name over " + std::to_string(kMaxNameBytes) + " bytes");
    if (c.left() != 0) return Fail(error, "table of contents has trailing bytes");
    // The set holds views into the names stored in out.entries, so it is filled after the last
    // entry is in place; moving a string afterwards could leave its view dangling.
    for (auto& e : out.entries)
        if (!names.insert(e.name).second) return Fail(error, "duplicate asset name '" + e.name + "'");
    *toc = std::move(out);
    // *toc is assigned after the last check, so a failed call leaves the caller's value as it was.
    return true;
}

}  // namespace bundle_format
}  // namespace engine
