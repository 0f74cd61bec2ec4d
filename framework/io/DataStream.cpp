/*
 * Reads and writes numbers and raw bytes at one shared position, over storage that is either a
 * growable vector or a fixed array. Numbers become a small byte array, are reversed in big-endian
 * mode and then pass through WriteRaw or ReadInto, which do the bounds checks and move the
 * position. Both check before they copy, so a call that raises there leaves the position where it
 * was.
 */
#include "framework/io/DataStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace framework {

// Numbers are copied byte for byte from memory, so a big-endian host would store them reversed.
static_assert(std::endian::native == std::endian::little, "the stream assumes a little-endian host");

namespace {

std::span<uint8_t> Slice(std::span<uint8_t> buffer, size_t index, size_t count) {
    // Subtracting from the size avoids the wrap that index + count could have. For 10 bytes, index
    // 8 and count 3 fail because 3 > 2.
    if (index > buffer.size() || count > buffer.size() - index)
        throw std::out_of_range("DataStream: slice outside the buffer");
    return buffer.subspan(index, count);
}

[[noreturn]] void TooLong(int64_t position) {
    throw std::out_of_range("DataStream: position " + std::to_string(position) +
                            " is beyond the largest stream of " + std::to_string(DataStream::kMaxLength) + " bytes");
}

}  // namespace

DataStream::DataStream(bool isBigEndian) : mBEMode(isBigEndian) {}

// A null growable_ makes Size and Data use the fixed array and makes WriteRaw refuse to grow.
DataStream::DataStream(std::span<uint8_t> buffer, bool isBigEndian)
    : growable_(nullptr), fixed_(buffer), mBEMode(isBigEndian) {
    if (buffer.size() > static_cast<size_t>(kMaxLength)) TooLong(static_cast<int64_t>(buffer.size()));
}

// Position 0 of the stream is the array's byte at index, and the length is count.
DataStream::DataStream(std::span<uint8_t> buffer, size_t index, size_t count, bool isBigEndian)
    : DataStream(Slice(buffer, index, count), isBigEndian) {}

// The array is never written: writable_ is false.
DataStream::DataStream(std::span<const uint8_t> buffer, bool isBigEndian)
    : DataStream(std::span<uint8_t>(const_cast<uint8_t*>(buffer.data()), buffer.size()), isBigEndian) {
    writable_ = false;
}

DataStream::DataStream(std::span<const uint8_t> buffer, size_t index, size_t count, bool isBigEndian)
    : DataStream(std::span<uint8_t>(const_cast<uint8_t*>(buffer.data()), buffer.size()), index, count, isBigEndian) {
    writable_ = false;
}

// The size is checked before anything changes, so a vector that is too long leaves the stream as
// it was. Otherwise this also reopens a closed stream and lifts the read-only state.
void DataStream::InitWithMemoryStream(std::vector<uint8_t>& ms, bool isBigEndian) {
    if (ms.size() > static_cast<size_t>(kMaxLength)) TooLong(static_cast<int64_t>(ms.size()));
    mMemStream.clear();
    mMemStream.shrink_to_fit();
    growable_ = &ms;
    fixed_ = {};
    writable_ = true;
    position_ = 0;
    closed_ = false;
    mBEMode = isBigEndian;
}

void DataStream::Close() {
    mMemStream.clear();
    mMemStream.shrink_to_fit();
    // Lets go of the caller's vector or array without changing its bytes; only the stream's own
    // storage is freed.
    growable_ = &mMemStream;
    fixed_ = {};
    position_ = 0;
    closed_ = true;
}

void DataStream::CheckOpen() const {
    if (closed_) throw std::logic_error("DataStream: the stream is closed");
}

void DataStream::Position(int64_t value) {
    CheckOpen();
    if (value < 0) throw std::out_of_range("DataStream: negative position");
    if (value > kMaxLength) TooLong(value);
    position_ = value;
}

int64_t DataStream::Length() const {
    CheckOpen();
    return static_cast<int64_t>(Size());
}

int64_t DataStream::Seek(int64_t offset, SeekOrigin loc) {
    CheckOpen();
    // The offset is signed for each origin: with 10 bytes, End and -4 give position 6.
    int64_t base = loc == SeekOrigin::Begin ? 0 : loc == SeekOrigin::Current ? position_ : Length();
    // base is within [0, kMaxLength]: once the offset is too, the sum cannot overflow.
    if (offset < -kMaxLength - 1) throw std::out_of_range("DataStream: seek before the beginning of the stream");
    if (offset > kMaxLength) TooLong(offset);
    const int64_t target = base + offset;
    if (target < 0) throw std::out_of_range("DataStream: seek before the beginning of the stream");
    if (target > kMaxLength) TooLong(target);
    // Set only after every check, so a failed seek does not move the stream.
    position_ = target;
    return position_;
}

