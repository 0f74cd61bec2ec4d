#pragma once
// The logged-in account: the hall server to connect to and the identity the requests carry.
// The login fills it; until then it holds the start values. Read on the main thread.
#include <cstdint>
#include <string>

#include "framework/core/Singleton.h"

namespace services {

class AccountData : public framework::Singleton<AccountData> {
public:
    std::string _ip;          // the hall server's host name or address
    int32_t _port = 0;
    int64_t _userId = 0;
    int32_t gameId = 9999;
    std::string _authorCode;  // presented by "bind_user"; never logged
    std::string _token;       // the last login token; never logged
    std::string m_city;

    const std::string& IP() const { return _ip; }
    int32_t Port() const { return _port; }
    int64_t UserId() const { return _userId; }
    const std::string& AuthorCode() const { return _authorCode; }
    const std::string& getIP() const { return _ip; }
    int32_t getPort() const { return _port; }
    int64_t getUserId() const { return _userId; }
    const std::string& getAuthorCode() const { return _authorCode; }
};

}  // namespace services
