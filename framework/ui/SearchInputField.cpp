/*
 * Rebuilds a pop-up list of matching options whenever the typed text changes. Start hooks the
 * change event to MatchTextAndShow, which stores the matches, closes the old list with Hide and
 * opens a new one with Show. Show clones the template for the list and its item for each match,
 * lays out the rows and adds the blocker. A click on a row or on the blocker ends in Hide. Show
 * takes its rows from _matchResults, so that must be filled first.
 */
#include "framework/ui/SearchInputField.h"

#include <algorithm>

#include "framework/logging/MJDebug.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"

namespace framework {

// Keeps the order and the duplicates of datalist. An empty text would be found in every string,
// hence the early return without matches.
std::vector<std::string> PinYinConverter::Match(const std::vector<std::string>& datalist, const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    for (const auto& d : datalist)
        if (d.find(text) != std::string::npos) out.push_back(d);
    return out;
}

// Reflects the anchors about the parent's middle, which swaps them: the old maximum gives the new
// minimum. On y, anchors 0 to 0.25, pivot 1 and position -5 become anchors 0.75 to 1, pivot 0 and
// position 5.
void FlipLayoutOnAxis(engine::RectTransform* rt, int axis) {
    if (!rt) return;
    engine::Vector2 amin = rt->anchorMin(), amax = rt->anchorMax(), pivot = rt->pivot(), pos = rt->anchoredPosition();
    if (axis == 0) {
        const float a = amin.x;
        amin.x = 1 - amax.x;
        amax.x = 1 - a;
        pivot.x = 1 - pivot.x;
        pos.x = -pos.x;
    } else {
        const float a = amin.y;
        amin.y = 1 - amax.y;
        amax.y = 1 - a;
        pivot.y = 1 - pivot.y;
        pos.y = -pos.y;
    }
    rt->set_anchorMin(amin);
    rt->set_anchorMax(amax);
    rt->set_pivot(pivot);
    rt->set_anchoredPosition(pos);
}

void SearchInputField::Start() {
    listener_ = AddValueChangedListener([this](const std::string& t) { MatchTextAndShow(t); });
}

// Does not go through Hide, which would also call Select on a field that is going away.
void SearchInputField::OnDestroy() {
    if (listener_) RemoveValueChangedListener(listener_);
    listener_ = 0;
    if (auto* d = _dropdown.get()) engine::Destroy(d);
    if (auto* b = _blocker.get()) engine::Destroy(b);
}

// Hide runs before Show because Show overwrites _dropdown and _blocker and would lose track of a
// list still open.
void SearchInputField::MatchTextAndShow(const std::string& txt) {
    if (txt.empty()) {
        Hide();
        return;
    }
    _matchResults = PinYinConverter::Match(m_Options, txt);
    Hide();
    if (!_matchResults.empty()) Show();
}

bool SearchInputField::SetupTemplate() {
    engine::RectTransform* tpl = m_Template.get();
    if (!tpl) return false;
    // The list is a copy of the template: its components are registered at start-up
    // (RegisterFrameworkComponents).
    engine::GameObject* go = tpl->gameObject();
    go->SetActive(true);
    auto* button = go->GetComponentInChildren<engine::Button>(true);
    auto* text = go->GetComponentInChildren<engine::Text>(true);
    if (!button || !text) {
        MJDebug::LogError("SearchInputField: the template needs a button with a text");
        go->SetActive(false);
        return false;
    }
    auto* item = button->gameObject()->AddComponent<DropdownItem>();
    item->m_Text = text;
    item->m_Button = button;
    item->m_RectTransform = static_cast<engine::RectTransform*>(button->transform());
    // Parts already on the template are kept. The list gets the order 30000 by cloning, and
    // CreateBlocker derives its own from that.
    auto* canvas = go->GetComponent<engine::Canvas>();
    if (!canvas) canvas = go->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 30000;
    if (!go->GetComponent<engine::GraphicRaycaster>()) go->AddComponent<engine::GraphicRaycaster>();
    if (!go->GetComponent<engine::CanvasGroup>()) go->AddComponent<engine::CanvasGroup>();
    go->SetActive(false);
    _isValidTemplate = true;
    return true;
}

SearchInputField::DropdownItem* SearchInputField::AddItem(const std::string& data, DropdownItem* itemTemplate,
                                                           std::vector<engine::Ref<DropdownItem>>& items) {
    engine::GameObject* go = engine::Instantiate(*itemTemplate->gameObject(), itemTemplate->transform()->parent(), false);
    if (!go) return nullptr;
    go->SetActive(true);
    go->SetName("Item " + std::to_string(items.size()) + (data.empty() ? "" : ": " + data));
    auto* item = go->GetComponent<DropdownItem>();
    if (!item) item = go->AddComponent<DropdownItem>();
    item->m_Button = go->GetComponent<engine::Button>();
    item->m_RectTransform = static_cast<engine::RectTransform*>(go->transform());
    item->m_Text = go->GetComponentInChildren<engine::Text>(true);
    if (auto* t = item->text()) t->set_text(data);
    items.emplace_back(item);
    return item;
}

// The order of steps matters: the content height depends on the number of rows, the list is sized
// before its corners are tested, and the blocker comes last because it reads the list's canvas.
void SearchInputField::Show() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (!_isValidTemplate && !SetupTemplate()) return;
    engine::Canvas* root = gameObject()->GetComponentInParent<engine::Canvas>();
    if (!root) return;
    engine::RectTransform* tpl = m_Template.get();
    tpl->gameObject()->SetActive(true);
    engine::GameObject* list = engine::Instantiate(*tpl->gameObject(), tpl->parent(), false);
    tpl->gameObject()->SetActive(false);
    if (!list) return;
    list->SetName("Dropdown List");
    list->SetActive(true);
    _dropdown = list;
    // The clone's item: the first button with its text.
    auto* button = list->GetComponentInChildren<engine::Button>(true);
    if (!button) return;
    auto* itemTemplate = button->GetComponent<DropdownItem>();
    if (!itemTemplate) itemTemplate = button->gameObject()->AddComponent<DropdownItem>();
    itemTemplate->m_Button = button;
    itemTemplate->m_RectTransform = static_cast<engine::RectTransform*>(button->transform());
    itemTemplate->m_Text = button->gameObject()->GetComponentInChildren<engine::Text>(true);
    itemTemplate->gameObject()->SetActive(true);
    auto* content = dynamic_cast<engine::RectTransform*>(itemTemplate->transform()->parent());
    auto* itemRt = itemTemplate->rectTransform();
    if (!content || !itemRt) return;
    const engine::Rect ir = itemRt->rect(), cr = content->rect();
    // The margins between the item and the content's edges, taken before anything is resized. An
    // item from -10 to 10 at position 0 in a content from -14 to 14 gives offMin 4 and offMax -4.
    const float offMin = ir.y - cr.y + itemRt->localPosition().y;
    const float offMax = ir.yMax() - cr.yMax() + itemRt->localPosition().y;
    const float itemH = ir.height;

