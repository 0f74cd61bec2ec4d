#include "services/account/AccountLuaBindings.h"

#include "platform/lua/LuaBind.h"
#include "services/account/AccountData.h"

namespace services {

using engine::LuaClass;

void PublishAccountLuaBindings(engine::LuaState& lua) {
    LuaClass<AccountData>(lua, "AccountData")
        .Static("Instance", [] { return AccountData::Instance(); })
        .Static("getToken", [] { return AccountData::Token(); })
        .Static("getJwtToken", [] { return AccountData::JwtToken(); })
        .Field("_ip", &AccountData::_ip)
        .Field("_port", &AccountData::_port)
        .Field("_userId", &AccountData::_userId)
        .Field("gameId", &AccountData::gameId)
        .Field("m_city", &AccountData::m_city)
        .Method("getIP", &AccountData::getIP)
        .Method("getPort", &AccountData::getPort)
        .Method("getUserId", &AccountData::getUserId)
        .Method("getAuthorCode", &AccountData::getAuthorCode)
        .Method("getCity", &AccountData::getCity);
}

}  // namespace services
