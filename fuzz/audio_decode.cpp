// Sound files from packages and downloads: any bytes decode into a bounded clip or are refused
// with a reason; a clip's samples are whole frames of finite values in [-1, 1].
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = engine::AudioDecoder::Decode({data, size}, "fuzz", &error);
    if (!clip) {
        FUZZ_EXPECT(!error.empty());
        return 0;
    }
    FUZZ_EXPECT(clip->channels() >= 1 && clip->channels() <= engine::AudioClip::kMaxChannels);
    FUZZ_EXPECT(clip->frequency() >= 1 && clip->frequency() <= engine::AudioClip::kMaxFrequency);
    FUZZ_EXPECT(clip->data().size() == size_t(clip->samples()) * size_t(clip->channels()));
    for (float v : clip->data()) FUZZ_EXPECT(std::isfinite(v) && std::fabs(v) <= 1.0f);
    return 0;
}
