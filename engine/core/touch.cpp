/*
 * Finds the objects under a stage point and offers them touch events until a handler claims one. A
 * recursive walk multiplies matrices from the root down, prunes subtrees that cannot be hit and
 * gathers leaves, topmost first; the hit test then adds their ancestors and keeps the objects with
 * handlers. Dispatching tries the id's focused object first and falls back to that list only if
 * there is no living focus. Life tokens guard the stored object pointers, since a handler may
 * destroy objects.
 */
#include "core/touch.h"

#include <algorithm>
#include <unordered_set>

namespace eng {

namespace {

// Does obj's mask (if it clips hits) let the stage point through? world is obj's stage matrix.
bool maskAllows(const DisplayObject& obj, const Affine& world, Vec2 p) {
    const auto& mask = obj.mask();
    if (!mask || !obj.isHitTestMasked) return true;
    const Affine maskToLocal = Affine::translate(obj.maskX, obj.maskY) * Affine::rotate(obj.maskRotation) *
                               Affine::scale(obj.maskScaleX, obj.maskScaleY);
    // The mask is placed in obj's own space, so it moves with obj. A mask scaled to 0 has no
    // inverse and lets no point through.
    const Affine maskToStage = world * maskToLocal;
    if (!maskToStage.invertible()) return false;
    const Vec2 q = maskToStage.inverse().apply(p);
    return mask->coverage(q.x, q.y) >= 0.5;
}

// Leaves of o's subtree under stage point p, topmost first. parentWorld maps o's parent to the stage.
void collect(const DisplayObject& o, const Affine& parentWorld, Vec2 p, std::vector<DisplayObject*>& out) {
    if (!takesHits(o)) return;
    const Affine world = parentWorld * o.localMatrix();
    // A subtree scaled to nothing covers no area, and without an inverse the point could not be
    // taken into local space.
    if (!world.invertible()) return;
    if (!maskAllows(o, world, p)) return;
    // A group has no shape of its own here: it is hit only through its leaves. Children are walked
    // backwards because later ones lie on top.
    if (const auto* g = dynamic_cast<const Group*>(&o)) {
        const auto& kids = g->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(**it, world, p, out);
        return;
    }
    if (o.hitLocal(world.inverse().apply(p))) out.push_back(const_cast<DisplayObject*>(&o));
}

}  // namespace

bool takesTouches(const DisplayObject& obj) {
    for (const DisplayObject* o = &obj; o; o = o->parent())
        if (!takesHits(*o)) return false;
    return true;
}

std::vector<DisplayObject*> TouchDispatcher::hitTest(double x, double y) const {
    std::vector<DisplayObject*> leaves;
    collect(stage_, Affine{}, {x, y}, leaves);
    std::vector<DisplayObject*> order;
    std::unordered_set<const DisplayObject*> seen;
    for (DisplayObject* leaf : leaves) {
        // With leaves A and B in group G, A on top, the order is A, G, B: G follows the first leaf
        // that reaches it and is not repeated after B.
        if (seen.insert(leaf).second) order.push_back(leaf);
        // Ancestors above one already listed were listed with it.
        for (DisplayObject* g = leaf->parent(); g && seen.insert(g).second; g = g->parent()) order.push_back(g);
    }
    // Filtering comes last, so ancestors without handlers still enter the seen set and stop later
    // climbs.
    std::erase_if(order, [](const DisplayObject* o) { return !o->onTouch; });
    return order;
}

bool TouchDispatcher::hits(const DisplayObject& obj, double x, double y) const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* a = obj.parent(); a; a = a->parent()) chain.push_back(a);
    const Vec2 p{x, y};
    Affine world;
    // The chain was gathered from the parent upwards, so it is walked in reverse to multiply
    // matrices from the root down. Each ancestor's visibility and mask can rule the point out;
    // collect() then makes the same checks for obj itself.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const DisplayObject& a = **it;
        if (!takesHits(a)) return false;
        world = world * a.localMatrix();
        if (!world.invertible() || !maskAllows(a, world, p)) return false;
    }
    std::vector<DisplayObject*> leaves;
    collect(obj, world, p, leaves);
    return !leaves.empty();
}

bool TouchDispatcher::dispatch(TouchPhase phase, double x, double y, int id, bool cancelled) {
    auto start = std::find_if(starts_.begin(), starts_.end(), [id](const Start& s) { return s.id == id; });
    // A repeated Began for an id overwrites its start point instead of adding a second entry.
    if (phase == TouchPhase::Began) {
        if (start == starts_.end()) {
            starts_.push_back({id, x, y});
            start = starts_.end() - 1;
        } else {
            *start = {id, x, y};
        }
    }
    TouchEvent base;
    base.phase = phase;
    base.x = x;
    base.y = y;
    // Without a recorded Began, the event's own position serves as the start. It is copied before
    // the erase below, which invalidates the iterator.
    base.xStart = start != starts_.end() ? start->x : x;
    base.yStart = start != starts_.end() ? start->y : y;
    base.id = id;
    base.cancelled = cancelled;
    if (phase == TouchPhase::Ended && start != starts_.end()) starts_.erase(start);

    lastClaim_.clear();
    lastClaimNames_.clear();
    // Offer to one object; the handler is copied because it may destroy its object, so the
    // claimer's chain is read before the handler runs.
    auto offer = [this, &base](DisplayObject* obj) {
        TouchHandler handler = obj->onTouch;
        if (!handler) return false;
        std::vector<const DisplayObject*> chain;
        std::vector<std::string> names;
        for (const DisplayObject* o = obj; o; o = o->parent()) {
            chain.push_back(o);
            names.push_back(o->name);
        }
        TouchEvent ev = base;
        ev.target = obj;
        if (!handler(ev)) return false;
        lastClaim_ = std::move(chain);
        lastClaimNames_ = std::move(names);
        return true;
    };

    auto f = std::find_if(focus_.begin(), focus_.end(), [id](const Focus& e) { return e.id == id; });
    if (f != focus_.end()) {
        // The focused object's answer is final: if its handler declines, nothing under the point
        // is offered the event. An expired focus is dropped and the touch goes on to the hit test.
        if (!f->life.expired()) return offer(f->obj);
        focus_.erase(f);
    }

    // Tokens are taken for all candidates before the first handler runs, so one destroyed by an
    // earlier handler is skipped without following its pointer.
    std::vector<std::pair<DisplayObject*, std::weak_ptr<void>>> candidates;
    for (DisplayObject* o : hitTest(x, y)) candidates.emplace_back(o, o->lifeToken());
    for (auto& [obj, life] : candidates) {
        if (life.expired()) continue;
        if (offer(obj)) return true;
    }
    return false;
}

void TouchDispatcher::setFocus(DisplayObject* obj, int id) {
    // Removing the old entry first keeps at most one focus per id; a null obj then simply releases
    // it.
    std::erase_if(focus_, [id](const Focus& e) { return e.id == id; });
    if (obj) focus_.push_back({id, obj, obj->lifeToken()});
}

DisplayObject* TouchDispatcher::focus(int id) const {
    for (const Focus& e : focus_)
        if (e.id == id && !e.life.expired()) return e.obj;
    return nullptr;
}

void TouchDispatcher::forget(const DisplayObject* obj) {
    std::erase_if(focus_, [obj](const Focus& e) { return e.obj == obj; });
}

}  // namespace eng
