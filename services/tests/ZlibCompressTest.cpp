/*
 * Checks that ZlibCompress gives back what it packed in each of its forms: byte vectors, Base64
 * strings, streams and files. Two input makers drive the tests, one giving data that hardly
 * compresses and one giving data that compresses very well. The failure tests separate the ways of
 * reporting: bad data or an exceeded output limit gives an empty result, null or false, while bad
 * Base64 and files that cannot be opened throw. The file tests work in the fixture's own directory
 * and also check what is left on disk after a failure.
 */
#include "services/codec/ZlibCompress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "platform/codec/Base64.h"
#include "platform/testing/EngineTest.h"

namespace services {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view s) { return {s.begin(), s.end()}; }

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Only the low 8
// bits of each generated number are kept.
Bytes Random(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// The literal has 20 characters, so i % 20 runs through all of them and never reaches the
// terminating zero; byte 20 is '{' again.
Bytes Repetitive(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>("{\"cmd\":\"heart_beat\"}"[i % 20]);
    return b;
}

TEST(ZlibCompressTest, BytesRoundTrip) {
    // Covers no bytes, a few bytes, 100000 bytes that barely shrink, and 3 MiB that shrink
    // greatly, so output both larger and far smaller than the packed form is produced.
    const std::vector<Bytes> inputs = {{}, Text("abc"), Random(100000, 1), Repetitive(3 << 20)};
    for (const auto& in : inputs) {
        auto packed = ZlibCompress::CompressBytes(in);
        ASSERT_TRUE(packed) << in.size();
        // A zlib stream has a 2-byte header and a 4-byte checksum, so nothing valid is shorter
        // than 6 bytes.
        ASSERT_GE(packed->size(), 6u);
        EXPECT_EQ((*packed)[0], 0x78) << "zlib header";
        auto back = ZlibCompress::DecompressBytes(*packed);
        ASSERT_TRUE(back) << in.size();
        EXPECT_EQ(*back, in);
        // The frame form must agree with the plain one as long as the output stays under its
        // default bound.
        EXPECT_EQ(ZlibCompress::DecompressBytesSubOne(*packed), back);
    }
}

TEST(ZlibCompressTest, EmptyInputIsTheStandardEmptyStream) {
    EXPECT_EQ(ZlibCompress::CompressBytes({}), (Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    // The result is a present but empty vector, which differs from the empty optional that a bad
    // stream gives.
    EXPECT_EQ(ZlibCompress::DecompressBytes(Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}), Bytes{});
}

TEST(ZlibCompressTest, BadStreamsGiveNothing) {
    Bytes good = *ZlibCompress::CompressBytes(Repetitive(5000));
    // The last 4 bytes of the stream are its Adler-32 checksum: cutting 4 removes it whole,
    // cutting 2 leaves half of it. In both cases the compressed data itself is complete, so only a
    // check for the end of the stream notices.
    Bytes noTrailer(good.begin(), good.end() - 4);
    Bytes halfTrailer(good.begin(), good.end() - 2);
    Bytes badChecksum = good;
    // Flips one bit of the checksum; the data still inflates fully, and only the final comparison
    // can reject it.
    badChecksum.back() ^= 1;
    // Drops the 2-byte zlib header and keeps the deflate data, which must not be accepted in its
    // place.
    Bytes rawDeflate(good.begin() + 2, good.end());
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"not zlib", Text("{\"cmd\":\"x\"}")},
        {"header only", {0x78, 0x9C}},
        {"no trailer", noTrailer},
        {"half trailer", halfTrailer},
        {"bad checksum", badChecksum},
        {"raw deflate", rawDeflate},
        {"cut in the middle", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
    };
    for (const auto& [name, in] : cases) EXPECT_FALSE(ZlibCompress::DecompressBytes(in)) << name;
}

TEST(ZlibCompressTest, BytesAfterTheStreamAreIgnored) {
    Bytes packed = *ZlibCompress::CompressBytes(Text("abc"));
    packed.push_back(0x00);
    packed.push_back(0x42);
    EXPECT_EQ(ZlibCompress::DecompressBytes(packed), Text("abc"));
}

TEST(ZlibCompressTest, EachCallStartsClean) {
    // The inflate state is reused between calls on a thread: a failure, leftover input or a large
    // earlier output must not leak into the next call.
    const Bytes big = Repetitive(1 << 21);
    const Bytes bigPacked = *ZlibCompress::CompressBytes(big);
    Bytes trailing = *ZlibCompress::CompressBytes(Text("abc"));
    trailing.insert(trailing.end(), {1, 2, 3});
    const Bytes small = *ZlibCompress::CompressBytes(Text("small"));
    // The steps run in order on one thread, and each relies on the state the previous one left;
    // reordering them would lose the transitions under test.
    struct Step {
        const char* what;
        Bytes in;
        size_t maxOut;
        bool ok;
    };
    const Step steps[] = {
        {"not zlib", Text("plain text"), ZlibCompress::kDefaultMaxOut, false},
        {"then a good one", small, ZlibCompress::kDefaultMaxOut, true},
        {"bytes after the end", trailing, ZlibCompress::kDefaultMaxOut, true},
        {"then a good one again", small, ZlibCompress::kDefaultMaxOut, true},
        {"a large output", bigPacked, ZlibCompress::kDefaultMaxOut, true},
        {"then a tight limit", bigPacked, 1000, false},
        {"a small one after it", small, 5, true},
    };
    // The last step passes a limit of 5 for the 5 bytes of "small", so it also shows that a limit
    // equal to the output is enough.
    for (const auto& s : steps) EXPECT_EQ(ZlibCompress::DecompressBytes(s.in, s.maxOut).has_value(), s.ok) << s.what;
    // The loop looks only at success, so this last call checks the content as well.
    EXPECT_EQ(ZlibCompress::DecompressBytes(small), Text("small"));
}

// The limit is inclusive: 100000 bytes pass with a limit of 100000 and fail with 99999. A limit of
// 0 still lets an empty payload through, as the last line shows.
TEST(ZlibCompressTest, OutputLimitFailsLikeABadStream) {
    const Bytes plain = Repetitive(100000);
    const Bytes packed = *ZlibCompress::CompressBytes(plain);
    EXPECT_EQ(ZlibCompress::DecompressBytes(packed, plain.size()), plain);
    EXPECT_FALSE(ZlibCompress::DecompressBytes(packed, plain.size() - 1));
    EXPECT_FALSE(ZlibCompress::DecompressBytes(packed, 0));
    EXPECT_EQ(ZlibCompress::DecompressBytes(*ZlibCompress::CompressBytes({}), 0), Bytes{});

}

// The 16 MiB bound is for network frames (and wherever a caller passes a bound); a 17 MiB
// payload inflates whole in every other form.
TEST(ZlibCompressTest, OnlyFramesAreBoundedByDefault) {
    // 17 << 20 is 17825792 bytes, 1 MiB above the 16 MiB bound.
    const size_t size = 17u << 20;
    const Bytes packed = *ZlibCompress::CompressBytes(Repetitive(size));
    // The packed form is tiny beside its output, so a refusal below can only come from the
    // inflated size, not from the size of the input.
    EXPECT_LT(packed.size(), 100000u);
    const std::string packedText(packed.begin(), packed.end());
    const std::string base64 = engine::Base64::Encode(packed);
    struct Case {
        const char* form;
        // A deferred call, so each form inflates only when its case runs, and only the size is
        // kept instead of seven large results.
        std::function<std::optional<size_t>()> inflatedSize;
        bool ok;
    };
    // Generic because the byte forms and the string form return optionals of different types; both
    // have size().
    auto size_of = [](const auto& r) -> std::optional<size_t> {
        if (!r) return std::nullopt;
        return r->size();
    };
    auto streamSize = [&](size_t maxOut) -> std::optional<size_t> {
        // Built anew for each call, since reading moves a stream's position.
        std::stringstream in(packedText);
        auto out = ZlibCompress::DecompressStream(in, maxOut);
        if (!out) return std::nullopt;
        return out->str().size();
    };
    const Case cases[] = {
        {"frame", [&] { return size_of(ZlibCompress::DecompressBytesSubOne(packed)); }, false},
        {"bytes", [&] { return size_of(ZlibCompress::DecompressBytes(packed)); }, true},
        {"bytes with a frame bound", [&] { return size_of(ZlibCompress::DecompressBytes(packed, ZlibCompress::kDefaultMaxOut)); },
         false},
        {"string", [&] { return size_of(ZlibCompress::DecompressString(base64)); }, true},
        {"string with a bound", [&] { return size_of(ZlibCompress::DecompressString(base64, size - 1)); }, false},
        {"stream", [&] { return streamSize(ZlibCompress::kNoLimit); }, true},
        {"stream with a bound", [&] { return streamSize(ZlibCompress::kDefaultMaxOut); }, false},
    };
    for (const auto& c : cases) {
        auto got = c.inflatedSize();
        EXPECT_EQ(got.has_value(), c.ok) << c.form;
        if (got && c.ok) {
            EXPECT_EQ(*got, size) << c.form;
        }
    }
    // The table compares sizes only; this compares the content once.
    EXPECT_EQ(ZlibCompress::DecompressBytes(packed), Repetitive(size));
}

TEST(ZlibCompressTest, StringsRoundTripThroughBase64) {
    // Includes the empty string, quotes and multi-byte UTF-8, since the text must survive as plain
    // bytes.
    for (std::string text : {"abc", "", "麻将 \"json\" {}"}) {
        auto packed = ZlibCompress::CompressString(text);
        ASSERT_TRUE(packed);
        // Shows that the packed text really is Base64, which a round trip alone would not prove.
        EXPECT_NO_THROW(engine::Base64::Decode(*packed));
        EXPECT_EQ(ZlibCompress::DecompressString(*packed), text);
    }
}

// Two layers can fail. Text that is not Base64 throws, while valid Base64 around bytes that are
// not zlib gives an empty optional.
TEST(ZlibCompressTest, StringErrorsStayDistinct) {
    EXPECT_THROW(ZlibCompress::DecompressString("not base64!"), engine::Base64FormatError);
    EXPECT_EQ(ZlibCompress::DecompressString(engine::Base64::Encode(std::string_view("not zlib"))), std::nullopt);
}

TEST(ZlibCompressTest, StreamsRoundTripAndEndPositioned) {
    const std::string plain(50000, 'x');
    std::stringstream src(plain);
    auto packed = ZlibCompress::CompressStream(src);
    ASSERT_NE(packed, nullptr);
    const std::string packedText = packed->str();
    // The returned stream stands at its end, so a caller who wants to read it must seek back or
    // take str(); that is why a new stream is made from the text below.
    EXPECT_EQ(static_cast<size_t>(packed->tellg()), packedText.size());

    std::stringstream packedIn(packedText);
    auto back = ZlibCompress::DecompressStream(packedIn);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->str(), plain);

    std::stringstream garbage("garbage");
    EXPECT_EQ(ZlibCompress::DecompressStream(garbage), nullptr);

    std::stringstream a(std::string(4500, 'q')), b;
    ZlibCompress::CopyStream(a, b);
    EXPECT_EQ(b.str(), std::string(4500, 'q'));
}

