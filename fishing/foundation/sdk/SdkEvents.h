#pragma once
// The "cmd" names of the native layer's messages and of the events they become. The account
// client raises several of them itself; the others only arrive from the native layer.
#include <array>
#include <string_view>

namespace fishing {

struct SdkEvents {
    static constexpr std::string_view MSG_LOGIN_SUCCESS = "login_success_ret";
    static constexpr std::string_view MSG_LOGIN_FAILED = "login_failed_ret";
    static constexpr std::string_view MSG_LOGIN_CANCEL = "login_cancel_ret";
    static constexpr std::string_view MSG_BUY_CANCEL = "buy_cancel_ret";
    static constexpr std::string_view MSG_LOGOUT = "login_out_ret";
    static constexpr std::string_view MSG_LIGHT_LOGIN = "light_login_ret";
    static constexpr std::string_view MSG_GET_GAME_LOGIN_TYPE_SUCCESS = "get_game_login_type_success_ret";
    static constexpr std::string_view MSG_GET_GAME_LOGIN_TYPE_FAILED = "get_game_login_type_failed_ret";
    static constexpr std::string_view MSG_THIRD_EXTEND_SUCCESS = "third_extend_success_ret";
    static constexpr std::string_view MSG_THIRD_EXTEND_FAILED = "third_extend_failed_ret";
    static constexpr std::string_view MSG_CONSUME_USERID_ERROR_RET = "consume_userid_error_ret";
    static constexpr std::string_view MSG_V6_SEND_SMSCODE_SUCCESS = "fisin_sendvc_s";
    static constexpr std::string_view MSG_V6_SEND_SMSCODE_FAILED = "fisin_sendvc_f";
    static constexpr std::string_view MSG_GET_SNS_INFO_SUCCESS = "get_sns_info_succ";
    static constexpr std::string_view MSG_GET_SNS_INFO_FAILED = "get_sns_info_fial";
    static constexpr std::string_view MSG_BIND_SNS_INFO_SUCCESS = "bind_sns_id_succ";
    static constexpr std::string_view MSG_BIND_SNS_INFO_FAILED = "bind_sns_id_fail";
    static constexpr std::string_view MSG_RESET_LOGIN_PASSWORD_SUCESS = "fisin_czmm_s";
    static constexpr std::string_view MSG_RESET_LOGIN_PASSWORD_FAILED = "fisin_czmm_f";
    static constexpr std::string_view MSG_BIND_PHONE_LOGIN_SUCESS = "fisin_bd_pho_s";
    static constexpr std::string_view MSG_BIND_PHONE_LOGIN_FAILED = "fisin_bd_pho_f";
    static constexpr std::string_view MSG_REBIND_PHONE_LOGIN_SUCESS = "fisin_rebd_pho_s";
    static constexpr std::string_view MSG_REBIND_PHONE_LOGIN_FAILED = "fisin_rebd_pho_f";
    static constexpr std::string_view MSG_GET_LOCAL_ACCOUNT_LIST = "fisin_showla";
    static constexpr std::string_view MSG_SHARE_SUCCESS_IOS = "fisin_fenxiang_s";
    static constexpr std::string_view MSG_SHARE_FAILED_IOS = "fisin_fenxiang_f";
    static constexpr std::string_view MSG_USER_CLICK_EXIT_IN_SDK = "user_click_exit_in_sdk";
    static constexpr std::string_view MSG_USER_CLICK_CORVELA_EXIT_IN_SDK = "user_click_corvela_exit_in_sdk";
    static constexpr std::string_view NOTIFICATION_PARAM_UPDATE = "notification_param_update";
    static constexpr std::string_view MSG_FFMPEG_EXECUTE_OVER = "ffmpeg_execute_over";
    static constexpr std::string_view MSG_NG_SUCCESS = "fisin_ng_s";
    static constexpr std::string_view MSG_NG_FAILED = "fisin_ng_f";
    static constexpr std::string_view MSG_NG_CANCELED = "fisin_ng_c";
    static constexpr std::string_view MSG_WX_LOGIN = "fisin_sfdl";
    static constexpr std::string_view MSG_WX_LOGIN_AUTH = "fisin_txdlauth";
    static constexpr std::string_view MSG_WX_LOGIN_FAILED = "fisin_txdl_failed";
    static constexpr std::string_view MSG_CHARGE_SUCCESS = "fisin_charge_success";
    static constexpr std::string_view MSG_CHARGE_FAILED = "fisin_charge_failed";
    static constexpr std::string_view MSG_APPLE_LOGIN_SUCCESS = "apple_login_success";
    static constexpr std::string_view MSG_APPLE_LOGIN_FAILED = "apple_login_failed";
    static constexpr std::string_view MSG_UPDATE_SERVER = "update_server";
    static constexpr std::string_view MSG_SHANYAN_SHOW_FAILED = "shanyan_show_failed";
    static constexpr std::string_view MSG_SHANYAN_LOGIN_CANCEL = "shanyan_login_cancel";
    static constexpr std::string_view MSG_SHANYAN_LOGIN_FAILED = "shanyan_login_failed";
    static constexpr std::string_view MSG_SHANYAN_LOGIN_TOKEN = "shanyan_login_token";
    static constexpr std::string_view MSG_SHANYAN_BIND_TOKEN = "shanyan_bind_token";
    static constexpr std::string_view MSG_SHANYAN_BIND_FAILED = "shanyan_bind_failed";
    static constexpr std::string_view MSG_SHANYAN_SHOW_FAST = "shanyan_show_fast";
    static constexpr std::string_view MSG_SHANYAN_SHOW_CODE = "shanyan_show_code";
    static constexpr std::string_view MSG_SHANYAN_PREGET_COMPLETE = "shanyan_preget_complete";
    static constexpr std::string_view MSG_GET_SHARE_INFO = "get_share_info_get";
    static constexpr std::string_view MSG_GET_SHARE_REWARD = "get_share_info_share_complete_reward";
    static constexpr std::string_view MSG_WECHAT_SHARE_SUCCESS = "weixin_share_success_ret";
    static constexpr std::string_view MSG_WECHAT_SHARE_FAILED = "weixin_share_failed_ret";
    static constexpr std::string_view MSG_INVITE_FRIENDS = "friends_inviteReward";
    static constexpr std::string_view MSG_INVITE_FRIENDS_IN_TABLE = "table_call2_inviteReward";
    static constexpr std::string_view CHECK_USERIDENTIFY_SUCCESS = "check_useridentify_success";
    static constexpr std::string_view DO_USERIDENTIFY_SUCCESS = "do_useridentify_success";
    static constexpr std::string_view MSG_USERIDENTIFY_FAILED = "do_useridentify_failed";
    static constexpr std::string_view NATIVE_SCREEN_SIZE_CHANGED = "native_screen_size_changed";
    static constexpr std::string_view AIHELP_MESSAGE_COUNT = "aihelp_message_count";
    static constexpr std::string_view YIDUN_CAPTCHA_RETURN = "yidun_captcha_return";
    static constexpr std::string_view YIDUN_CAPTCHA_FAILED = "yidun_captcha_failed";
    static constexpr std::string_view YIDUN_LIVE_DETECT_RETURN = "yidun_live_detect_return";
    static constexpr std::string_view YIDUN_LIVE_DETECT_FAILED = "yidun_live_detect_failed";
    static constexpr std::string_view MSG_FB_LOGIN_AUTH = "fisin_fbdlauth";
    static constexpr std::string_view MSG_FB_LOGIN_FAILED = "fisin_fbdl_failed";

