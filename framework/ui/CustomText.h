#pragma once
// A text that centres a single line and left-aligns several, moving a line break so that no
// line starts with one of the marks of mArkList (a regular expression of full-width
// punctuation and + -): the last character of the line above moves down with the mark. One
// mark is fixed per pass; the new text runs the next pass. A text that cannot be fixed (the
// moved character is a mark too, or the mark follows an explicit line break) is left as it is,
// and the passes of one change are capped.
#include <string>

#include "platform/ui/Text.h"

namespace framework {

class CustomText : public engine::Text {
    ENGINE_COMPONENT(CustomText, "CustomText")
public:
    static constexpr int kMaxPasses = 64;
    std::string mArkList = "(\\！|\\？|\\，|\\。|\\《|\\》|\\）|\\：|\\“|\\‘|\\、|\\；|\\+|\\-)";
    void SetVerticesDirty() override;

private:
    int depth_ = 0;
};

}  // namespace framework
