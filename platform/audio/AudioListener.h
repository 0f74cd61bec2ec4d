#pragma once
// The one ear of the scene: every source is heard through it at full level whatever the
// positions (the hall's sound is not placed in space). Its static volume scales the whole mix and
// pause silences it without moving the sources on. A second listener is refused with a warning.
#include "platform/core/MonoBehaviour.h"

namespace engine {

class AudioListener final : public MonoBehaviour {
    ENGINE_COMPONENT(AudioListener, "AudioListener")
public:
    // The whole mix's gain, clamped to [0, 1].
    static float volume();
    static void set_volume(float v);
    // While paused, sources hold their positions and the output gets silence.
    static bool pause();
    static void set_pause(bool on);
    // The listener in use, or null.
    static AudioListener* main();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine
