#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <numeric>
#include <vector>

#include "apps/devserver/HallServer.h"
#include "services/net/FTCode.h"
#include "services/net/SocketConnect.h"
#include "services/tests/WireVectors.h"

namespace {

using services::FTCode;

TEST(FTCodeTest, ScrambleExampleOfSeedZero) {
    // Connection seed 0, payload "abc": frame seed 3, key bytes 152 180 36.
    std::vector<uint8_t> bytes = {'a', 'b', 'c'};
    EXPECT_EQ(FTCode::ftcode(FTCode::FrameSeed(3, 0), 1, bytes, 3), 1);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF9, 0xD6, 0x47}));

    auto frame = services::SocketConnect::BuildFrame("abc", 0);
    EXPECT_EQ(frame, (std::vector<uint8_t>{'0', '0', '0', '3', 0xF9, 0xD6, 0x47}));
}

TEST(FTCodeTest, GeneratorStep) {
    EXPECT_EQ(FTCode::zqrand(3), 17747);
    EXPECT_EQ(FTCode::zqrand(3) % 255, 152);
    EXPECT_EQ(FTCode::zqrand(FTCode::zqrand(3)) % 255, 180);
    // Seeds at the ends of the 32-bit range: only bits 16 to 30 of the product reach the result.
    EXPECT_EQ(FTCode::zqrand(-1), 15929);
    EXPECT_EQ(FTCode::zqrand(INT32_MAX), 15929);
    EXPECT_EQ(FTCode::zqrand(INT32_MIN), 0);
    EXPECT_EQ(FTCode::zqrand(0), 0);
    EXPECT_EQ(FTCode::zqrand(1), 16838);
}

// Every length of the short and the long road against the plain reference, in both encoders.
TEST(FTCodeTest, KeystreamMatchesThePlainReference) {
    namespace wv = wire_vectors;
    std::vector<uint8_t> plain(600);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>('a' + i % 26);
    for (uint32_t seed : {0u, 3u, wv::kSeed, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        for (size_t n = 0; n <= plain.size(); n += (n < 80 ? 1 : 37)) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " length " << n);
            std::vector<uint8_t> part(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(n));
            const auto expected = wv::Scrambled(seed, part);
            auto client = part;
            FTCode::xorCodeing(static_cast<int32_t>(seed), client);
            ASSERT_EQ(client, expected);
            auto server = part;
            devserver::HallServer::Scramble(static_cast<int32_t>(seed), server.data(), server.size());
            ASSERT_EQ(server, expected);
        }
    }
}

// Long payloads leave the generator for a laid-out key once the walk is on its cycle: where it
// gets there (early, late, on a one-state cycle) and how the length falls against the layout's
// span must not show in the bytes.
TEST(FTCodeTest, LongPayloadsMatchThePlainReference) {
    namespace wv = wire_vectors;
    std::vector<uint8_t> plain(65535);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 131 + 7);
    std::vector<uint32_t> seeds = {0u, 3u, wv::kSeed, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (uint32_t s = 1; s < 0x80000000u / 3; s = s * 3 + 12345) seeds.push_back(s);
    const size_t lengths[] = {601, 763, 770, 1000, 4095, 4096, 4097, 4104, 8200, 12289, 65535};
    for (uint32_t seed : seeds) {
        for (size_t n : lengths) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " length " << n);
            std::vector<uint8_t> part(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(n));
            auto client = part;
            FTCode::xorCodeing(static_cast<int32_t>(seed), client);
            ASSERT_EQ(client, wv::Scrambled(seed, part));
        }
    }
}

TEST(FTCodeTest, FixedFrameVectors) {
    namespace wv = wire_vectors;
    // The pins hold the reference itself to bytes computed apart from it.
    std::vector<uint8_t> t64(64);
    for (size_t i = 0; i < t64.size(); ++i) t64[i] = static_cast<uint8_t>('a' + i % 26);
    const auto k64 = wv::Scrambled(wv::kSeed + 64, t64);
    EXPECT_EQ(wv::First(k64, 8), (std::vector<uint8_t>{0x9A, 0x6C, 0x02, 0xE8, 0x2A, 0xA9, 0x85, 0x84}));
    EXPECT_EQ(wv::Last(k64, 8), (std::vector<uint8_t>{0x12, 0x49, 0xB0, 0xA3, 0x46, 0x4A, 0xA0, 0xBA}));
    const auto request = wv::LongRequestFrame();
    ASSERT_EQ(request.size(), 304u);
    EXPECT_EQ(wv::First(request, 12), wv::kLongRequestFirst12);
    EXPECT_EQ(wv::Last(request, 8), wv::kLongRequestLast8);
    const auto notice = wv::LongNoticeFrame();
    ASSERT_EQ(notice.size(), 318u);
    EXPECT_EQ(wv::First(notice, 12), wv::kLongNoticeFirst12);
    EXPECT_EQ(wv::Last(notice, 8), wv::kLongNoticeLast8);

    // The client's request frame and the stand-in server's encoding of the same stored stream.
    EXPECT_EQ(services::SocketConnect::BuildFrame(wv::LongRequest(), static_cast<int32_t>(wv::kSeed)), request);
    auto upper = devserver::HallServer::EncodeFrame(static_cast<int32_t>(wv::kSeed), wv::StoredZlib(wv::LongNotice()));
    for (int i = 0; i < 4; ++i) upper[i] = static_cast<uint8_t>(std::toupper(upper[i]));
    EXPECT_EQ(upper, notice);
}

TEST(FTCodeTest, RoundTripAndAgreementWithTheStandInServer) {
    struct Case {
        int32_t seed;
        size_t length;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {65535, 255}, {3, 4096}, {INT32_MAX, 1000}, {INT32_MIN, 77}, {-1, 65535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " length " << c.length);
        std::vector<uint8_t> plain(c.length);
        std::iota(plain.begin(), plain.end(), uint8_t{7});
        auto bytes = plain;
        FTCode::xorCodeing(c.seed, bytes);
        auto server = plain;
        devserver::HallServer::Scramble(c.seed, server.data(), server.size());
        EXPECT_EQ(bytes, server);
        // The direction flag and the length argument change nothing.
        FTCode::ftcode(c.seed, 0, bytes, 0);
        EXPECT_EQ(bytes, plain);
    }
}

TEST(FTCodeTest, FrameSeedWraps) {
    EXPECT_EQ(FTCode::FrameSeed(3, 0), 3);
    EXPECT_EQ(FTCode::FrameSeed(10, 65535), 65545);
    EXPECT_EQ(FTCode::FrameSeed(1, INT32_MAX), INT32_MIN);
}

TEST(FTCodeTest, FrameHeaderIsLowerCaseAndBounded) {
    auto frame = services::SocketConnect::BuildFrame(std::string(0xABC, 'x'), 0);
    EXPECT_EQ(std::string(frame.begin(), frame.begin() + 4), "0abc");
    EXPECT_EQ(frame.size(), 4u + 0xABC);
    EXPECT_NO_THROW(services::SocketConnect::BuildFrame(std::string(65535, 'x'), 0));
    EXPECT_THROW(services::SocketConnect::BuildFrame(std::string(65536, 'x'), 0), std::length_error);
}

}  // namespace
