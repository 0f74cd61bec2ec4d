/*
 * Expands a single list of constant and value pairs twice, so the string constants and the array
 * describing them cannot drift apart. The first pass declares a member for each row, and the
 * second builds kAll, using the preprocessor's # operator to turn the constant's identifier into
 * text. A new event therefore needs just one more X row, with a trailing backslash on every row
 * but the last. All of it is evaluated at compile time and refers to string literals, so the
 * entries are usable during static initialisation.
 */
#pragma once
// The event names of the fishing event centre shared by the compiled client and the hot-update
// fishing logic. Each value is its constant's name, except CHOICE_LANGUAGE_FINISH. The list
// macro also gives the bindings and tests the whole vocabulary in declaration order.
#include <array>
#include <string_view>

// X(constant, value)
#define FISHING_EVENTS(X)                                              \
    X(CHOICE_LANGUAGE_FINISH, "evt_choice_language_finish")            \
    X(EVT_TOUCH_UP, "EVT_TOUCH_UP")                                    \
    X(ROLE_LIST_UPDATE, "ROLE_LIST_UPDATE")                            \
    X(ACTIVITY_TIPS_SHOW, "ACTIVITY_TIPS_SHOW")                        \
    X(ACTIVITY_TIPS_HIDE, "ACTIVITY_TIPS_HIDE")                        \
    X(COMMON_TIPS_SHOW, "COMMON_TIPS_SHOW")                            \
    X(COMMON_TIPS_HIDE, "COMMON_TIPS_HIDE")                            \
    X(UI_POPUP_CLOSE, "UI_POPUP_CLOSE")                                \
    X(UI_POPUP_CLEAR, "UI_POPUP_CLEAR")                                \
    X(UI_POPUP_WINDOW, "UI_POPUP_WINDOW")                              \
    X(DEVICE_ORIENTATION, "DEVICE_ORIENTATION")                        \
    X(SET_GRAPHIC_QUALITY, "SET_GRAPHIC_QUALITY")                      \
    X(EVT_PERSPECTIVE_CAMERA_INIT, "EVT_PERSPECTIVE_CAMERA_INIT")      \
    X(SPECIAL_GAME_MUSIC_BGN, "SPECIAL_GAME_MUSIC_BGN")                \
    X(SPECIAL_GAME_MUSIC_END, "SPECIAL_GAME_MUSIC_END")                \
    X(INNER_BULLET_HIT_FISH, "INNER_BULLET_HIT_FISH")                  \
    X(INNER_FISH_IN_SCREEN, "INNER_FISH_IN_SCREEN")                    \
    X(INNER_FISH_OUT_SCREEN, "INNER_FISH_OUT_SCREEN")                  \
    X(EVT_FISH_NODE_DESTROY, "EVT_FISH_NODE_DESTROY")                  \
    X(EVT_FISH_NODE_BULLET_HIT, "EVT_FISH_NODE_BULLET_HIT")            \
    X(SOCKET_CONNECT_SUCCESS, "SOCKET_CONNECT_SUCCESS")                \
    X(SOCKET_CONNECT_FAILED, "SOCKET_CONNECT_FAILED")                  \
    X(SOCKET_CONNECT_ERROR, "SOCKET_CONNECT_ERROR")                    \
    X(SOCKET_NOT_CONNECTED, "SOCKET_NOT_CONNECTED")                    \
    X(SOCKET_CONNECT_FINISH, "SOCKET_CONNECT_FINISH")                  \
    X(SOCKET_RECV_HEARTBEAT, "SOCKET_RECV_HEARTBEAT")                  \
    X(SOCKET_RECONNECTING, "SOCKET_RECONNECTING")                      \
    X(APPLICATION_PAUSE, "APPLICATION_PAUSE")                          \
    X(CHECK_APP_CDN_UPDATE, "CHECK_APP_CDN_UPDATE")                    \
    X(EVT_BOSS_BULLET_TIME, "EVT_BOSS_BULLET_TIME")                    \
    X(EVT_BOSS_EVENT, "EVT_BOSS_EVENT")                                \
    X(EVT_SHAKE_SCREEN, "EVT_SHAKE_SCREEN")                            \
    X(EVT_BOSS_YEAR_CATTLE_ROTATE, "EVT_BOSS_YEAR_CATTLE_ROTATE")      \
    X(EVT_BOSS_YEAR_CATTLE_RUN, "EVT_BOSS_YEAR_CATTLE_RUN")            \
    X(EVT_DO_ORDER, "EVT_DO_ORDER")                                    \
    X(ROTATE_BATTERY, "ROTATE_BATTERY")                                \
    X(FIRE_BATTERY, "FIRE_BATTERY")                                    \
    X(PLAYER_FIRE, "PLAYER_FIRE")                                      \
    X(SET_LOCK_MARK, "SET_LOCK_MARK")                                  \
    X(EVT_FREEZE, "EVT_FREEZE")                                        \
    X(EVT_UNFREEZE, "EVT_UNFREEZE")                                    \
    X(FISH_NEW, "FISH_NEW")                                            \
    X(FISH_DIE, "FISH_DIE")                                            \
    X(TRACK_COMING, "TRACK_COMING")                                    \
    X(EVT_UPGRADE_ON_CLICK_GUIDE, "EVT_UPGRADE_ON_CLICK_GUIDE")        \
    X(EVT_YIDUN_CAPTCHA_RETURN, "EVT_YIDUN_CAPTCHA_RETURN")            \
    X(EVT_YIDUN_CAPTCHA_FAILED, "EVT_YIDUN_CAPTCHA_FAILED")            \
    X(EVT_YIDUN_LIVE_DETECT_RETURN, "EVT_YIDUN_LIVE_DETECT_RETURN")    \
    X(EVT_YIDUN_LIVE_DETECT_FAILED, "EVT_YIDUN_LIVE_DETECT_FAILED")

namespace fishing {

// A pair of non-owning views. The entries of kAll point at literals, which live for the whole run;
// a pair built from a temporary string would dangle.
struct NamedText {
    // The constant's identifier, such as "CHOICE_LANGUAGE_FINISH".
    std::string_view name;
    // The constant's text, "evt_choice_language_finish" for that same row; look an event up by
    // this field when matching against what the constants hold.
    std::string_view value;
};

struct Events {
// The row for FISH_NEW becomes a const char* member FISH_NEW holding "FISH_NEW". Comparing two
// such members with == compares addresses, so compare through std::string_view.
#define FISHING_EVENT_CONSTANT(name, value) static constexpr const char* name = value;
    // Using an identifier twice in the list fails to compile here as a redeclared member, but two
    // rows sharing the same value are not noticed.
    FISHING_EVENTS(FISHING_EVENT_CONSTANT)
#undef FISHING_EVENT_CONSTANT

#define FISHING_EVENT_ENTRY(name, value) NamedText{#name, value},
    static constexpr std::array kAll{FISHING_EVENTS(FISHING_EVENT_ENTRY)};
#undef FISHING_EVENT_ENTRY
};

}  // namespace fishing
