/*
 * One slot, emptied on engine reset, holds the clip loader; LoadAsync calls a copy, so replacing
 * the slot mid-load leaves the running function alive.
 */
#include "framework/hooks/AudioAssetsHook.h"

#include "framework/hooks/HookSlot.h"

namespace framework {

namespace {
AudioAssetsHook::Assets& Slot() { return HookSlot<AudioAssetsHook, AudioAssetsHook::Assets>(); }
}  // namespace

void AudioAssetsHook::Install(Assets assets) { Slot() = std::move(assets); }
bool AudioAssetsHook::Installed() { return static_cast<bool>(Slot().loadAsync); }

void AudioAssetsHook::LoadAsync(const std::string& path, Loaded onDone) {
    auto load = Slot().loadAsync;  // a completion may install another facade meanwhile
    if (!load) {
        // An empty onDone is skipped, since calling an empty std::function throws
        // std::bad_function_call.
        if (onDone) onDone(nullptr);
        return;
    }
    load(path, std::move(onDone));
}

void AudioAssetsHook::Reset() { Slot() = Assets{}; }

}  // namespace framework
