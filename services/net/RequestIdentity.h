#pragma once
// What every request envelope carries of the player (JsonRequestData): the account installs the
// source when it is made, so the net layer needs no account. Before that the start values stand.
#include <cstdint>
#include <functional>

namespace services {

struct RequestIdentity {
    int64_t userId = 0;
    int32_t gameId = 9999;
};

class RequestIdentitySource {
public:
    static void Install(std::function<RequestIdentity()> source);
    static RequestIdentity Current();
};

}  // namespace services
