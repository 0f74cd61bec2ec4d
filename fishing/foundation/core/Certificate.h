#pragma once
// The account's real-name certification state: what the account service last answered, and the
// game's certification settings. One instance for the process.
//
// The read accessors report the stored state: being certified, an adult, and done with the
// certification are access rights (real-name and minor protection), so the client never assumes
// them.
#include <string>

namespace fishing {

class Certificate {
public:
    static Certificate& inst();

    bool verified = false;
    bool is_adult = false;
    int login_limited_code = 0;
    int last_valid_conclusion = 0;
    std::string login_limited_msg =
        "根据国家相关法规规定，不得以任何形式向未实名用户提供游戏服务，请使用有效身份证进行实名认证。";
    bool isNeedBindNumber = false;
    bool isShowLobbyFirst = false;
    bool isBindPhone = false;
    bool disableGuestAccount = false;
    int nextCheckTime = 0;  // seconds since start-up of the next certification check
    int checkInterval = 900;

    static inline int leftTime = 20200819;
    static inline int bindNumberleftTime = 0;
    static inline bool login_auth_tip = false;
    static inline bool recharge_auth_tip = false;
    static inline bool game_adult = false;
    static inline bool new_certification = false;
    static inline bool certificationNew = false;

    bool isCertification() const { return verified; }
    void setIsCertification(bool value) { verified = value; }
    bool isAudit() const { return is_adult; }
    void setIsAudit(bool value) { is_adult = value; }
    bool certificationComplete() const { return last_valid_conclusion == 4; }
    void setCertificationComplete(bool value) { last_valid_conclusion = value ? 4 : 0; }

    void SetCertificationData(bool isVerified, bool isAudit, int lastValidConclusion, int disableGuest);
    // The login-limit code of the service: 0 free, 30004/30005 a minor, 30006 certified; any other
    // code leaves the account uncertified. The info text is not kept.
    void SetCertificationInfo(int login_limit_code, const std::string& login_limit_info);
    // Only for game id 9999.
    void SetGameData(int gameId, int openUserUpgrade, int loginAuthTip, int rechargeAuthTip, int gameAdult,
                     int newCertification);
    void Release() {}

    // Everything back to its first state (tests, a new start of the fishing side).
    static void Reset();
};

}  // namespace fishing
