/*
 * Keeps the first SIGINT or SIGTERM in one atomic that the frame loops poll, while a second signal
 * ends the process from inside the handler.
 */
#include "apps/client/Interrupt.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace client {

namespace {

std::atomic<int> g_signal{0};

void OnSignal(int sig) {
    int expected = 0;
    // Succeeds only while the value is 0, so SIGINT followed by SIGTERM keeps SIGINT and exits
    // with 130.
    if (g_signal.compare_exchange_strong(expected, sig)) {
        static const char kMsg[] = "\nclient: stopping at the next frame (a second signal stops at once)\n";
        // write and _exit may be called in a signal handler; stdio may not.
        [[maybe_unused]] auto n = ::write(STDERR_FILENO, kMsg, sizeof kMsg - 1);
        return;
    }
    ::_exit(128 + g_signal.load());
}

}  // namespace

void Interrupt::Install() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int Interrupt::Signal() { return g_signal.load(); }

int Interrupt::ExitCode() { return 128 + Signal(); }

const char* Interrupt::Name() {
    switch (Signal()) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "no signal";
    }
}

}  // namespace client
