#pragma once
// A font as packed from a ".fontsettings" file: its name and its settings, kept exactly as they
// were packed. This client does not draw glyphs yet; the UI reads the settings when it does.
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Object.h"

namespace engine {

class Font final : public Object {
public:
    static constexpr const char* kTypeName = "Font";
    const char* GetTypeName() const override { return kTypeName; }

    Font(std::string name, std::string settings) : Object(std::move(name)), settings_(std::move(settings)) {}

    const std::string& settings() const { return settings_; }
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(settings_.data()), settings_.size()};
    }

private:
    std::string settings_;
};

}  // namespace engine
