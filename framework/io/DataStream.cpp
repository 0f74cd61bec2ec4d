#include "framework/io/DataStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

namespace framework {

static_assert(std::endian::native == std::endian::little, "the stream assumes a little-endian host");

DataStream::DataStream(bool isBigEndian) : mBEMode(isBigEndian) {}

DataStream::DataStream(std::span<const uint8_t> buffer, bool isBigEndian)
    : mMemStream(buffer.begin(), buffer.end()), expandable_(false), mBEMode(isBigEndian) {}

DataStream::DataStream(std::span<const uint8_t> buffer, size_t index, size_t count, bool isBigEndian)
    : expandable_(false), mBEMode(isBigEndian) {
    if (index > buffer.size() || count > buffer.size() - index)
        throw std::out_of_range("DataStream: slice outside the buffer");
    mMemStream.assign(buffer.begin() + static_cast<std::ptrdiff_t>(index),
                      buffer.begin() + static_cast<std::ptrdiff_t>(index + count));
}

void DataStream::Close() {
    mMemStream.clear();
    mMemStream.shrink_to_fit();
    position_ = 0;
    closed_ = true;
}

void DataStream::CheckOpen() const {
    if (closed_) throw std::logic_error("DataStream: the stream is closed");
}

void DataStream::Position(int64_t value) {
    CheckOpen();
    if (value < 0) throw std::out_of_range("DataStream: negative position");
    position_ = value;
}

int64_t DataStream::Length() const {
    CheckOpen();
    return static_cast<int64_t>(mMemStream.size());
}

int64_t DataStream::Seek(int64_t offset, SeekOrigin loc) {
    CheckOpen();
    int64_t base = loc == SeekOrigin::Begin ? 0 : loc == SeekOrigin::Current ? position_ : Length();
    if ((offset < 0 && base + offset < 0) ||
        (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset))
        throw std::out_of_range("DataStream: seek before the beginning of the stream");
    position_ = base + offset;
    return position_;
}

std::vector<uint8_t> DataStream::ToByteArray() const {
    CheckOpen();
    return mMemStream;
}

void DataStream::WriteRaw(std::span<const uint8_t> bytes) {
    CheckOpen();
    size_t pos = static_cast<size_t>(position_);
    if (bytes.size() > std::numeric_limits<size_t>::max() - pos)
        throw std::length_error("DataStream: stream too long");
    size_t end = pos + bytes.size();
    if (end > mMemStream.size()) {
        if (!expandable_) throw std::out_of_range("DataStream: the stream cannot grow past its buffer");
        mMemStream.resize(end);
    }
    if (!bytes.empty()) std::memcpy(mMemStream.data() + pos, bytes.data(), bytes.size());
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
    size_t size = mMemStream.size();
    size_t pos = static_cast<size_t>(position_);
    if (pos > size || n > size - pos)
        throw EndOfStreamError("DataStream: unable to read " + std::to_string(n) + " bytes beyond the end of the stream");
    std::memcpy(out, mMemStream.data() + pos, n);
    position_ += static_cast<int64_t>(n);
}

void DataStream::WriteInteger(std::span<uint8_t> bytes) {
    if (mBEMode) FlipBytes(bytes);
    WriteRaw(bytes);
}

void DataStream::FlipBytes(std::span<uint8_t> bytes) { std::reverse(bytes.begin(), bytes.end()); }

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
    if (mBEMode) FlipBytes(bytes);
    T v;
    std::memcpy(&v, bytes, sizeof(T));
    return v;
}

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
