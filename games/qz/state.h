/*
 * Provides the compile-time names and tables through which locations and close-ups agree on stored
 * progress. The statue locations show the pattern: a Statue holds slot::summerStonePlaced and
 * hint::changeToSummer, and its scene tests the one and retires the other. Slots, items and hints
 * are separate series that each start at 1 and are all plain ints, so the compiler will not notice
 * an item row passed as a slot number. Names and tables are inline constexpr, so the source files
 * that include them share one definition, while the lookups declared without a body live in
 * state.cpp.
 */
#pragma once
// Game two's shared vocabulary: the names of the 289 slots of qz_gameData with their reset
// values, the 43 items by their row of the item-name table, the journal page keys and the 108
// hint rows with the step that retires each. Locations and close-ups use these names, never bare
// numbers.
#include <array>
#include <span>
#include <string_view>

#include "games/common/hints.h"
#include "games/common/slots.h"
#include "shell/value.h"

namespace qz {

// Equal to the highest slot, pondCodeSeen, with the spares counted in. It sizes the name table in
// state.cpp and is the upper bound resetValue accepts, so a slot appended as 290 stays out of
// reach there until this is raised.
inline constexpr int kSlotCount = 289;
// Sizes kItems, whose last row is goldenMoon, 43. Set too low, the surplus initialiser stops the
// build; set too high, the table silently gains an entry with row 0 at its end.
inline constexpr int kItemCount = 43;
// Sizes kHintSteps and equals its last row, placeFourStones. As with the items, a value above the
// number of rows written would compile and leave blank entries at the end.
inline constexpr int kHintCount = 108;

// Slots of qz_gameData (1-based), each with the scene that writes it. Nothing writes the spare
// slots; some of them still reset to numbers.
namespace slot {
// The close-up records the strap, and the location outsidebuilding1 records the lowered door, so
// slot 1 can be set while slot 2 is not. Several pairs below split an act in a close-up from the
// change shown later in a location in the same way.
inline constexpr int gearStrapFitted = 1;  // closeup_gears
inline constexpr int gearDoorLowered = 2;  // outsidebuilding1
// Written by the spring statue's close-up, not by the gate's own scene. Hint row 5 belongs to the
// same moment: it retires on the first change to spring with the front gate still closed, so this
// slot separates that change from later ones.
inline constexpr int frontGateOpened = 3;  // closeup_springstatue
inline constexpr int flintsTaken = 4;  // closeup_flints
// The sixteen stones are consecutive, so stone n is doorStone1 + n - 1; stone 16 is 5 + 15 = 20.
// Keep the run unbroken: an offset one too far lands on stoneDoorSolved, 21.
inline constexpr int doorStone1 = 5;  // closeup_doorpuzzle
inline constexpr int doorStone2 = 6;  // closeup_doorpuzzle
inline constexpr int doorStone3 = 7;  // closeup_doorpuzzle
inline constexpr int doorStone4 = 8;  // closeup_doorpuzzle
inline constexpr int doorStone5 = 9;  // closeup_doorpuzzle
inline constexpr int doorStone6 = 10;  // closeup_doorpuzzle
inline constexpr int doorStone7 = 11;  // closeup_doorpuzzle
inline constexpr int doorStone8 = 12;  // closeup_doorpuzzle
inline constexpr int doorStone9 = 13;  // closeup_doorpuzzle
inline constexpr int doorStone10 = 14;  // closeup_doorpuzzle
inline constexpr int doorStone11 = 15;  // closeup_doorpuzzle
inline constexpr int doorStone12 = 16;  // closeup_doorpuzzle
inline constexpr int doorStone13 = 17;  // closeup_doorpuzzle
inline constexpr int doorStone14 = 18;  // closeup_doorpuzzle
inline constexpr int doorStone15 = 19;  // closeup_doorpuzzle
inline constexpr int doorStone16 = 20;  // closeup_doorpuzzle
inline constexpr int stoneDoorSolved = 21;  // closeup_doorpuzzle
// Second half of the door's progress. The puzzle close-up sets slot 21, and the first build of
// frontgateright after that drops the door and retires hint row 3. With 21 set and this one still
// false, the door is solved but has not yet been shown dropping.
inline constexpr int stoneDoorDropped = 22;  // frontgateright
// The statue location reads this slot to decide whether to draw the placed stone over its
// background. For spring the patch is wanted only in autumn, because the other pictures of that
// statue already contain the stone. The three statues at slots 46 to 48 use the opposite rule:
// their patch is drawn in every season except the statue's own.
inline constexpr int springStonePlaced = 23;  // closeup_springstatue
// Slot numbers are positions in qz_gameData, so the spares have to keep theirs. Taking out 24 to
// 29 and closing the gap would move stumpSearched from 30 to 24, and values stored under the old
// numbers would then be read as other slots.
inline constexpr int spare24 = 24;  // nothing
inline constexpr int spare25 = 25;  // nothing
inline constexpr int spare26 = 26;  // nothing
inline constexpr int spare27 = 27;  // nothing
inline constexpr int spare28 = 28;  // nothing
inline constexpr int spare29 = 29;  // nothing
inline constexpr int stumpSearched = 30;  // closeup_stump
// The hint table has the stone plug taken in this same scene, at row 7. There is no slot named
// after the plug, so look here for whether the stump has been dealt with.
inline constexpr int firepitBurning = 31;  // firepit
// The pit's three slots follow its hint steps: the flints light it (row 52), the pump douses the
// burning fire (row 72) and the charcoal can be taken afterwards (row 73). The pump's scene
// rockypath owns only the plugged spout in slot 34.
inline constexpr int firepitBurnt = 32;  // firepit
inline constexpr int charcoalTaken = 33;  // firepit
inline constexpr int spoutPlugged = 34;  // rockypath
inline constexpr int wellRopeTied = 35;  // well
inline constexpr int cliffRopeTied = 36;  // cliff_top
// Unlocking happens in the location forkedpath2 with the rusty key, and emptying happens in the
// box's close-up. The box can therefore be open with the third stone still inside, and only slot
// 38 tells that the stone has gone.
inline constexpr int floatingBoxUnlocked = 37;  // forkedpath2
inline constexpr int floatingBoxEmptied = 38;  // closeup_floatingbox
// The lion slots do not follow the lion numbers: locks 1, 2, 3 and 4 are at 53, 116, 41 and 39.
// The follow-up slots are irregular too, with a rumble at 40 for lion 4 and a dropped tile at 42
// for lion 3, so take each by name and never compute one from a lion's number.
inline constexpr int lion4Activated = 39;  // closeup_lion4
inline constexpr int lion4RumbleShown = 40;  // frontgateleft
inline constexpr int lion3Activated = 41;  // closeup_lion3
inline constexpr int lion3TileDropped = 42;  // outsidebuilding2
inline constexpr int cliffBricksPried = 43;  // cliff_bottom
inline constexpr int copperLionKeyTaken = 44;  // closeup_cliffnook
inline constexpr int ladderDoorOpened = 45;  // ladder
// The order here is autumn, summer, winter, and spring's slot stands apart at 23, so no offset
// leads from a season to its slot. The Statue records in the season locations carry the right slot
// for each statue instead.
inline constexpr int autumnStonePlaced = 46;  // closeup_fallstatue
inline constexpr int summerStonePlaced = 47;  // closeup_summerstatue
inline constexpr int winterStonePlaced = 48;  // closeup_winterstatue
inline constexpr int islandChestPried = 49;  // island1
inline constexpr int spyglassTaken = 50;  // closeup_islandchest
inline constexpr int islandCoinTaken = 51;  // closeup_islandchest
// The hint table ties the fall to three blows: row 45 retires at the end of the fall after the
// third one, not at the blow itself.
inline constexpr int waterfallBlows = 52;  // waterfall
// Set in the lock's close-up, while slot 54 is set by outside_sunmoon, where the statue rises on
// the first build after the lock has turned. Hint row 25 retires at that build, so turning the
// copper key alone leaves the hint open.
inline constexpr int lion1Activated = 53;  // closeup_lion1
inline constexpr int lion1StatueRaised = 54;  // outside_sunmoon
inline constexpr int slingshotTaken = 55;  // closeup_slingshot
inline constexpr int silverBowlTaken = 56;  // bottom_of_well
inline constexpr int goldenSnakePlaced = 57;  // closeup_snakering
inline constexpr int wellDoorOpened = 58;  // bottom_of_well
inline constexpr int wallCodeRevealed = 59;  // closeup_unreadablewall
// Two steps in one scene: the fishing stick hooks the key (hint row 102), and taking it is a
// separate act (row 103). A player can leave the pond between them, which is why hooked and taken
// have a slot each.
inline constexpr int fishKeyHooked = 60;  // pond
inline constexpr int fishKeyTaken = 61;  // pond
inline constexpr int jungleSlabPried = 62;  // deepjungle1
inline constexpr int strangeTileTaken = 63;  // deepjungle1
inline constexpr int vineStage = 64;  // deepjungle2
inline constexpr int macheteTaken = 65;  // building2
// Tile n is circuitTile1 + n - 1, so tile 24 is 66 + 23 = 89. The solved flag does not follow the
// run as it does for the door stones: 90 is lionPlazaOpened, and circuitSolved is at 111.
inline constexpr int circuitTile1 = 66;  // closeup_circuitpuzzle
inline constexpr int circuitTile2 = 67;  // closeup_circuitpuzzle
inline constexpr int circuitTile3 = 68;  // closeup_circuitpuzzle
inline constexpr int circuitTile4 = 69;  // closeup_circuitpuzzle
inline constexpr int circuitTile5 = 70;  // closeup_circuitpuzzle
inline constexpr int circuitTile6 = 71;  // closeup_circuitpuzzle
inline constexpr int circuitTile7 = 72;  // closeup_circuitpuzzle
inline constexpr int circuitTile8 = 73;  // closeup_circuitpuzzle
inline constexpr int circuitTile9 = 74;  // closeup_circuitpuzzle
inline constexpr int circuitTile10 = 75;  // closeup_circuitpuzzle
inline constexpr int circuitTile11 = 76;  // closeup_circuitpuzzle
inline constexpr int circuitTile12 = 77;  // closeup_circuitpuzzle
inline constexpr int circuitTile13 = 78;  // closeup_circuitpuzzle
inline constexpr int circuitTile14 = 79;  // closeup_circuitpuzzle
inline constexpr int circuitTile15 = 80;  // closeup_circuitpuzzle
inline constexpr int circuitTile16 = 81;  // closeup_circuitpuzzle
inline constexpr int circuitTile17 = 82;  // closeup_circuitpuzzle
inline constexpr int circuitTile18 = 83;  // closeup_circuitpuzzle
inline constexpr int circuitTile19 = 84;  // closeup_circuitpuzzle
inline constexpr int circuitTile20 = 85;  // closeup_circuitpuzzle
inline constexpr int circuitTile21 = 86;  // closeup_circuitpuzzle
inline constexpr int circuitTile22 = 87;  // closeup_circuitpuzzle
inline constexpr int circuitTile23 = 88;  // closeup_circuitpuzzle
inline constexpr int circuitTile24 = 89;  // closeup_circuitpuzzle
inline constexpr int lionPlazaOpened = 90;  // lions
// Slots 91 to 94 run spring, winter, summer, autumn, while the flower items 10 to 13 run red,
// blue, pink, orange. By scene, spring is red, winter blue, summer orange and autumn pink, so slot
// minus 81 is right only for the first two: 93 - 81 = 12 gives the pink flower where the orange
// one, 13, belongs.
inline constexpr int springFlowerTaken = 91;  // deepjungle2
inline constexpr int winterFlowerTaken = 92;  // frontgateleft
inline constexpr int summerFlowerTaken = 93;  // windmill
inline constexpr int autumnFlowerTaken = 94;  // firepit
inline constexpr int ironLionKeyTaken = 95;  // closeup_sunmoonnook
// Numbered before moonTaken, although the moon is taken first (hint row 93) and placed second (row
// 94). This slot also helps to choose the picture of journal page 6, together with sundialLit.
inline constexpr int moonPlaced = 96;  // closeup_sunmoonnook
inline constexpr int moonTaken = 97;  // closeup_endgame1nook
// The control close-up writes the two dial steps, and the location endgame1 writes the inner door
// and the bars. Hint row 107 retires in the build of endgame1 that finds the sun code set and
// raises the bars, so the visible change waits for the return to that location.
inline constexpr int blueDialStep = 98;  // closeup_endgame1controls
inline constexpr int redDialStep = 99;  // closeup_endgame1controls
inline constexpr int innerDoorOpened = 100;  // endgame1
inline constexpr int chamberBarsRaised = 101;  // endgame1
// Plaque n is 101 + n, and unlike the tile and stone runs each slot has a close-up of its own,
// closeup_endgame2stone1 to closeup_endgame2stone4. The four heart stones used here are the same
// items that the season statues take.
inline constexpr int plaqueStone1Placed = 102;  // closeup_endgame2stone1
inline constexpr int plaqueStone2Placed = 103;  // closeup_endgame2stone2
inline constexpr int plaqueStone3Placed = 104;  // closeup_endgame2stone3
inline constexpr int plaqueStone4Placed = 105;  // closeup_endgame2stone4
inline constexpr int spare106 = 106;  // nothing
// Placing the crystal and casting the light are separate: hint row 106 retires when the light is
// cast, not when the crystal goes in. Slot 108 is the one that journal page 6 looks at.
inline constexpr int crystalInSundial = 107;  // closeup_sundial
inline constexpr int sundialLit = 108;  // closeup_sundial
inline constexpr int silverBowlPlaced = 109;  // sunmoonroom
// The urn scene writes 110, 112 and 114, but two different things break there. Slot 112 is the
// floor, under which the strap of slot 113 is found, and 114 is the urn, which the hammer breaks
// to give the silver lion key of slot 115.
inline constexpr int urnTilePlaced = 110;  // urn
inline constexpr int circuitSolved = 111;  // closeup_circuitpuzzle
inline constexpr int urnFloorBroken = 112;  // urn
inline constexpr int strapTaken = 113;  // closeup_brokenfloor
inline constexpr int urnBroken = 114;  // urn
inline constexpr int silverLionKeyTaken = 115;  // closeup_brokenurn
inline constexpr int lion2Activated = 116;  // closeup_lion2
inline constexpr int islandRiserRaised = 117;  // island2
inline constexpr int hookTaken = 118;  // closeup_island2riser
inline constexpr int ropeTaken = 119;  // tree_top
inline constexpr int treeTrapdoorOpened = 120;  // tree_top
inline constexpr int crankFitted = 121;  // closeup_trapdoor
inline constexpr int treeKnotOpen = 122;  // closeup_trapdoor
inline constexpr int knotCoinTaken = 123;  // closeup_trapdoor
inline constexpr int quicksandRocksRaised = 124;  // quicksand
inline constexpr int bridgeLeverFitted = 125;  // windmill
inline constexpr int bridgeRaised = 126;  // windmill
inline constexpr int spare127 = 127;  // nothing
// Ring n is 127 + n, so the fourth is 131, followed by the solved flag and the snake's own flag.
// Solving and taking have separate hint rows, 58 and 59. Placing the snake comes later in play but
// has the lower slot, goldenSnakePlaced, 57.
inline constexpr int snakeRing1 = 128;  // closeup_snakes
inline constexpr int snakeRing2 = 129;  // closeup_snakes
inline constexpr int snakeRing3 = 130;  // closeup_snakes
inline constexpr int snakeRing4 = 131;  // closeup_snakes
inline constexpr int snakeRingsSolved = 132;  // closeup_snakes
inline constexpr int goldenSnakeTaken = 133;  // closeup_snakes
// Cell n is 133 + n, so cell 12 is 145, and the solved flag comes right after it. The hammer
// behind the puzzle is flagged far away at 159 by the same close-up, so a solved grid does not
// mean that the hammer has been taken.
inline constexpr int gridCell1 = 134;  // closeup_gridpuzzle
inline constexpr int gridCell2 = 135;  // closeup_gridpuzzle
inline constexpr int gridCell3 = 136;  // closeup_gridpuzzle
inline constexpr int gridCell4 = 137;  // closeup_gridpuzzle
inline constexpr int gridCell5 = 138;  // closeup_gridpuzzle
inline constexpr int gridCell6 = 139;  // closeup_gridpuzzle
inline constexpr int gridCell7 = 140;  // closeup_gridpuzzle
inline constexpr int gridCell8 = 141;  // closeup_gridpuzzle
inline constexpr int gridCell9 = 142;  // closeup_gridpuzzle
inline constexpr int gridCell10 = 143;  // closeup_gridpuzzle
inline constexpr int gridCell11 = 144;  // closeup_gridpuzzle
inline constexpr int gridCell12 = 145;  // closeup_gridpuzzle
inline constexpr int gridPuzzleSolved = 146;  // closeup_gridpuzzle
inline constexpr int sunBeamReflected = 147;  // sunmoonroom
// The two halves are seen from different places, the island for slot 148 and the tree for 149,
// each written by its own close-up. Either can be set without the other, and journal page 5 picks
// its picture from the pair while keeping one key.
inline constexpr int towerCodeHalf1Seen = 148;  // closeup_spyglass1
inline constexpr int towerCodeHalf2Seen = 149;  // closeup_spyglass2
// Has two writers, tree_top and island2, so a change to when the spyglass is retired has to be
// made in both.
inline constexpr int spyglassRetired = 150;  // tree_top and island2
inline constexpr int spare151 = 151;  // nothing
inline constexpr int spare152 = 152;  // nothing
inline constexpr int spare153 = 153;  // nothing
inline constexpr int spare154 = 154;  // nothing
inline constexpr int spare155 = 155;  // nothing
inline constexpr int spare156 = 156;  // nothing
inline constexpr int spare157 = 157;  // nothing
inline constexpr int spare158 = 158;  // nothing
inline constexpr int hammerTaken = 159;  // closeup_gridpuzzle
inline constexpr int jungleHoleDug = 160;  // deepjungle2
inline constexpr int waterfallPryBarTaken = 161;  // waterfall_approach
inline constexpr int largeJewelPlaced = 162;  // closeup_jungledoor
inline constexpr int jungleDoorOpened = 163;  // deepjungle1
inline constexpr int spare164 = 164;  // nothing
inline constexpr int spare165 = 165;  // nothing
inline constexpr int spare166 = 166;  // nothing
inline constexpr int spare167 = 167;  // nothing
inline constexpr int spare168 = 168;  // nothing
inline constexpr int spare169 = 169;  // nothing
inline constexpr int spare170 = 170;  // nothing
inline constexpr int spare171 = 171;  // nothing
inline constexpr int spare172 = 172;  // nothing
// The season puzzles share one layout of thirteen slots, the solved flag first and then twelve
// pieces, so piece n is the solved slot plus n: here piece 12 is 173 + 12 = 185. The close-ups are
// numbered in another order than the blocks: puzzle 1 is spring at 276, puzzle 2 winter at 173,
// puzzle 3 summer at 186 and puzzle 4 autumn at 199.
inline constexpr int winterPuzzleSolved = 173;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece1 = 174;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece2 = 175;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece3 = 176;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece4 = 177;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece5 = 178;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece6 = 179;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece7 = 180;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece8 = 181;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece9 = 182;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece10 = 183;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece11 = 184;  // closeup_puzzle2
inline constexpr int winterPuzzlePiece12 = 185;  // closeup_puzzle2
inline constexpr int summerPuzzleSolved = 186;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece1 = 187;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece2 = 188;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece3 = 189;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece4 = 190;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece5 = 191;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece6 = 192;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece7 = 193;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece8 = 194;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece9 = 195;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece10 = 196;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece11 = 197;  // closeup_puzzle3
inline constexpr int summerPuzzlePiece12 = 198;  // closeup_puzzle3
inline constexpr int autumnPuzzleSolved = 199;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece1 = 200;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece2 = 201;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece3 = 202;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece4 = 203;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece5 = 204;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece6 = 205;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece7 = 206;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece8 = 207;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece9 = 208;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece10 = 209;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece11 = 210;  // closeup_puzzle4
inline constexpr int autumnPuzzlePiece12 = 211;  // closeup_puzzle4
// Belongs to the autumn puzzle's close-up but lies just past its thirteen slots, 199 to 211.
// Solving that puzzle and taking the lever are hint rows 78 and 79, so one can be done without the
// other.
inline constexpr int leverTaken = 212;  // closeup_puzzle4
// Dial n is 212 + n, so dial 6 is 218, and the flag for the open box follows. The crank that comes
// next, slot 220, is written by another scene, closeup_hole.
inline constexpr int boxDial1 = 213;  // closeup_buriedbox
inline constexpr int boxDial2 = 214;  // closeup_buriedbox
inline constexpr int boxDial3 = 215;  // closeup_buriedbox
inline constexpr int boxDial4 = 216;  // closeup_buriedbox
inline constexpr int boxDial5 = 217;  // closeup_buriedbox
inline constexpr int boxDial6 = 218;  // closeup_buriedbox
inline constexpr int buriedBoxOpen = 219;  // closeup_buriedbox
inline constexpr int crankTaken = 220;  // closeup_hole
// Here the solved flag precedes its run, as with the season puzzles and unlike the door stones and
// the grid. Tile n is therefore this slot plus n: tile 12 is 221 + 12 = 233.
inline constexpr int floorTilesSolved = 221;  // closeup_dirtyfloor
inline constexpr int floorTile1 = 222;  // closeup_dirtyfloor
inline constexpr int floorTile2 = 223;  // closeup_dirtyfloor
inline constexpr int floorTile3 = 224;  // closeup_dirtyfloor
inline constexpr int floorTile4 = 225;  // closeup_dirtyfloor
inline constexpr int floorTile5 = 226;  // closeup_dirtyfloor
inline constexpr int floorTile6 = 227;  // closeup_dirtyfloor
inline constexpr int floorTile7 = 228;  // closeup_dirtyfloor
inline constexpr int floorTile8 = 229;  // closeup_dirtyfloor
inline constexpr int floorTile9 = 230;  // closeup_dirtyfloor
inline constexpr int floorTile10 = 231;  // closeup_dirtyfloor
inline constexpr int floorTile11 = 232;  // closeup_dirtyfloor
inline constexpr int floorTile12 = 233;  // closeup_dirtyfloor
// Hint row 100 retires with the second coin placed, so one filled socket is a valid state in
// between and leaves the hint open.
inline constexpr int coinSocket1Filled = 234;  // closeup_coins
inline constexpr int coinSocket2Filled = 235;  // closeup_coins
// Block n is 235 + n, so block 8 is 243, with the solved flag behind it at 244. The chest's
// contents are tracked separately by chestEmptied, 266, which another close-up writes.
inline constexpr int chestBlock1Pos = 236;  // closeup_unblockme
inline constexpr int chestBlock2Pos = 237;  // closeup_unblockme
inline constexpr int chestBlock3Pos = 238;  // closeup_unblockme
inline constexpr int chestBlock4Pos = 239;  // closeup_unblockme
inline constexpr int chestBlock5Pos = 240;  // closeup_unblockme
inline constexpr int chestBlock6Pos = 241;  // closeup_unblockme
inline constexpr int chestBlock7Pos = 242;  // closeup_unblockme
inline constexpr int chestBlock8Pos = 243;  // closeup_unblockme
inline constexpr int chestSlideSolved = 244;  // closeup_unblockme
// Post n is 244 + n, and woodPostsSolved at 249 closes the run. The cave flag after it is written
// by the location, not by this close-up.
inline constexpr int woodPost1HalfY = 245;  // closeup_woodposts
inline constexpr int woodPost2HalfY = 246;  // closeup_woodposts
inline constexpr int woodPost3HalfY = 247;  // closeup_woodposts
inline constexpr int woodPost4HalfY = 248;  // closeup_woodposts
inline constexpr int woodPostsSolved = 249;  // closeup_woodposts
inline constexpr int caveDrained = 250;  // cave
inline constexpr int glowingCrystalTaken = 251;  // closeup_shardwall
inline constexpr int chamberNookKeyTaken = 252;  // closeup_secretchambernook
inline constexpr int floorSwept = 253;  // secretchamber
inline constexpr int chamberRiserRaised = 254;  // secretchamber
inline constexpr int goldLionKeyTaken = 255;  // closeup_dirtyflooropen
inline constexpr int stickStage = 256;  // ladder
// The hint table lights the bowl first (row 81) and then adds the flowers in the order red,
// orange, blue, pink (rows 82 to 85). That is neither the order of the flower items nor that of
// the flower slots.
inline constexpr int altarFireStage = 257;  // closeup_altar
inline constexpr int altarComplete = 258;  // closeup_altar
inline constexpr int altarOpened = 259;  // closeup_altaropen
inline constexpr int trowelTaken = 260;  // closeup_altaropen (the number 3 once taken; test only for false)
inline constexpr int broomTaken = 261;  // building3
inline constexpr int chainHookFitted = 262;  // building1
inline constexpr int cauldronLidLocked = 263;  // building1
// Taking a heart stone shows up under the name of its container: the second stone came from this
// cauldron, the third from the floating box (slot 38) and the fourth from the chest (slot 266).
// There is no slot named after the stone itself.
inline constexpr int cauldronEmptied = 264;  // closeup_cauldron
inline constexpr int largeJewelTaken = 265;  // closeup_stoneface
inline constexpr int chestEmptied = 266;  // closeup_building2chest
// Tile n is 266 + n, and the opened flag follows the fourth at 271. Hint row 104 asks for the fish
// key to be turned in the full wall, so the four tiles come before the key.
inline constexpr int wallTile1Placed = 267;  // closeup_shardwall
inline constexpr int wallTile2Placed = 268;  // closeup_shardwall
inline constexpr int wallTile3Placed = 269;  // closeup_shardwall
inline constexpr int wallTile4Placed = 270;  // closeup_shardwall
inline constexpr int shardWallOpened = 271;  // closeup_shardwall
// The four broken tiles are flagged by place, not by number: tile 4 is this slot, tile 3
// sankenChestEmptied's neighbour scene at 273, tile 2 the cliff at 274 and tile 1 the ledge at
// 275. The slot order is thus the reverse of the item order.
inline constexpr int altarTileTaken = 272;  // closeup_altaropen
inline constexpr int sunkenChestEmptied = 273;  // closeup_sunkenchest
inline constexpr int cliffTileTaken = 274;  // cliff_bottom
inline constexpr int ledgeTileTaken = 275;  // outsidebuilding2
// Spring's block stands at the end, away from the other three seasons, but keeps their layout:
// piece n is 276 + n, so piece 12 is 288.
inline constexpr int springPuzzleSolved = 276;  // closeup_puzzle1
inline constexpr int springPuzzlePiece1 = 277;  // closeup_puzzle1
inline constexpr int springPuzzlePiece2 = 278;  // closeup_puzzle1
inline constexpr int springPuzzlePiece3 = 279;  // closeup_puzzle1
inline constexpr int springPuzzlePiece4 = 280;  // closeup_puzzle1
inline constexpr int springPuzzlePiece5 = 281;  // closeup_puzzle1
inline constexpr int springPuzzlePiece6 = 282;  // closeup_puzzle1
inline constexpr int springPuzzlePiece7 = 283;  // closeup_puzzle1
inline constexpr int springPuzzlePiece8 = 284;  // closeup_puzzle1
inline constexpr int springPuzzlePiece9 = 285;  // closeup_puzzle1
inline constexpr int springPuzzlePiece10 = 286;  // closeup_puzzle1
inline constexpr int springPuzzlePiece11 = 287;  // closeup_puzzle1
inline constexpr int springPuzzlePiece12 = 288;  // closeup_puzzle1
// Set by the same close-up that unlocks journal page 3 and retires hint row 35, both on its first
// build in winter. As the highest slot it fixes kSlotCount.
inline constexpr int pondCodeSeen = 289;  // closeup_pondcode
}  // namespace slot

// A slot's name as written above, for messages and tools.
using SlotName = game::SlotName;
// Every slot of qz_gameData once, in slot order.
std::span<const SlotName> slotNames();
// The name of `slotNumber`, "" when there is no such slot.
std::string_view slotName(int slotNumber);
// The slot called `name`, 0 when none is.
int slotByName(std::string_view name);

// Items: the row of the item-name table (the English name beside each).
namespace item {
inline constexpr int blankJournal = 1;  // "blank journal"
// Stone n is row n + 1, since the journal takes row 1. The hint texts pair the stones with the
// statues: first with spring, second with summer, third with autumn, fourth with winter.
inline constexpr int mysteriousStone1 = 2;  // "mysterious stone 1"
inline constexpr int mysteriousStone2 = 3;  // "mysterious stone 2"
inline constexpr int mysteriousStone3 = 4;  // "mysterious stone 3"
inline constexpr int mysteriousStone4 = 5;  // "mysterious stone 4"
// The keys follow the lion numbers: copper turns lock 1, silver 2, iron 3 and gold 4, so the key
// for lock n is row 5 + n. The slots for the locks and for the taken keys have no such order.
inline constexpr int copperLionKey = 6;  // "copper lion key"
inline constexpr int silverLionKey = 7;  // "silver lion key"
inline constexpr int ironLionKey = 8;  // "iron lion key"
inline constexpr int goldLionKey = 9;  // "gold lion key"
inline constexpr int redFlower = 10;  // "red flower"
inline constexpr int blueFlower = 11;  // "blue flower"
inline constexpr int pinkFlower = 12;  // "pink flower"
inline constexpr int orangeFlower = 13;  // "orange flower"
// Tile n is row 13 + n. The player meets them in another order, as the hint rows show: tile 2 at
// row 21, tile 3 at 47, tile 1 at 67 and tile 4 at 87.
inline constexpr int brokenTile1 = 14;  // "broken tile 1"
inline constexpr int brokenTile2 = 15;  // "broken tile 2"
inline constexpr int brokenTile3 = 16;  // "broken tile 3"
inline constexpr int brokenTile4 = 17;  // "broken tile 4"
inline constexpr int pryBar = 18;  // "pry bar"
inline constexpr int strangeTile = 19;  // "strange tile"
inline constexpr int leatherStrap = 20;  // "leather strap"
inline constexpr int fishingStick = 21;  // "fishing stick"
inline constexpr int fishKey = 22;  // "fish key"
inline constexpr int machete = 23;  // "machete"
inline constexpr int stonePlug = 24;  // "stone plug"
inline constexpr int rope = 25;  // "rope"
// Coin 1 is the one from the island chest (slot 51) and coin 2 the one from the tree knot (slot
// 123). The constant drops the word "old" that the English name has, so a search by constant name
// will not find the text.
inline constexpr int brassCoin1 = 26;  // "old brass coin 1"
inline constexpr int brassCoin2 = 27;  // "old brass coin 2"
inline constexpr int slingshot = 28;  // "slingshot"
inline constexpr int largeJewel = 29;  // "large jewel"
inline constexpr int flints = 30;  // "flints"
inline constexpr int trowel = 31;  // "trowel"
inline constexpr int ironHammer = 32;  // "iron hammer"
inline constexpr int woodenLever = 33;  // "wooden lever"
inline constexpr int goldenSnake = 34;  // "golden snake"
inline constexpr int oldCrank = 35;  // "old crank"
inline constexpr int metalHook = 36;  // "metal hook"
inline constexpr int spyglass = 37;  // "spyglass"
inline constexpr int silverBowl = 38;  // "silver bowl"
inline constexpr int rustyKey = 39;  // "rusty key"
inline constexpr int charcoal = 40;  // "charcoal"
inline constexpr int broom = 41;  // "broom"
inline constexpr int glowingCrystal = 42;  // "glowing crystal"
inline constexpr int goldenMoon = 43;  // "golden moon"
}  // namespace item

// Every item with its English name, in row order.
struct ItemRow {
    // The 1-based row from namespace item, stored in the entry so that a reader of the table need
    // not derive it from the position.
    int row;
    // Views a string literal in kItems, so it stays valid for the whole run and owns nothing.
    std::string_view english;
};
// Rows stand in the order of the item constants, so item r is at index r - 1: glowingCrystal, 42,
// is kItems[41]. The compiler checks only that there are not too many rows; the order and the
// match between constant and text have to be kept by hand.
inline constexpr std::array<ItemRow, kItemCount> kItems = {{
    {item::blankJournal, "blank journal"},
    {item::mysteriousStone1, "mysterious stone 1"},
    {item::mysteriousStone2, "mysterious stone 2"},
    {item::mysteriousStone3, "mysterious stone 3"},
    {item::mysteriousStone4, "mysterious stone 4"},
    {item::copperLionKey, "copper lion key"},
    {item::silverLionKey, "silver lion key"},
    {item::ironLionKey, "iron lion key"},
    {item::goldLionKey, "gold lion key"},
    {item::redFlower, "red flower"},
    {item::blueFlower, "blue flower"},
    {item::pinkFlower, "pink flower"},
    {item::orangeFlower, "orange flower"},
    {item::brokenTile1, "broken tile 1"},
    {item::brokenTile2, "broken tile 2"},
    {item::brokenTile3, "broken tile 3"},
    {item::brokenTile4, "broken tile 4"},
    {item::pryBar, "pry bar"},
    {item::strangeTile, "strange tile"},
    {item::leatherStrap, "leather strap"},
    {item::fishingStick, "fishing stick"},
    {item::fishKey, "fish key"},
    {item::machete, "machete"},
    {item::stonePlug, "stone plug"},
    {item::rope, "rope"},
    {item::brassCoin1, "old brass coin 1"},
    {item::brassCoin2, "old brass coin 2"},
    {item::slingshot, "slingshot"},
    {item::largeJewel, "large jewel"},
    {item::flints, "flints"},
    {item::trowel, "trowel"},
    {item::ironHammer, "iron hammer"},
    {item::woodenLever, "wooden lever"},
    {item::goldenSnake, "golden snake"},
    {item::oldCrank, "old crank"},
    {item::metalHook, "metal hook"},
    {item::spyglass, "spyglass"},
    {item::silverBowl, "silver bowl"},
    {item::rustyKey, "rusty key"},
    {item::charcoal, "charcoal"},
    {item::broom, "broom"},
    {item::glowingCrystal, "glowing crystal"},
    {item::goldenMoon, "golden moon"},
}};

// The four heart stones, one per season statue, each also set into one plaque of the crystal
// chamber.
inline constexpr std::array<int, 4> kHeartStones = {item::mysteriousStone1, item::mysteriousStone2,
                                                     item::mysteriousStone3, item::mysteriousStone4};

// Journal page keys and the scenes whose notes unlock them. Pages 5 and 6 pick their pictures
// from slots 148/149 and 96/108; the keys stay the same.
namespace page {
// The build of the scene unlocks this page each time, so its key can be sent again for a page the
// player already has. Pages 2 and 8 work the same way.
inline constexpr std::string_view page1 = "page1";  // closeup_doorclue, every build
inline constexpr std::string_view page2 = "page2";  // closeup_building1carving, every build
inline constexpr std::string_view page3 = "page3";  // closeup_pondcode, first build in winter
// Waits for the charcoal rubbing, unlike pages 1 and 2, which come with the mere visit to their
// scene.
inline constexpr std::string_view page4 = "page4";  // closeup_unreadablewall, after the rubbing
// Shared by two close-ups. The second visit sends the same key again, and the page can then show
// the newly seen half because its picture depends on slots 148 and 149, not on the key.
inline constexpr std::string_view page5 = "page5";  // closeup_spyglass1 and closeup_spyglass2 (replayed)
inline constexpr std::string_view page6 = "page6";  // closeup_sunmoonnook and closeup_sundial (replayed)
inline constexpr std::string_view page7 = "page7";  // bottom_of_well, when the secret door opens
inline constexpr std::string_view page8 = "page8";  // qz_closeup_easteregg, every build
}  // namespace page
// Page n is at index n - 1, so page 8 is kPages[7]. The size is written out as 8, so a ninth page
// needs both a new constant and a new size here.
inline constexpr std::array<std::string_view, 8> kPages = {page::page1, page::page2, page::page3, page::page4,
                                                          page::page5, page::page6, page::page7, page::page8};

// Hint rows by their step, for the scenes' code.
namespace hint {
// Rows follow the expected course of play and double as positions in kHintSteps, so inserting a
// step renumbers all the later ones. These are not the message rows that the statues show: 48 is
// placeSummerStone here but the autumn statue's message there.
inline constexpr int takeFlints = 1;
inline constexpr int viewWallClue = 2;
inline constexpr int solveStoneDoor = 3;
inline constexpr int placeSpringStone = 4;
// Differs from the other three season changes: the close-up retires it, so the spring Statue
// record has changeHint 0 and its location leaves the row alone. The location retires rows 32, 49
// and 76 when it consumes the request for a change.
inline constexpr int changeToSpring = 5;
inline constexpr int takeRope = 6;
inline constexpr int takeStonePlug = 7;
inline constexpr int takePryBar = 8;
inline constexpr int prySlab = 9;
inline constexpr int takeStrangeTile = 10;
inline constexpr int placeStrangeTile = 11;
inline constexpr int solveCircuit = 12;
inline constexpr int takeStrap = 13;
inline constexpr int fitStrap = 14;
inline constexpr int viewCarving = 15;
inline constexpr int takeLargeJewel = 16;
inline constexpr int placeLargeJewel = 17;
inline constexpr int solveSpringPuzzle = 18;
inline constexpr int takeRedFlower = 19;
inline constexpr int tieCliffRope = 20;
inline constexpr int takeCliffTile = 21;
inline constexpr int pryCliffBricks = 22;
inline constexpr int takeCopperLionKey = 23;
// Taking the rope off the ring is not enough by itself: the step counts only with row 23, the
// copper lion key, already retired. The rope is needed again at the well, row 60.
inline constexpr int takeCliffRopeBack = 24;
inline constexpr int raiseLionStatue = 25;
inline constexpr int takeSlingshot = 26;
inline constexpr int shootTarget = 27;
inline constexpr int takeMachete = 28;
inline constexpr int solveChest = 29;
inline constexpr int takeWinterStone = 30;
inline constexpr int placeWinterStone = 31;
// Retired by winterstatue as soon as its build finds the request, before the delayed change
// starts, so the hint does not wait for the animation.
inline constexpr int changeToWinter = 32;
inline constexpr int solveWinterPuzzle = 33;
inline constexpr int takeBlueFlower = 34;
inline constexpr int readPondCode = 35;
inline constexpr int solveGrid = 36;
inline constexpr int takeHammer = 37;
inline constexpr int breakUrn = 38;
inline constexpr int takeSilverLionKey = 39;
inline constexpr int turnSilverLionKey = 40;
inline constexpr int takeHook = 41;
inline constexpr int hangHook = 42;
inline constexpr int pullChain = 43;
inline constexpr int takeSummerStone = 44;
inline constexpr int breakFrozenFall = 45;
inline constexpr int solveWoodPosts = 46;
inline constexpr int takeSunkenTile = 47;
inline constexpr int placeSummerStone = 48;
inline constexpr int changeToSummer = 49;
// Retires at the end of the door's animation rather than at the touch that starts it; rows 61, 74
// and 80 also wait for their effect to finish.
inline constexpr int openShortcutDoor = 50;
inline constexpr int plugSpout = 51;
inline constexpr int lightFirePit = 52;
inline constexpr int pryIslandChest = 53;
inline constexpr int takeSpyglass = 54;
inline constexpr int takeIslandCoin = 55;
inline constexpr int viewFromIsland = 56;
inline constexpr int viewFromTree = 57;
inline constexpr int solveSnakeRings = 58;
inline constexpr int takeGoldenSnake = 59;
inline constexpr int tieWellRope = 60;
inline constexpr int placeGoldenSnake = 61;
inline constexpr int takeSilverBowl = 62;
inline constexpr int takeRustyKey = 63;
inline constexpr int placeSilverBowl = 64;
inline constexpr int takeIronLionKey = 65;
inline constexpr int turnIronLionKey = 66;
inline constexpr int takeLedgeTile = 67;
inline constexpr int solveSummerPuzzle = 68;
inline constexpr int takeOrangeFlower = 69;
inline constexpr int openFloatingBox = 70;
inline constexpr int takeAutumnStone = 71;
inline constexpr int douseFirePit = 72;
inline constexpr int takeCharcoal = 73;
inline constexpr int rubWall = 74;
inline constexpr int placeAutumnStone = 75;
inline constexpr int changeToAutumn = 76;
inline constexpr int takePinkFlower = 77;
inline constexpr int solveAutumnPuzzle = 78;
inline constexpr int takeLever = 79;
inline constexpr int raiseBridge = 80;
inline constexpr int lightAltar = 81;
inline constexpr int addRedFlower = 82;
inline constexpr int addOrangeFlower = 83;
inline constexpr int addBlueFlower = 84;
inline constexpr int addPinkFlower = 85;
inline constexpr int takeTrowel = 86;
inline constexpr int takeAltarTile = 87;
inline constexpr int takeBroom = 88;
inline constexpr int sweepFloor = 89;
inline constexpr int solveFloorTiles = 90;
inline constexpr int takeGoldLionKey = 91;
inline constexpr int turnGoldLionKey = 92;
inline constexpr int takeMoon = 93;
inline constexpr int placeMoon = 94;
inline constexpr int digHole = 95;
inline constexpr int solveBuriedBox = 96;
inline constexpr int takeCrank = 97;
inline constexpr int turnCrank = 98;
inline constexpr int takeKnotCoin = 99;
inline constexpr int placeCoins = 100;
inline constexpr int takeFishingStick = 101;
inline constexpr int hookFishKey = 102;
inline constexpr int takeFishKey = 103;
inline constexpr int turnFishKey = 104;
inline constexpr int takeGlowingCrystal = 105;
inline constexpr int lightSundial = 106;
inline constexpr int raiseChamberBars = 107;
// The last step has no scene that retires it, so this row stays open until the game ends.
inline constexpr int placeFourStones = 108;
}  // namespace hint

using HintStep = game::HintStep;

// Each entry gives the row, the step in words, the scene that retires it and the event that does
// so. Entries must stand in row order, with row r at index r - 1. One scene can retire several
// rows, as firepit does with 52, 72, 73 and 77, so a scene name alone does not identify a row.
// When the moment of retiring moves in a scene's code, its entry here has to move with it, since
// nothing links the wording to that code.
inline constexpr std::array<HintStep, kHintCount> kHintSteps = {{
    {hint::takeFlints, "take the flints", "closeup_flints", "the flints are taken", false},
    {hint::viewWallClue, "view the wall clue", "closeup_doorclue", "the close-up is built", true},
    {hint::solveStoneDoor, "solve the stone door", "frontgateright", "the first build after the door puzzle is solved: the door drops", false},
    {hint::placeSpringStone, "place the first stone in the spring statue", "closeup_springstatue", "the stone is placed", false},
    {hint::changeToSpring, "change the season to spring", "closeup_springstatue", "the first change to spring, the front gate still closed", false},
    {hint::takeRope, "take the rope", "tree_top", "the rope is taken", false},
    {hint::takeStonePlug, "take the stone plug", "closeup_stump", "the plug is taken", false},
    {hint::takePryBar, "take the pry bar", "waterfall_approach", "the pry bar is taken", false},
    {hint::prySlab, "pry the concrete slab open", "deepjungle1", "the pry bar used on the slab", false},
    {hint::takeStrangeTile, "take the strange tile", "deepjungle1", "the tile is taken", false},
    {hint::placeStrangeTile, "set the strange tile into the courtyard floor", "urn", "the tile used on the floor", false},
    {hint::solveCircuit, "solve the circuit", "closeup_circuitpuzzle", "the puzzle is solved", false},
    {hint::takeStrap, "take the leather strap", "closeup_brokenfloor", "the strap is taken", false},
    {hint::fitStrap, "fit the strap to the gears", "closeup_gears", "the strap used on the gears", false},
    {hint::viewCarving, "view the chain-room carving", "closeup_building1carving", "every build", false},
    {hint::takeLargeJewel, "take the large jewel", "closeup_stoneface", "the jewel is taken", false},
    {hint::placeLargeJewel, "set the jewel into the jungle door", "closeup_jungledoor", "the jewel used on the door", false},
    {hint::solveSpringPuzzle, "solve season puzzle 1", "closeup_puzzle1", "the puzzle is solved", false},
    {hint::takeRedFlower, "take the red flower", "deepjungle2", "the flower is taken", false},
    {hint::tieCliffRope, "tie the rope to the brass ring", "cliff_top", "the rope used on the ring", true},
    {hint::takeCliffTile, "take broken tile 2", "cliff_bottom", "the tile is taken", false},
    {hint::pryCliffBricks, "loosen the bricks", "cliff_bottom", "the pry bar used on the bricks", false},
    {hint::takeCopperLionKey, "take the copper lion key", "closeup_cliffnook", "the key is taken", false},
    {hint::takeCliffRopeBack, "take the rope back from the ring", "cliff_top", "the rope taken back with row 23 retired", true},
    {hint::raiseLionStatue, "turn the copper lion key", "outside_sunmoon", "the first build after lion lock 1 has turned: the statue rises", false},
    {hint::takeSlingshot, "take the slingshot", "closeup_slingshot", "the slingshot is taken", false},
    {hint::shootTarget, "shoot the target", "quicksand", "the end of the shot", false},
    {hint::takeMachete, "take the machete", "building2", "the machete is taken", false},
    {hint::solveChest, "solve the sliding-block chest", "closeup_unblockme", "the gold piece reaches the lock", false},
    {hint::takeWinterStone, "take the fourth stone from the chest", "closeup_building2chest", "the stone is taken", false},
    {hint::placeWinterStone, "place the fourth stone in the winter statue", "closeup_winterstatue", "the stone is placed", false},
    {hint::changeToWinter, "change the season to winter", "winterstatue", "the build with a season-change request", true},
    {hint::solveWinterPuzzle, "solve season puzzle 2", "closeup_puzzle2", "the puzzle is solved", false},
    {hint::takeBlueFlower, "take the blue flower", "frontgateleft", "the flower is taken", false},
    {hint::readPondCode, "read the frozen pond code", "closeup_pondcode", "the first build in winter", false},
    {hint::solveGrid, "solve the rock-face grid", "closeup_gridpuzzle", "the puzzle is solved", false},
    {hint::takeHammer, "take the iron hammer", "closeup_gridpuzzle", "the hammer is taken", false},
    {hint::breakUrn, "break the urn", "urn", "the hammer used on the urn", false},
    {hint::takeSilverLionKey, "take the silver lion key", "closeup_brokenurn", "the key is taken", false},
    {hint::turnSilverLionKey, "turn the silver lion key", "closeup_lion2", "the key turned in the lock", false},
    {hint::takeHook, "take the metal hook", "closeup_island2riser", "the hook is taken", false},
    {hint::hangHook, "hang the hook on the chain", "building1", "the hook used on the chain", false},
    {hint::pullChain, "pull the chain", "building1", "the chain pulled with the hook on", false},
    {hint::takeSummerStone, "take the second stone from the cauldron", "closeup_cauldron", "the stone is taken", false},
    {hint::breakFrozenFall, "break the frozen waterfall", "waterfall", "the end of the fall after the third blow", false},
    {hint::solveWoodPosts, "solve the wood posts", "closeup_woodposts", "the puzzle is solved", false},
    {hint::takeSunkenTile, "take broken tile 3", "closeup_sunkenchest", "the tile is taken", false},
    {hint::placeSummerStone, "place the second stone in the summer statue", "closeup_summerstatue", "the stone is placed", false},
    {hint::changeToSummer, "change the season to summer", "vista", "the build with a season-change request", true},
    {hint::openShortcutDoor, "open the shortcut door", "ladder", "the end of the door's animation", false},
    {hint::plugSpout, "set the stone plug into the spout", "rockypath", "the plug used on the spout", false},
    {hint::lightFirePit, "light the fire pit", "firepit", "the flints used on the pit", false},
    {hint::pryIslandChest, "pry the stone chest open", "island1", "the pry bar used on the chest", false},
    {hint::takeSpyglass, "take the spyglass", "closeup_islandchest", "the spyglass is taken", false},
    {hint::takeIslandCoin, "take old brass coin 1", "closeup_islandchest", "the coin is taken", false},
    {hint::viewFromIsland, "look through the spyglass from the island", "closeup_spyglass1", "the first build", false},
    {hint::viewFromTree, "look through the spyglass from the tree", "closeup_spyglass2", "the first build", false},
    {hint::solveSnakeRings, "solve the snake rings", "closeup_snakes", "the rings are solved", false},
    {hint::takeGoldenSnake, "take the golden snake", "closeup_snakes", "the snake is taken", false},
    {hint::tieWellRope, "tie the rope over the well", "well", "the rope used on the branch", false},
    {hint::placeGoldenSnake, "set the golden snake into its socket", "closeup_snakering", "the end of the opening", false},
    {hint::takeSilverBowl, "take the silver bowl", "bottom_of_well", "the bowl is taken", false},
    {hint::takeRustyKey, "take the rusty key", "closeup_secretchambernook", "the key is taken", false},
    {hint::placeSilverBowl, "place the silver bowl", "sunmoonroom", "the bowl used on the pedestal", false},
    {hint::takeIronLionKey, "take the iron lion key", "closeup_sunmoonnook", "the key is taken", false},
    {hint::turnIronLionKey, "turn the iron lion key", "closeup_lion3", "the key turned in the lock", false},
    {hint::takeLedgeTile, "take broken tile 1", "outsidebuilding2", "the tile is taken", false},
    {hint::solveSummerPuzzle, "solve season puzzle 3", "closeup_puzzle3", "the puzzle is solved", false},
    {hint::takeOrangeFlower, "take the orange flower", "windmill", "the flower is taken", false},
    {hint::openFloatingBox, "open the floating box", "forkedpath2", "the rusty key used on the box", false},
    {hint::takeAutumnStone, "take the third stone from the floating box", "closeup_floatingbox", "the stone is taken", false},
    {hint::douseFirePit, "douse the fire pit", "firepit", "the pump used on the burning fire", false},
    {hint::takeCharcoal, "take the charcoal", "firepit", "the charcoal is taken", false},
    {hint::rubWall, "rub the charcoal over the unreadable wall", "closeup_unreadablewall", "the end of the rubbing's fade", false},
    {hint::placeAutumnStone, "place the third stone in the autumn statue", "closeup_fallstatue", "the stone is placed", false},
    {hint::changeToAutumn, "change the season to autumn", "island3", "the build with a season-change request", true},
    {hint::takePinkFlower, "take the pink flower", "firepit", "the flower is taken", false},
    {hint::solveAutumnPuzzle, "solve season puzzle 4", "closeup_puzzle4", "the puzzle is solved", false},
    {hint::takeLever, "take the wooden lever", "closeup_puzzle4", "the lever is taken", false},
    {hint::raiseBridge, "raise the bridge over the gorge", "windmill", "the end of the bridge's animation", false},
    {hint::lightAltar, "light the altar bowl", "closeup_altar", "the flints used on the bowl", false},
    {hint::addRedFlower, "add the red flower to the altar flame", "closeup_altar", "the red flower used on the flame", false},
    {hint::addOrangeFlower, "add the orange flower", "closeup_altar", "the orange flower used on the flame", false},
    {hint::addBlueFlower, "add the blue flower", "closeup_altar", "the blue flower used on the flame", false},
    {hint::addPinkFlower, "add the pink flower", "closeup_altar", "the pink flower used on the flame", false},
    {hint::takeTrowel, "take the trowel", "closeup_altaropen", "the trowel is taken", false},
    {hint::takeAltarTile, "take broken tile 4", "closeup_altaropen", "the tile is taken", false},
    {hint::takeBroom, "take the broom", "building3", "the broom is taken", false},
    {hint::sweepFloor, "sweep the chamber floor", "secretchamber", "the broom used on the floor", false},
    {hint::solveFloorTiles, "solve the floor tiles", "closeup_dirtyfloor", "the puzzle is solved", false},
    {hint::takeGoldLionKey, "take the gold lion key", "closeup_dirtyflooropen", "the key is taken", false},
    {hint::turnGoldLionKey, "turn the gold lion key", "closeup_lion4", "the key turned in the lock", false},
    {hint::takeMoon, "take the golden moon", "closeup_endgame1nook", "the moon is taken", false},
    {hint::placeMoon, "set the golden moon into the nook", "closeup_sunmoonnook", "the moon is placed", false},
    {hint::digHole, "dig the hole", "deepjungle2", "the trowel used on the ground", false},
    {hint::solveBuriedBox, "solve the buried box's dials", "closeup_buriedbox", "the dials are solved", false},
    {hint::takeCrank, "take the old crank", "closeup_hole", "the crank is taken", false},
    {hint::turnCrank, "turn the crank in the tree knot", "closeup_trapdoor", "the crank turned", false},
    {hint::takeKnotCoin, "take old brass coin 2", "closeup_trapdoor", "the coin is taken", false},
    {hint::placeCoins, "set both coins into the panel", "closeup_coins", "the second coin placed", false},
    {hint::takeFishingStick, "take the fishing stick", "ladder", "the stick is taken", false},
    {hint::hookFishKey, "hook the fish key", "pond", "the stick used on the glint", false},
    {hint::takeFishKey, "take the fish key", "pond", "the key is taken", false},
    {hint::turnFishKey, "turn the fish key in the shard wall", "closeup_shardwall", "the key turned in the full wall", false},
    {hint::takeGlowingCrystal, "take the glowing crystal", "closeup_shardwall", "the crystal is taken", false},
    {hint::lightSundial, "light the sundial", "closeup_sundial", "the light is cast", false},
    {hint::raiseChamberBars, "raise the crystal chamber's bars", "endgame1", "the build with the sun code set: the bars rise", false},
    {hint::placeFourStones, "set the four stones into the plaques", "", "nothing", false},
}};

// The hint row whose step `step` of scene `scene` retires, 0 when none.
constexpr int hintRetiredBy(std::string_view scene, std::string_view step) {
    // Needs both arguments because scenes repeat in the table: closeup_altar alone stands in five
    // rows. The function is constexpr, so a lookup with literal arguments can be checked while
    // compiling. Rows start at 1, which keeps 0 free for no match, the same meaning that 0 has in
    // a statue's changeHint, where the location then retires nothing.
    return game::hintRetiredBy(kHintSteps, scene, step);
}

// The reset value of a slot as qz_gameData holds it (a boolean false or a number).
shell::Value resetValue(int slotNumber);
// The step of hint row `row`, or null when the row does not exist.
const HintStep* hintStep(int row);

}  // namespace qz
