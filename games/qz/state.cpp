/*
 * Holds the one table that ties slot numbers to slot names and answers lookups over it in both
 * directions. The searching itself is shared code in namespace game; the functions here supply
 * this game's table, and hintStep does the same with kHintSteps from the header. resetValue takes
 * another path: it checks the number against kSlotCount and then asks the shell under the key
 * "qz". Both tables are constexpr, so the name and hint lookups need no set-up call first.
 */
#include "games/qz/state.h"

#include "shell/files.h"

namespace qz {

namespace {

// Built from the constants themselves so a renamed or missing slot fails to compile.
#define QZ_SLOT(n) SlotName{slot::n, #n}
// Each row expands to a constant and its spelling: QZ_SLOT(gearStrapFitted) gives number 1 and
// "gearStrapFitted". Rows must stay in slot order, as slotNames promises, so slot n sits at index
// n - 1, from 1 at the front to pondCodeSeen, 289, at the back. A surplus row does not compile
// because the size is fixed, but a row too few would leave a blank entry at the end. A new slot
// therefore needs its constant, its row and kSlotCount changed together, and the spares keep their
// rows so that later ones do not shift.
constexpr std::array<SlotName, kSlotCount> kSlotNames = {{
    QZ_SLOT(gearStrapFitted), QZ_SLOT(gearDoorLowered), QZ_SLOT(frontGateOpened), QZ_SLOT(flintsTaken),
    QZ_SLOT(doorStone1), QZ_SLOT(doorStone2), QZ_SLOT(doorStone3), QZ_SLOT(doorStone4), QZ_SLOT(doorStone5),
    QZ_SLOT(doorStone6), QZ_SLOT(doorStone7), QZ_SLOT(doorStone8), QZ_SLOT(doorStone9), QZ_SLOT(doorStone10),
    QZ_SLOT(doorStone11), QZ_SLOT(doorStone12), QZ_SLOT(doorStone13), QZ_SLOT(doorStone14),
    QZ_SLOT(doorStone15), QZ_SLOT(doorStone16), QZ_SLOT(stoneDoorSolved), QZ_SLOT(stoneDoorDropped),
    QZ_SLOT(springStonePlaced), QZ_SLOT(spare24), QZ_SLOT(spare25), QZ_SLOT(spare26), QZ_SLOT(spare27),
    QZ_SLOT(spare28), QZ_SLOT(spare29), QZ_SLOT(stumpSearched), QZ_SLOT(firepitBurning),
    QZ_SLOT(firepitBurnt), QZ_SLOT(charcoalTaken), QZ_SLOT(spoutPlugged), QZ_SLOT(wellRopeTied),
    QZ_SLOT(cliffRopeTied), QZ_SLOT(floatingBoxUnlocked), QZ_SLOT(floatingBoxEmptied),
    QZ_SLOT(lion4Activated), QZ_SLOT(lion4RumbleShown), QZ_SLOT(lion3Activated), QZ_SLOT(lion3TileDropped),
    QZ_SLOT(cliffBricksPried), QZ_SLOT(copperLionKeyTaken), QZ_SLOT(ladderDoorOpened),
    QZ_SLOT(autumnStonePlaced), QZ_SLOT(summerStonePlaced), QZ_SLOT(winterStonePlaced),
    QZ_SLOT(islandChestPried), QZ_SLOT(spyglassTaken), QZ_SLOT(islandCoinTaken), QZ_SLOT(waterfallBlows),
    QZ_SLOT(lion1Activated), QZ_SLOT(lion1StatueRaised), QZ_SLOT(slingshotTaken), QZ_SLOT(silverBowlTaken),
    QZ_SLOT(goldenSnakePlaced), QZ_SLOT(wellDoorOpened), QZ_SLOT(wallCodeRevealed), QZ_SLOT(fishKeyHooked),
    QZ_SLOT(fishKeyTaken), QZ_SLOT(jungleSlabPried), QZ_SLOT(strangeTileTaken), QZ_SLOT(vineStage),
    QZ_SLOT(macheteTaken), QZ_SLOT(circuitTile1), QZ_SLOT(circuitTile2), QZ_SLOT(circuitTile3),
    QZ_SLOT(circuitTile4), QZ_SLOT(circuitTile5), QZ_SLOT(circuitTile6), QZ_SLOT(circuitTile7),
    QZ_SLOT(circuitTile8), QZ_SLOT(circuitTile9), QZ_SLOT(circuitTile10), QZ_SLOT(circuitTile11),
    QZ_SLOT(circuitTile12), QZ_SLOT(circuitTile13), QZ_SLOT(circuitTile14), QZ_SLOT(circuitTile15),
    QZ_SLOT(circuitTile16), QZ_SLOT(circuitTile17), QZ_SLOT(circuitTile18), QZ_SLOT(circuitTile19),
    QZ_SLOT(circuitTile20), QZ_SLOT(circuitTile21), QZ_SLOT(circuitTile22), QZ_SLOT(circuitTile23),
    QZ_SLOT(circuitTile24), QZ_SLOT(lionPlazaOpened), QZ_SLOT(springFlowerTaken), QZ_SLOT(winterFlowerTaken),
    QZ_SLOT(summerFlowerTaken), QZ_SLOT(autumnFlowerTaken), QZ_SLOT(ironLionKeyTaken), QZ_SLOT(moonPlaced),
    QZ_SLOT(moonTaken), QZ_SLOT(blueDialStep), QZ_SLOT(redDialStep), QZ_SLOT(innerDoorOpened),
    QZ_SLOT(chamberBarsRaised), QZ_SLOT(plaqueStone1Placed), QZ_SLOT(plaqueStone2Placed),
    QZ_SLOT(plaqueStone3Placed), QZ_SLOT(plaqueStone4Placed), QZ_SLOT(spare106), QZ_SLOT(crystalInSundial),
    QZ_SLOT(sundialLit), QZ_SLOT(silverBowlPlaced), QZ_SLOT(urnTilePlaced), QZ_SLOT(circuitSolved),
    QZ_SLOT(urnFloorBroken), QZ_SLOT(strapTaken), QZ_SLOT(urnBroken), QZ_SLOT(silverLionKeyTaken),
    QZ_SLOT(lion2Activated), QZ_SLOT(islandRiserRaised), QZ_SLOT(hookTaken), QZ_SLOT(ropeTaken),
    QZ_SLOT(treeTrapdoorOpened), QZ_SLOT(crankFitted), QZ_SLOT(treeKnotOpen), QZ_SLOT(knotCoinTaken),
    QZ_SLOT(quicksandRocksRaised), QZ_SLOT(bridgeLeverFitted), QZ_SLOT(bridgeRaised), QZ_SLOT(spare127),
    QZ_SLOT(snakeRing1), QZ_SLOT(snakeRing2), QZ_SLOT(snakeRing3), QZ_SLOT(snakeRing4),
    QZ_SLOT(snakeRingsSolved), QZ_SLOT(goldenSnakeTaken), QZ_SLOT(gridCell1), QZ_SLOT(gridCell2),
    QZ_SLOT(gridCell3), QZ_SLOT(gridCell4), QZ_SLOT(gridCell5), QZ_SLOT(gridCell6), QZ_SLOT(gridCell7),
    QZ_SLOT(gridCell8), QZ_SLOT(gridCell9), QZ_SLOT(gridCell10), QZ_SLOT(gridCell11), QZ_SLOT(gridCell12),
    QZ_SLOT(gridPuzzleSolved), QZ_SLOT(sunBeamReflected), QZ_SLOT(towerCodeHalf1Seen),
    QZ_SLOT(towerCodeHalf2Seen), QZ_SLOT(spyglassRetired), QZ_SLOT(spare151), QZ_SLOT(spare152),
    QZ_SLOT(spare153), QZ_SLOT(spare154), QZ_SLOT(spare155), QZ_SLOT(spare156), QZ_SLOT(spare157),
    QZ_SLOT(spare158), QZ_SLOT(hammerTaken), QZ_SLOT(jungleHoleDug), QZ_SLOT(waterfallPryBarTaken),
    QZ_SLOT(largeJewelPlaced), QZ_SLOT(jungleDoorOpened), QZ_SLOT(spare164), QZ_SLOT(spare165),
    QZ_SLOT(spare166), QZ_SLOT(spare167), QZ_SLOT(spare168), QZ_SLOT(spare169), QZ_SLOT(spare170),
    QZ_SLOT(spare171), QZ_SLOT(spare172), QZ_SLOT(winterPuzzleSolved), QZ_SLOT(winterPuzzlePiece1),
    QZ_SLOT(winterPuzzlePiece2), QZ_SLOT(winterPuzzlePiece3), QZ_SLOT(winterPuzzlePiece4),
    QZ_SLOT(winterPuzzlePiece5), QZ_SLOT(winterPuzzlePiece6), QZ_SLOT(winterPuzzlePiece7),
    QZ_SLOT(winterPuzzlePiece8), QZ_SLOT(winterPuzzlePiece9), QZ_SLOT(winterPuzzlePiece10),
    QZ_SLOT(winterPuzzlePiece11), QZ_SLOT(winterPuzzlePiece12), QZ_SLOT(summerPuzzleSolved),
    QZ_SLOT(summerPuzzlePiece1), QZ_SLOT(summerPuzzlePiece2), QZ_SLOT(summerPuzzlePiece3),
    QZ_SLOT(summerPuzzlePiece4), QZ_SLOT(summerPuzzlePiece5), QZ_SLOT(summerPuzzlePiece6),
    QZ_SLOT(summerPuzzlePiece7), QZ_SLOT(summerPuzzlePiece8), QZ_SLOT(summerPuzzlePiece9),
    QZ_SLOT(summerPuzzlePiece10), QZ_SLOT(summerPuzzlePiece11), QZ_SLOT(summerPuzzlePiece12),
    QZ_SLOT(autumnPuzzleSolved), QZ_SLOT(autumnPuzzlePiece1), QZ_SLOT(autumnPuzzlePiece2),
    QZ_SLOT(autumnPuzzlePiece3), QZ_SLOT(autumnPuzzlePiece4), QZ_SLOT(autumnPuzzlePiece5),
    QZ_SLOT(autumnPuzzlePiece6), QZ_SLOT(autumnPuzzlePiece7), QZ_SLOT(autumnPuzzlePiece8),
    QZ_SLOT(autumnPuzzlePiece9), QZ_SLOT(autumnPuzzlePiece10), QZ_SLOT(autumnPuzzlePiece11),
    QZ_SLOT(autumnPuzzlePiece12), QZ_SLOT(leverTaken), QZ_SLOT(boxDial1), QZ_SLOT(boxDial2),
    QZ_SLOT(boxDial3), QZ_SLOT(boxDial4), QZ_SLOT(boxDial5), QZ_SLOT(boxDial6), QZ_SLOT(buriedBoxOpen),
    QZ_SLOT(crankTaken), QZ_SLOT(floorTilesSolved), QZ_SLOT(floorTile1), QZ_SLOT(floorTile2),
    QZ_SLOT(floorTile3), QZ_SLOT(floorTile4), QZ_SLOT(floorTile5), QZ_SLOT(floorTile6), QZ_SLOT(floorTile7),
    QZ_SLOT(floorTile8), QZ_SLOT(floorTile9), QZ_SLOT(floorTile10), QZ_SLOT(floorTile11),
    QZ_SLOT(floorTile12), QZ_SLOT(coinSocket1Filled), QZ_SLOT(coinSocket2Filled), QZ_SLOT(chestBlock1Pos),
    QZ_SLOT(chestBlock2Pos), QZ_SLOT(chestBlock3Pos), QZ_SLOT(chestBlock4Pos), QZ_SLOT(chestBlock5Pos),
    QZ_SLOT(chestBlock6Pos), QZ_SLOT(chestBlock7Pos), QZ_SLOT(chestBlock8Pos), QZ_SLOT(chestSlideSolved),
    QZ_SLOT(woodPost1HalfY), QZ_SLOT(woodPost2HalfY), QZ_SLOT(woodPost3HalfY), QZ_SLOT(woodPost4HalfY),
    QZ_SLOT(woodPostsSolved), QZ_SLOT(caveDrained), QZ_SLOT(glowingCrystalTaken),
    QZ_SLOT(chamberNookKeyTaken), QZ_SLOT(floorSwept), QZ_SLOT(chamberRiserRaised), QZ_SLOT(goldLionKeyTaken),
    QZ_SLOT(stickStage), QZ_SLOT(altarFireStage), QZ_SLOT(altarComplete), QZ_SLOT(altarOpened),
    QZ_SLOT(trowelTaken), QZ_SLOT(broomTaken), QZ_SLOT(chainHookFitted), QZ_SLOT(cauldronLidLocked),
    QZ_SLOT(cauldronEmptied), QZ_SLOT(largeJewelTaken), QZ_SLOT(chestEmptied), QZ_SLOT(wallTile1Placed),
    QZ_SLOT(wallTile2Placed), QZ_SLOT(wallTile3Placed), QZ_SLOT(wallTile4Placed), QZ_SLOT(shardWallOpened),
    QZ_SLOT(altarTileTaken), QZ_SLOT(sunkenChestEmptied), QZ_SLOT(cliffTileTaken), QZ_SLOT(ledgeTileTaken),
    QZ_SLOT(springPuzzleSolved), QZ_SLOT(springPuzzlePiece1), QZ_SLOT(springPuzzlePiece2),
    QZ_SLOT(springPuzzlePiece3), QZ_SLOT(springPuzzlePiece4), QZ_SLOT(springPuzzlePiece5),
    QZ_SLOT(springPuzzlePiece6), QZ_SLOT(springPuzzlePiece7), QZ_SLOT(springPuzzlePiece8),
    QZ_SLOT(springPuzzlePiece9), QZ_SLOT(springPuzzlePiece10), QZ_SLOT(springPuzzlePiece11),
    QZ_SLOT(springPuzzlePiece12), QZ_SLOT(pondCodeSeen),
}};
#undef QZ_SLOT

}  // namespace

// The span views kSlotNames itself, which lives for the whole run, so a caller may keep it without
// copying. Its size is kSlotCount and its rows are const. Index and slot number differ by one:
// slotNames()[22] is springStonePlaced, slot 23.
std::span<const SlotName> slotNames() { return kSlotNames; }

// Takes a slot number, not an index: 23 gives "springStonePlaced". The names in the table are
// string literals made by the macro, so they outlive any caller.
std::string_view slotName(int slotNumber) { return game::slotName(kSlotNames, slotNumber); }

// The name has to be the constant's own spelling, so "pondCodeSeen" gives 289. Slots start at 1,
// which leaves 0 free to mean no match; check for it before using the result as a slot number.
int slotByName(std::string_view name) { return game::slotByName(kSlotNames, name); }

// One table of reset values serves the shell's reset and the scenes.
shell::Value resetValue(int slotNumber) {
    // Slot numbers run from 1 to kSlotCount inclusive: 1 and 289 go on to the shell, while 0 and
    // 290 get a default-constructed Value. The lower bound matters because slotByName answers 0
    // for an unknown name, so resetValue(slotByName(name)) with a misspelt name stops here and
    // does not reach the shell.
    if (slotNumber < 1 || slotNumber > kSlotCount) return {};
    // The key "qz" selects this game's reset values, so the numbering in the header has to agree
    // with the shell's data. Spare slots are looked up like the others, since some of them reset
    // to numbers.
    return shell::resetSlotValue("qz", slotNumber);
}

// Rows count from 1 like the hint constants, so row 45 is breakFrozenFall, at index 44 of
// kHintSteps. Test the result before using it, because a row that does not exist gives null.
const HintStep* hintStep(int row) { return game::hintStep(kHintSteps, row); }

}  // namespace qz
