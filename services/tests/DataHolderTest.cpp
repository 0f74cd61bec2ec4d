/*
 * Checks how a byte stream from a socket is cut back into frames, each with a four-character hex
 * header and a payload that is unscrambled with a seed and inflated. Frames are built with the
 * development server's encoder, cut or joined into chunks, and run through Feed, which calls the
 * holder in its required order: PushData, then IsFinished, RecvData and RemoveFromHead until no
 * full frame is left. A payload that cannot be decoded still counts as a frame, but without data,
 * so the stream goes on after it. A header that is not hex raises instead.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "apps/devserver/HallServer.h"
#include "services/net/DataHolder.h"
#include "services/tests/WireVectors.h"

namespace {

using devserver::HallServer;
using services::DataHolder;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kSeed = 4660;

// Compression comes before the scrambling with the seed, so a receiver has to undo the two in the
// opposite order.
Bytes Frame(const std::string& text, int32_t seed = kSeed) { return HallServer::EncodeFrame(seed, HallServer::Compress(text)); }
Bytes Raw(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(std::vector<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The end is clamped to the size, which lets the default mean "to the end". The start is not
// clamped and must not lie past the end.
Bytes Slice(const Bytes& b, size_t from, size_t to = std::string::npos) {
    to = std::min(to, b.size());
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

// Pushes the chunks one by one and takes every finished frame: "<chunk index>:<text>", with
// "-" for a frame without payload.
std::vector<std::string> Feed(DataHolder& h, const std::vector<Bytes>& chunks) {
    std::vector<std::string> out;
    for (size_t i = 0; i < chunks.size(); ++i) {
        h.PushData(chunks[i]);
        // One push can finish several frames, so this drains them all before the next chunk. The
        // text is copied out before RemoveFromHead drops the frame it came from.
        while (h.IsFinished()) {
            const auto& d = h.RecvData();
            out.push_back(std::to_string(i) + ":" + (d ? std::string(d->begin(), d->end()) : "-"));
            h.RemoveFromHead();
        }
    }
    return out;
}

TEST(DataHolderTest, FrameParsing) {
    const Bytes a = Frame("{\"cmd\":\"a\"}");
    const Bytes b = Frame("{\"cmd\":\"b\"}");
    // A header with hex letters, written in upper case.
    std::string padded = "x";
    Bytes upper;
    // The header follows the compressed size, which is hard to foresee, so the text grows until
    // the header has a letter in it; a length of 10, for example, reads 000a. The encoder writes
    // lower case, hence the search for "abcdef".
    for (;; padded += "y") {
        upper = Frame(padded);
        std::string h(upper.begin(), upper.begin() + 4);
        if (h.find_first_of("abcdef") != std::string::npos) break;
    }
    // Only the four header characters change, and toupper leaves the digits among them as they
    // are.
    for (int i = 0; i < 4; ++i) upper[i] = static_cast<uint8_t>(std::toupper(upper[i]));
    // This frame is well formed but its payload was never compressed, whereas the next one is
    // compressed and scrambled with a seed one higher than the holder's.
    Bytes notZlib = HallServer::EncodeFrame(kSeed, Raw("plain text"));
    Bytes wrongSeed = Frame("{\"cmd\":\"a\"}", kSeed + 1);

    struct Case {
        const char* what;
        std::vector<Bytes> chunks;
        std::vector<std::string> frames;
    };
    // The number in each expected string is the index of the chunk that completed the frame. A
    // frame split in two therefore starts with "1:", and one that lacks its last byte gives no
    // entry at all.
    const Case cases[] = {
        {"empty frame: a sign of life, no payload", {Raw("0000")}, {"0:-"}},
        {"one frame", {a}, {"0:{\"cmd\":\"a\"}"}},
        {"two frames in one read, in order", {Cat({a, b})}, {"0:{\"cmd\":\"a\"}", "0:{\"cmd\":\"b\"}"}},
        {"header split after 1 byte", {Slice(a, 0, 1), Slice(a, 1)}, {"1:{\"cmd\":\"a\"}"}},
        {"header split after 3 bytes", {Slice(a, 0, 3), Slice(a, 3)}, {"1:{\"cmd\":\"a\"}"}},
        {"payload split", {Slice(a, 0, 9), Slice(a, 9)}, {"1:{\"cmd\":\"a\"}"}},
        {"frame and a half, then the rest",
         {Cat({a, Slice(b, 0, 6)}), Slice(b, 6)},
         {"0:{\"cmd\":\"a\"}", "1:{\"cmd\":\"b\"}"}},
        {"upper-case header", {upper}, {"0:" + padded}},
        {"payload that does not inflate still counts", {Cat({notZlib, a})}, {"0:-", "0:{\"cmd\":\"a\"}"}},
        {"wrong seed: garbled, dropped", {wrongSeed}, {"0:-"}},
        {"empty frames around a frame", {Cat({Raw("0000"), a, Raw("0000")})}, {"0:-", "0:{\"cmd\":\"a\"}", "0:-"}},
        {"an incomplete frame waits", {Slice(a, 0, a.size() - 1)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new holder, since bytes left by an incomplete frame would be read as
        // the start of the next case.
        DataHolder h(kSeed);
        EXPECT_EQ(Feed(h, c.chunks), c.frames);
    }
}

TEST(DataHolderTest, ByteByByte) {
    DataHolder h(kSeed);
    Bytes stream = Cat({Frame("one"), Raw("0000"), Frame("two"), Frame("three")});
    std::vector<Bytes> chunks;
    for (uint8_t b : stream) chunks.push_back({b});
    auto frames = Feed(h, chunks);
    ASSERT_EQ(frames.size(), 4u);
    // The chunk index depends on the compressed sizes, so it is cut off at the colon and only the
    // text is compared.
    EXPECT_EQ(frames[0].substr(frames[0].find(':')), ":one");
    EXPECT_EQ(frames[1].substr(frames[1].find(':')), ":-");
    EXPECT_EQ(frames[3].substr(frames[3].find(':')), ":three");
    EXPECT_EQ(h.Count(), 0u);
}

TEST(DataHolderTest, HeaderThatIsNotHexRaises) {
    // A lenient number parser would accept some of these: strtol in base 16 takes a minus sign and
    // a 0x prefix, and stops quietly at a blank. All four characters must be hex digits.
    for (const char* header : {"zz!!", "00 1", "-001", "0x12"}) {
        SCOPED_TRACE(header);
        DataHolder h(kSeed);
        h.PushData(Raw(std::string(header) + "payload"));
        EXPECT_THROW(h.IsFinished(), services::FrameHeaderError);
    }
}

TEST(DataHolderTest, InflationIsBounded) {
    // 4 KiB of one letter deflates to a few bytes; past the limit it is dropped like a bad
    // payload, and the stream goes on.
    DataHolder h(kSeed, 1024);
    // The limit itself is allowed: 1024 letters pass, while 4096 exceed it and come out as a frame
    // without data.
    auto frames = Feed(h, {Cat({Frame(std::string(4096, 'a')), Frame(std::string(1024, 'b'))})});
    EXPECT_EQ(frames, (std::vector<std::string>{"0:-", "0:" + std::string(1024, 'b')}));
}

TEST(DataHolderTest, AskingTwiceDoesNotDecodeTwice) {
    DataHolder h(kSeed);
    h.PushData(Frame("once"));
    ASSERT_TRUE(h.IsFinished());
    ASSERT_TRUE(h.IsFinished());
    ASSERT_TRUE(h.RecvData());
    EXPECT_EQ(std::string(h.RecvData()->begin(), h.RecvData()->end()), "once");
    h.RemoveFromHead();
    h.RemoveFromHead();  // nothing reported: nothing dropped
    EXPECT_FALSE(h.IsFinished());
}

TEST(DataHolderTest, ConsumedBytesAreReusedNotAccumulated) {
    // A long stream with a partial frame always pending: the buffer stays near the backlog.
    DataHolder h(kSeed);
    const Bytes f = Frame("{\"cmd\":\"heart_beat\",\"result\":{\"time\":1}}");
    const Bytes stream = Cat(std::vector<Bytes>(3, f));
    size_t delivered = 0;
    for (int round = 0; round < 2000; ++round) {
        // Two and a half frames per push.
        const size_t half = f.size() / 2;
        // The first push holds two frames and the first half of a third. Each later push brings
        // the missing half, two whole frames and another first half, so it completes three. That
        // gives 2 + 1999 * 3 = 5999 frames.
        h.PushData(round == 0 ? Slice(stream, 0, f.size() * 2 + half) : Cat({Slice(f, half), f, f, Slice(f, 0, half)}));
        while (h.IsFinished()) {
            ASSERT_TRUE(h.RecvData());
            ++delivered;
            h.RemoveFromHead();
        }
    }
    EXPECT_EQ(delivered, 2u + 1999u * 3u);
    // Nearly 6000 frames have passed through by now, so a bound of eight frames holds only if the
    // space of consumed bytes is used again. What remains in the buffer is the half frame still
    // pending.
    EXPECT_LE(h.Capacity(), 8 * f.size());
    EXPECT_LT(h.Count(), f.size());
}

TEST(DataHolderTest, ResetDropsEverything) {
    DataHolder h(kSeed);
    // Five bytes are the whole header and one payload byte. If they survived the reset, the next
    // frame would be taken for the rest of this payload.
    h.PushData(Slice(Frame("x"), 0, 5));
    h.Reset();
    EXPECT_EQ(h.Count(), 0u);
    EXPECT_EQ(Feed(h, {Frame("y")}), (std::vector<std::string>{"0:y"}));
}


// A frame made apart from both encoders (upper-case header, a stored zlib stream of 314 bytes,
// so the table walk unscrambles it), whole and byte by byte.
TEST(DataHolderTest, FixedVectorWithAnUpperCaseHeader) {
    namespace wv = wire_vectors;
    const Bytes frame = wv::LongNoticeFrame();
    for (bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte ? "byte by byte" : "whole");
        DataHolder h(static_cast<int32_t>(wv::kSeed));
        std::vector<Bytes> chunks;
        if (byteByByte)
            for (uint8_t b : frame) chunks.push_back({b});
        else
            chunks.push_back(frame);
        auto frames = Feed(h, chunks);
        ASSERT_EQ(frames.size(), 1u);
        // The index before the colon differs between the two ways of feeding, so only the text
        // after it is compared.
        EXPECT_EQ(frames[0].substr(frames[0].find(':') + 1), wv::LongNotice());
    }
}

}  // namespace
