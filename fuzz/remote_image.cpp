// A downloaded picture (PNG or JPEG) decoded into a texture or refused with a reason, and the
// disk cache name of the URL text it came from.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/assets/Texture2D.h"
#include "services/web/RequestUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string why;
    auto t = engine::Texture2D::Decode(std::span<const uint8_t>(data, size), "fuzz", &why);
    FUZZ_EXPECT(t != nullptr || !why.empty());
    if (t) FUZZ_EXPECT(t->rawData().size() == size_t(t->width()) * size_t(t->height()) * 4);
    const std::string name = services::RequestUtils::HashName(std::string(fuzz::Text(data, size)));
    FUZZ_EXPECT(!name.empty() && name.size() <= 11);
    return 0;
}
