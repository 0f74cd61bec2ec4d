#include "framework/ui/EraseMask.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/PointerEventData.h"

namespace framework {

void EraseMask::Awake() {
    if (auto* r = uiTex.get()) tex_ = r->texture();
    if (engine::GameObject* cam = engine::GameObject::Find("UICamera1")) camera_ = cam->GetComponent<engine::Camera>();
}

void EraseMask::OnEnable() { resetTexture(); }

void EraseMask::resetTexture() {
    engine::Texture2D* src = tex_.get();
    if (!src && uiTex) {
        tex_ = uiTex->texture();
        src = tex_.get();
    }
    if (!src) return;
    auto copy = std::make_unique<engine::Texture2D>(src->width(), src->height(), "EraseMask");
    copy->rawData() = src->rawData();
    if (auto* r = uiTex.get()) r->set_texture(copy.get());
    myTex_ = std::move(copy);
    mWidth = myTex_->width();
    mHeight = myTex_->height();
    maxColorA = float(mWidth) * float(mHeight);
    colorA = colorCore = 0;
    maxColorCore = maxColorA * 0.6f * 0.8f;
    isStartEraser = isEndEraser = false;
    // A check left from before the reset would count against the new cover.
    if (check_) StopCoroutine(check_);
    check_ = {};
    if (auto* r = uiTex.get()) r->gameObject()->SetActive(true);
}

std::vector<engine::Vector2> EraseMask::Beizier(engine::Vector2 start, engine::Vector2 mid, engine::Vector2 end, int segments) {
    std::vector<engine::Vector2> out;
    segments = std::max(segments, 1);
    out.reserve(size_t(segments) + 1);
    out.push_back(mid);
    for (int k = 1; k < segments; ++k) {
        const float t = float(k) / float(segments);
        out.push_back(mid * ((1 - t) * (1 - t)) + start * (2 * t * (1 - t)) + end * (t * t));
    }
    out.push_back(end);
    return out;
}

int EraseMask::SegmentsFor(engine::Vector2 a, engine::Vector2 b) const {
    const float d = std::hypot(a.x - b.x, a.y - b.y);
    int n = radius > 0 && std::isfinite(d / radius) ? int(std::min(d / radius, 1e6f)) : 1;
    if (n < 2) n = 1;
    return std::min(n, 10);
}

void EraseMask::OnPointerDown(engine::PointerEventData& e) {
    if (eraserClickEvent) eraserClickEvent();
    if (isEndEraser) return;
    startDraw_ = true;
    penultPos_ = e.position;
    EraseAt(e.position);
}

void EraseMask::OnDrag(engine::PointerEventData& e) {
    if (isEndEraser) return;
    const engine::Vector2 p = e.position;
    if (twoPoints_ && std::hypot(p.x - lastPos_.x, p.y - lastPos_.y) > distance) {
        EraseAt(p);
        const auto points = Beizier(penultPos_, lastPos_, p, SegmentsFor(lastPos_, p));
        for (const auto& q : points) EraseAt(q);
        lastPos_ = p;
        if (points.size() >= 3) penultPos_ = points[points.size() - 2];
    } else {
        twoPoints_ = true;
        lastPos_ = p;
    }
}

void EraseMask::OnPointerUp(engine::PointerEventData&) {
    if (isEndEraser) return;
    startDraw_ = twoPoints_ = false;
}

void EraseMask::EraseAt(engine::Vector2 screen) {
    engine::RawImage* cover = uiTex.get();
    if (!myTex_ || !cover) return;
    const engine::Vector3 world = camera_ ? camera_->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vector3{screen.x, screen.y, 0};
    const engine::Vector3 local = cover->transform()->InverseTransformPoint(world);
    const float x = local.x, y = local.y;
    const int hw = mWidth / 2, hh = mHeight / 2;
    if (!(-float(hw) < x && x < float(hw) && -float(hh) < y && y < float(hh))) return;
    const int cx = int(x), cy = int(y);
    const float b2 = float(brushSize) * float(brushSize);
    auto& px = myTex_->rawData();
    for (int i = cx - brushSize; i < cx + brushSize; ++i) {
        // Pixel columns hw + i within the texture only (for even sizes i = hw is one past it).
        if (i < -hw || i + hw >= mWidth) continue;
        for (int j = cy - brushSize; j < cy + brushSize; ++j) {
            if (j < -hh || j + hh >= mHeight) continue;
            const float dx = float(i) - x, dy = float(j) - y;
            if (dx * dx + dy * dy > b2) continue;
            uint8_t& a = px[(size_t(j + hh) * size_t(mWidth) + size_t(i + hw)) * 4 + 3];
            if (a == 0) continue;
            a = 0;
            colorA += 1;
            if (float(i) >= -0.4f * float(mWidth) && float(i) <= 0.4f * float(mWidth) && float(j) >= -0.3f * float(mHeight) &&
                float(j) <= 0.3f * float(mHeight))
                colorCore += 1;
        }
    }
    if (!isStartEraser) {
        isStartEraser = true;
        if (check_) StopCoroutine(check_);
        check_ = StartCoroutine(CheckLoop());
        if (eraserStartEvent) eraserStartEvent();
    }
}

engine::Routine EraseMask::CheckLoop() {
    for (;;) {
        co_await engine::WaitForSeconds{kCheckInterval};
        getTransparentPercent();
    }
}

void EraseMask::getTransparentPercent() {
    if (isEndEraser) return;
    coreFate = maxColorCore > 0 ? double(colorCore) / double(maxColorCore) * 100.0 : 0;
    if (double(colorCoreValue) < coreFate) {
        isEndEraser = true;
        if (auto* r = uiTex.get()) r->gameObject()->SetActive(false);
        if (eraserEndEvent) eraserEndEvent();
    }
}

}  // namespace framework
