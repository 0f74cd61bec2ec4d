/*
 * Makes a sprite covering a whole texture; a null texture gives a default rect, an empty name
 * takes the texture's.
 */
#include "platform/assets/Sprite.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture, std::string name) {
    Rect r = texture ? Rect(0, 0, float(texture->width()), float(texture->height())) : Rect();
    if (name.empty() && texture) name = texture->name();
    return std::make_unique<Sprite>(std::move(name), Ref<Texture2D>(texture), r);
}

}  // namespace engine
