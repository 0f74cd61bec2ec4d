/*
 * Applies a new sound configuration through AudioSystem and keeps the numbered handlers that are
 * told of changes. Reset does not call the handlers itself; that is left to
 * RaiseConfigurationChanged.
 */
#include "platform/audio/AudioSettings.h"

#include <map>
#include <mutex>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {

struct State {
    std::map<int, AudioSettings::ConfigurationChanged> handlers;
    int nextId = 1;
};

// Never destroyed: sources and listeners that the engine frees at exit still reach it.
State& S() {
    static State& s = *new State;
    static std::once_flag once;
    std::call_once(once, [] { Engine::AddResetHook([] { S() = State{}; }); });
    return s;
}

}  // namespace

AudioConfiguration AudioSettings::GetConfiguration() { return AudioSystem::Configuration(); }

bool AudioSettings::Reset(const AudioConfiguration& config) {
    if (config.sampleRate < 8000 || config.sampleRate > 192000) return false;
    if (config.dspBufferSize < 16 || config.dspBufferSize > 16384) return false;
    // Sources stop before the rate changes, and the output reopens only after the new values are
    // stored.
    AudioSystem::StopAll();
    auto& c = AudioSystem::Configuration();
    c = config;
    // Whatever channel count the caller gave is overridden.
    c.channels = 2;
    AudioSystem::Reopen();
    return true;
}

int AudioSettings::AddConfigurationChanged(ConfigurationChanged handler) {
    auto& s = S();
    // Ids count up from 1 and start over after an engine reset, so an id should not be kept across
    // one.
    const int id = s.nextId++;
    s.handlers.emplace(id, std::move(handler));
    return id;
}

void AudioSettings::RemoveConfigurationChanged(int id) { S().handlers.erase(id); }

void AudioSettings::RaiseConfigurationChanged(bool deviceWasChanged) {
    auto handlers = S().handlers;  // a handler may add or remove others
    for (auto& [id, fn] : handlers) {
        // If handler 1 removes handler 2, the copy still holds 2 but this check skips it. A
        // handler added during the run is not in the copy and waits for the next change.
        if (!S().handlers.count(id) || !fn) continue;
        try {
            fn(deviceWasChanged);
        } catch (const std::exception& e) {
            // Logged and not passed on, so the remaining handlers still run.
            Debug::LogError(std::string("audio configuration handler: ") + e.what());
        }
    }
}

size_t AudioSettings::ConfigurationChangedCount() { return S().handlers.size(); }

}  // namespace engine
