#pragma once
// What a state and its references share: the state pointer while it is open, its thread, and
// the releases queued from other threads.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct lua_State;

namespace engine {

struct LuaLife {
    std::atomic<lua_State*> L{nullptr};
    std::thread::id thread = std::this_thread::get_id();
    std::atomic<bool> hasPending{false};
    std::mutex pendingLock;
    std::vector<int> pendingUnrefs;  // guarded by pendingLock

    // On the state's thread: releases what other threads queued.
    void DrainPending();
};

}  // namespace engine
