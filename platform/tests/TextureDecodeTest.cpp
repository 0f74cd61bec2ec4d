// Pictures from outside: PNG and JPEG decode, and the files the decoder must never be handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Texture2D.h"
#include "platform/render/ImageCodec.h"

namespace engine {
namespace {

std::vector<uint8_t> Picture(bool jpeg) {
    Texture2D t(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) t.SetPixel(x, y, {uint8_t(x * 50), uint8_t(y * 80), 90, 255});
    return jpeg ? ImageCodec::EncodeToJPG(t, 100) : ImageCodec::EncodeToPNG(t);
}

// The PNG with an extra chunk of the given type and length header (no body) before IEND.
std::vector<uint8_t> WithChunkBeforeEnd(std::vector<uint8_t> png, const char* type, uint32_t length) {
    const size_t iend = png.size() - 12;
    std::vector<uint8_t> chunk = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    chunk.insert(chunk.end(), type, type + 4);
    if (length == 0) chunk.insert(chunk.end(), {0, 0, 0, 0});
    png.insert(png.begin() + long(iend), chunk.begin(), chunk.end());
    return png;
}

TEST(TextureDecodeTest, PicturesDecodeOrAreRefusedBeforeTheDecoderSeesThem) {
    auto png = Picture(false);
    // An empty data chunk ahead of the real one.
    auto emptyFirst = png;
    const size_t afterHeader = 8 + 25;
    const std::vector<uint8_t> empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0};
    emptyFirst.insert(emptyFirst.begin() + long(afterHeader), empty.begin(), empty.end());
    auto jpg = Picture(true);
    // A Huffman table that claims 16 x 255 codes, right after the start of image.
    std::vector<uint8_t> badTable = {0xFF, 0xD8, 0xFF, 0xC4, 0x10, 0x00, 0x00};
    for (int i = 0; i < 16; ++i) badTable.push_back(0xFF);
    badTable.resize(badTable.size() + 300, 0);
    // The same behind fill bytes, which the decoder skips before its start marker.
    std::vector<uint8_t> filled = {0xFF, 0xFF};
    filled.insert(filled.end(), badTable.begin(), badTable.end());

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"a PNG", png, true},
        {"a JPEG", jpg, true},
        {"an empty data chunk first", emptyFirst, true},
        {"a chunk claiming 2 GB", WithChunkBeforeEnd(png, "tEXt", 0x7FFFFFF0u), false},
        {"a Huffman table of too many codes", badTable, false},
        {"the same behind fill bytes", filled, false},
        {"a PNG cut in half", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), false},
    };
    for (const auto& c : cases) {
        std::string why;
        auto t = Texture2D::Decode(c.bytes, "x", &why);
        EXPECT_EQ(t != nullptr, c.ok) << c.what << ": " << why;
        if (t) {
            EXPECT_EQ(t->width(), 5) << c.what;
            EXPECT_EQ(t->height(), 3) << c.what;
            EXPECT_NEAR(t->GetPixel(4, 2).r, 200, 8) << c.what << ": rows keep their order through the encoder";
        }
    }
}

}  // namespace
}  // namespace engine
