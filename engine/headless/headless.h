#pragma once
// An engine with no window: a recording audio device, documents in a folder or in memory, a
// link recorder and a wall clock fixed to virtual time, so a run depends only on its options.
#include <cstdint>
#include <memory>
#include <string>

#include "core/assets.h"
#include "core/device.h"
#include "core/engine.h"

namespace eng {

struct HeadlessOptions {
    DeviceProfile device;
    uint64_t seed = 1;
    std::string assetRoot = "assets";
    std::string documentsFolder;            // empty: in memory
    std::shared_ptr<TextRasterizer> text;   // null: the built-in stand-in
    std::shared_ptr<ImageDecoder> images;   // null: every picture is missing
};

// Seconds of the fixed wall clock at virtual time zero.
inline constexpr int64_t kHeadlessEpoch = 1700000000;

std::unique_ptr<Engine> makeHeadlessEngine(HeadlessOptions opts);
std::unique_ptr<Engine> makeHeadlessEngine();  // default options

}  // namespace eng
