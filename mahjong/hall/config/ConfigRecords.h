/*
 * Declares the records that the configuration manager fills from JSON, along with fixed sound
 * paths and two settings look-ups. Each record lists its fields once in an X macro as type, name
 * and optional default, and MJ_RECORD is handed that list, so a renamed field also reads a
 * different key. Records nest: EffectsConfig holds maps of the four effect records. The list
 * macros stay defined after their struct, so each needs a name of its own in every file that
 * includes this one.
 */
#pragma once
// The hall's configuration records: each field once, with its JSON key (the field's own name)
// and its default. Misspelt names (catagoryId, AdornmentHeadFreamDic) are the files' keys.
#include <cstdint>
#include <map>
#include <string>

#include "mahjong/hall/protocol/JsonRecord.h"

namespace mahjong {

// The catalogue is a map of these under the file's own keys. The manager does not check that
// itemId repeats the key an entry is stored under.
struct ItemConfig {
// A // comment inside such a list would swallow the fields after it, because the backslash joins
// the lines before comments are removed.
#define MJ_ItemConfig(X)      \
    X(std::string, icon)      \
    X(int32_t, catagoryId, 0) \
    X(std::string, atlas)     \
    X(std::string, desc)      \
    X(std::string, displayName) \
    X(std::string, itemId)    \
    X(std::string, picurl)    \
    X(std::string, units)
    MJ_RECORD(ItemConfig, MJ_ItemConfig)
};

struct EffectChuConfig {
#define MJ_EffectChuConfig(X) \
    X(std::string, name)      \
    X(std::string, effPath)   \
    X(std::string, shopIcon)
    MJ_RECORD(EffectChuConfig, MJ_EffectChuConfig)
};

struct EffectHuConfig {
#define MJ_EffectHuConfig(X)    \
    X(std::string, name)        \
    X(std::string, effPath)     \
    X(std::string, shopIcon)    \
    X(std::string, shopeffPath) \
    X(std::string, HuAudio)
    MJ_RECORD(EffectHuConfig, MJ_EffectHuConfig)
};

struct EffectHeadFreamConfig {
#define MJ_EffectHeadFreamConfig(X) \
    X(std::string, name)            \
    X(std::string, effPath)         \
    X(std::string, headPic)
    MJ_RECORD(EffectHeadFreamConfig, MJ_EffectHeadFreamConfig)
};

struct EffectTableConfig {
// Three fields carry a default other than empty: tablecoloralpha is 1, table is "TableNormal" and
// TableOpenUI is "TableOpenAniUI". An entry that gives just a name keeps these values.
#define MJ_EffectTableConfig(X)             \
    X(std::string, name)                    \
    X(std::string, MatPath)                 \
    X(std::string, shopIcon)                \
    X(std::string, shopIcon2)               \
    X(std::string, tablecolor)              \
    X(double, tablecoloralpha, 1)           \
    X(std::string, EffPath)                 \
    X(std::string, banker)                  \
    X(std::string, suittable)               \
    X(std::string, gameEff)                 \
    X(std::string, table, "TableNormal")    \
    X(std::string, TableBg)                 \
    X(std::string, TableOpen)               \
    X(std::string, TableOpenUI, "TableOpenAniUI")
    MJ_RECORD(EffectTableConfig, MJ_EffectTableConfig)
};

using EffectChuMap = std::map<std::string, EffectChuConfig>;
using EffectHuMap = std::map<std::string, EffectHuConfig>;
using EffectHeadFreamMap = std::map<std::string, EffectHeadFreamConfig>;
using EffectTableMap = std::map<std::string, EffectTableConfig>;

struct EffectsConfig {
// The map types go in under their aliases because a bare std::map<std::string, EffectChuConfig>
// has a comma that the preprocessor would take as the end of the macro argument.
#define MJ_EffectsConfig(X)                      \
    X(EffectChuMap, ChuPaiEffect)                \
    X(EffectHuMap, HuPaiEffect)                  \
    X(EffectHeadFreamMap, AdornmentHeadFreamDic) \
    X(EffectTableMap, AdornmentTable)
    MJ_RECORD(EffectsConfig, MJ_EffectsConfig)
};

// Found by its exact text key, with no "-1" entry to fall back on, unlike the effects. The flag
// canSelect is a number, not a JSON true or false.
struct RankItemConfig {
#define MJ_RankItemConfig(X)     \
    X(std::string, units)        \
    X(int32_t, sort, 0)          \
    X(std::string, displayName)  \
    X(std::string, pic)          \
    X(std::string, desc)         \
    X(std::string, subcoin)      \
    X(std::string, icon)         \
    X(int32_t, canSelect, 0)     \
    X(std::string, eff_path)     \
    X(std::string, getType)
    MJ_RECORD(RankItemConfig, MJ_RankItemConfig)
};

// Common sound paths.
struct MJAudioConfig {
    // The extension is part of the path and differs between entries: this one is an mp3, the
    // others are wav files.
    static constexpr const char* COMMON_UI_CLOSE = "Assets/AssetsMJ/ABRes/Audio/Common/UI_close.mp3";
    static constexpr const char* COMMON_UI_BTN = "Assets/AssetsMJ/ABRes/Audio/Common/button_click_sound.wav";
    static constexpr const char* COMMON_DECORATION_TAB = "Assets/AssetsMJ/ABRes/Audio/Common/Decoration_tab.wav";
    static constexpr const char* ARCHIEVEMENT_REACH = "Assets/AssetsMJ/ABRes/Audio/Other/archievement_reach.wav";
    static constexpr const char* TABLE_POCHAN = "Assets/AssetsMJ/ABRes/Audio/Table/table_pochan.wav";
    static constexpr const char* STANDARD_ROULETTE = "Assets/AssetsMJ/ABRes/Audio/ZhuanPan/standard_roulette.wav";
    static constexpr const char* HALL_BG = "Assets/AssetsMJ/ABRes/Audio/BG/hall_bg.wav";
};

// The legal pages the privacy buttons open; from the client settings ("hall.serviceUrl",
// "hall.policyUrl"), empty when not configured.
struct CommonStringCfg {
    // Both are defined in MJConfigManager.cpp and ask the settings again on each call, so nothing
    // is cached here.
    static std::string ServiceUrl();
    static std::string PolicyUrl();
};

}  // namespace mahjong
