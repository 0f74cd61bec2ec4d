#pragma once
// The hall's output channels and the volumes that the mixer manager fades. The values are seen
// by the scripts.
#include <cstdint>

namespace framework {

enum class AudioMixerGroupType : int32_t { BGM = 1, ENV = 2, CHAT1 = 3, CHAT2 = 4, CHUPAI = 5, EFFECT = 6, OTHER = 7 };

enum class AudioMixerVolumeType : int32_t {
    MASTER_VOLUME = 1,
    CHAT_VOLUME = 2,
    BGM_VOLUME = 3,
    ENV_VOLUME = 4,
    CHUPAI_VOLUME = 5,
    EFFECT_VOLUME = 6,
    OTHER_VOLUME = 7,
};

}  // namespace framework
