#pragma once
// The records every hall request and reply is built from. A request is an envelope
// {cmd, vid "2.7", params}; params derive from BaseSendData, which takes the account's ids and
// the client id when it is created (not when it is sent). A reply reaches typed handlers as an
// MJMsgBody: its result.action and the whole text, parsed again on every to<T>().
#include <cstdint>
#include <string>

#include "mahjong/hall/protocol/JsonRecord.h"

namespace mahjong {

// Hands one request text to the hall socket's send queue.
void SendHallText(const std::string& text);

struct BaseSendData {
#define MJ_BaseSendData(X) \
    X(int32_t, gameId, 0)  \
    X(int64_t, userId, 0)  \
    X(std::string, clientId)
    MJ_RECORD(BaseSendData, MJ_BaseSendData)
    BaseSendData();
};

template <class T>
struct SendData {
    std::string cmd;
    std::string vid = "2.7";
    T params{};

    explicit SendData(std::string command) : cmd(std::move(command)) {}
    static auto Fields() {
        return std::make_tuple(RecordField<SendData, std::string>{"cmd", &SendData::cmd},
                               RecordField<SendData, std::string>{"vid", &SendData::vid},
                               RecordField<SendData, T>{"params", &SendData::params});
    }
    std::string ToJson() const { return WriteRecordText(*this); }
    // Queued on the hall socket; the reply, if any, comes through the router.
    void Send() const { SendHallText(ToJson()); }
};

// The base of typed reply records.
struct MJMsgBasePackage {
#define MJ_MJMsgBasePackage(X) X(std::string, cmd)
    MJ_RECORD(MJMsgBasePackage, MJ_MJMsgBasePackage)
};

struct MJMsgBody {
    std::string action;
    std::string msg;

    // A new record parsed from the whole text; throws RecordError when the text is not a JSON
    // object or a value does not fit its field.
    template <class T>
    T to() const {
        T out{};
        ReadRecord(ParseObject(msg), out);
        return out;
    }

    static nlohmann::json ParseObject(const std::string& text);
};

struct MJMsgBaseSendVo {
#define MJ_MJMsgBaseSendVo(X) \
    X(std::string, action)    \
    X(int32_t, gameId, 0)
    MJ_RECORD(MJMsgBaseSendVo, MJ_MJMsgBaseSendVo)
    virtual ~MJMsgBaseSendVo() = default;
};
struct BaseSendActionVoImpl : MJMsgBaseSendVo {};

}  // namespace mahjong
