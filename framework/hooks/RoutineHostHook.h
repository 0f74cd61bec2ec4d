#pragma once
// The behaviour that runs routines which must outlive the window that starts them (a click
// passed on after its layer closed). Routines stop with their behaviour, so a window cannot run
// them on itself; the services layer installs its persistent heartbeat here when that instance
// is made and takes it back when it dies. Main thread only.
namespace engine {
class MonoBehaviour;
}

namespace framework {

class RoutineHostHook {
public:
    static void Install(engine::MonoBehaviour* host);
    // Clears the slot only when it still holds this host.
    static void Uninstall(engine::MonoBehaviour* host);
    // The installed host, or null when there is none or it was destroyed.
    static engine::MonoBehaviour* Host();
    static void Reset();
};

}  // namespace framework
