#pragma once
// The advert entry (reward videos). No advert service is reached: the operations do nothing,
// except that an answer of the native advert layer goes on to the scripts as "MJEVENT_ADBOX".
#include <string>

#include "platform/core/MonoBehaviour.h"

namespace services {

class AdInterface : public engine::MonoBehaviour {
    ENGINE_COMPONENT(AdInterface, "AdInterface")
public:
    static constexpr const char* kAdEvent = "MJEVENT_ADBOX";

    void InitAdsConfig(const std::string&) {}
    bool IsRewardVideoAdReady() const { return false; }
    void LoadRewardVideoAd() {}
    void PlayRewardVideoAd() {}
    void ADCallBack(const std::string& response);
};

}  // namespace services