    // Every name above, in declaration order.
    static constexpr std::array<std::string_view, 67> kAll = {
        MSG_LOGIN_SUCCESS,
        MSG_LOGIN_FAILED,
        MSG_LOGIN_CANCEL,
        MSG_BUY_CANCEL,
        MSG_LOGOUT,
        MSG_LIGHT_LOGIN,
        MSG_GET_GAME_LOGIN_TYPE_SUCCESS,
        MSG_GET_GAME_LOGIN_TYPE_FAILED,
        MSG_THIRD_EXTEND_SUCCESS,
        MSG_THIRD_EXTEND_FAILED,
        MSG_CONSUME_USERID_ERROR_RET,
        MSG_V6_SEND_SMSCODE_SUCCESS,
        MSG_V6_SEND_SMSCODE_FAILED,
        MSG_GET_SNS_INFO_SUCCESS,
        MSG_GET_SNS_INFO_FAILED,
        MSG_BIND_SNS_INFO_SUCCESS,
        MSG_BIND_SNS_INFO_FAILED,
        MSG_RESET_LOGIN_PASSWORD_SUCESS,
        MSG_RESET_LOGIN_PASSWORD_FAILED,
        MSG_BIND_PHONE_LOGIN_SUCESS,
        MSG_BIND_PHONE_LOGIN_FAILED,
        MSG_REBIND_PHONE_LOGIN_SUCESS,
        MSG_REBIND_PHONE_LOGIN_FAILED,
        MSG_GET_LOCAL_ACCOUNT_LIST,
        MSG_SHARE_SUCCESS_IOS,
        MSG_SHARE_FAILED_IOS,
        MSG_USER_CLICK_EXIT_IN_SDK,
        MSG_USER_CLICK_CORVELA_EXIT_IN_SDK,
        NOTIFICATION_PARAM_UPDATE,
        MSG_FFMPEG_EXECUTE_OVER,
        MSG_NG_SUCCESS,
        MSG_NG_FAILED,
        MSG_NG_CANCELED,
        MSG_WX_LOGIN,
        MSG_WX_LOGIN_AUTH,
        MSG_WX_LOGIN_FAILED,
        MSG_CHARGE_SUCCESS,
        MSG_CHARGE_FAILED,
        MSG_APPLE_LOGIN_SUCCESS,
        MSG_APPLE_LOGIN_FAILED,
        MSG_UPDATE_SERVER,
        MSG_SHANYAN_SHOW_FAILED,
        MSG_SHANYAN_LOGIN_CANCEL,
        MSG_SHANYAN_LOGIN_FAILED,
        MSG_SHANYAN_LOGIN_TOKEN,
        MSG_SHANYAN_BIND_TOKEN,
        MSG_SHANYAN_BIND_FAILED,
        MSG_SHANYAN_SHOW_FAST,
        MSG_SHANYAN_SHOW_CODE,
        MSG_SHANYAN_PREGET_COMPLETE,
        MSG_GET_SHARE_INFO,
        MSG_GET_SHARE_REWARD,
        MSG_WECHAT_SHARE_SUCCESS,
        MSG_WECHAT_SHARE_FAILED,
        MSG_INVITE_FRIENDS,
        MSG_INVITE_FRIENDS_IN_TABLE,
        CHECK_USERIDENTIFY_SUCCESS,
        DO_USERIDENTIFY_SUCCESS,
        MSG_USERIDENTIFY_FAILED,
        NATIVE_SCREEN_SIZE_CHANGED,
        AIHELP_MESSAGE_COUNT,
        YIDUN_CAPTCHA_RETURN,
        YIDUN_CAPTCHA_FAILED,
        YIDUN_LIVE_DETECT_RETURN,
        YIDUN_LIVE_DETECT_FAILED,
        MSG_FB_LOGIN_AUTH,
        MSG_FB_LOGIN_FAILED,
    };
};

}  // namespace fishing
