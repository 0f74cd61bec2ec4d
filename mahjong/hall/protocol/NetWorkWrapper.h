#pragma once
// The hall's message router. Every text the hall socket raises as "RawMsg" goes first to the
// scripts (ReceiveDate), then to the typed handlers and then the tree handlers registered under
// its key: cmd, or cmd + "_" + result.action. One guard per message: a handler that throws is
// logged once and the later handlers of that message are skipped. A text that is not a JSON
// object, has no "cmd" or whose "result" is not an object is logged and dropped; nothing the
// router meets escapes into the socket's step. "Connecting" shows the reconnect tip for 2 s and
// "SocketClose" tells the scripts.
//
// A handler is identified by its owner and method: registering it again moves it to the end of
// its list, never doubles it. A dispatch runs the list as it stood when the message arrived.
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/core/MonoSingleton.h"
#include "mahjong/hall/protocol/HallProtocol.h"
#include "platform/core/Value.h"

namespace mahjong {

// A handler with identity: (owner, method) for members, the function for free functions.
template <class Arg>
class MsgHandler {
public:
    using Fn = std::function<void(const Arg&)>;

    template <class T>
    static MsgHandler Bind(T* owner, void (T::*method)(const Arg&)) {
        MsgHandler h;
        h.owner_ = owner;
        h.type_ = std::type_index(typeid(T));
        static_assert(sizeof(method) <= sizeof(h.method_));
        std::memcpy(h.method_, &method, sizeof(method));
        h.fn_ = [owner, method](const Arg& a) { (owner->*method)(a); };
        return h;
    }
    static MsgHandler Free(void (*fn)(const Arg&)) {
        MsgHandler h;
        h.free_ = fn;
        h.fn_ = fn;
        return h;
    }
    // A callable with an identity the caller names (tests, scripts).
    static MsgHandler WithIdentity(const void* owner, const void* tag, Fn fn) {
        MsgHandler h;
        h.owner_ = owner;
        h.tag_ = tag;
        h.fn_ = std::move(fn);
        return h;
    }

    void operator()(const Arg& a) const { fn_(a); }
    friend bool operator==(const MsgHandler& a, const MsgHandler& b) {
        return a.owner_ == b.owner_ && a.type_ == b.type_ && a.free_ == b.free_ && a.tag_ == b.tag_ &&
               std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
    }

private:
    const void* owner_ = nullptr;
    std::type_index type_ = std::type_index(typeid(void));
    unsigned char method_[2 * sizeof(void*)] = {};
    void (*free_)(const Arg&) = nullptr;
    const void* tag_ = nullptr;
    Fn fn_;
};

using MsgBodyHandler = MsgHandler<MJMsgBody>;
using MsgTreeHandler = MsgHandler<nlohmann::json>;

class NetWorkWrapper : public framework::MonoSingleton<NetWorkWrapper> {
    ENGINE_COMPONENT(NetWorkWrapper, "NetWorkWrapper")
public:
    static constexpr const char* kReconnectTip = "当前网络延迟,正在重连...";
    static constexpr double kReconnectTipSeconds = 2;

    void Awake() override;
    void OnDestroy() override;

    void RegisterMsg(const std::string& cmdAction, const MsgBodyHandler& handler);
    void RegisterMsg(const std::string& cmdAction, const MsgTreeHandler& handler);
    void UnregisterMsg(const std::string& cmdAction, const MsgBodyHandler& handler);
    void UnregisterMsg(const std::string& cmdAction, const MsgTreeHandler& handler);
    template <class T>
    void RegisterMsg(const std::string& key, T* owner, void (T::*method)(const MJMsgBody&)) {
        RegisterMsg(key, MsgBodyHandler::Bind(owner, method));
    }
    template <class T>
    void RegisterMsg(const std::string& key, T* owner, void (T::*method)(const nlohmann::json&)) {
        RegisterMsg(key, MsgTreeHandler::Bind(owner, method));
    }
    template <class T>
    void UnregisterMsg(const std::string& key, T* owner, void (T::*method)(const MJMsgBody&)) {
        UnregisterMsg(key, MsgBodyHandler::Bind(owner, method));
    }
    template <class T>
    void UnregisterMsg(const std::string& key, T* owner, void (T::*method)(const nlohmann::json&)) {
        UnregisterMsg(key, MsgTreeHandler::Bind(owner, method));
    }
    void Clear();

    // Bus listeners.
    void OnRawMag(const engine::Args& o);
    void OnConnecting(const engine::Args& o);
    void OnSocketClose(const engine::Args& o);

    // Routes one text to the compiled handlers.
    void DispatchMsg(const std::string& strMsg);

    // The routing key of a parsed message and its action ("" when it has none); throws
    // RecordError for a message without "cmd" or with a "result" that is not an object.
    static std::string RoutingKey(const nlohmann::json& tree, std::string* action = nullptr);

    // Inspection for tests.
    size_t HandlerCount(const std::string& key) const;
    bool HasKey(const std::string& key) const;

private:
    template <class H>
    using Table = std::unordered_map<std::string, std::shared_ptr<const std::vector<H>>>;
    template <class H>
    static void Add(Table<H>& table, const std::string& key, const H& handler);
    template <class H>
    static void Remove(Table<H>& table, const std::string& key, const H& handler);

    Table<MsgBodyHandler> _msgHandlerDic;
    Table<MsgTreeHandler> _jsonMsgHandlerDic;
};

}  // namespace mahjong
