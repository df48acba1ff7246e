/*
 * Answers run-time questions about game three's fixed tables: a slot's name, number or reset
 * value, the step of a hint row, the creature of a scene and the board around a slot. The slot
 * names are listed here, the hint, creature and board rows come from state.h, and reset values are
 * fetched from the shell. Slot numbers count from 1, which leaves 0 free to mean "no slot". A
 * lookup that finds nothing reports it through an empty, zero or null result, so callers test for
 * that. Nothing here changes at run time, so the functions can be called in any order.
 */
#include "games/vh/state.h"

#include <algorithm>

#include "shell/files.h"

namespace vh {

namespace {

// Built from the constants themselves so a renamed or missing slot fails to compile.
#define VH_SLOT(n) SlotName{slot::n, #n}
// Each entry pairs a constant's value with its own spelling: VH_SLOT(pipeTurns1) becomes {75,
// "pipeTurns1"}. Entries must follow the slot numbers, slot n at index n - 1, because slotNames()
// promises that order and this declaration does not check it. A new slot therefore needs its
// constant, a larger kSlotCount and an entry at the matching place; more entries than kSlotCount
// will not compile.
constexpr std::array<SlotName, kSlotCount> kSlotNames = {{
    VH_SLOT(kingdomSpare1), VH_SLOT(fireplacePortalOpen), VH_SLOT(mantelBlock1), VH_SLOT(mantelBlock2),
    VH_SLOT(mantelBlock3), VH_SLOT(mantelBlock4), VH_SLOT(mantelBlock5), VH_SLOT(mantelBlock6),
    VH_SLOT(mantelBlock7), VH_SLOT(mantelBlock8), VH_SLOT(mantelBlock9), VH_SLOT(mantelBlock10),
    VH_SLOT(mantelBlock11), VH_SLOT(mantelBlock12), VH_SLOT(mantelSolved), VH_SLOT(crateOpened),
    VH_SLOT(paintingSlidUp), VH_SLOT(magicBoxOpened), VH_SLOT(shrine1StairsShown), VH_SLOT(kingdomSpare20),
    VH_SLOT(pearlTaken), VH_SLOT(rainbowMachineOn), VH_SLOT(shrine1OrbPlaced), VH_SLOT(planetariumDoorOpen),
    VH_SLOT(sunStatueTaken), VH_SLOT(flowerShieldOpened), VH_SLOT(redFlowerTaken), VH_SLOT(kingdomSpare28),
    VH_SLOT(ladderPlaced), VH_SLOT(woodChopped), VH_SLOT(choppedWoodTaken), VH_SLOT(blacksmithDoorOpen),
    VH_SLOT(blacksmithTilePos1), VH_SLOT(blacksmithTilePos2), VH_SLOT(blacksmithTilePos3),
    VH_SLOT(blacksmithTilePos4), VH_SLOT(blacksmithTilePos5), VH_SLOT(blacksmithTilePos6),
    VH_SLOT(blacksmithTilePos7), VH_SLOT(blacksmithTilePos8), VH_SLOT(blacksmithTilePos9),
    VH_SLOT(blacksmithTilePos10), VH_SLOT(blacksmithTilePos11), VH_SLOT(blacksmithTilePos12),
    VH_SLOT(blacksmithTilePos13), VH_SLOT(blacksmithTilePos14), VH_SLOT(blacksmithTilePos15),
    VH_SLOT(blacksmithTilePos16), VH_SLOT(trunkUnlocked), VH_SLOT(bannerTaken), VH_SLOT(abacusSolved),
    VH_SLOT(abacusBeadSide1), VH_SLOT(abacusBeadSide2), VH_SLOT(abacusBeadSide3), VH_SLOT(abacusBeadSide4),
    VH_SLOT(abacusBeadSide5), VH_SLOT(abacusBeadSide6), VH_SLOT(abacusBeadSide7), VH_SLOT(abacusBeadSide8),
    VH_SLOT(abacusBeadSide9), VH_SLOT(abacusBeadSide10), VH_SLOT(abacusBeadSide11), VH_SLOT(abacusBeadSide12),
    VH_SLOT(ingotPlaced), VH_SLOT(kilnOpen), VH_SLOT(castingTaken), VH_SLOT(birdseedTaken), VH_SLOT(kingdomSpare68),
    VH_SLOT(manholeUnlocked), VH_SLOT(manholeOpened), VH_SLOT(brassKeyTaken), VH_SLOT(wallDropped),
    VH_SLOT(ladderTaken), VH_SLOT(pipePuzzleSolved), VH_SLOT(pipeTurns1), VH_SLOT(pipeTurns2), VH_SLOT(pipeTurns3),
    VH_SLOT(pipeTurns4), VH_SLOT(pipeTurns5), VH_SLOT(pipeTurns6), VH_SLOT(pipeTurns7), VH_SLOT(pipeTurns8),
    VH_SLOT(pipeTurns9), VH_SLOT(pipeTurns10), VH_SLOT(pipeTurns11), VH_SLOT(pipeTurns12), VH_SLOT(pipeTurns13),
    VH_SLOT(pipeTurns14), VH_SLOT(pipeTurns15), VH_SLOT(pipeTurns16), VH_SLOT(pipeTurns17), VH_SLOT(pipeTurns18),
    VH_SLOT(pipeTurns19), VH_SLOT(waterRunShown), VH_SLOT(balloonControlDoorOpen), VH_SLOT(kingdomSpare96),
    VH_SLOT(kingdomSpare97), VH_SLOT(jeweledFlowerTaken), VH_SLOT(balloonUnlocked), VH_SLOT(planetPuzzleSolved),
    VH_SLOT(planetRingAngle1), VH_SLOT(planetRingAngle2), VH_SLOT(planetRingAngle3), VH_SLOT(planetRingStopped1),
    VH_SLOT(planetRingStopped2), VH_SLOT(planetRingStopped3), VH_SLOT(orb1Taken), VH_SLOT(ropeMark1),
    VH_SLOT(ropeMark2), VH_SLOT(ropeMark3), VH_SLOT(ropeMark4), VH_SLOT(bannerHung), VH_SLOT(rainbowSceneShown),
    VH_SLOT(woodInFurnace), VH_SLOT(furnaceLit), VH_SLOT(castingReady), VH_SLOT(jeweledFlowerPlaced),
    VH_SLOT(birdseedPlaced), VH_SLOT(birdsLanded), VH_SLOT(star1Taken), VH_SLOT(pegBall1Col), VH_SLOT(pegBall1Row),
    VH_SLOT(pegBall2Col), VH_SLOT(pegBall2Row), VH_SLOT(pegBall3Col), VH_SLOT(pegBall3Row),
    VH_SLOT(pegPuzzle1Solved), VH_SLOT(pegPuzzle2Solved), VH_SLOT(pegPuzzle3Solved), VH_SLOT(pegPanelOpen),
    VH_SLOT(smallGearTaken), VH_SLOT(deskWaxDripped), VH_SLOT(deskOpened), VH_SLOT(conchPanelOpen),
    VH_SLOT(conchTaken), VH_SLOT(mirrorShattered), VH_SLOT(mirrorShardTaken), VH_SLOT(bookCabinetOpen),
    VH_SLOT(flameGem1Taken), VH_SLOT(starsPlaced), VH_SLOT(bookcaseMoved), VH_SLOT(pianoRound),
    VH_SLOT(pianoDoorsOpen), VH_SLOT(orb2Taken), VH_SLOT(oarsTaken), VH_SLOT(bookPos1), VH_SLOT(bookPos2),
    VH_SLOT(bookPos3), VH_SLOT(bookPos4), VH_SLOT(bookPos5), VH_SLOT(bookPos6), VH_SLOT(bookPos7),
    VH_SLOT(pianoKeyPlaced), VH_SLOT(libraryDoorOpen), VH_SLOT(ivyCut), VH_SLOT(symbolWheelTaken),
    VH_SLOT(oarsInBoat), VH_SLOT(holeDug), VH_SLOT(flameGem2Taken), VH_SLOT(symbolWheelPlaced),
    VH_SLOT(alchemyDoorOpen), VH_SLOT(alchemyDoorWheel1), VH_SLOT(alchemyDoorWheel2), VH_SLOT(alchemyDoorWheel3),
    VH_SLOT(alchemyDoorWheel4), VH_SLOT(bugKitTaken), VH_SLOT(floorboardPried), VH_SLOT(star2Taken),
    VH_SLOT(stainedGlassPlaced), VH_SLOT(windowSolutionShown), VH_SLOT(gearsFixed), VH_SLOT(tinctureFilled),
    VH_SLOT(bucketTaken), VH_SLOT(barrelPried), VH_SLOT(belltowerLight1), VH_SLOT(belltowerLight2),
    VH_SLOT(belltowerLight3), VH_SLOT(belltowerLight4), VH_SLOT(belltowerLight5), VH_SLOT(belltowerLight6),
    VH_SLOT(belltowerLight7), VH_SLOT(belltowerLight8), VH_SLOT(belltowerLight9), VH_SLOT(belltowerDoorOpen),
    VH_SLOT(shearsTaken), VH_SLOT(candleTaken), VH_SLOT(bellsSolved), VH_SLOT(orb3Taken), VH_SLOT(bucketHung),
    VH_SLOT(waxStampTaken), VH_SLOT(featherTaken), VH_SLOT(shrine3OrbPlaced), VH_SLOT(cityGateShown),
    VH_SLOT(acornsTaken), VH_SLOT(flameGem1Placed), VH_SLOT(flameGem2Placed), VH_SLOT(dragonFrozen),
    VH_SLOT(fireControlOpen), VH_SLOT(octopusCell1), VH_SLOT(octopusCell2), VH_SLOT(octopusCell3),
    VH_SLOT(octopusCell4), VH_SLOT(octopusCell5), VH_SLOT(octopusCell6), VH_SLOT(octopusCell7),
    VH_SLOT(octopusCell8), VH_SLOT(octopusCell9), VH_SLOT(octopusCell10), VH_SLOT(octopusCell11),
    VH_SLOT(octopusCell12), VH_SLOT(octopusCell13), VH_SLOT(octopusCell14), VH_SLOT(octopusCell15),
    VH_SLOT(octopusCell16), VH_SLOT(octopusCell17), VH_SLOT(octopusSolved), VH_SLOT(islandRisen),
    VH_SLOT(caveDoorsOpen), VH_SLOT(magicRingTaken), VH_SLOT(mirrorShardPlaced), VH_SLOT(fernsGrown),
    VH_SLOT(shovelTaken), VH_SLOT(hatchetTaken), VH_SLOT(shrine2OrbPlaced), VH_SLOT(chasmStepsShown),
    VH_SLOT(belltowerGateShown), VH_SLOT(firefliesCaught), VH_SLOT(redFlowerGround), VH_SLOT(redPowderTaken),
    VH_SLOT(star3Taken), VH_SLOT(lakeRainbowCleared), VH_SLOT(pryBarTaken), VH_SLOT(shellsSolved),
    VH_SLOT(shellPanelOpen), VH_SLOT(pianoKeyTaken), VH_SLOT(alchemyPuzzleSolved), VH_SLOT(alchemyBottlePos1),
    VH_SLOT(alchemyBottlePos2), VH_SLOT(alchemyBottlePos3), VH_SLOT(alchemyBottlePos4), VH_SLOT(alchemyBottlePos5),
    VH_SLOT(alchemyBottlePos6), VH_SLOT(alchemyBottlePos7), VH_SLOT(alchemyBottlePos8), VH_SLOT(alchemyBottlePos9),
    VH_SLOT(stainedGlassTaken), VH_SLOT(alchemyJarPlaced), VH_SLOT(filledJarTaken), VH_SLOT(powderLoaded),
    VH_SLOT(jarFilled), VH_SLOT(planetPanelOpen), VH_SLOT(posterRaised), VH_SLOT(ingotTaken),
    VH_SLOT(scalesBalanced), VH_SLOT(shellCell1), VH_SLOT(shellCell2), VH_SLOT(shellCell3), VH_SLOT(shellCell4),
    VH_SLOT(shellCell5), VH_SLOT(shellCell6), VH_SLOT(shellCell7), VH_SLOT(shellCell8), VH_SLOT(shellCell9),
    VH_SLOT(scaleWeightPos1), VH_SLOT(scaleWeightPos2), VH_SLOT(scaleWeightPos3), VH_SLOT(scaleWeightPos4),
    VH_SLOT(scaleWeightPos5), VH_SLOT(scaleWeightPos6), VH_SLOT(scaleWeightPos7), VH_SLOT(sunStatuePlaced),
    VH_SLOT(frogMet), VH_SLOT(frogFed), VH_SLOT(pearlGiven), VH_SLOT(candleLit), VH_SLOT(squirrelMet),
    VH_SLOT(squirrelFed), VH_SLOT(bottleGiven), VH_SLOT(tinctureBottleTaken), VH_SLOT(owlMet), VH_SLOT(owlFed),
    VH_SLOT(crystalGiven), VH_SLOT(crystalTaken), VH_SLOT(dragonWarned), VH_SLOT(vortexOpen),
    VH_SLOT(kingdomSpare286), VH_SLOT(kingdomSpare287), VH_SLOT(lavaStepsRaised), VH_SLOT(overlayTaken),
    VH_SLOT(turtleSolved), VH_SLOT(turtleLimbPos1), VH_SLOT(turtleLimbPos2), VH_SLOT(turtleLimbPos3),
    VH_SLOT(turtleLimbPos4), VH_SLOT(turtleLimbPos5), VH_SLOT(turtleLimbPos6), VH_SLOT(gemsSolved),
    VH_SLOT(gemTileHidden1), VH_SLOT(gemTileHidden2), VH_SLOT(gemTileHidden3), VH_SLOT(gemTileHidden4),
    VH_SLOT(gemTileHidden5), VH_SLOT(gemTileHidden6), VH_SLOT(gemTileHidden7), VH_SLOT(gemTileHidden8),
    VH_SLOT(gemTileHidden9), VH_SLOT(gemTileHidden10), VH_SLOT(gemTileHidden11), VH_SLOT(gemTileHidden12),
    VH_SLOT(gemTileHidden13), VH_SLOT(gemTileHidden14), VH_SLOT(gemTileHidden15), VH_SLOT(gemTileHidden16),
    VH_SLOT(compassTaken), VH_SLOT(overlayPlaced), VH_SLOT(compassCircleDrawn), VH_SLOT(strangeKeyTaken),
    VH_SLOT(leftTubeBroken), VH_SLOT(rightTubeBroken), VH_SLOT(sorceressMet), VH_SLOT(lensTaken),
    VH_SLOT(lensPlaced), VH_SLOT(jonruSeen), VH_SLOT(caveWallSeen), VH_SLOT(telescopeSeen), VH_SLOT(ringClueSeen),
}};
#undef VH_SLOT

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run. Spare
// slots are included.
std::span<const SlotName> slotNames() { return kSlotNames; }

// The shared lookup gets this game's table and the 1-based number unchanged: 2 gives
// "fireplacePortalOpen".
std::string_view slotName(int slotNumber) { return game::slotName(kSlotNames, slotNumber); }

// The reverse of slotName: "orb1Taken" gives 107. Names are the identifiers in namespace slot, so
// renaming a constant also changes the text that finds it here.
int slotByName(std::string_view name) { return game::slotByName(kSlotNames, name); }

// One table of reset values serves the shell's reset and the scenes.
shell::Value resetValue(int slotNumber) {
    // Both ends, 1 and 326, are valid. The check comes before the shell is asked, so the 0 that
    // slotByName or otherJobSlot returns for a miss yields a default-built Value here.
    if (slotNumber < 1 || slotNumber > kSlotCount) return {};
    // The "vh" key picks this game's values, and the slot number goes through without shifting to
    // a 0-based index. Rearrangement boards are defined against these same values, so changing a
    // board's reset layout also changes which saved layouts count as valid.
    return shell::resetSlotValue("vh", slotNumber);
}

// Rows are the 1-based constants of namespace hint. A row that exists may still name no scene:
// breakSpell, row 131, has an empty one, so a non-null result alone does not mean there is a scene
// to go to.
const HintStep* hintStep(int row) { return game::hintStep(kHintSteps, row); }

// Location and talk close-up lead to the same row, which lets both work on the same met, fed and
// given slots. "vh_shrine1" and "vh_closeup_frog" both return the address of kFrog, while the
// gift's "vh_closeup_pearl" matches nothing.
const Creature* creatureOf(std::string_view scene) {
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would dangle once the loop ends. No scene name occurs in two rows, so row order does not
    // affect the result.
    for (const Creature& c : kCreatures)
        if (c.location == scene || c.talk == scene) return &c;
    // An ordinary outcome, since few scenes have a creature. An empty name ends here too, as every
    // row fills in both names.
    return nullptr;
}

// The slot of any piece finds its whole board, not just the first one. Slot 80 lies in the pipe
// run that starts at 75, and 80 - 75 + 1 makes it pipe 6.
const Board* boardOf(int slotNumber) {
    // The end of a run is exclusive: nine shell cells from 255 cover 255 to 263, and 264 already
    // belongs to the scale weights. Runs must not overlap, because the first match wins and a
    // later board would lose the shared slots.
    for (const Board& b : kBoards)
        if (slotNumber >= b.first && slotNumber < b.first + b.count) return &b;
    // Plain flags such as mantelSolved, spare slots and numbers outside the table all end here, so
    // null does not tell whether the slot exists.
    return nullptr;
}

}  // namespace vh
