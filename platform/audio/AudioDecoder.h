#pragma once
// Sound files into clips: WAV (RIFF "WAVE", through AudioClip::DecodeWav) and Ogg Vorbis
// (through stb_vorbis), told apart by their first bytes. Decoding is bounded like the WAV path:
// at most AudioClip::kMaxChannels channels, AudioClip::kMaxFrequency Hz and
// AudioClip::kMaxDataBytes of decoded samples; the Vorbis decoder works inside a fixed arena of
// kMaxVorbisArenaBytes, so a hostile header cannot make it allocate more. Anything else is
// refused with a reason.
#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace engine {

class AudioClip;

class AudioDecoder {
public:
    static constexpr size_t kMaxVorbisArenaBytes = size_t{4} << 20;

    // A WAV or Ogg Vorbis file; null with *error set for anything else.
    static std::unique_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name,
                                             std::string* error = nullptr);
    static std::unique_ptr<AudioClip> DecodeOgg(std::span<const uint8_t> ogg, std::string name,
                                                std::string* error = nullptr);
    static bool IsOgg(std::span<const uint8_t> bytes);
};

}  // namespace engine
