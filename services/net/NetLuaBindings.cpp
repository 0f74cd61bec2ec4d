/*
 * Registers the socket, the heartbeat and the request envelope with a script state. Scripts reach
 * the first two through their Instance functions and then call methods on the object, while an
 * envelope is never handed out: its functions return plain text or nothing.
 */
#include "services/net/NetLuaBindings.h"

#include "platform/lua/LuaBind.h"
#include "services/net/HeartBeat.h"
#include "services/net/JsonRequestData.h"
#include "services/net/SocketConnect.h"

namespace services {

using engine::LuaClass;
using engine::LuaRef;

// The quoted names are what scripts call, so changing one breaks scripts although the C++ still
// compiles.
void PublishNetLuaBindings(engine::LuaState& lua) {
    LuaClass<SocketConnect>(lua, "SocketConnect")
        .EngineType(SocketConnect::kTypeName)
        .Static("Instance", [] { return SocketConnect::Instance(); })
        // The action runs on the main thread at the next step, if the state still lives.
        .Static("AddDelegate", [](LuaRef fn) { SocketConnect::AddDelegate(engine::LuaCallbackIfAlive<>(fn)); })
        .Static("sendGAQueue", [] { SocketConnect::sendGAQueue(); })
        .Method("Connect", &SocketConnect::Connect)
        .Method("reConnect", &SocketConnect::reConnect)
        .Method("DisConnect", &SocketConnect::DisConnect)
        .Method("Send", &SocketConnect::Send)
        .Method("isConnectSuccess", &SocketConnect::isConnectSuccess)
        .Method("IsConnect", &SocketConnect::IsConnect)
        .Method("setLockState", &SocketConnect::setLockState)
        .Method("Seed", &SocketConnect::Seed)
        .Method("CheckIP", &SocketConnect::CheckIP)
        .Method("StartCheckHeart", &SocketConnect::StartCheckHeart);
    LuaClass<HeartBeat>(lua, "HeartBeat")
        .EngineType(HeartBeat::kTypeName)
        .Static("Instance", [] { return HeartBeat::Instance(); })
        .Method("Init", &HeartBeat::Init)
        .Method("startHeartBeat", &HeartBeat::startHeartBeat)
        .Method("StopHeartBeat", &HeartBeat::StopHeartBeat)
        .Method("IsRunning", &HeartBeat::IsRunning)
        .Field("num", &HeartBeat::num)
        .Field("delay", &HeartBeat::delay);
    // The envelope: scripts send with a command and a JSON parameter text; the answer is the
    // request's text as it went out.
    LuaClass<JsonRequestData>(lua, "JsonRequestData")
        .Static("SendMsgStr", [](const std::string& cmd, const std::string& params) {
            // The text has already gone to the socket when GetReqCMDStr serializes the envelope a
            // second time. Nothing changes reqJsonData in between, so both texts are equal.
            // Parameters that are not a JSON object throw before either happens. The one-argument
            // form below passes empty text, which means no parameters.
            return JsonRequestData::SendMsgStr(cmd, params)->GetReqCMDStr();
        })
        .Static("SendMsgStr", [](const std::string& cmd) { return JsonRequestData::SendMsgStr(cmd, "")->GetReqCMDStr(); })
        .Static("Buy", &JsonRequestData::Buy);
}

}  // namespace services
