#include "services/codec/ByteBuffer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace services {

static_assert(std::endian::native == std::endian::little, "ByteBuffer stores the host's little-endian bytes");

namespace {

void CheckCapacity(size_t n) {
    if (n > static_cast<size_t>(INT_MAX)) throw std::length_error("ByteBuffer: capacity too large");
}

[[noreturn]] void OutOfRange(const char* what, size_t n, int index, int limit) {
    throw std::out_of_range(std::string("ByteBuffer: ") + what + " of " + std::to_string(n) + " bytes at " +
                            std::to_string(index) + " passes " + std::to_string(limit));
}

}  // namespace

ByteBuffer::ByteBuffer(size_t capacity) {
    CheckCapacity(capacity);
    own_.assign(capacity, 0);
    _buffer = own_;
}

ByteBuffer::ByteBuffer(std::span<uint8_t> bytes) : _buffer(bytes) {
    CheckCapacity(_buffer.size());
    _writerIndex = Capacity();
}

ByteBuffer::ByteBuffer(std::vector<uint8_t>&& bytes) : own_(std::move(bytes)) {
    CheckCapacity(own_.size());
    _buffer = own_;
    _writerIndex = Capacity();
}

// Positions and marks come along; owned storage is copied, a wrapped array is shared.
void ByteBuffer::Adopt(const ByteBuffer& other) {
    const bool owned = other._buffer.data() == other.own_.data();
    own_ = other.own_;
    _buffer = owned ? std::span<uint8_t>(own_) : other._buffer;
    _readerIndex = other._readerIndex;
    _writerIndex = other._writerIndex;
    _markedReaderIndex = other._markedReaderIndex;
    _markedWriterIndex = other._markedWriterIndex;
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) { Adopt(other); }

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
    if (this != &other) Adopt(other);
    return *this;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept { *this = std::move(other); }

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this == &other) return *this;
    const bool owned = other._buffer.data() == other.own_.data();
    own_ = std::move(other.own_);
    _buffer = owned ? std::span<uint8_t>(own_) : other._buffer;
    _readerIndex = other._readerIndex;
    _writerIndex = other._writerIndex;
    _markedReaderIndex = other._markedReaderIndex;
    _markedWriterIndex = other._markedWriterIndex;
    other.own_.clear();
    other._buffer = {};
    other.Clear();
    return *this;
}

void ByteBuffer::Clear() { _readerIndex = _writerIndex = _markedReaderIndex = _markedWriterIndex = 0; }

void ByteBuffer::DiscardReadBytes() {
    if (_readerIndex == 0) return;
    if (_readerIndex == _writerIndex) {
        _readerIndex = _writerIndex = 0;
        return;
    }
    // A reader past the writer (stale reads) leaves nothing unread.
    int unread = std::max(0, _writerIndex - _readerIndex);
    if (unread > 0) std::memmove(_buffer.data(), _buffer.data() + _readerIndex, static_cast<size_t>(unread));
    _readerIndex = 0;
    _writerIndex = unread;
}

void ByteBuffer::CheckReaderIndex(int length) const {
    if (ReadableBytes() < length)
        throw std::out_of_range("ByteBuffer: " + std::to_string(length) + " bytes wanted, " +
                                std::to_string(ReadableBytes()) + " readable");
}

void ByteBuffer::CheckWriterIndex(int length) const {
    if (WriteableBytes() < length)
        throw std::out_of_range("ByteBuffer: " + std::to_string(length) + " bytes wanted, " +
                                std::to_string(WriteableBytes()) + " writeable");
}

size_t ByteBuffer::ReadSpan(size_t n) const {
    size_t at = static_cast<size_t>(_readerIndex);
    if (at > _buffer.size() || n > _buffer.size() - at) OutOfRange("read", n, _readerIndex, Capacity());
    return at;
}

size_t ByteBuffer::WriteSpan(size_t n) const {
    size_t at = static_cast<size_t>(_writerIndex);
    if (at > _buffer.size() || n > _buffer.size() - at) OutOfRange("write", n, _writerIndex, Capacity());
    return at;
}

template <class T>
T ByteBuffer::ReadValue() {
    size_t at = ReadSpan(sizeof(T));
    T v;
    std::memcpy(&v, _buffer.data() + at, sizeof(T));
    _readerIndex += static_cast<int>(sizeof(T));
    return v;
}