class ZlibCompressFileTest : public engine::testing::EngineTest {
protected:
    std::string P(const char* name) const { return (root() / name).string(); }
    static void Write(const std::string& path, const Bytes& b) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the function returns. Opening it this way also truncates an older file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    }
    // A file that cannot be opened reads as an empty vector, so callers compare with known
    // content.
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ZlibCompressFileTest, FilesRoundTripOverAnOlderTarget) {
    const Bytes plain = Random(300000, 7);
    Write(P("plain"), plain);
    Write(P("packed"), Bytes(1 << 20, 0xAA));  // longer than the result: must be truncated
    ASSERT_TRUE(ZlibCompress::CompressFile(P("plain"), P("packed")));
    // The file holds the same format that the byte form reads, with nothing added around it.
    EXPECT_EQ(ZlibCompress::DecompressBytes(Read(P("packed"))), plain);
    ASSERT_TRUE(ZlibCompress::DecompressFile(P("packed"), P("back")));
    EXPECT_EQ(Read(P("back")), plain);
}

TEST_F(ZlibCompressFileTest, FilesOverSixteenMiBInflateWhole) {
    // The 3 extra bytes keep the size off a round boundary, so the last piece written is a partial
    // one.
    const Bytes plain = Repetitive((17u << 20) + 3);
    Write(P("big"), plain);
    ASSERT_TRUE(ZlibCompress::CompressFile(P("big"), P("big.z")));
    ASSERT_TRUE(ZlibCompress::DecompressFile(P("big.z"), P("big.out")));
    EXPECT_EQ(std::filesystem::file_size(P("big.out")), plain.size());
    EXPECT_EQ(Read(P("big.out")), plain);
    // A bound the caller passes still holds, and the partial target goes.
    EXPECT_FALSE(ZlibCompress::DecompressFile(P("big.z"), P("bounded.out"), 16u << 20));
    EXPECT_FALSE(std::filesystem::exists(P("bounded.out")));
}

