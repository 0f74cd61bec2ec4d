// ByteBuffer reads over outside bytes: a sequence of reads, marks and discards chosen by the
// input. A read past the capacity raises std::out_of_range and moves no position; the capacity
// never changes; positions stay within it.
//
// Input: the whole input is the buffer's storage; the operations are taken from its end.
#include <fuzzer/FuzzedDataProvider.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "services/codec/ByteBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> storage(data, data + size);
    services::ByteBuffer buf(storage);
    const int capacity = buf.Capacity();
    FUZZ_EXPECT(capacity == static_cast<int>(size));

    FuzzedDataProvider ops(data, size);
    for (int step = 0; step < 64 && ops.remaining_bytes() > 0; ++step) {
        const int op = ops.ConsumeIntegralInRange<int>(0, 26);
        if (op == 26) {
            // A record written by the client reads back as written.
            services::ByteBuffer out(256);
            const std::string text = ops.ConsumeRandomLengthString(64);
            const int32_t n = ops.ConsumeIntegral<int32_t>();
            out.WriteUTF(text);
            out.WriteInt(n);
            FUZZ_EXPECT(out.ReadUTF() == text);
            FUZZ_EXPECT(out.ReadInt() == n);
            continue;
        }
        const int reader = buf.ReaderIndex();
        const int writer = buf.WriterIndex();
        try {
            switch (op) {
                case 0: (void)buf.ReadBool(); break;
                case 1: (void)buf.ReadByte(); break;
                case 2: (void)buf.ReadSbyte(); break;
                case 3: (void)buf.ReadShort(); break;
                case 4: (void)buf.ReadUShort(); break;
                case 5: (void)buf.ReadInt(); break;
                case 6: (void)buf.ReadUInt(); break;
                case 7: (void)buf.ReadLong(); break;
                case 8: (void)buf.ReadULong(); break;
                case 9: (void)buf.ReadFloat(); break;
                case 10: (void)buf.ReadDouble(); break;
                case 11: (void)buf.ReadUTF(); break;
                case 12: (void)buf.ReadListInt(); break;
                case 13: (void)buf.ReadListLong(); break;
                case 14: (void)buf.ReadListFloat(); break;
                case 15: (void)buf.ReadListDouble(); break;
                case 16: (void)buf.ReadListUTF(); break;
                case 17: (void)buf.ReadVector2(); break;
                case 18: (void)buf.ReadVector3(); break;
                case 19: (void)buf.ReadVector4(); break;
                case 20: (void)buf.ReadBytes(ops.ConsumeIntegral<int>()); break;
                case 21: buf.MarkReaderIndex(); break;
                case 22: buf.ResetReaderIndex(); break;
                case 23: buf.DiscardReadBytes(); break;
                case 24: buf.CheckReaderIndex(ops.ConsumeIntegral<int>()); break;
                default: buf.Clear(); break;
            }
        } catch (const std::out_of_range&) {
            FUZZ_EXPECT(buf.ReaderIndex() == reader && buf.WriterIndex() == writer);  // refused whole
        }
        FUZZ_EXPECT(buf.Capacity() == capacity);
        FUZZ_EXPECT(buf.ReaderIndex() >= 0 && buf.ReaderIndex() <= capacity);
        FUZZ_EXPECT(buf.WriterIndex() >= 0 && buf.WriterIndex() <= capacity);
    }
    return 0;
}