template <class T>
void ByteBuffer::WriteValue(T v) {
    size_t at = WriteSpan(sizeof(T));
    std::memcpy(_buffer.data() + at, &v, sizeof(T));
    _writerIndex += static_cast<int>(sizeof(T));
}

std::vector<uint8_t> ByteBuffer::ReadBytes(int count) {
    if (count < 0) throw std::out_of_range("ByteBuffer: negative byte count");
    size_t at = ReadSpan(static_cast<size_t>(count));
    std::vector<uint8_t> out(_buffer.begin() + static_cast<std::ptrdiff_t>(at),
                             _buffer.begin() + static_cast<std::ptrdiff_t>(at) + count);
    _readerIndex += count;
    return out;
}

bool ByteBuffer::ReadBool() { return ReadValue<uint8_t>() == 1; }
uint8_t ByteBuffer::ReadByte() { return ReadValue<uint8_t>(); }
int8_t ByteBuffer::ReadSbyte() { return ReadValue<int8_t>(); }
int16_t ByteBuffer::ReadShort() { return ReadValue<int16_t>(); }
uint16_t ByteBuffer::ReadUShort() { return ReadValue<uint16_t>(); }
int32_t ByteBuffer::ReadInt() { return ReadValue<int32_t>(); }
uint32_t ByteBuffer::ReadUInt() { return ReadValue<uint32_t>(); }
int64_t ByteBuffer::ReadLong() { return ReadValue<int64_t>(); }
uint64_t ByteBuffer::ReadULong() { return ReadValue<uint64_t>(); }
float ByteBuffer::ReadFloat() { return ReadValue<float>(); }
double ByteBuffer::ReadDouble() { return ReadValue<double>(); }

std::string ByteBuffer::ReadUTF() {
    const int start = _readerIndex;
    uint16_t n = ReadValue<uint16_t>();
    if (n == 0) {
        _readerIndex = start;
        throw std::out_of_range("ByteBuffer: string length prefix 0");
    }
    size_t at = 0;
    try {
        at = ReadSpan(n);  // the text and its 0 byte
    } catch (...) {
        _readerIndex = start;
        throw;
    }
    std::string s(reinterpret_cast<const char*>(_buffer.data() + at), n - 1u);
    _readerIndex += n;
    return s;
}

template <class T>
std::vector<T> ByteBuffer::ReadList() {
    const int start = _readerIndex;
    try {
        int32_t count = ReadValue<int32_t>();
        std::vector<T> out;
        if (count <= 0) return out;
        // Never reserve more than the storage could hold.
        out.reserve(std::min<size_t>(static_cast<size_t>(count), _buffer.size()));
        for (int32_t i = 0; i < count; ++i) {
            if constexpr (std::is_same_v<T, std::string>) out.push_back(ReadUTF());
            else out.push_back(ReadValue<T>());
        }
        return out;
    } catch (...) {
        _readerIndex = start;
        throw;
    }
}

std::vector<int32_t> ByteBuffer::ReadListInt() { return ReadList<int32_t>(); }
std::vector<int64_t> ByteBuffer::ReadListLong() { return ReadList<int64_t>(); }
std::vector<float> ByteBuffer::ReadListFloat() { return ReadList<float>(); }
std::vector<double> ByteBuffer::ReadListDouble() { return ReadList<double>(); }
std::vector<std::string> ByteBuffer::ReadListUTF() { return ReadList<std::string>(); }

std::array<float, 2> ByteBuffer::ReadVector2() {
    size_t at = ReadSpan(2 * sizeof(float));
    std::array<float, 2> v;
    std::memcpy(v.data(), _buffer.data() + at, sizeof v);
    _readerIndex += static_cast<int>(sizeof v);
    return v;
}

std::array<float, 3> ByteBuffer::ReadVector3() {
    size_t at = ReadSpan(3 * sizeof(float));
    std::array<float, 3> v;
    std::memcpy(v.data(), _buffer.data() + at, sizeof v);
    _readerIndex += static_cast<int>(sizeof v);
    return v;
}

