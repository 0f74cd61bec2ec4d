// Decoding of outside image bytes (PNG and JPEG from bundles and downloads): never over the size
// bound, and what decodes encodes to a PNG that decodes to the same pixels.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/assets/Texture2D.h"
#include "platform/render/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto tex = engine::Texture2D::Decode({data, size}, "fuzz", &error);
    if (!tex) {
        FUZZ_EXPECT(!error.empty());
        return 0;
    }
    FUZZ_EXPECT(tex->width() > 0 && tex->height() > 0);
    FUZZ_EXPECT(int64_t(tex->width()) * tex->height() <= engine::Texture2D::kMaxPixels);
    FUZZ_EXPECT(tex->rawData().size() == size_t(tex->width()) * size_t(tex->height()) * 4);
    if (int64_t(tex->width()) * tex->height() <= 256 * 256) {
        const auto png = engine::ImageCodec::EncodeToPNG(*tex);
        auto back = engine::Texture2D::Decode(png, "back");
        FUZZ_EXPECT(back && back->rawData() == tex->rawData());
    }
    return 0;
}
