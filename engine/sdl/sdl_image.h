#pragma once
// Pictures decoded with SDL2_image (PNG and JPEG), converted to the engine's premultiplied
// RGBA8 Bitmap. Hand an instance to EngineConfig::images:
//   cfg.images = std::make_shared<eng::SdlImageDecoder>();
// decode() takes a full file path (Assets resolves paths under the asset root) and returns
// null when the file is missing or not a picture. Needs no video subsystem.
#include <memory>
#include <string>

#include "core/assets.h"

namespace eng {

class SdlImageDecoder : public ImageDecoder {
public:
    SdlImageDecoder();
    ~SdlImageDecoder() override;
    SdlImageDecoder(const SdlImageDecoder&) = delete;
    SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;

    std::shared_ptr<Bitmap> decode(const std::string& file) override;
};

}  // namespace eng
