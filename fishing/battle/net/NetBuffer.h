#pragma once
// One pooled send buffer: frames packed one after another, written with one send. Standard
// buffers hold 16 KiB; a frame longer than that gets a buffer of its own size.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace fishing {

class NetBuffer {
public:
    static constexpr size_t Size = 16384;

    explicit NetBuffer(size_t capacity = Size)
        : data_(std::make_unique<uint8_t[]>(capacity < Size ? Size : capacity)), capacity_(capacity < Size ? Size : capacity) {}

    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    size_t capacity() const { return capacity_; }
    size_t room() const { return capacity_ - size; }
    // Fewer than capacity - 512 bytes in use.
    bool available() const { return size + 512 < capacity_; }
    bool standard() const { return capacity_ == Size; }

    size_t size = 0;

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t capacity_;
};

}  // namespace fishing
