#pragma once
// A seekable source of bytes: a bundle reads its table of contents and, on demand, the asset
// payloads through one. Content that arrives wrapped (a bundle file scrambled with a key) is
// read through a stream that unwraps it as it reads; AssetBundle::LoadFromStream takes one.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ReadStream {
public:
    virtual ~ReadStream() = default;
    // Reads up to n bytes at the current position; fewer only at the end (or on an error).
    virtual size_t Read(void* dst, size_t n) = 0;
    // Moves to an absolute position; false when the stream cannot go there.
    virtual bool Seek(uint64_t position) = 0;
    // Total length in bytes, when known.
    virtual std::optional<uint64_t> Length() const = 0;
};

// A file on disk.
class FileReadStream final : public ReadStream {
public:
    // Opens the file for reading; isOpen() tells whether that worked, error() why not.
    explicit FileReadStream(const std::string& path);
    ~FileReadStream() override;
    FileReadStream(const FileReadStream&) = delete;
    FileReadStream& operator=(const FileReadStream&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }

    size_t Read(void* dst, size_t n) override;
    bool Seek(uint64_t position) override;
    std::optional<uint64_t> Length() const override { return length_; }

private:
    std::FILE* file_ = nullptr;
    std::optional<uint64_t> length_;
    uint64_t position_ = 0;  // a seek to where the stream is already costs nothing
    std::string error_;
};

// Bytes in memory, owned by the stream.
class MemoryReadStream final : public ReadStream {
public:
    explicit MemoryReadStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    size_t Read(void* dst, size_t n) override;
    bool Seek(uint64_t position) override;
    std::optional<uint64_t> Length() const override { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

}  // namespace engine
