// Pictures from URLs into UI images, through a cache kept in memory by the Utils instance.
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequest.h"

namespace fishing {

Utils::~Utils() = default;

namespace {
std::unique_ptr<engine::Sprite> WholeSprite(engine::Texture2D* t, const std::string& name) {
    return std::make_unique<engine::Sprite>(name, engine::Ref<engine::Texture2D>(t),
                                            engine::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())),
                                            engine::Vector2{0, 0});
}
}  // namespace

engine::Texture2D* Utils::CachedTexture(const std::string& url) {
    Utils* u = inst();
    auto it = u->textures.find(url);
    return it == u->textures.end() ? nullptr : it->second.texture.get();
}

void Utils::HttpImg(engine::Image* image, const std::string& url) {
    Utils* u = inst();
    if (!url.empty() && image)
        if (auto it = u->textures.find(url); it != u->textures.end()) {
            image->set_sprite(it->second.sprite.get());
            return;
        }
    u->StartCoroutine(u->LoadPicture(url, engine::Ref<engine::Image>(image), true));
}

void Utils::HttpPreloadImg(const std::string& url) {
    Utils* u = inst();
    u->StartCoroutine(u->LoadPicture(url, engine::Ref<engine::Image>(), false));
}

engine::Routine Utils::LoadPicture(std::string url, engine::Ref<engine::Image> image, bool show) {
    if (url.empty()) {
        GameLogger::LogWarning("Utils: the URL of a picture load is empty");
        co_return;
    }
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(kPictureTimeout);
    request->SetMaxBodyBytes(kMaxPictureBytes);
    request->Send();
    co_await *request;
    if (request->HasError()) {
        GameLogger::LogWarning("Utils: a picture did not load: " + request->error());
        co_return;
    }
    if (show && !image) co_return;  // the image went away meanwhile: neither shown nor cached
    std::string error;
    auto texture = engine::Texture2D::Decode(request->data(), url.substr(0, url.find('?')), &error);
    request.reset();
    if (!texture) {
        GameLogger::LogWarning("Utils: a picture is not an image: " + error);
        co_return;
    }
    Picture picture{std::move(texture), nullptr};
    picture.sprite = WholeSprite(picture.texture.get(), picture.texture->name());
    if (show) image->set_sprite(picture.sprite.get());
    if (auto it = textures.find(url); it != textures.end()) {
        replaced_.push_back(std::move(it->second));
        it->second = std::move(picture);
    } else {
        textures.emplace(url, std::move(picture));
    }
}

}  // namespace fishing
