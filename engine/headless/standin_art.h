#pragma once
// Pictures made up from their file names, for benchmarks and tests that need art with the
// properties of a real set where none is shipped: a ".jpg" is opaque; every other picture has
// clear, soft-edged, translucent and opaque parts. Each picture takes the size the scenes state
// for it (survey() a stage built without art first), else 64 x 64.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/assets.h"
#include "core/display.h"

namespace eng {

class StandInArt : public ImageDecoder {
public:
    // Records the stated size of every picture drawn under root: images, sheets and masks.
    void survey(const DisplayObject& root);
    void setSize(const std::string& rel, int w, int h) { sizes_[rel] = {w, h}; }
    // decode() then gives nothing for a picture survey() has not seen, and survey() leaves
    // masks out, so that a play lays out and takes touches as it does without art.
    void setSurveyedOnly(bool on) { surveyedOnly_ = on; }
    std::shared_ptr<Bitmap> decode(const std::string& file) override;

private:
    std::map<std::string, std::pair<int, int>> sizes_;
    bool surveyedOnly_ = false;
};

}  // namespace eng
