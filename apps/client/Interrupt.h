#pragma once
// SIGINT and SIGTERM for the runner. The first one asks the running road to stop: every frame
// loop checks Requested() and the road then cleans up as on any other way out (sockets closed,
// downloads stopped with their partial files kept, the settings store closed, threads joined),
// and the runner exits 130 or 143. A second signal ends the process at once with that code.
namespace client {

class Interrupt {
public:
    // Installs the handlers, also when the parent left the signals ignored (a background job):
    // a runner that cannot be stopped by its signals would run on and report success.
    static void Install();
    // The first signal received, 0 while none came.
    static int Signal();
    static bool Requested() { return Signal() != 0; }
    // 128 + the signal: 130 for SIGINT, 143 for SIGTERM.
    static int ExitCode();
    // "SIGINT", "SIGTERM".
    static const char* Name();
};

}  // namespace client
