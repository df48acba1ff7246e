/*
 * Gives numbers and keys their names at compile time, for rooms, close-ups and the saved state to
 * share. A slot says what has happened, an item row says what is carried or used, and a hint row
 * pairs a hint with the step that makes it obsolete. A room typically hands one of each to a
 * single use or take. The numbers must stay as they are: slots index the saved wx_gameData, and
 * the hint constants repeat the row numbers of kHintSteps.
 */
#pragma once
// Game one's shared vocabulary: the names of the 122 slots of wx_gameData with their reset
// values, the 30 items by their row of the item-name table, the journal page keys and the 68
// hint rows with the step that retires each. Rooms and close-ups use these names, never bare
// numbers.
#include <array>
#include <string_view>

#include "games/common/hints.h"
#include "shell/value.h"

namespace wx {

// Also the upper bound in resetValue: slot 122 is still looked up, while 0 and 123 give an empty
// Value.
inline constexpr int kSlotCount = 122;
inline constexpr int kItemCount = 30;
// Sizes kHintSteps. An extra row would not compile, but with a missing one the array would end in
// a default-filled entry, so count and table must change together.
inline constexpr int kHintCount = 68;

// Slots of wx_gameData (1-based).
namespace slot {
// A slot's number is its place in the saved data. Renumbering would make a saved game read one
// fact as another, so a new slot belongs at the end, with kSlotCount raised.
inline constexpr int looseBrickRemoved = 1;
inline constexpr int skeletonKeyTaken = 2;
inline constexpr int frontDoorOpen = 3;
inline constexpr int foyerRugFlipped = 4;
inline constexpr int basementDoorOpen = 5;
inline constexpr int paperOneTaken = 6;
inline constexpr int magnetLowered = 7;
inline constexpr int tuningForkTaken = 8;
// The bathroom and the two bedroom doors need no item: the first tap in the upstairs hall sets the
// slot, and later taps enter the room.
inline constexpr int bathroomDoorOpen = 9;
inline constexpr int masterBedroomDoorOpen = 10;
inline constexpr int pinkBedroomDoorOpen = 11;
// Set by using the silver key, unlike the three doors above, and then treated like them: the open
// picture shows and a tap enters.
inline constexpr int atticDoorUnlocked = 12;
inline constexpr int fishBowlTaken = 13;
// Hides the knight in the pink bedroom. It stays apart from chessPieceReplaced, so the one piece
// has two slots.
inline constexpr int chessPieceTaken = 14;
inline constexpr int butterflyTaken = 15;
// With brassTokenTaken this gives the bank its three states: neither set, the bank is whole; only
// this one set, a tap opens the close-up; token taken, taps on it in the bedroom do nothing.
inline constexpr int piggyBankBroken = 16;
inline constexpr int brassTokenTaken = 17;
// The attic looks at this slot alone to choose between the lock and the inside; solving the tiles
// has its own slot, trunkTilesSolved.
inline constexpr int trunkOpen = 18;
inline constexpr int magnetTaken = 19;
inline constexpr int trunkTilesSolved = 20;
// Sixteen consecutive slots, 21 to 36, one for each tile, so tile n sits at 20 + n; tile 16 gives
// 36.
inline constexpr int trunkTile1 = 21;
inline constexpr int trunkTile2 = 22;
inline constexpr int trunkTile3 = 23;
inline constexpr int trunkTile4 = 24;
inline constexpr int trunkTile5 = 25;
inline constexpr int trunkTile6 = 26;
inline constexpr int trunkTile7 = 27;
inline constexpr int trunkTile8 = 28;
inline constexpr int trunkTile9 = 29;
inline constexpr int trunkTile10 = 30;
inline constexpr int trunkTile11 = 31;
inline constexpr int trunkTile12 = 32;
inline constexpr int trunkTile13 = 33;
inline constexpr int trunkTile14 = 34;
inline constexpr int trunkTile15 = 35;
inline constexpr int trunkTile16 = 36;
inline constexpr int malletTaken = 37;
inline constexpr int carvedFalconTaken = 38;
inline constexpr int shedCabinetOpen = 39;
inline constexpr int paperTwoTaken = 40;
inline constexpr int logTaken = 41;
// Read by both rooms behind the house: it lets the player into the shed and shows the open shed
// from the back yard. Neither of them sets it; the hint table puts that step at closeup_ear.
inline constexpr int shedDoorOpen = 42;
// Rod and show make three cases in the back yard: 43 unset, plain lightning; 43 set and 44 unset,
// the show; both set, a quiet yard without the rod.
inline constexpr int rodInStump = 43;
inline constexpr int lightningShowSeen = 44;
// Twelve consecutive slots, 45 to 56, so stone n sits at 44 + n; stone 12 gives 56. The ring as a
// whole has its own slot, runesSolved.
inline constexpr int runeStone1Lit = 45;
inline constexpr int runeStone2Lit = 46;
inline constexpr int runeStone3Lit = 47;
inline constexpr int runeStone4Lit = 48;
inline constexpr int runeStone5Lit = 49;
inline constexpr int runeStone6Lit = 50;
inline constexpr int runeStone7Lit = 51;
inline constexpr int runeStone8Lit = 52;
inline constexpr int runeStone9Lit = 53;
inline constexpr int runeStone10Lit = 54;
inline constexpr int runeStone11Lit = 55;
inline constexpr int runeStone12Lit = 56;
inline constexpr int runesSolved = 57;
inline constexpr int kitchenBackDoorOpen = 58;
inline constexpr int freezerOpen = 59;
inline constexpr int iceChipped = 60;
inline constexpr int wrenchTaken = 61;
inline constexpr int drawerKnobFitted = 62;
inline constexpr int kitchenDrawerOpen = 63;
inline constexpr int drawerRustyKeyTaken = 64;
// In the bathroom this comes before bathroomPanelOpen: touchBolt turns the bolt only with the
// wrench on it, and with the panel open it returns at once.
inline constexpr int wrenchOnBolt = 65;
inline constexpr int bathroomPanelOpen = 66;
inline constexpr int drainPlugged = 67;
inline constexpr int tubFilled = 68;
inline constexpr int goldfishInTub = 69;
inline constexpr int spareFlag70 = 70;
inline constexpr int finalDoorOpen = 71;
inline constexpr int fuseBoxOpen = 72;
inline constexpr int fuseFitted = 73;
// Set means open. The study then hides its closed-door picture, shows a message at the top of the
// doorway and leads a tap on the door into the passage; unset, that tap leads to the poster.
inline constexpr int studySecretDoorOpen = 74;
inline constexpr int studyDoorOpen = 75;
inline constexpr int gargoyleJewelPlaced = 76;
inline constexpr int silverKnobTaken = 77;
inline constexpr int icePickTaken = 78;
// Three things in the study follow it: the level scales, the painting out of the way and the
// painting's spot leading to the safe.
inline constexpr int weightOnScales = 79;
inline constexpr int wallSafeOpen = 80;
inline constexpr int safeIronKeyTaken = 81;
inline constexpr int deskGoldenKeyTaken = 82;
// Slots 83 to 85, so slider n sits at 82 + n. The study does not look at them, only at
// wallSafeOpen.
inline constexpr int safeSlider1 = 83;
inline constexpr int safeSlider2 = 84;
inline constexpr int safeSlider3 = 85;
inline constexpr int matchesTaken = 86;
inline constexpr int gumballTokenInserted = 87;
inline constexpr int gumballCrankTurned = 88;
inline constexpr int gumballJewelTaken = 89;
inline constexpr int spareNumber90 = 90;
inline constexpr int spareNumber91 = 91;
inline constexpr int clockSolved = 92;
inline constexpr int stopperTaken = 93;
inline constexpr int hourKnobX = 94;
inline constexpr int hourKnobY = 95;
inline constexpr int minuteKnobX = 96;
inline constexpr int minuteKnobY = 97;
inline constexpr int cuckooRevealed = 98;
inline constexpr int thirdFalconPlaced = 99;
inline constexpr int falconsSolved = 100;
// Slots 101 to 104, so falcon n sits at 100 + n, directly after falconsSolved.
inline constexpr int falcon1Turn = 101;
inline constexpr int falcon2Turn = 102;
inline constexpr int falcon3Turn = 103;
inline constexpr int falcon4Turn = 104;
inline constexpr int fuseTaken = 105;
inline constexpr int weightTaken = 106;
inline constexpr int chessPieceReplaced = 107;
inline constexpr int chessSilverKeyTaken = 108;
inline constexpr int globeSolved = 109;
inline constexpr int globeHandle1Angle = 110;
inline constexpr int globeHandle2Angle = 111;
inline constexpr int globeHandle3Angle = 112;
inline constexpr int globeHandle4Angle = 113;
inline constexpr int posterSeen = 114;
inline constexpr int globeOpened = 115;
inline constexpr int logInFireplace = 116;
inline constexpr int fireBurning = 117;
inline constexpr int logBurnt = 118;
inline constexpr int boxBurnt = 119;
inline constexpr int sealedBoxTaken = 120;
inline constexpr int stairStepOpen = 121;
inline constexpr int ornateRodTaken = 122;
}  // namespace slot

// Items: the row of the item-name table (the English name beside each).
namespace item {
// Rows start at 1, which leaves 0 free in a Lock for having no key of its own, as at the shed
// door.
inline constexpr int blankJournal = 1;  // "blank journal"
// Not among kHouseKeys, so isHouseKey gives false for row 2 despite the name.
inline constexpr int skeletonKey = 2;  // "skeleton key"
inline constexpr int woodLog = 3;  // "log"
inline constexpr int matches = 4;  // "matches"
inline constexpr int jeweledButterfly = 5;  // "jeweled butterfly"
inline constexpr int magnetOnAString = 6;  // "magnet on a string"
inline constexpr int tuningFork = 7;  // "tuning fork"
inline constexpr int carvedFalcon = 8;  // "carved falcon"
inline constexpr int fuse = 9;  // "fuse"
inline constexpr int goldenKey = 10;  // "golden key"
inline constexpr int ornateRod = 11;  // "ornate rod"
inline constexpr int drainStopper = 12;  // "drain stopper"
inline constexpr int chessPiece = 13;  // "chess piece"
inline constexpr int silverKey = 14;  // "silver key"
inline constexpr int woodenMallet = 15;  // "wooden mallet"
inline constexpr int brassToken = 16;  // "brass token"
inline constexpr int jewel = 17;  // "jewel"
inline constexpr int icePick = 18;  // "ice pick"
inline constexpr int wrench = 19;  // "wrench"
inline constexpr int sealedWoodenBox = 20;  // "sealed wooden box"
inline constexpr int fiveOunceWeight = 21;  // "5 ounce weight"
// The bowl is three items rather than one with a state; the hint table has the goldfish bowl and
// the empty bowl each used on the full tub.
inline constexpr int goldfishBowl = 22;  // "goldfish bowl"
inline constexpr int emptyBowl = 23;  // "empty bowl"
inline constexpr int bowlOfWater = 24;  // "bowl of water"
inline constexpr int ironKey = 25;  // "iron key"
inline constexpr int paperOne = 26;  // "ripped piece of paper 1 *1*"
inline constexpr int paperTwo = 27;  // "ripped piece of paper 2 *1*"
inline constexpr int combination = 28;  // "combination *1*"
inline constexpr int silverKnob = 29;  // "silver knob"
inline constexpr int rustyKey = 30;  // "rusty key"
}  // namespace item

// The four house keys; a lock refuses every one of them but its own with message row 4.
inline constexpr std::array<int, 4> kHouseKeys = {item::goldenKey, item::silverKey, item::ironKey, item::rustyKey};
// Compares row with the four entries in turn: 14 matches at the second and gives true, 2 matches
// none and gives false. Numbers that name no item give false as well.
inline constexpr bool isHouseKey(int row) {
    for (int k : kHouseKeys)
        if (k == row) return true;
    return false;
}

// Journal page keys and the scenes whose notes unlock them.
namespace page {
inline constexpr std::string_view page1 = "page1";  // closeup_insidetrunk, when built
inline constexpr std::string_view page2 = "page2";  // closeup_alphabet, when built
inline constexpr std::string_view page3 = "page3";  // closeup_drawing, when built
inline constexpr std::string_view page4 = "page4";  // closeup_runes, when the ring is solved
inline constexpr std::string_view page5 = "page5";  // closeup_poster, when built
inline constexpr std::string_view page6 = "page6";  // wx_closeup_easteregg, when built
}  // namespace page

// Message rows of wx_gametext that the frame itself shows.
namespace msg {
inline constexpr int wrongKey = 4;  // a house key at a lock it does not open
}  // namespace msg

using HintStep = game::HintStep;

// Each row holds its number, the hint's wording, the scene and step that retire it, and a flag.
// Row n stands at index n - 1: row 26, turn the bolt, is at index 25. Scene and step together are
// the key for hintRetiredBy, so rewording a step here changes what its callers must pass.
inline constexpr std::array<HintStep, kHintCount> kHintSteps = {{
    {1, "remove the loose brick", "closeup_loosebrick", "first tap, the brick comes out", false},
    {2, "take the skeleton key", "closeup_loosebrick", "the key is taken", false},
    {3, "open the front door", "frontofhouse", "the skeleton key used on the door", false},
    {4, "take the chess piece", "closeup_underbed", "the piece is taken", false},
    {5, "put the chess piece back", "closeup_chess", "the piece placed on the board", false},
    {6, "take the silver key", "closeup_chess", "the key taken from the drawer", false},
    {7, "open the attic door", "upstairshall", "the silver key used on the attic door", false},
    {8, "take the butterfly", "closeup_butterfly", "the butterfly is taken", false},
    {9, "solve the trunk lid", "closeup_trunklock", "the 16th tile turns upright", false},
    {10, "place the butterfly in the notch", "closeup_trunklock", "the butterfly placed", false},
    {11, "take the magnet", "closeup_insidetrunk", "the magnet is taken", false},
    {12, "lift the foyer rug", "foyer", "the first tap on the rug", false},
    {13, "lower the magnet through the grate", "closeup_grate", "the magnet used on the grate", false},
    {14, "take the tuning fork", "closeup_grate", "the fork is taken", false},
    {15, "open the shed with the tuning fork", "closeup_ear", "the fork used on the plaque", false},
    {16, "take the mallet", "insideshed", "the mallet is taken", false},
    {17, "break the piggy bank", "bedroom1", "the mallet used on the bank", false},
    {18, "take the brass token", "closeup_piggybank", "the token is taken", false},
    {19, "use the token in the gumball machine", "closeup_gumball", "the token inserted", false},
    {20, "take the jewel", "closeup_gumball", "the jewel is taken", false},
    {21, "place the jewel in the gargoyle", "aroundcorner", "the jewel used on the statue", false},
    {22, "take the ice pick", "closeup_nook", "the pick is taken", false},
    {23, "chip the ice", "kitchen", "the ice pick used on the ice", false},
    {24, "take the wrench", "kitchen", "the wrench is taken", false},
    {25, "set the wrench on the bolt", "bathroom", "the wrench used on the bolt", false},
    {26, "turn the bolt", "bathroom", "the bolt turned, the panel opens", false},
    {27, "take the carved falcon", "insideshed", "the falcon is taken", false},
    {28, "place the falcon on the mantel", "closeup_falcons", "the falcon placed", false},
    {29, "get the falcon code from the drawing", "closeup_drawing", "when the close-up is built", true},
    {30, "turn the falcons", "closeup_falcons", "the puzzle is solved", false},
    {31, "take the fuse", "closeup_falcons", "the fuse is taken", false},
    {32, "fit the fuse", "secretpassage", "the fuse used on the fuse box", false},
    {33, "raise the handle", "secretpassage", "the handle raised", true},
    {34, "take the golden key", "study", "the key is taken from the desk", false},
    {35, "open the stair step", "closeup_keyhole", "the golden key used on the step", false},
    {36, "take the ornate rod", "closeup_keyhole", "the rod is taken", false},
    {37, "place the rod in the stump", "stump", "the rod used on the stump", false},
    {38, "light the rune beams", "closeup_runes", "the ring is solved", false},
    {39, "set the cuckoo clock", "closeup_clock", "the hands are set", false},
    {40, "take the drain stopper", "closeup_cuckoo", "the stopper is taken", false},
    {41, "plug the tub's drain", "closeup_tub", "the stopper used on the drain", false},
    {42, "fill the tub", "closeup_tub", "the faucet turned with the drain plugged", false},
    {43, "take the fish bowl", "bedroom2", "the bowl is taken", false},
    {44, "put the goldfish in the tub", "closeup_tub", "the goldfish bowl used on the full tub", false},
    {45, "fill the empty bowl", "closeup_tub", "the empty bowl used on the full tub", true},
    {46, "take a log", "outsideshed", "the log is taken", false},
    {47, "take the matches", "diningroom", "the matches are taken", false},
    {48, "lay the log in the fireplace", "parlour", "the log used on the fireplace", false},
    {49, "light the log", "parlour", "the matches used on the laid log", true},
    {50, "open the study door", "study", "the first tap on the hall door", false},
    {51, "close the secret door and see the poster", "closeup_poster", "when the close-up is built", true},
    {52, "set the globe's handles", "closeup_globe", "the puzzle is solved", false},
    {53, "take the sealed box", "parlour", "the box is taken from the globe", false},
    {54, "burn the sealed box", "parlour", "the box used on the burning fire", false},
    {55, "douse the fire", "parlour", "the final douse", false},
    {56, "take the weight", "closeup_ashes", "the weight is taken", false},
    {57, "put the weight on the scales", "study", "the weight used on the scales", false},
    {58, "take the paper from the painting", "closeup_painting", "the paper is taken", false},
    {59, "take the silver knob", "closeup_nook", "the knob is taken", false},
    {60, "fit the knob to the drawer", "kitchen", "the knob used on the drawer", false},
    {61, "take the rusty key", "closeup_drawer", "the key is taken", false},
    {62, "open the shed cabinet", "insideshed", "the rusty key used on the cabinet", false},
    {63, "take the paper from the cabinet", "insideshed", "the paper is taken", false},
    {64, "open the safe", "closeup_safe", "the sliders reach the combination", false},
    {65, "take the iron key", "closeup_insidesafe", "the key is taken", false},
    {66, "open the basement door", "foyer", "the iron key used on the door", false},
    {67, "solve the basement dials", "closeup_basementdoor", "the dials are solved", false},
    {68, "enter the final doorway", "", "nothing", false},
}};

// The hint row whose step `step` of scene `scene` retires, 0 when none.
constexpr int hintRetiredBy(std::string_view scene, std::string_view step) {
    // Both texts are needed, since a step alone is not unique: "the key is taken" stands in rows
    // 2, 61 and 65 under three different scenes. With "closeup_drawer" it gives 61.
    return game::hintRetiredBy(kHintSteps, scene, step);
}

// Hint rows by their step, for the scenes' code.
namespace hint {
// Each value must be the row number of its step in kHintSteps: turnBolt is 26, as is the row for
// turning the bolt. Some names also exist as slots with other numbers: hint::weightOnScales is 57
// and slot::weightOnScales 79, hint::goldfishInTub 44 and slot::goldfishInTub 69. All are ints, so
// a wrong prefix still compiles.
inline constexpr int removeLooseBrick = 1, takeSkeletonKey = 2, openFrontDoor = 3, takeChessPiece = 4,
                     placeChessPiece = 5, takeSilverKey = 6, openAtticDoor = 7, takeButterfly = 8,
                     solveTrunkLid = 9, placeButterfly = 10, takeMagnet = 11, liftRug = 12, lowerMagnet = 13,
                     takeTuningFork = 14, openShed = 15, takeMallet = 16, breakPiggyBank = 17,
                     takeBrassToken = 18, insertToken = 19, takeJewel = 20, placeJewel = 21, takeIcePick = 22,
                     chipIce = 23, takeWrench = 24, setWrench = 25, turnBolt = 26, takeFalcon = 27,
                     placeFalcon = 28, falconCode = 29, turnFalcons = 30, takeFuse = 31, fitFuse = 32,
                     raiseHandle = 33, takeGoldenKey = 34, openStairStep = 35, takeOrnateRod = 36,
                     placeRod = 37, lightRunes = 38, setClock = 39, takeStopper = 40, plugDrain = 41,
                     fillTub = 42, takeFishBowl = 43, goldfishInTub = 44, fillEmptyBowl = 45, takeLog = 46,
                     takeMatches = 47, layLog = 48, lightLog = 49, openStudyDoor = 50, seePoster = 51,
                     setGlobe = 52, takeSealedBox = 53, burnBox = 54, douseFire = 55, takeWeight = 56,
                     weightOnScales = 57, takePaperOne = 58, takeSilverKnob = 59, fitKnob = 60,
                     takeRustyKey = 61, openCabinet = 62, takePaperTwo = 63, openSafe = 64, takeIronKey = 65,
                     openBasementDoor = 66, solveDials = 67, enterFinalDoor = 68;
}  // namespace hint

// The reset value of a slot as wx_gameData holds it (a boolean false or a number).
shell::Value resetValue(int slotNumber);
// The step of hint row `row`, or null when the row does not exist.
const HintStep* hintStep(int row);

}  // namespace wx
