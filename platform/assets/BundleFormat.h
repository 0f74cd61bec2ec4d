#pragma once
// The asset bundle file format. All numbers are little-endian; texts are UTF-8 with a u16 length
// and no terminator.
//
// A bundle may sit after a prefix of any length in its file (the loaders take the offset of its
// first byte; the packed package files have a 32-byte prefix, see kPackagePrefixSize). From that
// offset:
//
//   header, 32 bytes:
//     0  char[4] magic "GHAB"
//     4  u16     format version (kFormatVersion)
//     6  u16     flags (none defined; must be 0)
//     8  u32     table of contents size in bytes
//     12 u32     asset count
//     16 u64     payload area size in bytes
//     24 u32     CRC-32 (zlib) of the table of contents
//     28 u32     reserved, 0
//   table of contents:
//     text       bundle name
//     u16        dependency count, then that many texts: names of bundles this one needs
//     per asset:
//       text     asset name (unique within the bundle)
//       u8       AssetType
//       u64      payload offset, from the start of the payload area
//       u64      payload size
//       u32      CRC-32 of the payload
//   payload area: the payloads, as the packer found them (PNG file, WAV file, JSON text, ...)
//
// Readers refuse, with a reason: a wrong magic or version, non-zero flags, a table or payload
// area that does not fit in what follows the header, a table whose CRC does not match, counts
// that the table cannot hold, names over kMaxNameBytes, duplicate asset names, payloads outside
// the payload area or over kMaxPayloadBytes; and, when the asset is loaded, a payload whose CRC
// does not match.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ReadStream;

enum class AssetType : uint8_t {
    Text = 1,         // TextAsset: text or bytes, kept as packed
    Texture = 2,      // Texture2D: a PNG file
    Sprite = 3,       // Sprite: JSON {"texture": "<texture asset>", "rect": [...], "pivot": [...]}
    SpriteAtlas = 4,  // SpriteAtlas: JSON, see SpriteAtlas.h
    AudioClip = 5,    // AudioClip: a WAV file
    Material = 6,     // Material: JSON, see Material.h
    Prefab = 7,       // Prefab: JSON, see Prefab.h
    Scene = 8,        // TextAsset of JSON {"roots": [<template node>, ...]}, see SceneAsset.h
    Font = 9,         // Font: the settings, kept as packed, see Font.h
};

// The type's name as the packer and manifests write it ("Text", "Texture", ...), and back.
const char* AssetTypeName(AssetType type);
bool ParseAssetType(const std::string& name, AssetType* out);

namespace bundle_format {

inline constexpr char kMagic[4] = {'G', 'H', 'A', 'B'};
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr size_t kHeaderSize = 32;
// Bytes the package packer writes before each bundle (the package's decryption services answer
// this offset for every bundle file).
inline constexpr size_t kPackagePrefixSize = 32;

inline constexpr size_t kMaxNameBytes = 4096;
inline constexpr uint32_t kMaxTocBytes = 64u << 20;
inline constexpr uint64_t kMaxPayloadBytes = uint64_t{512} << 20;
inline constexpr uint16_t kMaxDependencies = 4096;

struct Entry {
    std::string name;
    AssetType type = AssetType::Text;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t crc = 0;
};

struct Toc {
    std::string bundleName;
    std::vector<std::string> dependencies;
    std::vector<Entry> entries;
    uint64_t payloadStart = 0;  // offset of the payload area from the bundle's first byte
    uint64_t payloadSize = 0;
};

uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

// Reads n bytes at the stream's position into *out, which grows as bytes arrive (a stream
// shorter than a length it claims costs no more memory than it holds). False when it ends first.
bool ReadBytes(ReadStream& stream, uint64_t n, std::vector<uint8_t>* out);

// Reads and checks the header and table of contents of the bundle that starts at `base` in the
// stream. False with *error when anything is out of bounds (see above).
bool ReadToc(ReadStream& stream, uint64_t base, Toc* toc, std::string* error);

}  // namespace bundle_format
}  // namespace engine
