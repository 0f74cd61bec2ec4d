#pragma once
// Waits of the table client's tests: on the real clock, bounded generously, so a loaded machine
// or a sanitizer build never fails them; each ends as soon as its condition holds.
#include <chrono>
#include <functional>
#include <thread>

namespace fishing::testing {

inline bool Eventually(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace fishing::testing
