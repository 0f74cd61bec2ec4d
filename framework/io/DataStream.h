#pragma once
// A byte stream in memory with a reader and a writer on it. Integers are stored little-endian
// unless the stream is in big-endian mode, in which case their bytes are reversed; single bytes
// and raw writes are never reversed. The hall socket builds its outgoing frames with it.
//
// A stream made empty owns its bytes and grows on write. InitWithMemoryStream puts it on the
// caller's growable vector instead. A stream made over an existing array works on that array in
// place (no copy: what is written through the stream is in the caller's array) and keeps its
// length, so writing past its end raises; over a const array every write raises. The caller
// keeps the array alive while the stream uses it. Reading past the end raises EndOfStreamError
// and consumes nothing. A stream holds at most kMaxLength bytes: a position or a write beyond it
// raises std::out_of_range, before any memory is taken.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace framework {

class EndOfStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SeekOrigin { Begin, Current, End };

class DataStream {
public:
    // The stream may point at its own storage: it is not copied or moved.
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    static constexpr int64_t kMaxLength = 0x7FFFFFFF;  // 2 GiB - 1

    explicit DataStream(bool isBigEndian = false);
    DataStream(std::span<uint8_t> buffer, bool isBigEndian);
    DataStream(std::span<uint8_t> buffer, size_t index, size_t count, bool isBigEndian);
    DataStream(std::vector<uint8_t>& buffer, bool isBigEndian) : DataStream(std::span<uint8_t>(buffer), isBigEndian) {}
    DataStream(std::vector<uint8_t>& buffer, size_t index, size_t count, bool isBigEndian)
        : DataStream(std::span<uint8_t>(buffer), index, count, isBigEndian) {}
    // Read-only: every write raises std::logic_error.
    DataStream(std::span<const uint8_t> buffer, bool isBigEndian);
    DataStream(std::span<const uint8_t> buffer, size_t index, size_t count, bool isBigEndian);
    // A temporary array would be gone before the stream reads it.
    DataStream(std::vector<uint8_t>&&, bool) = delete;
    DataStream(std::vector<uint8_t>&&, size_t, size_t, bool) = delete;

    // Puts the stream on ms, at position 0: its bytes are the stream's, and writes grow it. ms
    // must outlive the stream's use of it.
    void InitWithMemoryStream(std::vector<uint8_t>& ms, bool isBigEndian);

    // Empties the stream; any later use raises std::logic_error.
    void Close();

    void SetBigEndian(bool isBigEndian) { mBEMode = isBigEndian; }
    bool IsBigEndian() const { return mBEMode; }

    int64_t Position() const { return position_; }
    // A position past the end is allowed; the next write fills the gap with zeros.
    void Position(int64_t value);
    int64_t Length() const;
    int64_t Seek(int64_t offset, SeekOrigin loc);

    // Every byte of the stream, wherever the position is.
    std::vector<uint8_t> ToByteArray() const;

    void WriteRaw(std::span<const uint8_t> bytes);
    void WriteRaw(std::span<const uint8_t> bytes, size_t offset, size_t count);

    void WriteByte(uint8_t v);
    uint8_t ReadByte();
    void WriteUByte(uint8_t v) { WriteByte(v); }
    uint8_t ReadUByte() { return ReadByte(); }
    void WriteSByte(int8_t v) { WriteByte(static_cast<uint8_t>(v)); }
    int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }

    void WriteInt16(int16_t v) { WriteNumber(v); }
    int16_t ReadInt16() { return ReadNumber<int16_t>(); }
    void WriteSInt16(int16_t v) { WriteNumber(v); }
    int16_t ReadSInt16() { return ReadNumber<int16_t>(); }
    void WriteUInt16(uint16_t v) { WriteNumber(v); }
    uint16_t ReadUInt16() { return ReadNumber<uint16_t>(); }

    void WriteInt32(int32_t v) { WriteNumber(v); }
    int32_t ReadInt32() { return ReadNumber<int32_t>(); }
    void WriteSInt32(int32_t v) { WriteNumber(v); }
    int32_t ReadSInt32() { return ReadNumber<int32_t>(); }
    void WriteUInt32(uint32_t v) { WriteNumber(v); }
    uint32_t ReadUInt32() { return ReadNumber<uint32_t>(); }

    void WriteInt64(int64_t v) { WriteNumber(v); }
    int64_t ReadInt64() { return ReadNumber<int64_t>(); }
    void WriteSInt64(int64_t v) { WriteNumber(v); }
    int64_t ReadSInt64() { return ReadNumber<int64_t>(); }
    void WriteUInt64(uint64_t v) { WriteNumber(v); }
    uint64_t ReadUInt64() { return ReadNumber<uint64_t>(); }

    // Writes little-endian integer bytes, reversing them in place first in big-endian mode.
    void WriteInteger(std::span<uint8_t> bytes);
    static void FlipBytes(std::span<uint8_t> bytes);

private:
    template <class T>
    void WriteNumber(T v);
    template <class T>
    T ReadNumber();

    void CheckOpen() const;
    // Copies n bytes at the position and advances, or raises without advancing.
    void ReadInto(uint8_t* out, size_t n);

    size_t Size() const { return growable_ ? growable_->size() : fixed_.size(); }
    uint8_t* Data() { return growable_ ? growable_->data() : fixed_.data(); }
    const uint8_t* Data() const { return growable_ ? growable_->data() : fixed_.data(); }

    std::vector<uint8_t> mMemStream;                 // the bytes of a stream that owns them
    std::vector<uint8_t>* growable_ = &mMemStream;   // growable storage, or null over a fixed array
    std::span<uint8_t> fixed_;                       // the caller's array
    bool writable_ = true;
    int64_t position_ = 0;
    bool closed_ = false;
    bool mBEMode = false;
};

}  // namespace framework
