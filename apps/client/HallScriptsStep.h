#pragma once
// The sample hall package's scripts on the runner's roads: the package opened (packed from the
// sample folder, in editor simulation), the Lua host started on it in package mode once the
// login has filled the account, the Lua callbacks listening, and the check that "user_info"
// reached the scripts.
#include <memory>
#include <string>

namespace engine {
class InitializationOperation;
}

namespace client {

class HallScriptsStep {
public:
    HallScriptsStep() = default;
    // Stops the scripts when they still run (the road ended early).
    ~HallScriptsStep();
    HallScriptsStep(const HallScriptsStep&) = delete;
    HallScriptsStep& operator=(const HallScriptsStep&) = delete;

    // The sample hall package installed beside the program
    // (<prefix>/share/gamehall/content/packages/MjPackage).
    static std::string DefaultPackageDir();
    // Packs the package folder and starts opening it. False, with a line on stderr, on failure.
    bool Open(const std::string& packageDir);
    // The package has opened (a frame or two after Open); false, with a line on stderr, when it
    // cannot.
    bool Ready();
    bool Failed() const { return failed_; }
    // Starts the Lua host on the hall package, then the Lua callbacks (which send "bind_user"
    // on the socket's announcement). False, with a line on stderr, when the scripts do not start.
    bool Start();
    bool started() const { return started_; }
    // The scripts have seen the hall connection become usable.
    bool UserInfoReachedScripts() const;
    void Stop();

private:
    std::shared_ptr<engine::InitializationOperation> init_;
    bool started_ = false;
    bool failed_ = false;
};

}  // namespace client
