/*
 * Parses the tab-separated language table into a map and answers text lookups from it. Instance()
 * creates and loads the one object, which is then reused until ResetInstance() drops it. The table
 * writes a line break as "|": loading expands it to CR LF in the texts, while a lookup folds the
 * breaks in its key back to "|" so that it matches the stored key.
 */
#include "fishing/foundation/config/ConfigLanguageLocalize.h"

#include "fishing/foundation/config/CellConvert.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/config/ConfigText.h"
#include "fishing/foundation/core/Global.h"

namespace fishing {
namespace {

constexpr std::string_view kTable = "ct_language_localize";

std::unique_ptr<ConfigLanguageLocalize>& Slot() {
    static std::unique_ptr<ConfigLanguageLocalize> slot;
    return slot;
}

std::function<std::string()>& LanguageSource() {
    static std::function<std::string()> source;
    return source;
}

std::string Replace(std::string_view s, char from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == from) out.append(to);
        else out += c;
    }
    return out;
}

// "a\r\nb" and "a\nb" both become "a|b".
std::string NormaliseKey(std::string_view key) {
    std::string noCr;
    noCr.reserve(key.size());
    for (char c : key)
        if (c != '\r') noCr += c;
    return Replace(noCr, '\n', "|");
}

}  // namespace

ConfigLanguageLocalize& ConfigLanguageLocalize::Instance() {
    auto& slot = Slot();
    if (!slot) {
        // The slot is filled before Load() runs, so after a failed load later calls return this
        // same instance and do not read the table again until a reset.
        slot = std::make_unique<ConfigLanguageLocalize>();
        slot->Load();
    }
    return *slot;
}

// References and entry pointers obtained earlier dangle after this. The language source is kept.
void ConfigLanguageLocalize::ResetInstance() { Slot().reset(); }

void ConfigLanguageLocalize::SetLanguageSource(std::function<std::string()> lang) { LanguageSource() = std::move(lang); }

void ConfigLanguageLocalize::Load() {
    _languageLocalizeDic.Clear();
    const auto text = ConfigText::Load(ConfigText::AssetPath(kTable, "Config"));
    if (!text) throw ConfigLoadError(std::string(kTable), 0, "the table could not be loaded");
    // Dropping carriage returns first keeps them out of the last cell of each line in a CR LF
    // file.
    std::string clean;
    clean.reserve(text->size());
    for (char c : *text)
        if (c != '\r') clean += c;
    const auto lines = cell::Split(clean, '\n');
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const auto cells = cell::Split(lines[i], '\t');
        const auto lineNo = static_cast<uint32_t>(i + 1);
        // The cells are key, CN, TW and EN in that order, and further cells are ignored.
        if (cells.size() < 4) throw ConfigLoadError(std::string(kTable), lineNo, "fewer than four cells");
        auto entry = std::make_shared<LanguageLocalize>(Replace(cells[1], '|', "\r\n"), Replace(cells[2], '|', "\r\n"),
                                                        Replace(cells[3], '|', "\r\n"));
        if (!_languageLocalizeDic.Add(std::string(cells[0]), std::move(entry)))
            throw ConfigLoadError(std::string(kTable), lineNo, "the key \"" + std::string(cells[0]) + "\" is given twice");
    }
}

// Expects the key as stored, with "|" for line breaks, since nothing is normalised here.
const ConfigLanguageLocalize::LanguageLocalize* ConfigLanguageLocalize::Find(std::string_view key) const {
    return _languageLocalizeDic.Find(std::string(key));
}

std::string ConfigLanguageLocalize::GetLocalizeTranslate(std::string_view key) const {
    const auto& source = LanguageSource();
    return GetLocalizeTranslate(key, source ? source() : Global::lang);
}

std::string ConfigLanguageLocalize::GetLocalizeTranslate(std::string_view key, std::string_view lang) const {
    std::string normal = NormaliseKey(key);
    const LanguageLocalize* entry = _languageLocalizeDic.Find(normal);
    if (!entry) return normal;
    if (lang == "CN") return entry->CN();
    if (lang == "TW") return entry->TW();
    return entry->EN();
}

}  // namespace fishing
