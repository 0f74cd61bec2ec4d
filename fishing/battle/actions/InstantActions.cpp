/*
 * Carries out the effects of the instant actions, ignoring the progress value, so every further
 * Update repeats the effect. Those that change an object ask liveTarget first and do nothing when
 * it gives null; the callback action does not look at its target at all.
 */
#include "fishing/battle/actions/GActionCallFunc.h"
#include "fishing/battle/actions/GActionFlipX.h"
#include "fishing/battle/actions/GActionFlipY.h"
#include "fishing/battle/actions/GActionHide.h"
#include "fishing/battle/actions/GActionRemoveSelf.h"
#include "fishing/battle/actions/GActionShow.h"
#include "platform/core/Engine.h"
#include "platform/ui/SpriteRenderer.h"

namespace fishing {

void GActionShow::Update(float) {
    if (auto* go = liveTarget()) go->SetActive(true);
}

void GActionHide::Update(float) {
    if (auto* go = liveTarget()) go->SetActive(false);
}

void GActionRemoveSelf::Update(float) {
    if (auto* go = liveTarget()) engine::Destroy(go);
}

// Toggles the current state, so running it twice restores the first look.
void GActionFlipX::Update(float) {
    if (auto* go = liveTarget())
        if (auto* sr = go->GetComponent<engine::SpriteRenderer>()) sr->flipX = !sr->flipX;
}

void GActionFlipY::Update(float) {
    if (auto* go = liveTarget())
        if (auto* sr = go->GetComponent<engine::SpriteRenderer>()) sr->flipY = !sr->flipY;
}

void GActionCallFunc::Update(float) {
    if (_function) _function();
}

}  // namespace fishing
