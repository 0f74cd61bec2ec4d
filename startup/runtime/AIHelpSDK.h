#pragma once
// The customer-service entry: opens its view through the card game's code. Its deployment
// values come from the settings ("aihelp.appKey", "aihelp.domain", "aihelp.appId"), never from
// code.
#include <string>

#include "platform/core/MonoBehaviour.h"

namespace startup {

class AIHelpSDK : public engine::MonoBehaviour {
    ENGINE_COMPONENT(AIHelpSDK, "AIHelpSDK")
public:
    static std::string appKey();
    static std::string domain();
    static std::string appId();

    // The card game's "AIhelpFuncEx"("mahjong", userId, userName, vip).
    static void OpenAIHelp(const std::string& userId, const std::string& userName, const std::string& vip);
    void AIHelp_onAIHelpInit() {}
};

// Performance-monitor hooks; nothing is monitored here.
class MjAPM : public engine::MonoBehaviour {
    ENGINE_COMPONENT(MjAPM, "MjAPM")
public:
    bool isInit = false;
    void Init() {}
    void MarkLoadlevel(const std::string&) {}
};

}  // namespace startup
