#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <vector>

#include "apps/devserver/HallServer.h"
#include "services/net/FTCode.h"
#include "services/net/SocketConnect.h"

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
    EXPECT_EQ(FTCode::zqrand(3) % 255, 152);
    EXPECT_EQ(FTCode::zqrand(FTCode::zqrand(3)) % 255, 180);
    // The state is taken as unsigned 32 bits.
    EXPECT_EQ(FTCode::zqrand(-1), FTCode::zqrand(static_cast<int32_t>(0xFFFFFFFFu)));
    EXPECT_LE(FTCode::zqrand(INT32_MIN), 0x7FFF);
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