    _items.clear();
    for (const std::string& text : _matchResults) {
        DropdownItem* item = AddItem(text, itemTemplate, _items);
        if (!item || !item->button()) continue;
        // The text is captured by value, as _matchResults is replaced at the next search. The
        // field is held by a Ref, so a click after its destruction does nothing.
        item->button()->onClick.AddListener([this, self = engine::Ref<SearchInputField>(this), text] {
            if (!self) return;
            SetTextWithoutNotify(text);
            for (const auto& fn : onMatched)
                if (fn) fn(text);
            Hide();
        });
        if (_items.size() >= 2) {
            engine::Button* prev = _items[_items.size() - 2]->button();
            engine::Button* cur = item->button();
            if (prev && cur) {
                prev->navigation.mode = engine::Navigation::Mode::Explicit;
                cur->navigation.mode = engine::Navigation::Mode::Explicit;
                prev->navigation.selectOnDown = cur;
                prev->navigation.selectOnRight = cur;
                cur->navigation.selectOnUp = prev;
                cur->navigation.selectOnLeft = prev;
            }
        }
    }
    // offMax is negative for an item inside the content, so subtracting it adds the top margin:
    // three rows of 20 with margins 4 and -4 need 4 + 60 + 4 = 68.
    const float contentH = offMin + itemH * float(_items.size()) - offMax;
    content->set_sizeDelta({content->sizeDelta().x, contentH});
    auto* listRt = static_cast<engine::RectTransform*>(list->transform());
    const float extra = listRt->rect().height - content->rect().height;
    if (extra > 0) listRt->set_sizeDelta({listRt->sizeDelta().x, listRt->sizeDelta().y - extra});

