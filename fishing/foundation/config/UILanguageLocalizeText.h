#pragma once
// A marker that object templates of the fishing UI may carry on their text objects. It does
// nothing: the texts are set by the windows that own them.
#include "platform/core/MonoBehaviour.h"

namespace fishing {

class UILanguageLocalizeText : public engine::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "UILanguageLocalizeText";
    const char* GetTypeName() const override { return kTypeName; }
};

}  // namespace fishing
