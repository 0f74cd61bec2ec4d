/*
 * Decodes two embedded Ogg Vorbis tones and checks their format, loudness and pitch; Vorbis is
 * lossy, so samples are not compared one by one. Damaged copies of the mono tone must then give
 * either an error text or a clip within known bounds. WAV bytes go through the same Decode entry
 * point to show that both formats are told apart by content. The last test reaches the decoder
 * through the general asset loader instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/assets/AssetLoaders.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/tests/AssetFixtures.h"
#include "platform/tests/OggFixtures.h"

namespace {

using namespace engine;
using engine::testing::kOggToneMono8k;
using engine::testing::kOggToneStereo22k;

// The size is passed separately because the array decays to a pointer here. The span only borrows
// the bytes, so they must outlive it.
std::span<const uint8_t> Bytes(const uint8_t* p, size_t n) { return {p, n}; }

// Samples are interleaved: frame 3 of channel 1 in a stereo clip is at index 3 * 2 + 1 = 7. An
// empty clip gives 0.
float ChannelPeak(const AudioClip& c, int channel) {
    float peak = 0;
    for (int64_t f = 0; f < c.samples(); ++f)
        peak = std::max(peak, std::fabs(c.data()[size_t(f) * size_t(c.channels()) + size_t(channel)]));
    return peak;
}

// Sign changes per second of one channel: twice the tone's frequency.
double Crossings(const AudioClip& c, int channel) {
    int n = 0;
    for (int64_t f = 1; f < c.samples(); ++f) {
        const float a = c.data()[size_t(f - 1) * size_t(c.channels()) + size_t(channel)];
        const float b = c.data()[size_t(f) * size_t(c.channels()) + size_t(channel)];
        // Zero counts as positive, so -0.1, 0, 0.1 is one change and not two.
        n += (a < 0) != (b < 0);
    }
    // Divides by the length in seconds, so the clip needs at least one frame. A 440 Hz tone of 800
    // frames at 8000 Hz lasts 0.1 s and changes sign about 88 times, giving 880.
    return n / (double(c.samples()) / c.frequency());
}

TEST(AudioDecoderTest, DecodesOggVorbisTones) {
    // The stereo channels have different peaks, 0.5 and 0.25, so that swapped channels fail even
    // with the 0.1 tolerance.
    struct Case {
        const char* name;
        std::span<const uint8_t> ogg;
        int channels;
        int frequency;
        int64_t frames;
        std::vector<float> peaks;
        double tone;
    };
    const Case cases[] = {
        {"mono", Bytes(kOggToneMono8k, sizeof kOggToneMono8k), 1, 8000, 800, {0.5f}, 440},
        {"stereo", Bytes(kOggToneStereo22k, sizeof kOggToneStereo22k), 2, 22050, 1102, {0.5f, 0.25f}, 300},
    };
    for (const auto& c : cases) {
        std::string error;
        auto clip = AudioDecoder::Decode(c.ogg, "tone", &error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), c.frequency) << c.name;
        EXPECT_EQ(clip->samples(), c.frames) << c.name;
        ASSERT_EQ(clip->data().size(), size_t(c.frames) * size_t(c.channels)) << c.name;
        for (int ch = 0; ch < c.channels; ++ch) {
            EXPECT_NEAR(ChannelPeak(*clip, ch), c.peaks[size_t(ch)], 0.1) << c.name << " channel " << ch;
            // The 10% margin absorbs the short clips: in the 0.05 s stereo tone one extra crossing
            // shifts the result by about 10 Hz, and 30 Hz is allowed.
            EXPECT_NEAR(Crossings(*clip, ch) / 2, c.tone, c.tone * 0.1) << c.name << " channel " << ch;
        }
    }
}

TEST(AudioDecoderTest, RefusesBrokenStreamsAndStillReadsWav) {
    const std::vector<uint8_t> mono(kOggToneMono8k, kOggToneMono8k + sizeof kOggToneMono8k);
    std::vector<uint8_t> header = mono;
    header.resize(60);
    std::vector<uint8_t> scrambled = mono;
    // Starting at byte 28 leaves the leading "OggS" intact, so the data still looks like Ogg and
    // the damage is met further in.
    for (size_t i = 28; i < scrambled.size(); i += 3) scrambled[i] ^= 0x5a;
    std::vector<uint8_t> magicOnly = {'O', 'g', 'g', 'S'};
    // The comment header claims more comments, or a longer vendor text, than it holds.
    const std::string commentMark = "\x03vorbis";
    // Finds the comment packet by its type byte and name, 7 bytes in all. A 4-byte vendor length
    // follows at +7, the vendor text at +11, and the comment count right after that text. The
    // offsets below depend on this layout.
    const auto comment = size_t(std::search(mono.begin(), mono.end(), commentMark.begin(), commentMark.end()) - mono.begin());
    ASSERT_LT(comment, mono.size());
    // Returns a copy of the good stream with one 32-bit little-endian field replaced, so the cases
    // do not affect each other.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> out = mono;
        for (int i = 0; i < 4; ++i) out[offset + size_t(i)] = uint8_t(value >> (8 * i));
        return out;
    };
    // Reads the low two bytes of the length, which is enough while the vendor text is shorter than
    // 65536 bytes.
    const uint32_t vendorLength = uint32_t(mono[comment + 7]) | uint32_t(mono[comment + 8]) << 8;
    const std::vector<uint8_t> manyComments = patched(comment + 11 + vendorLength, 0x20000001);
    const std::vector<uint8_t> longVendor = patched(comment + 7, 0xFFFFFFFF);
    std::vector<uint8_t> cutComment(mono);
    // Keeps the 7-byte mark, the length field and one byte more.
    cutComment.resize(comment + 12);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut inside the first page", header},
        {"damaged pages", scrambled},
        {"only the magic", magicOnly},
        {"more comments than the header holds", manyComments},
        {"a vendor text longer than the header", longVendor},
        {"cut inside the comment header", cutComment},
        {"nothing", {}},
        {"neither format", {'R', 'I', 'F', 'X', 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto clip = AudioDecoder::Decode(c.bytes, "bad", &error);
        if (clip) {
            // A damaged stream may still give the pages before the damage, never more.
            EXPECT_LE(clip->samples(), 800) << c.name;
            for (float v : clip->data()) EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f) << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    std::string error;
    // The cast gives the list a single element type, as cutComment is not const and the other two
    // are; without it the list would not compile.
    for (const std::vector<uint8_t>* bad : {&manyComments, &longVendor, static_cast<const std::vector<uint8_t>*>(&cutComment)}) {
        EXPECT_FALSE(AudioDecoder::DecodeOgg(*bad, "x", &error));
        // Checking the wording makes sure the stream was refused for its comment header and not
        // for some other reason.
        EXPECT_NE(error.find("comment header"), std::string::npos) << error;
    }
    EXPECT_FALSE(AudioDecoder::DecodeOgg(magicOnly, "x", &error));
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << error;

    // Four bytes in the default 16-bit mono format make two frames.
    auto wav = AudioDecoder::Decode(engine::testing::MakeWav(engine::testing::WavSpec().Data({0, 0, 0, 0x40})), "w", &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->samples(), 2);
}

TEST(AudioDecoderTest, OggFilesPackAndLoadAsClips) {
    EXPECT_EQ(AssetTypeForPath("Assets/Audio/Common/click.ogg"), AssetType::AudioClip);
    std::string error;
    auto asset = DecodeAsset(AssetType::AudioClip, Bytes(kOggToneMono8k, sizeof kOggToneMono8k), "click", {}, &error);
    // The cast gives null both when decoding failed and when the asset is of another type, so one
    // assertion covers both. The clip pointer is valid only while asset lives.
    auto* clip = dynamic_cast<AudioClip*>(asset.get());
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), 800);
}

}  // namespace