    // Opens the other way along an axis on which it would leave the canvas.
    const engine::Rect canvasRect = root->rectTransform()->rect();
    for (int axis = 0; axis < 2; ++axis) {
        // Corners are read again for each axis, since a flip on x has already moved the list when
        // y is tested. The small tolerance keeps a list flush with the edge from flipping.
        const auto corners = listRt->GetWorldCorners();
        bool outside = false;
        for (const auto& w : corners) {
            const engine::Vector3 p = root->transform()->InverseTransformPoint(w);
            const float v = axis == 0 ? p.x : p.y;
            const float lo = axis == 0 ? canvasRect.x : canvasRect.y, hi = axis == 0 ? canvasRect.xMax() : canvasRect.yMax();
            if (v < lo - 1e-3f || v > hi + 1e-3f) outside = true;
        }
        if (outside) FlipLayoutOnAxis(listRt, axis);
    }
    for (size_t i = 0; i < _items.size(); ++i) {
        engine::RectTransform* rt = _items[i]->rectTransform();
        if (!rt) continue;
        // Rows are placed from the content's bottom, so the first match gets the highest place.
        // With offMin 4, three rows of 20 and a pivot of 0.5, row 0 sits at 4 + 40 + 10 = 54 and
        // row 2 at 14.
        rt->set_anchorMin({rt->anchorMin().x, 0});
        rt->set_anchorMax({rt->anchorMax().x, 0});
        rt->set_anchoredPosition(
            {rt->anchoredPosition().x, offMin + itemH * float(_items.size() - 1 - i) + itemH * rt->pivot().y});
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, itemH);
    }
    itemTemplate->gameObject()->SetActive(false);
    _blocker = CreateBlocker(root);
}

// Sorted one step under the list, 29999 for a list at 30000, so clicks on the list do not land
// here. _dropdown must be set before the call.
engine::GameObject* SearchInputField::CreateBlocker(engine::Canvas* rootCanvas) {
    engine::GameObject* go = engine::CreateUIObject("Blocker", rootCanvas->transform());
    static_cast<engine::RectTransform*>(go->transform())->Stretch();
    auto* c = go->AddComponent<engine::Canvas>();
    c->overrideSorting = true;
    const engine::Canvas* listCanvas = _dropdown ? _dropdown->GetComponent<engine::Canvas>() : nullptr;
    c->sortingLayerID = listCanvas ? listCanvas->sortingLayerID : 0;
    c->sortingOrder = (listCanvas ? listCanvas->sortingOrder : 30000) - 1;
    go->AddComponent<engine::GraphicRaycaster>();
    go->AddComponent<engine::Image>()->set_color(engine::Color::clear());
    go->AddComponent<engine::Button>()->onClick.AddListener([self = engine::Ref<SearchInputField>(this)] {
        if (self) self->Hide();
    });
    return go;
}

// May be called with nothing open; then only Select has an effect.
void SearchInputField::Hide() {
    // Deferred destruction: Hide runs from clicks on the list and the blocker themselves.
    if (engine::GameObject* d = _dropdown.get()) {
        _items.clear();
        d->SetActive(false);
        engine::Destroy(d);
    }
    _dropdown.reset();
    if (engine::GameObject* b = _blocker.get()) {
        b->SetActive(false);
        engine::Destroy(b);
    }
    _blocker.reset();
    Select();
}

}  // namespace framework
