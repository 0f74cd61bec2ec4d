/*
 * Passes a non-empty native advert answer on to the scripts' event dispatch; an empty one is
 * dropped.
 */
#include "services/analytics/AdInterface.h"

#include "services/lua/GameInterface.h"

namespace services {

void AdInterface::ADCallBack(const std::string& response) {
    if (response.empty()) return;
    GameInterface::Instance()->DispatchEvent(kAdEvent, {engine::Value(response)});
}

}  // namespace services
