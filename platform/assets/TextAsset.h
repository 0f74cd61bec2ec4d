#pragma once
// Text or raw bytes taken from a bundle as they were packed (JSON tables, Lua scripts, ".bytes"
// files). The content is kept exactly; text() is the same bytes seen as UTF-8 text.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace engine {

class TextAsset final : public Object {
public:
    static constexpr const char* kTypeName = "TextAsset";
    const char* GetTypeName() const override { return kTypeName; }

    TextAsset(std::string name, std::string content) : Object(std::move(name)), content_(std::move(content)) {}

    const std::string& text() const { return content_; }
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(content_.data()), content_.size()};
    }
    size_t size() const { return content_.size(); }

private:
    std::string content_;
};

}  // namespace engine
