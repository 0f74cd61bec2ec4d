#pragma once
// The account's role list (several game accounts under one login), filled from the account
// service's role-list reply. The reply's reading belongs to the launcher, which installs it; the
// list is then kept in role order (ascending user id). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fishing {

class RoleData {
public:
    struct RoleInfo {
        int64_t userId = 0;
        std::string name;
        std::string purl;
        std::string token;
        int64_t regist_time = 0;
    };

    // The logged-in player id.
    static inline int64_t userId = 0;
    static RoleData& inst();

    std::vector<RoleInfo> roles;
    // createTime: UTC seconds of the request.
    using Parser = std::function<std::vector<RoleInfo>(const std::string& replyText, int64_t createTime)>;
    static void InstallParser(Parser parser);

    // Reads the reply with the installed parser (none: the list is emptied) and sorts it.
    void Parse(const std::string& replyText, int64_t createTime);
    static void SortRoles(std::vector<RoleInfo>& roles);
};

}  // namespace fishing
