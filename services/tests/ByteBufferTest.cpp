#include "services/codec/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace services {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Written(const ByteBuffer& b) {
    const auto& all = b.GetBuffer();
    return Bytes(all.begin(), all.begin() + b.WriterIndex());
}

TEST(ByteBufferTest, NumbersAreLittleEndianAndRoundTrip) {
    ByteBuffer b(64);
    b.WriteBool(true);
    b.WriteByte(0xFE);
    b.WriteSbyte(-2);
    b.WriteShort(-2);
    b.WriteUShort(0xBEEF);
    b.WriteInt(0x01020304);
    b.WriteUInt(0xDEADBEEF);
    b.WriteLong(std::numeric_limits<int64_t>::min());
    b.WriteULong(0x0102030405060708ULL);
    b.WriteFloat(1.0f);
    b.WriteDouble(-0.5);
    const Bytes expected = {1,    0xFE, 0xFE, 0xFE, 0xFF, 0xEF, 0xBE, 4, 3, 2, 1, 0xEF, 0xBE, 0xAD, 0xDE,
                            0,    0,    0,    0,    0,    0,    0,    0x80, 8, 7, 6, 5, 4, 3, 2, 1,
                            0,    0,    0x80, 0x3F, 0,    0,    0,    0,    0, 0, 0xE0, 0xBF};
    EXPECT_EQ(Written(b), expected);

    EXPECT_TRUE(b.ReadBool());
    EXPECT_EQ(b.ReadByte(), 0xFE);
    EXPECT_EQ(b.ReadSbyte(), -2);
    EXPECT_EQ(b.ReadShort(), -2);
    EXPECT_EQ(b.ReadUShort(), 0xBEEF);
    EXPECT_EQ(b.ReadInt(), 0x01020304);
    EXPECT_EQ(b.ReadUInt(), 0xDEADBEEF);
    EXPECT_EQ(b.ReadLong(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(b.ReadULong(), 0x0102030405060708ULL);
    EXPECT_EQ(b.ReadFloat(), 1.0f);
    EXPECT_EQ(b.ReadDouble(), -0.5);
    EXPECT_EQ(b.ReadableBytes(), 0);
}

TEST(ByteBufferTest, BoolReadsTrueOnlyForOne) {
    ByteBuffer b(Bytes{1, 0, 2, 0xFF});
    EXPECT_TRUE(b.ReadBool());
    EXPECT_FALSE(b.ReadBool());
    EXPECT_FALSE(b.ReadBool());
    EXPECT_FALSE(b.ReadBool());
}

TEST(ByteBufferTest, UtfEncoding) {
    const std::pair<std::string, Bytes> cases[] = {
        {"", {0x01, 0x00, 0x00}},
        {"\xC3\xA9", {0x03, 0x00, 0xC3, 0xA9, 0x00}},  // one character, two bytes
        {"ab", {0x03, 0x00, 'a', 'b', 0x00}},
    };
    for (const auto& [text, bytes] : cases) {
        ByteBuffer b(16);
        b.WriteUTF(text);
        EXPECT_EQ(Written(b), bytes);
        EXPECT_EQ(b.ReadUTF(), text);
        EXPECT_EQ(b.ReaderIndex(), static_cast<int>(bytes.size()));
    }
}

TEST(ByteBufferTest, UtfLengthLimit) {
    ByteBuffer b(70000);
    b.WriteUTF(std::string(ByteBuffer::kMaxUtfBytes, 'x'));
    EXPECT_EQ(b.WriterIndex(), 65534 + 3);
    EXPECT_EQ(b.ReadUTF().size(), 65534u);

    ByteBuffer c(70000);
    try {
        c.WriteUTF(std::string(65535, 'x'));
        FAIL() << "no error";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "String length cannot be greater than 65535 !");
    }
    EXPECT_EQ(c.WriterIndex(), 0);
}

TEST(ByteBufferTest, UtfWithZeroLengthPrefixRaises) {
    ByteBuffer b(Bytes{0, 0, 0});
    EXPECT_THROW(b.ReadUTF(), std::out_of_range);
    EXPECT_EQ(b.ReaderIndex(), 0);
    // A prefix claiming more than the capacity.
    ByteBuffer c(Bytes{10, 0, 'a', 0});
    EXPECT_THROW(c.ReadUTF(), std::out_of_range);
    EXPECT_EQ(c.ReaderIndex(), 0);
}

TEST(ByteBufferTest, Lists) {
    ByteBuffer b(128);
    b.WriteListInt({});
    EXPECT_EQ(Written(b), (Bytes{0, 0, 0, 0}));
    EXPECT_TRUE(b.ReadListInt().empty());

    const std::vector<int32_t> ints{1, -1};
    const std::vector<int64_t> longs{1LL << 40};
    const std::vector<float> floats{0.25f, 8.0f};
    const std::vector<double> doubles{1e300};
    const std::vector<std::string> texts{"", "中文", "x"};
    b.WriteListInt(ints);
    b.WriteListLong(longs);
    b.WriteListFloat(floats);
    b.WriteListDouble(doubles);
    b.WriteListUTF(texts);
    EXPECT_EQ(b.ReadListInt(), ints);
    EXPECT_EQ(b.ReadListLong(), longs);
    EXPECT_EQ(b.ReadListFloat(), floats);
    EXPECT_EQ(b.ReadListDouble(), doubles);
    EXPECT_EQ(b.ReadListUTF(), texts);
    EXPECT_EQ(b.ReadableBytes(), 0);
}

TEST(ByteBufferTest, ListsAreWholeOrNothing) {
    ByteBuffer b(10);
    const std::vector<int32_t> ints{1, 2};  // 12 bytes
    EXPECT_THROW(b.WriteListInt(ints), std::out_of_range);
    EXPECT_EQ(b.WriterIndex(), 0);
    const std::vector<std::string> texts{"ok", std::string(70000, 'x')};
    ByteBuffer big(100000);
    EXPECT_THROW(big.WriteListUTF(texts), std::length_error);
    EXPECT_EQ(big.WriterIndex(), 0);

    // A count of a million items in a 12-byte buffer.
    ByteBuffer r(Bytes{0x40, 0x42, 0x0F, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_THROW(r.ReadListInt(), std::out_of_range);
    EXPECT_EQ(r.ReaderIndex(), 0);
    ByteBuffer neg(Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_TRUE(neg.ReadListDouble().empty());
}

TEST(ByteBufferTest, Vectors) {
    ByteBuffer b(36);
    b.WriteVector2(1, 2);
    b.WriteVector3(3, 4, 5);
    b.WriteVector4(6, 7, 8, 9);
    EXPECT_EQ(b.ReadVector2(), (std::array<float, 2>{1, 2}));
    EXPECT_EQ(b.ReadVector3(), (std::array<float, 3>{3, 4, 5}));
    EXPECT_EQ(b.ReadVector4(), (std::array<float, 4>{6, 7, 8, 9}));
    EXPECT_THROW(b.WriteVector2(0, 0), std::out_of_range);
}

TEST(ByteBufferTest, WrappedArrayIsFullyReadable) {
    ByteBuffer b(Bytes(8, 7));
    EXPECT_EQ(b.Capacity(), 8);
    EXPECT_EQ(b.ReadableBytes(), 8);
    EXPECT_EQ(b.WriteableBytes(), 0);
    EXPECT_TRUE(b.IsReadable(8));
    EXPECT_FALSE(b.IsWriteable(1));
    EXPECT_THROW(b.WriteByte(1), std::out_of_range);
}

// The caller's array is the storage: what the buffer writes is in the array, and the reverse.
TEST(ByteBufferTest, WrappedArrayIsUsedInPlace) {
    Bytes record(6, 0);
    ByteBuffer b{std::span<uint8_t>(record)};
    EXPECT_EQ(b.GetBuffer().data(), record.data());
    b.Clear();
    b.WriteInt(0x04030201);
    b.WriteShort(0x0605);
    EXPECT_EQ(record, (Bytes{1, 2, 3, 4, 5, 6}));
    record[0] = 9;
    EXPECT_EQ(b.ReadByte(), 9);
    b.DiscardReadBytes();
    EXPECT_EQ(record[0], 2);

    // A copy of an owning buffer has storage of its own; a moved buffer keeps the bytes.
    ByteBuffer owner(4);
    owner.WriteShort(7);
    ByteBuffer copy = owner;
    copy.Clear();
    copy.WriteShort(8);
    EXPECT_EQ(owner.ReadShort(), 7);
    ByteBuffer moved = std::move(copy);
    EXPECT_EQ(moved.ReadShort(), 8);
    EXPECT_EQ(moved.WriterIndex(), 2);
}

TEST(ByteBufferTest, AccessPastTheCapacityRaisesWithoutMoving) {
    ByteBuffer b(6);
    b.WriteInt(5);
    EXPECT_THROW(b.WriteInt(6), std::out_of_range);
    EXPECT_EQ(b.WriterIndex(), 4);
    EXPECT_EQ(b.ReadInt(), 5);
    // Inside the capacity but past the writer: the stale storage, as the scripts expect.
    EXPECT_EQ(b.ReadShort(), 0);
    EXPECT_THROW(b.ReadInt(), std::out_of_range);
    EXPECT_EQ(b.ReaderIndex(), 6);
    EXPECT_THROW(b.ReadBytes(1), std::out_of_range);
    EXPECT_THROW(b.ReadBytes(-1), std::out_of_range);
    EXPECT_THROW(b.CheckReaderIndex(1), std::out_of_range);
    EXPECT_THROW(b.CheckWriterIndex(3), std::out_of_range);
    EXPECT_NO_THROW(b.CheckWriterIndex(2));
}

TEST(ByteBufferTest, DiscardReadBytes) {
    ByteBuffer b(16);
    for (uint8_t i = 0; i < 10; ++i) b.WriteByte(i);
    b.ReadBytes(3);
    b.MarkReaderIndex();
    b.DiscardReadBytes();
    EXPECT_EQ(b.ReaderIndex(), 0);
    EXPECT_EQ(b.WriterIndex(), 7);
    EXPECT_EQ(b.ReadBytes(7), (Bytes{3, 4, 5, 6, 7, 8, 9}));

    b.DiscardReadBytes();  // reader == writer
    EXPECT_EQ(b.ReaderIndex(), 0);
    EXPECT_EQ(b.WriterIndex(), 0);
    b.ResetReaderIndex();  // the mark survived the discards
    EXPECT_EQ(b.ReaderIndex(), 3);
}

TEST(ByteBufferTest, MarksClearAndSlices) {
    ByteBuffer b(8);
    b.WriteShort(1);
    b.MarkWriterIndex();
    b.WriteShort(2);
    b.ResetWriterIndex();
    b.WriteShort(3);
    b.MarkReaderIndex();
    EXPECT_EQ(b.ReadShort(), 1);
    EXPECT_EQ(b.ReadShort(), 3);
    b.ResetReaderIndex();
    EXPECT_EQ(b.ReadShort(), 1);
    b.Clear();
    EXPECT_EQ(b.ReaderIndex() + b.WriterIndex(), 0);
    EXPECT_EQ(b.ReadShort(), 1);  // bytes stay

    const Bytes src{9, 8, 7, 6};
    ByteBuffer c(4);
    c.WriteBytes(src, 1, 2);
    EXPECT_EQ(Written(c), (Bytes{8, 7}));
    EXPECT_THROW(c.WriteBytes(src, 3, 2), std::out_of_range);
    EXPECT_THROW(c.WriteBytes(src, -1, 1), std::out_of_range);
}

TEST(ByteBufferTest, ReverseOrder) {
    Bytes a{1, 2, 3, 4, 5};
    ByteBuffer::ReverseOrder(a);
    EXPECT_EQ(a, (Bytes{5, 4, 3, 2, 1}));
    ByteBuffer::ReverseOrder(a, 1, 3);
    EXPECT_EQ(a, (Bytes{5, 2, 3, 4, 1}));
    ByteBuffer::ReverseOrder(a, 4, 1);
    ByteBuffer::ReverseOrder(a, 9, 0);  // shorter than 2: left alone, whatever the offset
    EXPECT_EQ(a, (Bytes{5, 2, 3, 4, 1}));
    EXPECT_THROW(ByteBuffer::ReverseOrder(a, 4, 2), std::out_of_range);
}

}  // namespace
}  // namespace services
