/*
 * Decodes small in-memory PNG and WAV assets and compares the pixels and samples with exact
 * expected values, then checks that malformed input is refused with an error text. The fixtures
 * build valid bytes, and the refusal tests change or cut them so that a case departs from a good
 * file in a known way. Table-driven tests put the case name in each failure message, since one
 * loop body serves all rows. The last two tests cover clip offsets and the choice of asset type
 * from a path.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/assets/AssetLoaders.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/Texture2D.h"
#include "platform/tests/AssetFixtures.h"

namespace {

using namespace engine;
using engine::testing::MakeWav;
using engine::testing::PutLe;
using engine::testing::TinyPng;
using engine::testing::WavSpec;

TEST(Texture2DTest, DecodesPngBottomRowFirst) {
    std::string error;
    auto t = Texture2D::Decode(TinyPng(), "tiny", &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->name(), "tiny");
    EXPECT_EQ(t->GetPixel(0, 1), (Color32{255, 0, 0, 255}));  // top left
    EXPECT_EQ(t->GetPixel(1, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{0, 0, 255, 255}));  // bottom left
    EXPECT_EQ(t->GetPixel(1, 0), (Color32{255, 255, 255, 128}));
    EXPECT_EQ(t->rawData().size(), 16u);
    EXPECT_EQ(t->rawData()[0], 0);  // first byte: bottom-left blue's red channel
    // Each coordinate is clamped on its own: x 9 becomes 1 and y -3 becomes 0, which is the white
    // pixel.
    EXPECT_EQ(t->GetPixel(9, -3), t->GetPixel(1, 0)) << "clamped";
}

TEST(Texture2DTest, RefusesWhatIsNotABoundedPng) {
    // Width and height are big-endian fields at bytes 16 and 20, after the 8-byte signature and
    // the chunk's 4-byte length and 4-byte type. For 16384 (0x4000) the loop writes 00 00 40 00.
    auto withSize = [](uint32_t w, uint32_t h) {
        auto png = TinyPng();
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = uint8_t(w >> (24 - 8 * i));
            png[20 + i] = uint8_t(h >> (24 - 8 * i));
        }
        return png;
    };
    // The cut at 40 bytes keeps the whole size header and ends inside the next chunk's type. Its
    // two begin() calls may be paired because TinyPng() returns a reference to one static vector.
    // "Too wide" breaks the side limit with a single row, while 16384 x 16384 is 268,435,456
    // pixels, or 1 GiB at four bytes each.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", engine::testing::Bytes("hello, this is not an image")},
        {"cut after the header", std::vector<uint8_t>(TinyPng().begin(), TinyPng().begin() + 40)},
        {"too wide", withSize(Texture2D::kMaxSide + 1, 1)},
        {"too many pixels", withSize(16384, 16384)},
        {"huge", withSize(0x7fffffff, 0x7fffffff)},
    };
    for (auto& c : cases) {
        std::string error;
        // A fresh 1x1 texture per case makes a width still equal to 1 show that the failed load
        // did not resize it.
        Texture2D t(1, 1);
        EXPECT_FALSE(t.LoadImage(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(t.width(), 1) << c.what << ": unchanged on failure";
    }
}

// Writes each value as a two's complement 16-bit sample, low byte first: -32768 becomes 0x8000 and
// is stored as 00 80.
std::vector<uint8_t> Le16(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int s : v) PutLe(out, uint16_t(int16_t(s)), 2);
    return out;
}

std::vector<uint8_t> LeFloat(std::initializer_list<float> v) {
    std::vector<uint8_t> out;
    for (float f : v) {
        uint32_t bits;
        // Copies the bit pattern, because converting the value would turn 0.25 into 0. As bits it
        // is 0x3E800000, stored as 00 00 80 3E.
        std::memcpy(&bits, &f, 4);
        PutLe(out, bits, 4);
    }
    return out;
}

TEST(AudioClipTest, DecodesEachSampleEncoding) {
    // Expected values are interleaved, so their count is frames times channels. 8-bit samples are
    // unsigned around 128, so 255 gives 127/128; the signed widths divide by their negative full
    // scale, so 24-bit 0x400000 gives 0.5. Float input is clamped, 3.0 to 1.0. Five bytes of
    // 16-bit stereo hold one 4-byte frame, and the odd byte is dropped. A declared size beyond the
    // file yields the samples really present.
    struct Case {
        const char* what;
        WavSpec spec;
        int channels;
        int64_t frames;
        std::vector<float> values;
    } cases[] = {
        {"8-bit mono", WavSpec().Bits(8).Data({0, 128, 255}), 1, 3, {-1.0f, 0.0f, 127.0f / 128}},
        {"16-bit stereo", WavSpec().Channels(2).Rate(44100).Data(Le16({-32768, 16384, 0, 32767})), 2, 2,
         {-1.0f, 0.5f, 0.0f, 32767.0f / 32768}},
        {"24-bit", WavSpec().Bits(24).Data({0x00, 0x00, 0x80, 0x00, 0x00, 0x40}), 1, 2, {-1.0f, 0.5f}},
        {"float", WavSpec().Format(3).Bits(32).Data(LeFloat({0.25f, -0.75f, 3.0f})), 1, 3, {0.25f, -0.75f, 1.0f}},
        {"extensible 16-bit", WavSpec().Format(0xFFFE, 1).Data(Le16({16384})), 1, 1, {0.5f}},
        {"extensible float", WavSpec().Format(0xFFFE, 3).Bits(32).Data(LeFloat({-0.5f})), 1, 1, {-0.5f}},
        {"last frame cut short", WavSpec().Channels(2).Data({1, 0, 2, 0, 3}), 2, 1,
         {1.0f / 32768, 2.0f / 32768}},
        {"data chunk longer than the file", WavSpec().Data(Le16({16384})).DeclaredDataSize(1 << 30), 1, 1,
         {0.5f}},
    };
    for (auto& c : cases) {
        std::string error;
        auto clip = AudioClip::DecodeWav(MakeWav(c.spec), "clip", &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->frequency(), int(c.spec.rate)) << c.what;
        EXPECT_EQ(clip->samples(), c.frames) << c.what;
        // Must stop the test on a mismatch, since the next loop indexes the clip by the expected
        // count.
        ASSERT_EQ(clip->data().size(), c.values.size()) << c.what;
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_FLOAT_EQ(clip->data()[i], c.values[i]) << c.what << " #" << i;
    }
}

TEST(AudioClipTest, RefusesMalformedOrUnsupportedWav) {
    // Builds a 12-byte file whose size field, 4, covers just the form tag, so no chunk follows.
    // The form must have at least four characters.
    auto riff = [](const char* form) {
        std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 4, 0, 0, 0};
        b.insert(b.end(), form, form + 4);
        return b;
    };
    // The MakeWav rows start from a valid 16-bit mono spec at 8000 Hz and alter the property they
    // name. Zero channels matters in particular: a frame would then take zero bytes and frames
    // could not be counted.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", engine::testing::Bytes("RIFX....WAVE")},
        {"not WAVE", riff("AVI ")},
        {"no chunks", riff("WAVE")},
        {"no format", MakeWav(WavSpec().Data({0, 0}).NoFormat())},
        {"no data", MakeWav(WavSpec().NoData())},
        {"no channels", MakeWav(WavSpec().Channels(0).Data({0, 0}))},
        {"too many channels", MakeWav(WavSpec().Channels(AudioClip::kMaxChannels + 1).Data({0, 0}))},
        {"rate 0", MakeWav(WavSpec().Rate(0).Data({0, 0}))},
        {"rate too high", MakeWav(WavSpec().Rate(AudioClip::kMaxFrequency + 1).Data({0, 0}))},
        {"12-bit", MakeWav(WavSpec().Bits(12).Data({0, 0}))},
        {"ADPCM", MakeWav(WavSpec().Format(2).Bits(4).Data({0, 0}))},
        {"16-bit float", MakeWav(WavSpec().Format(3).Bits(16).Data({0, 0}))},
        {"extensible of another kind", MakeWav(WavSpec().Format(0xFFFE, 2).Data({0, 0}))},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::DecodeWav(c.bytes, "x", &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(AudioClipTest, GetAndSetDataStayInsideTheClip) {
    AudioClip clip("c", 2, 8000, 3);
    std::vector<float> in = {1, 2, 3, 4, 5, 6, 7, 8};
    // The offset counts frames, not values. Frame 1 starts at index 2, so 1 to 4 are stored and 5
    // to 8 are left out, yet the call still succeeds.
    EXPECT_TRUE(clip.SetData(in, 1));  // two frames fit after frame 1
    // The -1 fill shows which elements GetData leaves alone: the clip has 3 x 2 = 6 values, so the
    // last two stay -1.
    std::vector<float> out(8, -1);
    EXPECT_TRUE(clip.GetData(out, 0));
    EXPECT_EQ(out, (std::vector<float>{0, 0, 1, 2, 3, 4, -1, -1}));
    // Offset 4 lies beyond the three frames, so this is a failure and not a short copy.
    EXPECT_FALSE(clip.GetData(out, 4));
    EXPECT_FALSE(clip.SetData(in, -1));
    EXPECT_THROW(AudioClip("c", 0, 8000, 1), std::invalid_argument);
}

TEST(AssetTypeTest, TypeFollowsTheExtension) {
    // Matching ignores case and looks at the file name alone, so "dir.png/file" has no extension.
    // Names without a known extension fall back to Text.
    struct Case {
        const char* path;
        AssetType type;
    } cases[] = {
        {"Assets/UI/a.png", AssetType::Texture},  {"A.PNG", AssetType::Texture},
        {"s/click.wav", AssetType::AudioClip},    {"Panel.prefab", AssetType::Prefab},
        {"m/Glow.mat", AssetType::Material},      {"ui/Common.spriteatlas", AssetType::SpriteAtlas},
        {"x.sprite", AssetType::Sprite},          {"Hall.scene", AssetType::Scene},
        {"data/GameData.json", AssetType::Text},  {"LuaInit.lua.bytes", AssetType::Text},
        {"noext", AssetType::Text},               {"dir.png/file", AssetType::Text},
        {"Fnt/Gold.fontsettings", AssetType::Font}, {"Fnt/Gold.FontSettings", AssetType::Font},
    };
    for (auto& c : cases) EXPECT_EQ(AssetTypeForPath(c.path), c.type) << c.path;
}

}  // namespace
