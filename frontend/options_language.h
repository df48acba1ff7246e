#pragma once
// A game's language menu: one glowing button per language the game offers, in columns of five,
// the one in use marked. A tap applies that language to the game at once (tables, satchel,
// font and files) and redraws the menu's own captions; the Options button leads back.
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "shell/scene.h"

namespace eng {
class Image;
class Text;
struct TouchEvent;
}  // namespace eng

namespace shell {

class LanguageMenu : public Scene {
public:
    // game: "wx", "qz" or "vh"; the menu offers languageMenu(game).
    LanguageMenu(Shell& shell, std::string game);

    // Centre of the i-th button (from 1) of the grid.
    static eng::Vec2 gridPosition(int i);
    static constexpr double kMarkAlpha = 0.6;

private:
    bool selectLanguage(eng::TouchEvent& e, const std::string& code);
    void highlightLanguage();
    void buildOptionsLabel();
    bool onOptions(eng::TouchEvent& e);
    // The game's language slot, as the menu marks it.
    std::string gameLanguage() const;

    std::string game_;
    std::vector<std::pair<std::string, eng::Image*>> buttons_;
    eng::Text* title_ = nullptr;
    eng::Text* optionsLabel_ = nullptr;
    eng::Image* optionsPressed_ = nullptr;
};

}  // namespace shell
