#pragma once
// PNG and JPEG files from and to RGBA8 textures, through stb. Decoding (Texture2D::LoadImage)
// reads both formats; encoding writes the rows top first, as image files store them.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture2D;
class RenderTexture;

class ImageCodec {
public:
    static std::vector<uint8_t> EncodeToPNG(const Texture2D& tex);
    // quality 1..100
    static std::vector<uint8_t> EncodeToJPG(const Texture2D& tex, int quality = 75);
    // An 8-bit copy of the target (float formats clamped to 0..1).
    static std::vector<uint8_t> EncodeToPNG(const RenderTexture& rt);
    // Writes bytes to a file; false with *error set when it cannot.
    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
};

}  // namespace engine
