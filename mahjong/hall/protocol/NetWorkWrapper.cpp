/*
 * Turns socket texts into handler calls. Awake subscribes the object to three notifications. A raw
 * text goes to the script callback and then to DispatchMsg, which parses it, builds a key with
 * RoutingKey and runs the two tables' lists for that key: body handlers first, then tree handlers.
 * Add and Remove never edit a published list; they put a changed copy in the table, which lets
 * handlers register and unregister while a dispatch is running.
 */
#include "mahjong/hall/protocol/NetWorkWrapper.h"

#include <algorithm>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "mahjong/hall/flow/HallHost.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Debug.h"

namespace mahjong {

namespace {
constexpr const char* kRawMsg = "RawMsg";
constexpr const char* kConnecting = "Connecting";
constexpr const char* kSocketClose = "SocketClose";

// No arguments give an empty text; a first argument that is not a string is used in its printed
// form.
std::string FirstText(const engine::Args& o) {
    if (o.empty()) return {};
    const auto& v = o.front();
    return v.isString() ? v.AsString() : v.ToString();
}
}  // namespace

void NetWorkWrapper::Awake() {
    using framework::Callback;
    framework::Notification::Listen(kRawMsg, Callback::Bind(this, &NetWorkWrapper::OnRawMag), this);
    framework::Notification::Listen(kConnecting, Callback::Bind(this, &NetWorkWrapper::OnConnecting), this);
    framework::Notification::Listen(kSocketClose, Callback::Bind(this, &NetWorkWrapper::OnSocketClose), this);
}

void NetWorkWrapper::OnDestroy() {
    // The listeners were bound to this object in Awake with this as their owner, so one call drops
    // all three before the object goes away.
    framework::Notification::RemoveAll(this);
    MonoSingleton<NetWorkWrapper>::OnDestroy();
}

template <class H>
void NetWorkWrapper::Add(Table<H>& table, const std::string& key, const H& handler) {
    auto& slot = table[key];
    // Lists are copied on change, so a dispatch in progress keeps the list it started with.
    auto list = slot ? std::make_shared<std::vector<H>>(*slot) : std::make_shared<std::vector<H>>();
    // Erasing an equal handler before appending keeps one entry per handler: with [A, B]
    // registered, adding A again gives [B, A].
    list->erase(std::remove(list->begin(), list->end(), handler), list->end());
    list->push_back(handler);
    slot = std::move(list);
}

template <class H>
void NetWorkWrapper::Remove(Table<H>& table, const std::string& key, const H& handler) {
    auto it = table.find(key);
    // Removing under an unknown key returns here, so it does not create an entry that HasKey would
    // then report.
    if (it == table.end() || !it->second) return;
    auto list = std::make_shared<std::vector<H>>(*it->second);
    list->erase(std::remove(list->begin(), list->end(), handler), list->end());
    it->second = std::move(list);  // an emptied key stays
}

void NetWorkWrapper::RegisterMsg(const std::string& k, const MsgBodyHandler& h) { Add(_msgHandlerDic, k, h); }
void NetWorkWrapper::RegisterMsg(const std::string& k, const MsgTreeHandler& h) { Add(_jsonMsgHandlerDic, k, h); }
void NetWorkWrapper::UnregisterMsg(const std::string& k, const MsgBodyHandler& h) { Remove(_msgHandlerDic, k, h); }
void NetWorkWrapper::UnregisterMsg(const std::string& k, const MsgTreeHandler& h) { Remove(_jsonMsgHandlerDic, k, h); }

void NetWorkWrapper::Clear() {
    _msgHandlerDic.clear();
    _jsonMsgHandlerDic.clear();
}

void NetWorkWrapper::OnRawMag(const engine::Args& o) {
    const std::string text = FirstText(o);
    // The scripts see every message first. Their failure is theirs (logged where it is called);
    // the compiled handlers still get the message.
    try {
        // An unset callback is skipped, and the text is still dispatched below.
        if (auto& receive = HallHost::Get().receiveDate) receive(text);
    } catch (const std::exception&) {
    }
    DispatchMsg(text);
}

// A cmd of "game" with result.action "x" gives "game_x"; without a result, or with a result
// lacking action, the key is just "game". A null action counts as present and gives "game_".
std::string NetWorkWrapper::RoutingKey(const nlohmann::json& tree, std::string* action) {
    if (!tree.is_object()) throw RecordError("message is not a JSON object");
    auto cmd = tree.find("cmd");
    if (cmd == tree.end() || cmd->is_null()) throw RecordError("message has no \"cmd\"");
    std::string key = StringForm(*cmd);
    // Cleared before the early returns, so a caller's old text does not survive when the message
    // has no action.
    if (action) action->clear();
    auto result = tree.find("result");
    if (result == tree.end()) return key;
    if (!result->is_object()) throw RecordError("message's \"result\" is not an object");
    auto act = result->find("action");
    if (act == result->end()) return key;
    std::string a = StringForm(*act);
    if (action) *action = a;
    return key + "_" + a;
}

void NetWorkWrapper::DispatchMsg(const std::string& strMsg) {
    MJMsgBody body;
    body.msg = strMsg;
    nlohmann::json tree;
    std::string key;
    // Parsing and routing have their own guard because without a key there is nothing to run: a
    // rejected message returns before either table is searched.
    try {
        tree = MJMsgBody::ParseObject(strMsg);
        key = RoutingKey(tree, &body.action);
    } catch (const RecordError& e) {
        framework::MJDebug::LogError("DispatchMsg dropped a message: {0} ({1} bytes)",
                                     {engine::Value(e.what()), engine::Value(static_cast<int64_t>(strMsg.size()))});
        return;
    }
    // Both lists share this guard, so a body handler that throws also keeps the tree handlers from
    // running.
    try {
        if (auto it = _msgHandlerDic.find(key); it != _msgHandlerDic.end() && it->second && !it->second->empty()) {
            // The local pointer keeps the vector alive even if a handler calls Clear or replaces
            // the list for this key.
            auto list = it->second;  // a snapshot: handlers may register and unregister
            for (const auto& h : *list) h(body);
        }
        // This lookup happens after the body handlers have finished, so changes they made to the
        // tree table already apply to this message.
        if (auto it = _jsonMsgHandlerDic.find(key); it != _jsonMsgHandlerDic.end() && it->second && !it->second->empty()) {
            auto list = it->second;
            for (const auto& h : *list) h(tree);
        }
    } catch (const std::exception& e) {
        framework::MJDebug::LogError("DispatchMsg exception: {0}\nstacktrace: {1}",
                                     {engine::Value(e.what()), engine::Value(std::string("(key ") + key + ")")});
    } catch (...) {
        framework::MJDebug::LogError("DispatchMsg exception: {0}\nstacktrace: {1}",
                                     {engine::Value("unknown error"), engine::Value(std::string("(key ") + key + ")")});
    }
}

void NetWorkWrapper::OnConnecting(const engine::Args&) {
    if (auto& tip = HallHost::Get().createTip) tip(kReconnectTip, kReconnectTipSeconds);
}

void NetWorkWrapper::OnSocketClose(const engine::Args&) {
    if (auto& closed = HallHost::Get().socketClose) closed();
}

size_t NetWorkWrapper::HandlerCount(const std::string& key) const {
    size_t n = 0;
    if (auto it = _msgHandlerDic.find(key); it != _msgHandlerDic.end() && it->second) n += it->second->size();
    if (auto it = _jsonMsgHandlerDic.find(key); it != _jsonMsgHandlerDic.end() && it->second) n += it->second->size();
    return n;
}

// True also for a key whose handlers were all removed, where HandlerCount gives 0; Clear is what
// makes a key disappear.
bool NetWorkWrapper::HasKey(const std::string& key) const {
    return _msgHandlerDic.count(key) != 0 || _jsonMsgHandlerDic.count(key) != 0;
}

}  // namespace mahjong
