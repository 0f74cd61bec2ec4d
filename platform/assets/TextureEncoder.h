#pragma once
// Textures to PNG and JPEG files, through stb_image_write; rows are written top first, as image
// files store them. An empty texture encodes to no bytes.
#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

class TextureEncoder {
public:
    static std::vector<uint8_t> EncodeToPNG(const Texture2D& tex);
    // quality 1..100
    static std::vector<uint8_t> EncodeToJPG(const Texture2D& tex, int quality = 75);
};

}  // namespace engine
