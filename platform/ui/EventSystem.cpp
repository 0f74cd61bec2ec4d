/*
 * Turns injected pointer input into enter, exit, down, up, click and drag calls on UI objects.
 * State is kept per pointer id: down records the press and drag targets, a move may turn the press
 * into a drag, and up settles the click and clears the targets, so calls for one id belong in that
 * order. Targets come from a raycast that lays out the canvases, collects hits from the enabled
 * raycasters and takes the front one. Buttons, their listeners and scroll views, which receive
 * these events, are implemented here too.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIEvent.h"

namespace engine {

// ---- UIEvent ----

bool UIEvent::RemoveListener(int id) {
    return std::erase_if(listeners_, [id](auto& l) { return l.first == id; }) > 0;
}

void UIEvent::Invoke() {
    // Iterates over a copy, so a listener may add or remove listeners; one removed during the call
    // still runs this time, and one added waits for the next.
    auto calls = listeners_;
    for (auto& [id, fn] : calls) {
        // One failing listener is logged and the rest still run.
        try {
            if (fn) fn();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("UI event listener failed: ") + e.what());
        }
    }
}

// ---- Button ----

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractionAllowed(gameObject());
}

void Button::OnPointerClick(PointerEventData& eventData) {
    // Tested when the click arrives, not at the press, so a group that turns interaction off in
    // between stops the click.
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- GraphicRaycaster ----

namespace {

std::vector<GraphicRaycaster*>& Raycasters() {
    static std::vector<GraphicRaycaster*> list;
    return list;
}

bool HasEnabledCanvas(const GameObject* go) {
    for (auto& c : go->components())
        if (auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && !canvas->destroyed() && canvas->enabled())
            return true;
    return false;
}

// Visits a canvas's objects parent first, then children in sibling order, which numbers the
// graphics in drawing order. A panel gets 0, its button 1 and the button's label 2, so the label
// ranks in front.
struct Walk {
    const Vector2 screen;
    const Camera* cam;
    const GraphicRaycaster* module;
    const Canvas* canvas;
    int drawIndex = 0;
    std::vector<RaycastResult>* out;

    void Visit(GameObject* go, bool isRoot) {
        // activeSelf is enough: the walk comes down from an active object and does not enter
        // inactive ones.
        if (go->destroyed() || !go->activeSelf()) return;
        // The raycaster's own object carries a canvas too, so isRoot exempts it; otherwise the
        // walk would end where it starts.
        if (!isRoot && HasEnabledCanvas(go)) return;  // a nested canvas tests its own graphics
        for (auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || g->destroyed()) continue;
            // Counted before the hit test, so graphics that are missed use up a number too and
            // depth stays a drawing position.
            const int depth = drawIndex++;
            if (!g->raycastTarget || !g->Raycast(screen, cam)) continue;
            RaycastResult r;
            r.gameObject = go;
            r.module = const_cast<GraphicRaycaster*>(module);
            r.depth = depth;
            r.sortingLayer = SortingLayer::GetLayerValueFromID(canvas->effectiveSortingLayerID());
            r.sortingOrder = canvas->effectiveSortingOrder();
            r.screenPosition = screen;
            Vector3 world;
            // Distance is filled in only with a camera and a point on the graphic's plane;
            // otherwise it keeps its default.
            if (RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), screen, cam, &world)) {
                r.worldPosition = world;
                if (cam) r.distance = Vector3::Distance(cam->transform()->position(), world);
            }
            out->push_back(r);
            break;  // one hit per object
        }
        Transform* t = go->transform();
        for (size_t i = 0; i < t->childCount(); ++i)
            if (Transform* c = t->GetChild(i)) Visit(c->gameObject(), false);
    }
};

}  // namespace

Canvas* GraphicRaycaster::canvas() const {
    // Only a canvas on the same object counts, not one above it; without it the raycaster reports
    // no hits.
    auto* c = GetComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    const Canvas* c = canvas();
    if (!c || !isActiveAndEnabled()) return;
    const Camera* cam = c->eventCamera();
    // Only the raycaster's own layer is tested, once for the whole tree below it.
    if (cam && !cam->CullsLayer(gameObject()->layer)) return;  // its camera does not see it
    std::vector<RaycastResult> mine;
    Walk walk{eventData.position, cam, this, c, 0, &mine};
    walk.Visit(gameObject(), true);
    // The last drawn graphic comes first.
    std::stable_sort(mine.begin(), mine.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    // Appends, so hits from other raycasters stay; RaycastAll does the clearing.
    results.insert(results.end(), mine.begin(), mine.end());
}

// Engine::Reset frees objects without OnDisable, so the destructor leaves the list too.
GraphicRaycaster::~GraphicRaycaster() { std::erase(Raycasters(), this); }
void GraphicRaycaster::OnEnable() { Raycasters().push_back(this); }
void GraphicRaycaster::OnDisable() { std::erase(Raycasters(), this); }
std::vector<GraphicRaycaster*> GraphicRaycaster::activeRaycasters() { return Raycasters(); }

// ---- EventSystem ----

namespace {

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}

// Sibling indices from the root down; a later path is drawn later.
std::vector<int> HierarchyPath(const GameObject* go) {
    std::vector<int> path;
    for (const Transform* t = go->transform(); t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

// Tells whether a goes before b. Between raycasters the camera comes first, then sorting layer and
// order, then distance and finally the place in the hierarchy. Within one raycaster the drawing
// depth decides once layer and order are equal.
bool InFront(const RaycastResult& a, const RaycastResult& b) {
    const GraphicRaycaster* ma = a.module.get();
    const GraphicRaycaster* mb = b.module.get();
    if (ma != mb && ma && mb) {
        const Camera* ca = ma->eventCamera();
        const Camera* cb = mb->eventCamera();
        // True when exactly one of the two has no camera.
        if (!ca != !cb) return !ca;  // overlays in front of camera canvases
        if (ca && cb && ca != cb && ca->depth != cb->depth) return ca->depth > cb->depth;
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Each raycaster numbers its graphics from 0, so depths compare only within the same one.
    if (ma == mb) return a.depth > b.depth;
    if (std::fabs(a.distance - b.distance) > 1e-4f) return a.distance < b.distance;
    const GameObject* ga = a.gameObject.get();
    const GameObject* gb = b.gameObject.get();
    if (!ga || !gb) return false;
    // Vectors compare element by element: {0, 2} is in front of {0, 1, 5} because 2 > 1, and a
    // child {0, 1, 5} is in front of its parent {0, 1} because the longer path is greater.
    return HierarchyPath(ga) > HierarchyPath(gb);
}

}  // namespace

// The system enabled last wins; when it is disabled, the one enabled before it takes over again.
EventSystem* EventSystem::current() {
    auto& s = Systems();
    return s.empty() ? nullptr : s.back();
}

EventSystem::~EventSystem() { std::erase(Systems(), this); }
void EventSystem::OnEnable() { Systems().push_back(this); }
void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    // Presses and hovers in progress are forgotten, and no up or exit events are sent for them.
    pointers_.clear();
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    // Hit tests read the rects, so layout has to catch up with the present screen size and cameras
    // first.
    Canvas::ForceUpdateCanvases();
    for (GraphicRaycaster* r : GraphicRaycaster::activeRaycasters())
        if (!r->destroyed()) r->Raycast(eventData, results);
    std::stable_sort(results.begin(), results.end(), InFront);
}

// Uses pointer data of its own, so a query changes no pointer's hover or press state.
std::vector<RaycastResult> EventSystem::RaycastAt(const Vector2& screen) const {
    PointerEventData d;
    d.position = screen;
    std::vector<RaycastResult> hits;
    RaycastAll(d, hits);
    return hits;
}

EventSystem::Pointer& EventSystem::PointerOf(int id) {
    auto [it, fresh] = pointers_.try_emplace(id);
    if (fresh) it->second.data.pointerId = id;
    return it->second;
}

// Looks up without creating: an unknown id gives default data carrying that id, while PointerOf
// would add an entry.
PointerEventData EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it != pointers_.end()) return it->second.data;
    PointerEventData d;
    d.pointerId = pointerId;
    return d;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerEnter;
}

void EventSystem::Raycast(Pointer& p) {
    std::vector<RaycastResult> hits;
    RaycastAll(p.data, hits);
    // With no hit the result is reset, so the object from the previous raycast does not linger.
    p.data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

namespace {

// The handler gets a copy, so what it writes to the event data does not reach the pointer's stored
// state.
template <class H>
void Send(GameObject* target, const PointerEventData& state, ExecuteEvents::EventFunction<H> fn) {
    PointerEventData copy = state;
    ExecuteEvents::Execute(target, copy, fn);
}

}  // namespace

// Handlers may destroy objects, so the chains are gathered as handles before any is called.
void EventSystem::HandleEnterExit(Pointer& p, GameObject* newEnterRaw) {
    auto& d = p.data;
    Ref<GameObject> newEnter(newEnterRaw);
    GameObject* old = d.pointerEnter.get();
    // When both are null but objects are still listed as hovered, as after the entered object was
    // destroyed, the method goes on so that those get their exit.
    if (old == newEnterRaw && (old || d.hovered.empty())) return;
    std::vector<Ref<GameObject>> exits, enters;
    Transform* common = nullptr;
    // With one side missing there is no shared ancestor: everything hovered is left, and a new
    // object is entered together with all its ancestors.
    if (!newEnterRaw || !old) {
        // Innermost first: up from the object entered last, then whatever else is hovered.
        for (Transform* t = old ? old->transform() : nullptr; t; t = t->parent())
            for (auto& h : d.hovered)
                if (h.get() == t->gameObject()) exits.push_back(h);
        for (auto& h : d.hovered)
            if (h && std::find(exits.begin(), exits.end(), h) == exits.end()) exits.push_back(h);
        d.hovered.clear();
    } else {
        // Up to the first ancestor the old and the new objects share.
        for (Transform* t = old->transform(); t && !common; t = t->parent())
            if (newEnterRaw->transform()->IsChildOf(t)) common = t;
        // Moving from Panel/A/Icon to Panel/B shares Panel: Icon and A are left, B is entered, and
        // Panel gets no event.
        for (Transform* t = old->transform(); t && t != common; t = t->parent()) {
            GameObject* g = t->gameObject();
            exits.emplace_back(g);
            std::erase_if(d.hovered, [g](const Ref<GameObject>& h) { return !h || h.get() == g; });
        }
    }
    if (newEnterRaw)
        for (Transform* t = newEnterRaw->transform(); t && t != common; t = t->parent()) enters.emplace_back(t->gameObject());
    // State is settled before any handler runs, so exit and enter handlers alike see the new
    // pointerEnter and hovered list. Exits go out before enters.
    d.pointerEnter = newEnter;
    for (auto& g : enters) d.hovered.push_back(g);
    for (auto& g : exits)
        if (GameObject* go = g.get()) Send(go, d, ExecuteEvents::pointerExitHandler);
    for (auto& g : enters)
        if (GameObject* go = g.get()) Send(go, d, ExecuteEvents::pointerEnterHandler);
}

void EventSystem::ProcessDrag(Pointer& p) {
    auto& d = p.data;
    GameObject* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging) {
        const float dx = d.position.x - d.pressPosition.x, dy = d.position.y - d.pressPosition.y;
        // Compares squares and so needs no root: with a threshold of 10, a travel of (6, 8) gives
        // 100, which is not below 100, and the drag begins.
        if (d.useDragThreshold && dx * dx + dy * dy < float(pixelDragThreshold) * float(pixelDragThreshold)) return;
        d.dragging = true;
        Send(drag, d, ExecuteEvents::beginDragHandler);
        // A drag handler other than the pressed object takes the press over: a button inside a
        // scroll view gets its pointer-up here and no click later. An object that is both pressed
        // and dragged keeps its click.
        if (d.pointerPress.get() != d.pointerDrag.get()) {
            if (GameObject* press = d.pointerPress.get()) Send(press, d, ExecuteEvents::pointerUpHandler);
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
    }
    // Read again because the handlers above may have destroyed the object. The first drag event
    // follows in the same move as the begin event.
    if (GameObject* g = d.pointerDrag.get()) Send(g, d, ExecuteEvents::dragHandler);
}

void EventSystem::InjectPointerDown(const Vector2& screen, int pointerId) {
    Pointer& p = PointerOf(pointerId);
    auto& d = p.data;
    d.delta = {0, 0};
    d.position = screen;
    Raycast(p);
    const Ref<GameObject> hit = d.pointerCurrentRaycast.gameObject;
    // Enter events go out before the down event.
    HandleEnterExit(p, hit.get());
    d.eligibleForClick = true;
    d.dragging = false;
    d.used = false;
    d.pressPosition = screen;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    p.pressed = true;
    PointerEventData copy = d;
    Ref<GameObject> pressed = ExecuteEvents::ExecuteHierarchy(hit.get(), copy, ExecuteEvents::pointerDownHandler);
    // An object that handles clicks but not presses still becomes the pressed one; otherwise the
    // release could not match it for a click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.get());
    const double now = Time::unscaledTime();
    // Measured from press to press on the same object: presses at 1.0, 1.2 and 1.4 s count 1, 2,
    // 3, and one at 1.8 s starts again at 1. Unscaled time keeps this independent of the game's
    // time scale.
    if (pressed && pressed == d.lastPress && now - d.clickTime < 0.3)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = hit;
    // Chosen once at the press, so the same object gets the whole drag even when the pointer
    // leaves it.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit.get());
}

void EventSystem::InjectPointerMove(const Vector2& screen, int pointerId) {
    Pointer& p = PointerOf(pointerId);
    auto& d = p.data;
    // Taken before position is overwritten, since it needs the old one.
    d.delta = screen - d.position;
    d.position = screen;
    Raycast(p);
    HandleEnterExit(p, d.pointerCurrentRaycast.gameObject.get());
    if (p.pressed) ProcessDrag(p);
}

void EventSystem::InjectPointerUp(const Vector2& screen, int pointerId) {
    Pointer& p = PointerOf(pointerId);
    auto& d = p.data;
    // A release where the pointer already was reuses the last hit. A release elsewhere counts as a
    // move first, so a press and a distant release with no moves between still begin a drag and
    // send one drag event.
    if (!(screen == d.position) || !p.pressed) {
        d.delta = screen - d.position;
        d.position = screen;
        Raycast(p);
        if (p.pressed) ProcessDrag(p);
    }
    if (!p.pressed) return;
    const Ref<GameObject> hit = d.pointerCurrentRaycast.gameObject;
    if (GameObject* press = d.pointerPress.get()) Send(press, d, ExecuteEvents::pointerUpHandler);
    // A click needs the press and the release to lead to the same handler: pressing a button and
    // letting go beside it sends only the up event.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.get());
    // Read again, as the up handler may have destroyed the object.
    GameObject* press = d.pointerPress.get();
    if (press && press == clickHandler && d.eligibleForClick) Send(press, d, ExecuteEvents::pointerClickHandler);
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging) Send(drag, d, ExecuteEvents::endDragHandler);
    // Saved before pointerPress is cleared, for the click count of the next press. After a drag
    // took the press over it is null, so counting starts again at 1.
    d.lastPress = d.pointerPress;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    p.pressed = false;
    // Comes last, so enter and exit handlers see the press already cleared.
    HandleEnterExit(p, hit.get());
}

void EventSystem::InjectClick(const Vector2& screen, int pointerId) {
    InjectPointerDown(screen, pointerId);
    InjectPointerUp(screen, pointerId);
}

void EventSystem::InjectDrag(const Vector2& from, const Vector2& to, int steps, int pointerId) {
    InjectPointerDown(from, pointerId);
    // Keeps the division below from having a zero divisor; zero or negative steps make one move
    // straight to the end.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        // Runs from 1/steps to 1: from x = 0 to 100 in 4 steps the moves land on 25, 50, 75 and
        // 100.
        const float t = float(i) / float(steps);
        InjectPointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, pointerId);
    }
    InjectPointerUp(to, pointerId);
}

// ---- ScrollRect ----

bool ScrollRect::LocalPoint(const Vector2& screen, Vector2* local) const {
    // Measures in the scroll view's own rect, which stays put; the content moves during the drag
    // and would shift its own reference.
    const Canvas* c = Canvas::Of(gameObject());
    const Camera* cam = c ? c->eventCamera() : nullptr;
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(static_cast<RectTransform*>(transform()), screen,
                                                                    cam, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* c = content();
    // From the press, so the content follows the whole travel, the drag threshold included.
    if (!c || !isActiveAndEnabled() || !LocalPoint(eventData.pressPosition, &pointerStart_)) return;
    contentStart_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* c = content();
    Vector2 now;
    if (!dragging_ || !c || !LocalPoint(eventData.position, &now)) return;
    // Computed from the start of the drag instead of adding up deltas, so rounding does not build
    // up. Content at y = -20, pressed at 100 with the pointer now at 130, goes to -20 + 30 = 10.
    Vector2 pos = contentStart_ + (now - pointerStart_);
    // A locked axis goes back to its value from the start of the drag.
    if (!horizontal) pos.x = contentStart_.x;
    if (!vertical) pos.y = contentStart_.y;
    c->set_anchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace engine
