/*
 * Keeps the certification state in one lazily created object plus static settings, and maps
 * service answers onto its flags. The setters overwrite earlier answers, so the latest call wins.
 */
#include "fishing/foundation/core/Certificate.h"

#include <mutex>

#include "platform/core/Engine.h"

namespace fishing {

Certificate& Certificate::inst() {
    static Certificate certificate;
    static std::once_flag once;
    // Registered once, on first use, so an engine reset also clears this state.
    std::call_once(once, [] { engine::Engine::AddResetHook([] { Reset(); }); });
    return certificate;
}

void Certificate::Reset() {
    // Assignment restores the instance fields only; the statics need the lines below.
    inst() = Certificate();
    leftTime = 20200819;
    bindNumberleftTime = 0;
    login_auth_tip = recharge_auth_tip = game_adult = new_certification = certificationNew = false;
}

void Certificate::SetCertificationData(bool isVerified, bool isAudit, int lastValidConclusion, int disableGuest) {
    bindNumberleftTime = 0;
    verified = isVerified;
    is_adult = isAudit;
    last_valid_conclusion = lastValidConclusion;
    disableGuestAccount = disableGuest > 0;
}

void Certificate::SetCertificationInfo(int login_limit_code, const std::string&) {
    login_limited_code = login_limit_code;
    // Conclusion 4 is what certificationComplete tests, so 30006 completes it, while code 0 gives
    // a verified adult whose certification is not complete.
    switch (login_limit_code) {
        case 0: verified = true, is_adult = true, last_valid_conclusion = 0; break;
        case 30004:
        case 30005: verified = true, is_adult = false, last_valid_conclusion = 0; break;
        case 30006: verified = true, is_adult = true, last_valid_conclusion = 4; break;
        default: verified = false, is_adult = false, last_valid_conclusion = 0; break;
    }
}

void Certificate::SetGameData(int gameId, int openUserUpgrade, int loginAuthTip, int rechargeAuthTip, int gameAdult,
                              int newCertification) {
    // Other games leave the earlier settings untouched. Below, exactly 1 means on; 2 reads as off.
    if (gameId != 9999) return;
    isNeedBindNumber = openUserUpgrade == 1;
    login_auth_tip = loginAuthTip == 1;
    recharge_auth_tip = rechargeAuthTip == 1;
    game_adult = gameAdult == 1;
    new_certification = newCertification == 1;
}

}  // namespace fishing
