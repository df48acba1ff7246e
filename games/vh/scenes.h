#pragma once
// Registration of game three's scenes, one function per family of places; registerScenes calls
// them all. A scene class is registered under its kName and built fresh for each visit.
#include <string>

#include "games/common/register.h"
#include "shell/scene.h"

namespace vh {

void registerHome(shell::SceneRegistry& registry);       // vh_intro1, vh_intro2, vh_shrine1
void registerSummit(shell::SceneRegistry& registry);     // vh_mountain4
void registerClueViews(shell::SceneRegistry& registry);  // the seven views to look at
void registerTalks(shell::SceneRegistry& registry);      // frog, owl, squirrel, mirror, sorceress
void registerCodes(shell::SceneRegistry& registry);      // mantel, bell tower door, knockers
void registerLake(shell::SceneRegistry& registry);       // vh_lakeside, vh_island1, vh_island2
void registerChasm(shell::SceneRegistry& registry);      // vh_chasm
void registerBelltower(shell::SceneRegistry& registry);  // the bell tower's three, vh_squirreltree
void registerMountains(shell::SceneRegistry& registry);  // vh_cityedge, vh_mountain1 to 3
// The first half of the kingdom, from the planetarium square to the library.
void registerPlanetarium(shell::SceneRegistry& registry);  // the square, the dome, the rainbow cut-scene
void registerGarden(shell::SceneRegistry& registry);       // vh_garden
void registerBlacksmith(shell::SceneRegistry& registry);   // the yard and the workshop
void registerWaterworks(shell::SceneRegistry& registry);   // vh_fountain, vh_aqueduct
void registerBalloon(shell::SceneRegistry& registry);      // the yard, the control room, the ledge
void registerBirdBalcony(shell::SceneRegistry& registry);  // vh_birdbalcony
void registerAlchemy(shell::SceneRegistry& registry);      // the square, two rooms, the portal plaza
void registerLibrary(shell::SceneRegistry& registry);      // the street, the ground floor, the hidden room

// All of the above.
void registerScenes(shell::SceneRegistry& registry);

template <class S>
void addLocation(shell::SceneRegistry& registry, const std::string& name = S::kName) {
    game::addScene<S>(registry, shell::SceneRole::Location, "vh", name);
}

template <class S>
void addCloseUp(shell::SceneRegistry& registry, const std::string& name = S::kName) {
    game::addScene<S>(registry, shell::SceneRole::CloseUp, "vh", name);
}

}  // namespace vh
