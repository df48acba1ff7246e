#pragma once
// Touch dispatch. A touch goes first to the focused object of its id, if any; otherwise to
// the hit objects topmost first. After each hit object come its ancestor groups not offered
// yet; the first handler that returns true claims the event. Objects without handlers never
// block. Invisible subtrees are not hit; a subtree at alpha 0 only where its root is marked
// isHitTestable. Masks clip hit tests unless isHitTestMasked is false.
#include <memory>
#include <string>
#include <vector>

#include "core/display.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;            // stage coordinates (device pixels)
    double xStart = 0, yStart = 0;  // where this touch began
    int id = 0;
    bool cancelled = false;  // a cancelled touch arrives as Ended with this set
    DisplayObject* target = nullptr;  // the object being offered the event
    const char* phaseName() const {
        return phase == TouchPhase::Began ? "began" : phase == TouchPhase::Moved ? "moved" : "ended";
    }
};

// Can this node (and so its subtree) take hits at all, before geometry?
inline bool takesHits(const DisplayObject& o) { return o.isVisible && (o.alpha > 0 || o.isHitTestable); }
// Can obj take touches at all, before geometry: it and every group above it visible, and each
// either above alpha 0 or marked isHitTestable.
bool takesTouches(const DisplayObject& obj);

class TouchDispatcher {
public:
    explicit TouchDispatcher(Group& stage) : stage_(stage) {}

    // Deliver one event now. Returns true when a handler claimed it.
    bool dispatch(TouchPhase phase, double x, double y, int id = 0, bool cancelled = false);

    // Objects under a stage point that can take touches (those with an onTouch handler), in
    // offering order (see above).
    std::vector<DisplayObject*> hitTest(double x, double y) const;
    // Is the stage point on this object (its own shape, or any descendant's)?
    bool hits(const DisplayObject& obj, double x, double y) const;

    // Stage focus: every event of that touch id goes to obj until released (an Ended event does
    // not release it) or until obj is destroyed.
    void setFocus(DisplayObject* obj, int id = 0);
    void releaseFocus(int id = 0) { setFocus(nullptr, id); }
    DisplayObject* focus(int id = 0) const;

    // Engine: an object is being destroyed.
    void forget(const DisplayObject* obj);

    // Who claimed the last event dispatched, for the test harness's reports: the claimer and
    // its groups up to the stage, nearest first (empty when no handler claimed it), and their
    // names. The pointers may dangle once handlers ran: compare them, never follow them.
    const std::vector<const DisplayObject*>& lastClaim() const { return lastClaim_; }
    const std::vector<std::string>& lastClaimNames() const { return lastClaimNames_; }

private:
    struct Focus {
        int id;
        DisplayObject* obj;
        std::weak_ptr<void> life;
    };
    struct Start {
        int id;
        double x, y;
    };
    Group& stage_;
    std::vector<Focus> focus_;
    std::vector<Start> starts_;
    std::vector<const DisplayObject*> lastClaim_;
    std::vector<std::string> lastClaimNames_;
};

}  // namespace eng
