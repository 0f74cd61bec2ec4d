/*
 * Keeps the mix volume, the pause flag and the listener in use in one shared state, which an
 * engine reset puts back to full volume, not paused and no listener. Awake claims the listener's
 * place and OnDestroy gives it up.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"

namespace engine {

namespace {

struct State {
    float volume = 1;
    bool pause = false;
    Ref<AudioListener> main;
};

// Never destroyed: sources and listeners that the engine frees at exit still reach it.
State& S() {
    static State& s = *new State;
    static std::once_flag once;
    std::call_once(once, [] { Engine::AddResetHook([] { S() = State{}; }); });
    return s;
}

}  // namespace

float AudioListener::volume() { return S().volume; }
// NaN would pass through clamp unchanged, so non-finite values, infinity included, become silence.
void AudioListener::set_volume(float v) { S().volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
bool AudioListener::pause() { return S().pause; }
void AudioListener::set_pause(bool on) { S().pause = on; }
AudioListener* AudioListener::main() { return S().main.get(); }

void AudioListener::Awake() {
    auto& s = S();
    GUARD_OR_RETURN(Debug::LogWarning, !s.main || s.main.get() == this, "AudioListener", "there is one already; this one is not used");
    s.main = Ref<AudioListener>(this);
}

void AudioListener::OnDestroy() {
    auto& s = S();
    // A refused listener being destroyed must not unseat the one in use.
    if (s.main.get() == this) s.main.reset();
}

}  // namespace engine
