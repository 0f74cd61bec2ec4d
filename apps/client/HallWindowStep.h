#pragma once
// The hall's first windows on the runner's login road: once the hall scripts run and the user
// is bound, the scene's "UIRoot" with its UI camera is set up, the window manager starts on it
// and opens the sample hall window (a script-driven window) and the sample notice dialog by name
// through the hall package, as the hall does after login. The road prints each state change and
// then the window stack.
#include <string>
#include <vector>

namespace client {

class HallWindowStep {
public:
    HallWindowStep() = default;
    // Releases the windows when they are still open (the road ended early).
    ~HallWindowStep();
    HallWindowStep(const HallWindowStep&) = delete;
    HallWindowStep& operator=(const HallWindowStep&) = delete;

    // The windows the step opens, in order.
    static const std::vector<std::string>& WindowNames();
    // Sets up the scene and the manager and asks for the windows.
    void Open();
    // Every window asked for has arrived.
    bool Arrived() const { return arrived_ == WindowNames().size(); }
    // One line per window type that holds windows: its stack, bottom first, with each window's
    // sorting order; the backdrop when one shows.
    std::vector<std::string> StackLines() const;
    // Releases every window, as the hall does before it leaves; before the scripts stop.
    void Close();

private:
    size_t arrived_ = 0;
    bool opened_ = false;
};

}  // namespace client
