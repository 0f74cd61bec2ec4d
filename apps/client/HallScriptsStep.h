#pragma once
// The sample hall scripts on the runner's roads: the Lua host started on them once the login
// has filled the account, the Lua callbacks listening, and the check that "user_info" reached
// the scripts.
#include <string>

namespace client {

class HallScriptsStep {
public:
    // The sample hall package's scripts installed beside the program
    // (<prefix>/share/gamehall/content/packages/MjPackage/Assets/Lua).
    static std::string DefaultScriptsDir();
    // Starts the Lua host in package mode on the scripts folder as the hall package, then the
    // Lua callbacks (which send "bind_user" on the socket's announcement). False, with a line
    // on stderr, when the scripts do not start.
    bool Start(const std::string& scriptsDir);
    bool started() const { return started_; }
    // The scripts have seen the hall connection become usable.
    bool UserInfoReachedScripts() const;
    void Stop();

private:
    bool started_ = false;
};

}  // namespace client
