#pragma once
// The table-server connection query of the fishing server: signed, on Global::srvUrl, 5 s.
#include <functional>
#include <string>

namespace fishing {

class SDK {
public:
    // cb: (0 success, -1 network failure, -2 HTTP error; the reply or error text).
    static void GetConn(std::function<void(int, const std::string&)> cb);
    // The reload flag that a connection request clears (the reload lives in a higher layer).
    static void InstallClearReloading(std::function<void()> clear);
};

}  // namespace fishing
