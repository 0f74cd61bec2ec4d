#pragma once
// A fixed-capacity little-endian byte buffer with separate read and write positions, for the
// fishing hot-update code's binary records. Strings are a u16 N (UTF-8 length + 1), the bytes
// and a 0 byte; lists are an i32 count and the items; vectors are 2 to 4 floats.
//
// Reads are bounded by the capacity, not by the writer index: the hot-update scripts read
// records whose writer index they moved themselves, so reading unwritten bytes gives what the
// storage holds (CheckReaderIndex is there for callers that want the stricter rule). Any access
// past the capacity raises std::out_of_range and moves no position; the capacity never grows.
//
// A buffer made around an array works on that array in place: writes land in the caller's
// array, which must outlive the buffer. A buffer made with a capacity, or from a vector given
// up to it, owns its storage. Not thread-safe.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class ByteBuffer {
public:
    static constexpr size_t kMaxUtfBytes = 65534;

    explicit ByteBuffer(size_t capacity);
    // Uses the caller's array as the storage, without copying; all of it is readable.
    explicit ByteBuffer(std::span<uint8_t> bytes);
    // Takes the vector over as the storage (no copy); all of it is readable.
    explicit ByteBuffer(std::vector<uint8_t>&& bytes);
    // The storage may be the buffer's own: a copy or a move re-points it.
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    std::span<uint8_t> GetBuffer() { return _buffer; }
    std::span<const uint8_t> GetBuffer() const { return _buffer; }
    int Capacity() const { return static_cast<int>(_buffer.size()); }

    int ReaderIndex() const { return _readerIndex; }
    int WriterIndex() const { return _writerIndex; }
    int ReadableBytes() const { return _writerIndex - _readerIndex; }
    int WriteableBytes() const { return Capacity() - _writerIndex; }
    bool IsReadable(int size) const { return ReadableBytes() >= size; }
    bool IsWriteable(int size) const { return WriteableBytes() >= size; }

    void MarkReaderIndex() { _markedReaderIndex = _readerIndex; }
    void ResetReaderIndex() { _readerIndex = _markedReaderIndex; }
    void MarkWriterIndex() { _markedWriterIndex = _writerIndex; }
    void ResetWriterIndex() { _writerIndex = _markedWriterIndex; }
    // Positions and marks to 0; the bytes stay.
    void Clear();
    // Moves the unread bytes to the front; marks are left as they are.
    void DiscardReadBytes();

    void CheckReaderIndex(int length) const;
    void CheckWriterIndex(int length) const;

    std::vector<uint8_t> ReadBytes(int count);
    bool ReadBool();
    uint8_t ReadByte();
    int8_t ReadSbyte();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int32_t ReadInt();
    uint32_t ReadUInt();
    int64_t ReadLong();
    uint64_t ReadULong();
    float ReadFloat();
    double ReadDouble();
    // A length prefix of 0 cannot come from WriteUTF and raises std::out_of_range.
    std::string ReadUTF();
    // A negative count reads as an empty list. A list that runs past the capacity raises and
    // leaves the reader where it was.
    std::vector<int32_t> ReadListInt();
    std::vector<int64_t> ReadListLong();
    std::vector<float> ReadListFloat();
    std::vector<double> ReadListDouble();
    std::vector<std::string> ReadListUTF();
    std::array<float, 2> ReadVector2();
    std::array<float, 3> ReadVector3();
    std::array<float, 4> ReadVector4();

    void WriteBytes(std::span<const uint8_t> data);
    void WriteBytes(std::span<const uint8_t> data, int offset, int count);
    void WriteBool(bool v);
    void WriteByte(uint8_t v);
    void WriteSbyte(int8_t v);
    void WriteShort(int16_t v);
    void WriteUShort(uint16_t v);
    void WriteInt(int32_t v);
    void WriteUInt(uint32_t v);
    void WriteLong(int64_t v);
    void WriteULong(uint64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    // More than kMaxUtfBytes UTF-8 bytes raises std::length_error
    // "String length cannot be greater than 65535 !" and writes nothing.
    void WriteUTF(std::string_view s);
    // A missing list is an empty span: count 0. Each list is written whole or not at all.
    void WriteListInt(std::span<const int32_t> list);
    void WriteListLong(std::span<const int64_t> list);
    void WriteListFloat(std::span<const float> list);
    void WriteListDouble(std::span<const double> list);
    void WriteListUTF(std::span<const std::string> list);
    void WriteVector2(float x, float y);
    void WriteVector3(float x, float y, float z);
    void WriteVector4(float x, float y, float z, float w);

    static void ReverseOrder(std::span<uint8_t> data);
    static void ReverseOrder(std::span<uint8_t> data, int offset, int length);

private:
    template <class T>
    T ReadValue();
    template <class T>
    void WriteValue(T v);
    template <class T>
    std::vector<T> ReadList();
    template <class T>
    void WriteList(std::span<const T> list);
    // Start offset of n bytes at the reader/writer, or raises when they pass the capacity.
    size_t ReadSpan(size_t n) const;
    size_t WriteSpan(size_t n) const;

    void Adopt(const ByteBuffer& other);

    std::vector<uint8_t> own_;   // the storage when the buffer owns it
    std::span<uint8_t> _buffer;  // own_ or the caller's array
    int _readerIndex = 0;
    int _writerIndex = 0;
    int _markedReaderIndex = 0;
    int _markedWriterIndex = 0;
};

}  // namespace services
