/*
 * Gives overlays a hotspot-like tap handler and a fallback size.
 */
#include "games/wx/room_ground.h"

#include <utility>

#include "core/assets.h"
#include "core/engine.h"
#include "shell/shell.h"

namespace wx {

eng::TouchHandler GroundRoom::onBegan(std::function<void()> fn) {
    return [this, fn = std::move(fn)](eng::TouchEvent& e) {
        if (acts(e) && fn) fn();
        return false;
    };
}

void GroundRoom::sizeIfMissing(eng::Image* img, double w, double h) {
    // The size is forced only when the assets hold no image for the path, so real art keeps its
    // own.
    if (img && !shell().engine.assets().image(img->path())) img->setSize(w, h);
}

}  // namespace wx
