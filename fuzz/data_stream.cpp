// DataStream reads over outside bytes, with positions and seeks the input chooses (outside
// offsets end up there). A read past the end raises EndOfStreamError and consumes nothing; a
// stream over an array never changes length; what was read equals the bytes at the position,
// in the stream's byte order.
//
// Input: the whole input is the array (or a slice of it); the operations come from its end.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "FuzzSupport.h"
#include "framework/io/DataStream.h"

namespace {

// The value of the n bytes at pos as the stream reads them.
uint64_t Expected(const std::vector<uint8_t>& bytes, size_t pos, size_t n, bool bigEndian) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t k = bigEndian ? i : n - 1 - i;
        v = (v << 8) | bytes[pos + k];
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> storage(data, data + size);
    FuzzedDataProvider ops(data, size);
    const bool bigEndian = ops.ConsumeBool();

    std::optional<framework::DataStream> made;
    std::vector<uint8_t> view;  // what the stream holds
    if (ops.ConsumeBool()) {
        made.emplace(storage, bigEndian);
        view = storage;
    } else {
        const size_t index = ops.ConsumeIntegral<uint16_t>();
        const size_t count = ops.ConsumeIntegral<uint16_t>();
        try {
            made.emplace(storage, index, count, bigEndian);
        } catch (const std::out_of_range&) {
            FUZZ_EXPECT(index > size || count > size - index);
            return 0;
        }
        view.assign(storage.begin() + static_cast<std::ptrdiff_t>(index),
                    storage.begin() + static_cast<std::ptrdiff_t>(index + count));
    }
    framework::DataStream& s = *made;
    const int64_t length = static_cast<int64_t>(view.size());

    for (int step = 0; step < 64 && ops.remaining_bytes() > 0; ++step) {
        const int64_t before = s.Position();
        const int op = ops.ConsumeIntegralInRange<int>(0, 9);
        size_t width = 0;
        uint64_t got = 0;
        try {
            switch (op) {
                case 0: width = 1; got = s.ReadByte(); break;
                case 1: width = 2; got = static_cast<uint16_t>(s.ReadInt16()); break;
                case 2: width = 2; got = s.ReadUInt16(); break;
                case 3: width = 4; got = static_cast<uint32_t>(s.ReadInt32()); break;
                case 4: width = 4; got = s.ReadUInt32(); break;
                case 5: width = 8; got = static_cast<uint64_t>(s.ReadInt64()); break;
                case 6: width = 8; got = s.ReadUInt64(); break;
                case 7: s.Position(ops.ConsumeIntegral<int64_t>()); break;
                case 8: {
                    const auto origin = static_cast<framework::SeekOrigin>(ops.ConsumeIntegralInRange<int>(0, 2));
                    s.Seek(ops.ConsumeIntegral<int64_t>(), origin);
                    break;
                }
                default: {
                    // A write into a stream over an array stays within it.
                    const uint8_t b = ops.ConsumeIntegral<uint8_t>();
                    s.WriteByte(b);
                    FUZZ_EXPECT(before < length);
                    view[static_cast<size_t>(before)] = b;
                    break;
                }
            }
        } catch (const framework::EndOfStreamError&) {
            FUZZ_EXPECT(before > length - static_cast<int64_t>(width));
            FUZZ_EXPECT(s.Position() == before);
            continue;
        } catch (const std::logic_error&) {
            // A refused position, seek or write (std::out_of_range and its kin) changes nothing.
            FUZZ_EXPECT(s.Position() == before);
            continue;
        } catch (const std::runtime_error&) {
            FUZZ_EXPECT(op >= 7 && s.Position() == before);
            continue;
        }
        FUZZ_EXPECT(s.Length() == length);
        FUZZ_EXPECT(s.Position() >= 0);
        if (width > 0) {
            FUZZ_EXPECT(s.Position() == before + static_cast<int64_t>(width));
            FUZZ_EXPECT(got == Expected(view, static_cast<size_t>(before), width, bigEndian));
        }
    }
    FUZZ_EXPECT(s.ToByteArray() == view);
    return 0;
}
