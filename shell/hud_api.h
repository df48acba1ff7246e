#pragma once
// What the shell's core asks of the HUD and of the weather layer. Both are built on top of the
// core; until they exist (and in tests of the core alone) the null versions stand in and
// record nothing.
#include <string>

namespace shell {

class HudApi {
public:
    virtual ~HudApi() = default;
    virtual void showBackButton() {}
    virtual void hideBackButton() {}
    virtual void changeHUDtoGame() {}
    virtual void changeHUDfromGameToMenu() {}
    virtual void changeHUDfromGameToJournal() {}
    virtual void changeHUDfromGameToMap() {}
    virtual void clearText() {}
    virtual void lowerInventory() {}
    virtual void popText(int row) { (void)row; }
    // The satchel's icons follow the inventory (after a language change or a load).
    virtual void setInventoryItems() {}
    // The cooldown ticker: started by a saved cooldown at start-up and by the hint guide.
    virtual void startHintCooldown() {}
    // The current game's hint row moved because the cooldown ended or hints were retired.
    virtual void currentHintChanged() {}
};

class WeatherApi {
public:
    virtual ~WeatherApi() = default;
    virtual void startWeather(const std::string& season) { (void)season; }
    virtual void clearWeather() {}
    virtual void showWeather() {}
};

}  // namespace shell
