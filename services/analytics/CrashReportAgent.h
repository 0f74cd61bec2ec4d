#pragma once
// The crash reporter's hook. No crash reporter is linked: both do nothing.
#include <string>

namespace services {

class CrashReportAgent {
public:
    static void Init() {}
    static void SetUserId(const std::string&) {}
};

}  // namespace services
