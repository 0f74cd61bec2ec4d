#pragma once
// The localisation catalogue "ct_language_localize": per key one simplified Chinese, one
// traditional Chinese and one English text, picked by the fishing game's language code. A
// single instance, loaded on first use and kept for the run.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fishing/foundation/config/OrderedMap.h"

namespace fishing {

class ConfigLanguageLocalize {
public:
    class LanguageLocalize {
    public:
        LanguageLocalize(std::string cn, std::string tw, std::string en)
            : CN_(std::move(cn)), TW_(std::move(tw)), EN_(std::move(en)) {}
        const std::string& CN() const { return CN_; }
        const std::string& TW() const { return TW_; }
        const std::string& EN() const { return EN_; }

    private:
        std::string CN_, TW_, EN_;
    };

    // Loads on first use. A line with fewer than four cells or a repeated key stops the load
    // with a ConfigLoadError at that line (the error reaches the first caller; the entries read
    // before it stay).
    static ConfigLanguageLocalize& Instance();
    static void ResetInstance();

    // Where the current language code ("CN", "TW", "EN") comes from; Global::lang unless another
    // source is set (tests).
    static void SetLanguageSource(std::function<std::string()> lang);

    // The text of key in the current language: CN for "CN", TW for "TW", EN for anything else.
    // The key is normalised first (carriage returns dropped, line feeds written "|"); a key
    // not in the table comes back normalised.
    std::string GetLocalizeTranslate(std::string_view key) const;
    std::string GetLocalizeTranslate(std::string_view key, std::string_view lang) const;
    const LanguageLocalize* Find(std::string_view key) const;
    size_t size() const { return _languageLocalizeDic.size(); }

private:
    void Load();
    OrderedMap<std::string, LanguageLocalize> _languageLocalizeDic;
};

}  // namespace fishing
