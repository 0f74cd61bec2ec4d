#pragma once
// The logged-in account: the hall server to connect to and the identity the requests carry.
// The login fills it from the login service's reply; until then it holds the start values. The
// login and JWT tokens live in the protected store and are read from it at every call, so a
// token stored by another component shows at once. Read on the main thread.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "framework/core/Singleton.h"

namespace services {

class AccountData : public framework::Singleton<AccountData> {
public:
    // The stored key of the player's city; the key name itself is the "unknown" value.
    static constexpr const char* CityKey = "MJSUPERCITY";
    static constexpr const char* CityPath = "/api/iploc5/search/city";
    static constexpr int CityTimeout = 30;

    // Makes this account the identity of every request envelope (RequestIdentitySource).
    AccountData();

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
    static std::string Token();
    static std::string getToken() { return Token(); }
    static std::string JwtToken();
    static std::string getJwtToken() { return JwtToken(); }

    // A login service reply: result.tcpsrv.{ip, port} become result.server and result.port, then
    // InitBaseInfo of result. False (logged, nothing changed) when the reply cannot be read.
    bool ParseData(const std::string& text);
    // A native login's result text, which carries server and port itself.
    bool ParseSdkData(const std::string& text);
    // server, port, userId (number or numeric text), token, authorCode and the optional jwttoken.
    // The tokens are stored. False (logged, nothing changed) when a field is missing or of the
    // wrong kind.
    bool InitBaseInfo(const nlohmann::json& data);

    // The city from the store, or, when none is known, from the IP-location service (setting
    // "urls.ipLocation"), answered by onCityCallback.
    void getCity();
    // Element 1 of the reply's "loc" array becomes the city and is stored; anything else (a
    // failure, bad JSON, a short array) leaves the city unknown for the next getCity.
    void onCityCallback(bool success, const std::string& text);
};

}  // namespace services