TEST_F(ZlibCompressFileTest, OpenErrorsRaiseAndCopyErrorsGiveFalse) {
    EXPECT_THROW(ZlibCompress::CompressFile(P("missing"), P("out")), std::runtime_error);
    EXPECT_THROW(ZlibCompress::DecompressFile(P("missing"), P("out")), std::runtime_error);
    Write(P("plain"), Text("abc"));
    EXPECT_THROW(ZlibCompress::CompressFile(P("plain"), P("no/such/dir/out")), std::runtime_error);
    // The same path for source and target is refused before the target is opened for writing; the
    // read below proves that the source was not truncated.
    EXPECT_THROW(ZlibCompress::CompressFile(P("plain"), P("plain")), std::invalid_argument);
    EXPECT_EQ(Read(P("plain")), Text("abc"));

    Bytes packed = *ZlibCompress::CompressBytes(Repetitive(10000));
    // Removes 3 of the 4 checksum bytes, so the data inflates and the failure comes only at the
    // end, when output may already have been written. The target must be gone all the same.
    packed.resize(packed.size() - 3);
    Write(P("truncated"), packed);
    EXPECT_FALSE(ZlibCompress::DecompressFile(P("truncated"), P("partial")));
    EXPECT_FALSE(std::filesystem::exists(P("partial")));
}

}  // namespace
}  // namespace services
