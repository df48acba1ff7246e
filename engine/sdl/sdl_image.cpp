#include "sdl/sdl_image.h"

#include <SDL.h>
#include <SDL_image.h>

namespace eng {

SdlImageDecoder::SdlImageDecoder() {
    // IMG_Init is reference counted; each decoder holds one reference.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlImageDecoder::~SdlImageDecoder() { IMG_Quit(); }

std::shared_ptr<Bitmap> SdlImageDecoder::decode(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    // RGBA32 is bytes R, G, B, A in memory whatever the host's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    auto bmp = std::make_shared<Bitmap>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        uint8_t* dst = bmp->at(0, y);
        for (int x = 0; x < rgba->w; ++x, src += 4, dst += 4) {
            const unsigned a = src[3];
            // Rounded a*c/255.
            for (int c = 0; c < 3; ++c) {
                const unsigned v = src[c] * a + 128;
                dst[c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
            }
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return bmp;
}

}  // namespace eng