std::array<float, 4> ByteBuffer::ReadVector4() {
    size_t at = ReadSpan(4 * sizeof(float));
    std::array<float, 4> v;
    std::memcpy(v.data(), _buffer.data() + at, sizeof v);
    _readerIndex += static_cast<int>(sizeof v);
    return v;
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> data) {
    size_t at = WriteSpan(data.size());
    if (!data.empty()) std::memcpy(_buffer.data() + at, data.data(), data.size());
    _writerIndex += static_cast<int>(data.size());
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> data, int offset, int count) {
    if (offset < 0 || count < 0 || static_cast<size_t>(offset) > data.size() ||
        static_cast<size_t>(count) > data.size() - static_cast<size_t>(offset))
        throw std::out_of_range("ByteBuffer: range outside the source array");
    WriteBytes(data.subspan(static_cast<size_t>(offset), static_cast<size_t>(count)));
}

void ByteBuffer::WriteBool(bool v) { WriteValue<uint8_t>(v ? 1 : 0); }
void ByteBuffer::WriteByte(uint8_t v) { WriteValue(v); }
void ByteBuffer::WriteSbyte(int8_t v) { WriteValue(v); }
void ByteBuffer::WriteShort(int16_t v) { WriteValue(v); }
void ByteBuffer::WriteUShort(uint16_t v) { WriteValue(v); }
void ByteBuffer::WriteInt(int32_t v) { WriteValue(v); }
void ByteBuffer::WriteUInt(uint32_t v) { WriteValue(v); }
void ByteBuffer::WriteLong(int64_t v) { WriteValue(v); }
void ByteBuffer::WriteULong(uint64_t v) { WriteValue(v); }
void ByteBuffer::WriteFloat(float v) { WriteValue(v); }
void ByteBuffer::WriteDouble(double v) { WriteValue(v); }

void ByteBuffer::WriteUTF(std::string_view s) {
    if (s.size() > kMaxUtfBytes) throw std::length_error("String length cannot be greater than 65535 !");
    const size_t total = 2 + s.size() + 1;
    size_t at = WriteSpan(total);
    const uint16_t n = static_cast<uint16_t>(s.size() + 1);
    std::memcpy(_buffer.data() + at, &n, 2);
    if (!s.empty()) std::memcpy(_buffer.data() + at + 2, s.data(), s.size());
    _buffer[at + 2 + s.size()] = 0;
    _writerIndex += static_cast<int>(total);
}

template <class T>
void ByteBuffer::WriteList(std::span<const T> list) {
    if (list.size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("ByteBuffer: list too long");
    size_t total = 4;
    if constexpr (std::is_same_v<T, std::string>) {
        for (const auto& s : list) {
            if (s.size() > kMaxUtfBytes) throw std::length_error("String length cannot be greater than 65535 !");
            total += 3 + s.size();
        }
    } else {
        total += list.size() * sizeof(T);
    }
    WriteSpan(total);  // whole list or nothing
    WriteValue<int32_t>(static_cast<int32_t>(list.size()));
    for (const auto& item : list) {
        if constexpr (std::is_same_v<T, std::string>) WriteUTF(item);
        else WriteValue(item);
    }
}

void ByteBuffer::WriteListInt(std::span<const int32_t> list) { WriteList(list); }
void ByteBuffer::WriteListLong(std::span<const int64_t> list) { WriteList(list); }
void ByteBuffer::WriteListFloat(std::span<const float> list) { WriteList(list); }
void ByteBuffer::WriteListDouble(std::span<const double> list) { WriteList(list); }
void ByteBuffer::WriteListUTF(std::span<const std::string> list) { WriteList(list); }

void ByteBuffer::WriteVector2(float x, float y) {
    const float v[] = {x, y};
    WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v), sizeof v));
}

void ByteBuffer::WriteVector3(float x, float y, float z) {
    const float v[] = {x, y, z};
    WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v), sizeof v));
}

void ByteBuffer::WriteVector4(float x, float y, float z, float w) {
    const float v[] = {x, y, z, w};
    WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v), sizeof v));
}

void ByteBuffer::ReverseOrder(std::span<uint8_t> data) { std::reverse(data.begin(), data.end()); }

void ByteBuffer::ReverseOrder(std::span<uint8_t> data, int offset, int length) {
    if (length < 2) return;
    if (offset < 0 || static_cast<size_t>(offset) > data.size() ||
        static_cast<size_t>(length) > data.size() - static_cast<size_t>(offset))
        throw std::out_of_range("ByteBuffer: range outside the array");
    std::reverse(data.begin() + offset, data.begin() + offset + length);
}

}  // namespace services
