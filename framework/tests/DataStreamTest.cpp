/*
 * Pins down a byte stream that keeps multi-byte integers in big- or little-endian order, chosen by
 * a flag. The same calls run over a buffer of its own, over a caller's array of fixed size and
 * over a caller's vector that may grow. Reads and writes share one position, so a test that reads
 * back what it wrote moves to 0 first. Refused calls raise, and several tests then check that
 * position, length or bytes did not change. Each test builds its own streams, so their order does
 * not matter.
 */
#include "framework/io/DataStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace framework {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(DataStreamTest, Int32ByteOrderFollowsTheMode) {
    DataStream be(true);
    be.WriteInt32(1);
    EXPECT_EQ(be.ToByteArray(), (Bytes{0, 0, 0, 1}));

    DataStream le(false);
    le.WriteInt32(1);
    EXPECT_EQ(le.ToByteArray(), (Bytes{1, 0, 0, 0}));
}

TEST(DataStreamTest, RawWritesAndSingleBytesAreNeverReversed) {
    const Bytes raw{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Both modes must give the same bytes here. The signed -1 is stored as 0xFF, its two's
    // complement form.
    for (bool bigEndian : {false, true}) {
        DataStream s(bigEndian);
        s.WriteRaw(raw);
        s.WriteByte(0xAB);
        s.WriteSByte(-1);
        Bytes expected = raw;
        expected.push_back(0xAB);
        expected.push_back(0xFF);
        EXPECT_EQ(s.ToByteArray(), expected) << "bigEndian=" << bigEndian;
    }
}

TEST(DataStreamTest, WriteRawSliceAndBadSlice) {
    const Bytes raw{1, 2, 3, 4, 5};
    DataStream s(true);
    s.WriteRaw(raw, 1, 3);
    EXPECT_EQ(s.ToByteArray(), (Bytes{2, 3, 4}));
    // Offset 4 plus 2 bytes ends at 6, past the five there are. The length stays 3, so the range
    // is checked before anything is written.
    EXPECT_THROW(s.WriteRaw(raw, 4, 2), std::out_of_range);
    EXPECT_EQ(s.Length(), 3);
}

// Each width written then read back in both modes, with the big-endian bytes checked.
TEST(DataStreamTest, RoundTripPerWidth) {
    // The expected bytes are listed in big-endian order only; the loop derives the little-endian
    // form from them.
    struct Case {
        const char* name;
        std::function<void(DataStream&)> write;
        std::function<bool(DataStream&)> readBack;
        Bytes bigEndianBytes;
    };
    const std::vector<Case> cases = {
        {"UByte", [](DataStream& s) { s.WriteUByte(0xFE); }, [](DataStream& s) { return s.ReadUByte() == 0xFE; }, {0xFE}},
        {"SByte", [](DataStream& s) { s.WriteSByte(-2); }, [](DataStream& s) { return s.ReadSByte() == -2; }, {0xFE}},
        {"Int16", [](DataStream& s) { s.WriteInt16(-2); }, [](DataStream& s) { return s.ReadInt16() == -2; }, {0xFF, 0xFE}},
        {"SInt16", [](DataStream& s) { s.WriteSInt16(0x1234); }, [](DataStream& s) { return s.ReadSInt16() == 0x1234; }, {0x12, 0x34}},
        {"UInt16", [](DataStream& s) { s.WriteUInt16(0xBEEF); }, [](DataStream& s) { return s.ReadUInt16() == 0xBEEF; }, {0xBE, 0xEF}},
        {"Int32", [](DataStream& s) { s.WriteInt32(std::numeric_limits<int32_t>::min()); },
         [](DataStream& s) { return s.ReadInt32() == std::numeric_limits<int32_t>::min(); }, {0x80, 0, 0, 0}},
        {"SInt32", [](DataStream& s) { s.WriteSInt32(0x01020304); }, [](DataStream& s) { return s.ReadSInt32() == 0x01020304; }, {1, 2, 3, 4}},
        {"UInt32", [](DataStream& s) { s.WriteUInt32(0xDEADBEEF); }, [](DataStream& s) { return s.ReadUInt32() == 0xDEADBEEF; },
         {0xDE, 0xAD, 0xBE, 0xEF}},
        {"Int64", [](DataStream& s) { s.WriteInt64(-1); }, [](DataStream& s) { return s.ReadInt64() == -1; }, Bytes(8, 0xFF)},
        {"SInt64", [](DataStream& s) { s.WriteSInt64(0x0102030405060708); },
         [](DataStream& s) { return s.ReadSInt64() == 0x0102030405060708; }, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"UInt64", [](DataStream& s) { s.WriteUInt64(0x8000000000000001ULL); },
         [](DataStream& s) { return s.ReadUInt64() == 0x8000000000000001ULL; }, {0x80, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        for (bool bigEndian : {false, true}) {
            DataStream s(bigEndian);
            c.write(s);
            Bytes expected = c.bigEndianBytes;
            // Reverses the vector in place: Int16 -2 is listed as FF FE and becomes FE FF.
            // One-byte values stay as they are.
            if (!bigEndian) DataStream::FlipBytes(expected);
            EXPECT_EQ(s.ToByteArray(), expected) << c.name << " bigEndian=" << bigEndian;
            // Writing left the position at the end, where a read would raise.
            s.Position(0);
            EXPECT_TRUE(c.readBack(s)) << c.name << " bigEndian=" << bigEndian;
            // Shows that the read used up exactly as many bytes as the write produced.
            EXPECT_EQ(s.Position(), s.Length()) << c.name;
        }
    }
}

TEST(DataStreamTest, ReadPastTheEndRaisesAndConsumesNothing) {
    Bytes two{1, 2};
    DataStream s(two, true);
    // Four bytes are wanted and two are there. Neither is consumed, so the ReadInt16 below still
    // gets both.
    EXPECT_THROW(s.ReadInt32(), EndOfStreamError);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.ReadInt16(), 0x0102);
    EXPECT_THROW(s.ReadByte(), EndOfStreamError);

    DataStream empty;
    EXPECT_THROW(empty.ReadUInt64(), EndOfStreamError);
    // Moving past the end is allowed in itself; the read there is what fails.
    empty.Position(100);
    EXPECT_THROW(empty.ReadByte(), EndOfStreamError);
}

TEST(DataStreamTest, StreamOverAnArrayReadsBigEndianFrames) {
    const Bytes frame{9, 0, 0, 0, 0x2A, 0, 7, 9};
    // Offset 1 and length 6 select 0, 0, 0, 2A, 0, 7. The nines on both sides lie outside, so
    // reading one of them would spoil the values 42 and 7.
    DataStream s(frame, 1, 6, true);
    EXPECT_EQ(s.Length(), 6);
    EXPECT_EQ(s.ReadInt32(), 42);
    EXPECT_EQ(s.ReadUInt16(), 7);
    // Offset 5 plus 4 bytes would end at 9 in an array of 8.
    EXPECT_THROW(DataStream(frame, 5, 4, true), std::out_of_range);
}

TEST(DataStreamTest, StreamOverAnArrayDoesNotGrow) {
    Bytes four{0, 0, 0, 0};
    DataStream s(four, false);
    s.WriteInt16(0x0201);
    EXPECT_EQ(s.ToByteArray(), (Bytes{1, 2, 0, 0}));
    // Two bytes are left and four are needed. The position stays at 2, so a refused write does not
    // move it.
    EXPECT_THROW(s.WriteInt32(5), std::out_of_range);
    EXPECT_EQ(s.Position(), 2);
}

// The stream works on the caller's array: writes land in it, and bytes changed in it are read.
TEST(DataStreamTest, StreamOverAnArrayWritesIntoIt) {
    Bytes frame(8, 0);
    DataStream whole(frame, true);
    whole.WriteInt32(0x01020304);
    EXPECT_EQ(frame, (Bytes{1, 2, 3, 4, 0, 0, 0, 0}));
    frame[4] = 0x2A;
    // The Int32 written before left the position at 4, the byte just changed from outside.
    EXPECT_EQ(whole.ReadByte(), 0x2A);

    // Covers indices 5 to 7. In little-endian order 0xBBAA is stored as AA BB, which leaves a
    // single free byte for the next write.
    DataStream slice(frame, 5, 3, false);
    slice.WriteUInt16(0xBBAA);
    EXPECT_EQ(frame, (Bytes{1, 2, 3, 4, 0x2A, 0xAA, 0xBB, 0}));
    EXPECT_THROW(slice.WriteUInt16(1), std::out_of_range);
    // The refused two-byte write did not put its first byte into the last free place.
    EXPECT_EQ(frame[7], 0);

    // Over a const array the stream reads and refuses every write.
    const Bytes fixed{0, 7};
    DataStream readOnly(fixed, true);
    EXPECT_EQ(readOnly.ReadUInt16(), 7);
    // Back to the start, so there is room for the byte and the refusal comes from the const array
    // and not from its end.
    readOnly.Position(0);
    EXPECT_THROW(readOnly.WriteByte(1), std::logic_error);
    EXPECT_EQ(fixed, (Bytes{0, 7}));
}

TEST(DataStreamTest, InitWithMemoryStreamUsesTheCallersVector) {
    Bytes ms{9, 9};
    DataStream s(false);
    s.WriteByte(1);
    // Replaces both storage and mode: the byte written before is not carried over, and the
    // little-endian stream becomes big-endian.
    s.InitWithMemoryStream(ms, true);
    EXPECT_TRUE(s.IsBigEndian());
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Length(), 2);
    EXPECT_EQ(s.ReadUInt16(), 0x0909);
    s.WriteInt32(1);  // grows the caller's vector
    EXPECT_EQ(ms, (Bytes{9, 9, 0, 0, 0, 1}));
    EXPECT_EQ(s.ToByteArray(), ms);
    s.Close();
    EXPECT_EQ(ms.size(), 6u);  // closing leaves the caller's bytes alone
}

// A stream holds at most 2 GiB - 1 bytes; a position or a write past that is refused up front
// instead of asking for the memory.
TEST(DataStreamTest, PositionsBeyondTwoGiBAreRefused) {
    // A large value, the first one past the limit, and the largest int64_t, where any addition to
    // the position would overflow.
    const int64_t positions[] = {int64_t{1} << 62, DataStream::kMaxLength + 1, INT64_MAX};
    for (int64_t p : positions) {
        DataStream s(true);
        EXPECT_THROW(s.Position(p), std::out_of_range) << p;
        EXPECT_THROW(s.Seek(p, SeekOrigin::Begin), std::out_of_range) << p;
        EXPECT_EQ(s.Position(), 0) << p;
    }
    DataStream s(true);
    // The limit itself is a valid position and takes no storage: the length is still 0 below. One
    // byte written there would end past the limit.
    s.Position(DataStream::kMaxLength);
    EXPECT_THROW(s.WriteByte(1), std::out_of_range);
    EXPECT_THROW(s.Seek(1, SeekOrigin::Current), std::out_of_range);
    EXPECT_EQ(s.Length(), 0);
    try {
        s.Position(int64_t{1} << 62);
    } catch (const std::out_of_range& e) {
        // The message names the limit, 2^31 - 1.
        EXPECT_NE(std::string(e.what()).find("2147483647"), std::string::npos) << e.what();
    }
}

TEST(DataStreamTest, PositionSeekAndGaps) {
    DataStream s(true);
    s.WriteInt32(0x01020304);
    // With length 4, two back from the end is position 2. Reading two bytes leads to 4, and four
    // back from there is 0.
    EXPECT_EQ(s.Seek(-2, SeekOrigin::End), 2);
    EXPECT_EQ(s.ReadUInt16(), 0x0304);
    EXPECT_EQ(s.Seek(-4, SeekOrigin::Current), 0);
    EXPECT_EQ(s.Seek(1, SeekOrigin::Begin), 1);
    // From position 1 this would lead to -1. The seek is refused and the position stays at 1.
    EXPECT_THROW(s.Seek(-2, SeekOrigin::Current), std::out_of_range);
    EXPECT_EQ(s.Position(), 1);
    EXPECT_THROW(s.Position(-1), std::out_of_range);

    // Two places past the end of the four bytes. The write that follows fills the gap at 4 and 5
    // with zeros.
    s.Position(6);
    s.WriteByte(9);
    EXPECT_EQ(s.ToByteArray(), (Bytes{1, 2, 3, 4, 0, 0, 9}));
}

TEST(DataStreamTest, WriteIntegerReversesInPlaceOnlyInBigEndian) {
    Bytes le{1, 2, 3};
    DataStream s(false);
    s.WriteInteger(le);
    EXPECT_EQ(le, (Bytes{1, 2, 3}));

    Bytes be{1, 2, 3};
    s.SetBigEndian(true);
    EXPECT_TRUE(s.IsBigEndian());
    // In big-endian mode the caller's own array is reversed as a side effect, so it must not be
    // reused as if it still held the original order. Bytes already in the stream keep theirs.
    s.WriteInteger(be);
    EXPECT_EQ(be, (Bytes{3, 2, 1}));
    EXPECT_EQ(s.ToByteArray(), (Bytes{1, 2, 3, 3, 2, 1}));
}

TEST(DataStreamTest, ClosedStreamRejectsUse) {
    DataStream s(true);
    s.WriteInt32(1);
    s.Close();
    EXPECT_THROW(s.WriteByte(1), std::logic_error);
    EXPECT_THROW(s.ReadByte(), std::logic_error);
    // The content cannot be fetched after closing either, so it has to be taken out before Close.
    EXPECT_THROW(s.ToByteArray(), std::logic_error);
}

}  // namespace
}  // namespace framework