std::vector<uint8_t> DataStream::ToByteArray() const {
    CheckOpen();
    return std::vector<uint8_t>(Data(), Data() + Size());
}

void DataStream::WriteRaw(std::span<const uint8_t> bytes) {
    CheckOpen();
    if (!writable_) throw std::logic_error("DataStream: the stream is over a read-only array");
    // position_ <= kMaxLength, so the sum cannot overflow.
    if (bytes.size() > static_cast<size_t>(kMaxLength - position_))
        throw std::out_of_range("DataStream: a write of " + std::to_string(bytes.size()) + " bytes at " +
                                std::to_string(position_) + " passes the largest stream of " +
                                std::to_string(kMaxLength) + " bytes");
    size_t pos = static_cast<size_t>(position_);
    size_t end = pos + bytes.size();
    // With 4 bytes stored and position 6, writing 2 bytes gives end 8: the vector grows to 8, and
    // bytes 4 and 5 are zero. An empty write past the end also grows the stream up to the
    // position.
    if (end > Size()) {
        if (!growable_) throw std::out_of_range("DataStream: the stream cannot grow past its buffer");
        growable_->resize(end);
    }
    // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(Data() + pos, bytes.data(), bytes.size());
    position_ = static_cast<int64_t>(end);
}

void DataStream::WriteRaw(std::span<const uint8_t> bytes, size_t offset, size_t count) {
    if (offset > bytes.size() || count > bytes.size() - offset)
        throw std::out_of_range("DataStream: range outside the array");
    WriteRaw(bytes.subspan(offset, count));
}

void DataStream::WriteByte(uint8_t v) { WriteRaw(std::span<const uint8_t>(&v, 1)); }

uint8_t DataStream::ReadByte() {
    uint8_t v = 0;
    ReadInto(&v, 1);
    return v;
}

void DataStream::ReadInto(uint8_t* out, size_t n) {
    CheckOpen();
    size_t size = Size();
    size_t pos = static_cast<size_t>(position_);
    // The position may lie past the end, so that is tested first; otherwise size - pos would wrap
    // to a huge number. With 10 bytes and position 8, reading 4 raises and the position stays 8.
    if (pos > size || n > size - pos)
        throw EndOfStreamError("DataStream: unable to read " + std::to_string(n) + " bytes beyond the end of the stream");
    std::memcpy(out, Data() + pos, n);
    position_ += static_cast<int64_t>(n);
}

void DataStream::WriteInteger(std::span<uint8_t> bytes) {
    // Reverses the caller's own bytes, which stay reversed after the call.
    if (mBEMode) FlipBytes(bytes);
    WriteRaw(bytes);
}

void DataStream::FlipBytes(std::span<uint8_t> bytes) { std::reverse(bytes.begin(), bytes.end()); }

// For the 16-bit value 0x0102 the stream gets 02 01, or 01 02 in big-endian mode.
template <class T>
void DataStream::WriteNumber(T v) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    WriteInteger(bytes);
}

template <class T>
T DataStream::ReadNumber() {
    uint8_t bytes[sizeof(T)];
    ReadInto(bytes, sizeof(T));
    // Flips the local copy, so the stored bytes stay as they are and can be read again.
    if (mBEMode) FlipBytes(bytes);
    T v;
    std::memcpy(&v, bytes, sizeof(T));
    return v;
}

// The template bodies are visible only here, while the header's inline methods call them from
// other sources. A number type without its pair of lines here would fail to link.
template void DataStream::WriteNumber<int16_t>(int16_t);
template void DataStream::WriteNumber<uint16_t>(uint16_t);
template void DataStream::WriteNumber<int32_t>(int32_t);
template void DataStream::WriteNumber<uint32_t>(uint32_t);
template void DataStream::WriteNumber<int64_t>(int64_t);
template void DataStream::WriteNumber<uint64_t>(uint64_t);
template int16_t DataStream::ReadNumber<int16_t>();
template uint16_t DataStream::ReadNumber<uint16_t>();
template int32_t DataStream::ReadNumber<int32_t>();
template uint32_t DataStream::ReadNumber<uint32_t>();
template int64_t DataStream::ReadNumber<int64_t>();
template uint64_t DataStream::ReadNumber<uint64_t>();

}  // namespace framework
