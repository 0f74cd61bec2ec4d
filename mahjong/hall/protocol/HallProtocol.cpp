#include "mahjong/hall/protocol/HallProtocol.h"

#include "platform/codec/JsonLimits.h"
#include "services/account/AccountData.h"
#include "services/config/Configs.h"
#include "services/net/SocketConnect.h"

namespace mahjong {

void SendHallText(const std::string& text) { services::SocketConnect::Instance()->Send(text); }

BaseSendData::BaseSendData() {
    auto account = services::AccountData::Instance();
    gameId = account->gameId;
    userId = account->UserId();
    clientId = services::Configs::clientId();
}

nlohmann::json MJMsgBody::ParseObject(const std::string& text) {
    std::string error;
    nlohmann::json j = engine::ParseJson(text, &error);
    if (j.is_discarded()) throw RecordError("message is " + error);
    if (!j.is_object()) throw RecordError("message is not a JSON object");
    return j;
}

}  // namespace mahjong
