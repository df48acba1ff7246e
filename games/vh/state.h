#pragma once
// Game three's shared vocabulary: the names of the 326 slots of vh_gameData with their reset
// values, the 49 items with where each is found and used, the map cell of every location, the
// ten journal pages with the step that records each, the creatures, the two-job items, the
// boards and counters the puzzles keep in slots, and the 131 hint rows with the step (or the
// two steps) that retire each. Scenes use these names, never bare numbers.
#include <array>
#include <span>
#include <string_view>

#include "games/common/hints.h"
#include "games/common/slots.h"
#include "shell/value.h"

namespace vh {

inline constexpr int kSlotCount = 326;
inline constexpr int kItemCount = 49;
inline constexpr int kHintCount = 131;

// Slots of vh_gameData (1-based). Nothing writes the spare slots; boards keep piece i at their
// first slot + i - 1.
namespace slot {
inline constexpr int kingdomSpare1 = 1;  // spare: reset and saved, never read or written by a scene
inline constexpr int fireplacePortalOpen = 2;  // bedroom fireplace portal opened (set as its opening starts)
inline constexpr int mantelBlock1 = 3;  // mantel block i lit or dark, toggled by a tap
inline constexpr int mantelBlock2 = 4;
inline constexpr int mantelBlock3 = 5;
inline constexpr int mantelBlock4 = 6;
inline constexpr int mantelBlock5 = 7;
inline constexpr int mantelBlock6 = 8;
inline constexpr int mantelBlock7 = 9;
inline constexpr int mantelBlock8 = 10;
inline constexpr int mantelBlock9 = 11;
inline constexpr int mantelBlock10 = 12;
inline constexpr int mantelBlock11 = 13;
inline constexpr int mantelBlock12 = 14;
inline constexpr int mantelSolved = 15;  // mantel block pattern accepted (vh_closeup_mantel)
inline constexpr int crateOpened = 16;  // crate in the room next door unlocked with the strange key
inline constexpr int paintingSlidUp = 17;  // painting in vh_intro2 slid up to reveal the nook
inline constexpr int magicBoxOpened = 18;  // magic box opened in its close-up and its note read; the mantel waits for it
inline constexpr int shrine1StairsShown = 19;  // orb rise and stairs of shrine 1 played
inline constexpr int kingdomSpare20 = 20;  // spare: reset and saved, never read or written by a scene
inline constexpr int pearlTaken = 21;  // large pearl taken (vh_closeup_pearl)
inline constexpr int rainbowMachineOn = 22;  // blue crystal fitted in the rainbow controls: rainbow machine on
inline constexpr int shrine1OrbPlaced = 23;  // mystical orb 1 placed on shrine 1 (vh_closeup_shrine1)
inline constexpr int planetariumDoorOpen = 24;  // planetarium door opened by the knock sequence
inline constexpr int sunStatueTaken = 25;  // sun statue taken at the fountain
inline constexpr int flowerShieldOpened = 26;  // garden flower shield opened
inline constexpr int redFlowerTaken = 27;  // red flower taken from the garden flower shield
inline constexpr int kingdomSpare28 = 28;  // spare: reset and saved, never read or written by a scene
inline constexpr int ladderPlaced = 29;  // wooden ladder set against the tree outside the blacksmith
inline constexpr int woodChopped = 30;  // log chopped with the hatchet
inline constexpr int choppedWoodTaken = 31;  // chopped wood taken
inline constexpr int blacksmithDoorOpen = 32;  // blacksmith door tile picture solved, door open
inline constexpr int blacksmithTilePos1 = 33;  // position 1 to 16 of door tile i (row-major from the top left)
inline constexpr int blacksmithTilePos2 = 34;
inline constexpr int blacksmithTilePos3 = 35;
inline constexpr int blacksmithTilePos4 = 36;
inline constexpr int blacksmithTilePos5 = 37;
inline constexpr int blacksmithTilePos6 = 38;
inline constexpr int blacksmithTilePos7 = 39;
inline constexpr int blacksmithTilePos8 = 40;
inline constexpr int blacksmithTilePos9 = 41;
inline constexpr int blacksmithTilePos10 = 42;
inline constexpr int blacksmithTilePos11 = 43;
inline constexpr int blacksmithTilePos12 = 44;
inline constexpr int blacksmithTilePos13 = 45;
inline constexpr int blacksmithTilePos14 = 46;
inline constexpr int blacksmithTilePos15 = 47;
inline constexpr int blacksmithTilePos16 = 48;
inline constexpr int trunkUnlocked = 49;  // blacksmith trunk opened with the brass key (vh_closeup_trunk)
inline constexpr int bannerTaken = 50;  // orange banner taken from the blacksmith trunk (vh_closeup_trunk)
inline constexpr int abacusSolved = 51;  // abacus set to the bird code (vh_closeup_abacus)
inline constexpr int abacusBeadSide1 = 52;  // side of abacus bead i (row-major, 3 rows x 4): 0 left, 1 right
inline constexpr int abacusBeadSide2 = 53;
inline constexpr int abacusBeadSide3 = 54;
inline constexpr int abacusBeadSide4 = 55;
inline constexpr int abacusBeadSide5 = 56;
inline constexpr int abacusBeadSide6 = 57;
inline constexpr int abacusBeadSide7 = 58;
inline constexpr int abacusBeadSide8 = 59;
inline constexpr int abacusBeadSide9 = 60;
inline constexpr int abacusBeadSide10 = 61;
inline constexpr int abacusBeadSide11 = 62;
inline constexpr int abacusBeadSide12 = 63;
inline constexpr int ingotPlaced = 64;  // silver ingot put into the furnace hopper (casting sequence played)
inline constexpr int kilnOpen = 65;  // kiln door open
inline constexpr int castingTaken = 66;  // silver casting taken from the kiln (vh_closeup_kiln)
inline constexpr int birdseedTaken = 67;  // birdseed scooped from the sack in the blacksmith
inline constexpr int kingdomSpare68 = 68;  // spare: reset and saved, never read or written by a scene
inline constexpr int manholeUnlocked = 69;  // fountain manhole lock turned with the silver casting
inline constexpr int manholeOpened = 70;  // manhole cover swung aside
inline constexpr int brassKeyTaken = 71;  // brass key taken from the running fountain (vh_closeup_fountain)
inline constexpr int wallDropped = 72;  // aqueduct rope cut with the hatchet, brick wall dropped
inline constexpr int ladderTaken = 73;  // wooden ladder taken from behind the dropped wall
inline constexpr int pipePuzzleSolved = 74;  // water-control pipe puzzle solved (vh_closeup_pipepuzzle): the fountain runs
inline constexpr int pipeTurns1 = 75;  // quarter turns 0 to 3 of pipe i
inline constexpr int pipeTurns2 = 76;
inline constexpr int pipeTurns3 = 77;
inline constexpr int pipeTurns4 = 78;
inline constexpr int pipeTurns5 = 79;
inline constexpr int pipeTurns6 = 80;
inline constexpr int pipeTurns7 = 81;
inline constexpr int pipeTurns8 = 82;
inline constexpr int pipeTurns9 = 83;
inline constexpr int pipeTurns10 = 84;
inline constexpr int pipeTurns11 = 85;
inline constexpr int pipeTurns12 = 86;
inline constexpr int pipeTurns13 = 87;
inline constexpr int pipeTurns14 = 88;
inline constexpr int pipeTurns15 = 89;
inline constexpr int pipeTurns16 = 90;
inline constexpr int pipeTurns17 = 91;
inline constexpr int pipeTurns18 = 92;
inline constexpr int pipeTurns19 = 93;
inline constexpr int waterRunShown = 94;  // aqueduct water run that carries the brass key away shown
inline constexpr int balloonControlDoorOpen = 95;  // balloon control-room door opened by the pearl run
inline constexpr int kingdomSpare96 = 96;  // spare: reset and saved, never read or written by a scene
inline constexpr int kingdomSpare97 = 97;
inline constexpr int jeweledFlowerTaken = 98;  // jeweled flower taken in the balloon control room
inline constexpr int balloonUnlocked = 99;  // rope sliders set (vh_closeup_ropes): balloon handle unlocked
inline constexpr int planetPuzzleSolved = 100;  // planet rings stopped in their windows (vh_closeup_planetpuzzle)
inline constexpr int planetRingAngle1 = 101;  // turn in degrees of planet ring i, not reduced to one turn
inline constexpr int planetRingAngle2 = 102;
inline constexpr int planetRingAngle3 = 103;
inline constexpr int planetRingStopped1 = 104;  // planet ring i state: 0 turning, 1 stopped
inline constexpr int planetRingStopped2 = 105;
inline constexpr int planetRingStopped3 = 106;
inline constexpr int orb1Taken = 107;  // mystical orb 1 taken behind the ring panel (vh_closeup_planetpuzzle2)
inline constexpr int ropeMark1 = 108;  // mark 0 to 3 shown on rope slider i
inline constexpr int ropeMark2 = 109;
inline constexpr int ropeMark3 = 110;
inline constexpr int ropeMark4 = 111;
inline constexpr int bannerHung = 112;  // orange banner hung on the planetarium pole; the rings wait for it
inline constexpr int rainbowSceneShown = 113;  // rainbow-machine cut-scene played
inline constexpr int woodInFurnace = 114;  // chopped wood placed in the furnace firebox
inline constexpr int furnaceLit = 115;  // furnace burning: set by the ignitor, cleared when the casting ends
inline constexpr int castingReady = 116;  // furnace has cast the silver: the kiln holds the casting
inline constexpr int jeweledFlowerPlaced = 117;  // jeweled flower placed in the garden flower case
inline constexpr int birdseedPlaced = 118;  // birdseed put in the bird feeder; the abacus waits for it
inline constexpr int birdsLanded = 119;  // twelve birds have landed on the balcony railing
inline constexpr int star1Taken = 120;  // glowing star 1 taken from the tree knot (vh_closeup_treeknot)
inline constexpr int pegBall1Col = 121;  // peg board 1 ball column 1 to 13
inline constexpr int pegBall1Row = 122;  // peg board 1 ball row 1 to 12
inline constexpr int pegBall2Col = 123;  // peg board 2 ball column 1 to 13
inline constexpr int pegBall2Row = 124;  // peg board 2 ball row 1 to 12
inline constexpr int pegBall3Col = 125;  // peg board 3 ball column 1 to 13
inline constexpr int pegBall3Row = 126;  // peg board 3 ball row 1 to 12
inline constexpr int pegPuzzle1Solved = 127;  // peg board 1 solved: ball reached the star
inline constexpr int pegPuzzle2Solved = 128;  // peg board 2 solved: ball reached the star
inline constexpr int pegPuzzle3Solved = 129;  // peg board 3 solved: ball reached the star
inline constexpr int pegPanelOpen = 130;  // peg reward panel slid open, small gear visible (vh_closeup_pegpuzzle4)
inline constexpr int smallGearTaken = 131;  // small gear taken from the peg reward panel (vh_closeup_pegpuzzle4)
inline constexpr int deskWaxDripped = 132;  // lit white candle dripped wax on the desk (vh_closeup_desk)
inline constexpr int deskOpened = 133;  // wax stamp pressed into the wax, desk opened (vh_closeup_desk)
inline constexpr int conchPanelOpen = 134;  // library panel slid aside revealing the conch
inline constexpr int conchTaken = 135;  // conch shell taken (vh_closeup_conch)
inline constexpr int mirrorShattered = 136;  // sorceress spoke in the library mirror and it shattered
inline constexpr int mirrorShardTaken = 137;  // mirror shard taken in vh_library2
inline constexpr int bookCabinetOpen = 138;  // books in order, book cabinet opened (vh_closeup_books)
inline constexpr int flameGem1Taken = 139;  // flame gem 1 taken from the book cabinet
inline constexpr int starsPlaced = 140;  // glowing stars placed on the bookcase, 0 to 3 (vh_closeup_bookcase)
inline constexpr int bookcaseMoved = 141;  // bookcase slid aside
inline constexpr int pianoRound = 142;  // piano melodies repeated correctly, 0 to 3
inline constexpr int pianoDoorsOpen = 143;  // doors inside the piano opened (vh_closeup_piano2)
inline constexpr int orb2Taken = 144;  // mystical orb 2 taken from the piano (vh_closeup_piano2)
inline constexpr int oarsTaken = 145;  // oars taken in vh_library1
inline constexpr int bookPos1 = 146;  // shelf position 1 to 7 of book i
inline constexpr int bookPos2 = 147;
inline constexpr int bookPos3 = 148;
inline constexpr int bookPos4 = 149;
inline constexpr int bookPos5 = 150;
inline constexpr int bookPos6 = 151;
inline constexpr int bookPos7 = 152;
inline constexpr int pianoKeyPlaced = 153;  // missing piano key fitted (vh_closeup_piano)
inline constexpr int libraryDoorOpen = 154;  // library door opened by the first tap
inline constexpr int ivyCut = 155;  // ivy cut with the shears; the books wait for it
inline constexpr int symbolWheelTaken = 156;  // symbol wheel taken from the tree roots (vh_closeup_treeroots)
inline constexpr int oarsInBoat = 157;  // oars placed in the lakeside boat
inline constexpr int holeDug = 158;  // hole dug with the shovel in vh_diablo
inline constexpr int flameGem2Taken = 159;  // flame gem 2 taken from the dug hole (vh_closeup_hole)
inline constexpr int symbolWheelPlaced = 160;  // symbol wheel fitted in the alchemy door lock
inline constexpr int alchemyDoorOpen = 161;  // alchemy door code solved, door open (vh_closeup_alchemydoor)
inline constexpr int alchemyDoorWheel1 = 162;  // alchemy door code wheel i value 0 to 2
inline constexpr int alchemyDoorWheel2 = 163;
inline constexpr int alchemyDoorWheel3 = 164;
inline constexpr int alchemyDoorWheel4 = 165;
inline constexpr int bugKitTaken = 166;  // insect collecting kit taken in vh_alchemy2
inline constexpr int floorboardPried = 167;  // floorboard pried up with the pry bar
inline constexpr int star2Taken = 168;  // glowing star 2 taken from under the floorboard (vh_closeup_floorboard)
inline constexpr int stainedGlassPlaced = 169;  // stained glass placed in the alchemy window; the ropes wait for it
inline constexpr int windowSolutionShown = 170;  // window solution revealed on the alchemy wall
inline constexpr int gearsFixed = 171;  // small gear placed, bell tower gate gears turn (vh_closeup_gears)
inline constexpr int tinctureFilled = 172;  // empty tincture bottle filled at the fern drip
inline constexpr int bucketTaken = 173;  // wooden bucket taken in vh_belltower1
inline constexpr int barrelPried = 174;  // barrel lid pried off with the pry bar
inline constexpr int belltowerLight1 = 175;  // bell tower door light i on or off
inline constexpr int belltowerLight2 = 176;
inline constexpr int belltowerLight3 = 177;
inline constexpr int belltowerLight4 = 178;
inline constexpr int belltowerLight5 = 179;
inline constexpr int belltowerLight6 = 180;
inline constexpr int belltowerLight7 = 181;
inline constexpr int belltowerLight8 = 182;
inline constexpr int belltowerLight9 = 183;
inline constexpr int belltowerDoorOpen = 184;  // bell tower door light pattern solved, inner door open
inline constexpr int shearsTaken = 185;  // shears taken from the barrel (vh_closeup_barrel)
inline constexpr int candleTaken = 186;  // white candle taken in the bell chamber
inline constexpr int bellsSolved = 187;  // bell sequence 2,3,1,4,3,1 rung after the cave-wall clue
inline constexpr int orb3Taken = 188;  // mystical orb 3 taken from the bell cubby (vh_closeup_belltower2nook)
inline constexpr int bucketHung = 189;  // bucket hung on the squirrel-tree hook
inline constexpr int waxStampTaken = 190;  // wax stamp taken from the bucket (vh_closeup_bucket)
inline constexpr int featherTaken = 191;  // feather taken at the city edge
inline constexpr int shrine3OrbPlaced = 192;  // mystical orb 3 placed on shrine 3 (vh_closeup_shrine3)
inline constexpr int cityGateShown = 193;  // orb rise and city gate opening played
inline constexpr int acornsTaken = 194;  // acorns taken at the dragon pass
inline constexpr int flameGem1Placed = 195;  // flame gem 1 set into the dragon fire control
inline constexpr int flameGem2Placed = 196;  // flame gem 2 set into the dragon fire control
inline constexpr int dragonFrozen = 197;  // fire-control lever pulled, dragon frozen: the pass to vh_mountain3 is open
inline constexpr int fireControlOpen = 198;  // fire-control panel slid open (vh_closeup_firecontrol2)
inline constexpr int octopusCell1 = 199;  // image 1 to 17 shown in octopus cell i
inline constexpr int octopusCell2 = 200;
inline constexpr int octopusCell3 = 201;
inline constexpr int octopusCell4 = 202;
inline constexpr int octopusCell5 = 203;
inline constexpr int octopusCell6 = 204;
inline constexpr int octopusCell7 = 205;
inline constexpr int octopusCell8 = 206;
inline constexpr int octopusCell9 = 207;
inline constexpr int octopusCell10 = 208;
inline constexpr int octopusCell11 = 209;
inline constexpr int octopusCell12 = 210;
inline constexpr int octopusCell13 = 211;
inline constexpr int octopusCell14 = 212;
inline constexpr int octopusCell15 = 213;
inline constexpr int octopusCell16 = 214;
inline constexpr int octopusCell17 = 215;
inline constexpr int octopusSolved = 216;  // octopus tile picture solved (vh_closeup_octopus)
inline constexpr int islandRisen = 217;  // conch blown: the island has risen
inline constexpr int caveDoorsOpen = 218;  // island cave doors slid open
inline constexpr int magicRingTaken = 219;  // magic ring taken from the cave pedestal (vh_closeup_pedestal)
inline constexpr int mirrorShardPlaced = 220;  // mirror shard set on the cave pedestal (vh_closeup_pedestal)
inline constexpr int fernsGrown = 221;  // ferns grown with the full tincture bottle
inline constexpr int shovelTaken = 222;  // shovel taken on the first mountain path
inline constexpr int hatchetTaken = 223;  // hatchet taken on the bird balcony
inline constexpr int shrine2OrbPlaced = 224;  // mystical orb 2 placed on shrine 2 (vh_closeup_shrine2)
inline constexpr int chasmStepsShown = 225;  // orb rise and glowing steps over the chasm played
inline constexpr int belltowerGateShown = 226;  // bell tower gate opening played
inline constexpr int firefliesCaught = 227;  // fireflies caught with the insect collecting kit
inline constexpr int redFlowerGround = 228;  // red flower ground in the mortar (vh_closeup_mortar)
inline constexpr int redPowderTaken = 229;  // red powder taken from the mortar (vh_closeup_mortar)
inline constexpr int star3Taken = 230;  // glowing star 3 taken from the lake under the rainbow
inline constexpr int lakeRainbowCleared = 231;  // set on the first lakeside visit after star3Taken
inline constexpr int pryBarTaken = 232;  // pry bar taken on the balloon ledge
inline constexpr int shellsSolved = 233;  // shell sliding puzzle solved (vh_closeup_shellpuzzle)
inline constexpr int shellPanelOpen = 234;  // shell panel slid away, piano key visible (vh_closeup_shellpuzzle2)
inline constexpr int pianoKeyTaken = 235;  // piano key taken behind the shell panel (vh_closeup_shellpuzzle2)
inline constexpr int alchemyPuzzleSolved = 236;  // alchemy bottle sums solved (vh_closeup_alchemypuzzle)
inline constexpr int alchemyBottlePos1 = 237;  // grid position 1 to 9 of alchemy bottle i
inline constexpr int alchemyBottlePos2 = 238;
inline constexpr int alchemyBottlePos3 = 239;
inline constexpr int alchemyBottlePos4 = 240;
inline constexpr int alchemyBottlePos5 = 241;
inline constexpr int alchemyBottlePos6 = 242;
inline constexpr int alchemyBottlePos7 = 243;
inline constexpr int alchemyBottlePos8 = 244;
inline constexpr int alchemyBottlePos9 = 245;
inline constexpr int stainedGlassTaken = 246;  // stained glass taken behind the bottle panel
inline constexpr int alchemyJarPlaced = 247;  // filled jar placed as bottle 3 of the alchemy grid
inline constexpr int filledJarTaken = 248;  // filled jar taken from the colour machine (vh_closeup_colormachine)
inline constexpr int powderLoaded = 249;  // red powder poured into the colour machine hopper
inline constexpr int jarFilled = 250;  // colour machine fill started
inline constexpr int planetPanelOpen = 251;  // planet ring panel slid away, orb 1 visible
inline constexpr int posterRaised = 252;  // space poster raised, silver ingot visible (vh_closeup_spaceposter)
inline constexpr int ingotTaken = 253;  // silver ingot taken behind the space poster (vh_closeup_spaceposter)
inline constexpr int scalesBalanced = 254;  // sun and moon scales balanced (vh_closeup_scales)
inline constexpr int shellCell1 = 255;  // shell board cell i (row-major 3x3): 0 empty, 1 silver shell, 2 gold shell
inline constexpr int shellCell2 = 256;
inline constexpr int shellCell3 = 257;
inline constexpr int shellCell4 = 258;
inline constexpr int shellCell5 = 259;
inline constexpr int shellCell6 = 260;
inline constexpr int shellCell7 = 261;
inline constexpr int shellCell8 = 262;
inline constexpr int shellCell9 = 263;
inline constexpr int scaleWeightPos1 = 264;  // scale position 1 to 7 of weight i (1 to 3 left tray, 4 to 7 right tray)
inline constexpr int scaleWeightPos2 = 265;
inline constexpr int scaleWeightPos3 = 266;
inline constexpr int scaleWeightPos4 = 267;
inline constexpr int scaleWeightPos5 = 268;
inline constexpr int scaleWeightPos6 = 269;
inline constexpr int scaleWeightPos7 = 270;
inline constexpr int sunStatuePlaced = 271;  // sun statue placed on the scales (vh_closeup_scales)
inline constexpr int frogMet = 272;  // first frog talk seen (vh_closeup_frog)
inline constexpr int frogFed = 273;  // fireflies given, second frog talk seen (vh_closeup_frog)
inline constexpr int pearlGiven = 274;  // frog has dropped the pearl
inline constexpr int candleLit = 275;  // white candle lit at the city-edge torch (swapped for the lit candle)
inline constexpr int squirrelMet = 276;  // first squirrel talk seen (vh_closeup_squirrel)
inline constexpr int squirrelFed = 277;  // acorns given, second squirrel talk seen (vh_closeup_squirrel)
inline constexpr int bottleGiven = 278;  // squirrel has dropped the tincture bottle
inline constexpr int tinctureBottleTaken = 279;  // empty tincture bottle taken (vh_closeup_bottle)
inline constexpr int owlMet = 280;  // first owl talk seen (vh_closeup_owl)
inline constexpr int owlFed = 281;  // feather given, second owl talk seen (vh_closeup_owl)
inline constexpr int crystalGiven = 282;  // owl has dropped the blue crystal
inline constexpr int crystalTaken = 283;  // blue crystal taken (vh_closeup_crystal)
inline constexpr int dragonWarned = 284;  // dragon warning text shown once
inline constexpr int vortexOpen = 285;  // portal vortex opened with the magic ring in vh_diablo
inline constexpr int kingdomSpare286 = 286;  // spare: reset and saved, never read or written by a scene
inline constexpr int kingdomSpare287 = 287;
inline constexpr int lavaStepsRaised = 288;  // lava steps raised
inline constexpr int overlayTaken = 289;  // transparent overlay taken from the painting nook
inline constexpr int turtleSolved = 290;  // turtle limb pattern solved (vh_closeup_turtle)
inline constexpr int turtleLimbPos1 = 291;  // pose 1 or 2 of turtle limb i (1 to 4 the arms, 5 the tail, 6 the head)
inline constexpr int turtleLimbPos2 = 292;
inline constexpr int turtleLimbPos3 = 293;
inline constexpr int turtleLimbPos4 = 294;
inline constexpr int turtleLimbPos5 = 295;
inline constexpr int turtleLimbPos6 = 296;
inline constexpr int gemsSolved = 297;  // gem memory tiles all matched (vh_closeup_gems)
inline constexpr int gemTileHidden1 = 298;  // gem memory tile i: 1 face down, 0 matched (face up)
inline constexpr int gemTileHidden2 = 299;
inline constexpr int gemTileHidden3 = 300;
inline constexpr int gemTileHidden4 = 301;
inline constexpr int gemTileHidden5 = 302;
inline constexpr int gemTileHidden6 = 303;
inline constexpr int gemTileHidden7 = 304;
inline constexpr int gemTileHidden8 = 305;
inline constexpr int gemTileHidden9 = 306;
inline constexpr int gemTileHidden10 = 307;
inline constexpr int gemTileHidden11 = 308;
inline constexpr int gemTileHidden12 = 309;
inline constexpr int gemTileHidden13 = 310;
inline constexpr int gemTileHidden14 = 311;
inline constexpr int gemTileHidden15 = 312;
inline constexpr int gemTileHidden16 = 313;
inline constexpr int compassTaken = 314;  // drafting compass taken behind the gem tiles (vh_closeup_gems)
inline constexpr int overlayPlaced = 315;  // transparent overlay laid on the blueprints (vh_closeup_blueprints)
inline constexpr int compassCircleDrawn = 316;  // compass circle drawn on the blueprints; the turtle waits for it
inline constexpr int strangeKeyTaken = 317;  // strange key taken from the chasm nook (vh_closeup_chasmnook)
inline constexpr int leftTubeBroken = 318;  // left power tube cracked with the ring in the final battle
inline constexpr int rightTubeBroken = 319;  // right power tube cracked with the ring in the final battle
inline constexpr int sorceressMet = 320;  // sorceress talk on the summit seen (vh_closeup_sorceress)
inline constexpr int lensTaken = 321;  // telescopic lens taken (vh_closeup_hiddenlens)
inline constexpr int lensPlaced = 322;  // lens fitted into the broken telescope
inline constexpr int jonruSeen = 323;  // jonru carving viewed; the bell tower door waits for it
inline constexpr int caveWallSeen = 324;  // cave-wall clue read; the bells wait for it
inline constexpr int telescopeSeen = 325;  // telescope view seen; the shells wait for it
inline constexpr int ringClueSeen = 326;  // ring clue viewed on the mountain path; no scene reads it
}  // namespace slot

// A slot's name as written above, for messages and tools.
using SlotName = game::SlotName;
// Every slot of vh_gameData once, in slot order.
std::span<const SlotName> slotNames();
// The name of `slotNumber`, "" when there is no such slot.
std::string_view slotName(int slotNumber);
// The slot called `name`, 0 when none is.
int slotByName(std::string_view name);
// The reset value of a slot as vh_gameData holds it (false or a number); nil out of range.
shell::Value resetValue(int slotNumber);

// ---- Items ------------------------------------------------------------------------------------

// Items: the row of the item-name table (the English name beside each).
namespace item {
inline constexpr int blankJournal = 1;  // "blank journal"
inline constexpr int strangeKey = 2;  // "strange key"
inline constexpr int hatchet = 3;  // "hatchet"
inline constexpr int choppedWood = 4;  // "chopped wood"
inline constexpr int sunStatue = 5;  // "sun statue"
inline constexpr int silverIngot = 6;  // "silver ingot"
inline constexpr int birdseed = 7;  // "birdseed"
inline constexpr int silverCasting = 8;  // "silver casting"
inline constexpr int brassKey = 9;  // "brass key"
inline constexpr int woodenLadder = 10;  // "wooden ladder"
inline constexpr int glowingStar1 = 11;  // "glowing star 1"
inline constexpr int glowingStar2 = 12;  // "glowing star 2"
inline constexpr int glowingStar3 = 13;  // "glowing star 3"
inline constexpr int orangeBanner = 14;  // "orange banner"
inline constexpr int mysticalOrb1 = 15;  // "mystical orb 1"
inline constexpr int mysticalOrb2 = 16;  // "mystical orb 2"
inline constexpr int mysticalOrb3 = 17;  // "mystical orb 3"
inline constexpr int symbolWheel = 18;  // "symbol wheel"
inline constexpr int insectKit = 19;  // "insect collecting kit"
inline constexpr int fireflies = 20;  // "fireflies"
inline constexpr int largePearl = 21;  // "large pearl"
inline constexpr int jeweledFlower = 22;  // "jeweled flower"
inline constexpr int redFlower = 23;  // "red flower"
inline constexpr int redPowder = 24;  // "red powder"
inline constexpr int filledJar = 25;  // "filled jar"
inline constexpr int stainedGlass = 26;  // "stained glass"
inline constexpr int pryBar = 27;  // "pry bar"
inline constexpr int oars = 28;  // "oars"
inline constexpr int pianoKey = 29;  // "piano key"
inline constexpr int feather = 30;  // "feather"
inline constexpr int mirrorShard = 31;  // "mirror shard"
inline constexpr int smallGear = 32;  // "small gear"
inline constexpr int woodenBucket = 33;  // "wooden bucket"
inline constexpr int waxStamp = 34;  // "wax stamp"
inline constexpr int whiteCandle = 35;  // "white candle"
inline constexpr int litWhiteCandle = 36;  // "lit white candle"
inline constexpr int shears = 37;  // "shears"
inline constexpr int conchShell = 38;  // "conch shell"
inline constexpr int magicRing = 39;  // "magic ring"
inline constexpr int acorns = 40;  // "acorns"
inline constexpr int emptyTinctureBottle = 41;  // "empty tincture bottle"
inline constexpr int fullTinctureBottle = 42;  // "full tincture bottle"
inline constexpr int shovel = 43;  // "shovel"
inline constexpr int flameGem1 = 44;  // "flame gem 1"
inline constexpr int flameGem2 = 45;  // "flame gem 2"
inline constexpr int draftingCompass = 46;  // "drafting compass"
inline constexpr int blueCrystal = 47;  // "blue crystal"
inline constexpr int transparentOverlay = 48;  // "transparent overlay"
inline constexpr int telescopicLens = 49;  // "telescopic lens"
}  // namespace item

// Every item with its English name, the scene it is found in and the scenes that use it (a
// second one for the two-job items, the ring and the lens). The journal is found at the start
// and used by the HUD; the ring never leaves the satchel.
struct ItemRow {
    int row;
    std::string_view english;
    std::string_view foundIn;
    std::string_view usedIn;
    std::string_view alsoUsedIn = {};
};
inline constexpr std::array<ItemRow, kItemCount> kItems = {{
    {item::blankJournal, "blank journal", "", ""},
    {item::strangeKey, "strange key", "vh_closeup_chasmnook", "vh_closeup_crate"},
    {item::hatchet, "hatchet", "vh_birdbalcony", "vh_outside_blacksmith", "vh_aqueduct"},
    {item::choppedWood, "chopped wood", "vh_outside_blacksmith", "vh_blacksmith"},
    {item::sunStatue, "sun statue", "vh_fountain", "vh_closeup_scales"},
    {item::silverIngot, "silver ingot", "vh_closeup_spaceposter", "vh_blacksmith"},
    {item::birdseed, "birdseed", "vh_blacksmith", "vh_closeup_birdfeeder"},
    {item::silverCasting, "silver casting", "vh_closeup_kiln", "vh_closeup_manhole"},
    {item::brassKey, "brass key", "vh_closeup_fountain", "vh_closeup_trunk"},
    {item::woodenLadder, "wooden ladder", "vh_aqueduct", "vh_outside_blacksmith"},
    {item::glowingStar1, "glowing star 1", "vh_closeup_treeknot", "vh_closeup_bookcase"},
    {item::glowingStar2, "glowing star 2", "vh_closeup_floorboard", "vh_closeup_bookcase"},
    {item::glowingStar3, "glowing star 3", "vh_closeup_lakewater", "vh_closeup_bookcase"},
    {item::orangeBanner, "orange banner", "vh_closeup_trunk", "vh_outside_planetarium"},
    {item::mysticalOrb1, "mystical orb 1", "vh_closeup_planetpuzzle2", "vh_closeup_shrine1"},
    {item::mysticalOrb2, "mystical orb 2", "vh_closeup_piano2", "vh_closeup_shrine2"},
    {item::mysticalOrb3, "mystical orb 3", "vh_closeup_belltower2nook", "vh_closeup_shrine3"},
    {item::symbolWheel, "symbol wheel", "vh_closeup_treeroots", "vh_closeup_alchemydoor"},
    {item::insectKit, "insect collecting kit", "vh_alchemy2", "vh_diablo"},
    {item::fireflies, "fireflies", "vh_diablo", "vh_shrine1"},
    {item::largePearl, "large pearl", "vh_closeup_pearl", "vh_closeup_ballooncontroldoor"},
    {item::jeweledFlower, "jeweled flower", "vh_ballooncontrol", "vh_closeup_flower"},
    {item::redFlower, "red flower", "vh_garden", "vh_closeup_mortar"},
    {item::redPowder, "red powder", "vh_closeup_mortar", "vh_closeup_colormachine"},
    {item::filledJar, "filled jar", "vh_closeup_colormachine", "vh_closeup_alchemypuzzle"},
    {item::stainedGlass, "stained glass", "vh_closeup_alchemypuzzle", "vh_closeup_stainedglasswindow"},
    {item::pryBar, "pry bar", "vh_balloonledge", "vh_closeup_floorboard", "vh_closeup_barrel"},
    {item::oars, "oars", "vh_library1", "vh_lakeside"},
    {item::pianoKey, "piano key", "vh_closeup_shellpuzzle2", "vh_closeup_piano"},
    {item::feather, "feather", "vh_cityedge", "vh_balloonledge"},
    {item::mirrorShard, "mirror shard", "vh_library2", "vh_closeup_pedestal"},
    {item::smallGear, "small gear", "vh_closeup_pegpuzzle4", "vh_closeup_gears"},
    {item::woodenBucket, "wooden bucket", "vh_belltower1", "vh_squirreltree"},
    {item::waxStamp, "wax stamp", "vh_closeup_bucket", "vh_closeup_desk"},
    {item::whiteCandle, "white candle", "vh_belltower2", "vh_cityedge"},
    {item::litWhiteCandle, "lit white candle", "vh_cityedge", "vh_closeup_desk"},
    {item::shears, "shears", "vh_closeup_barrel", "vh_closeup_ivy"},
    {item::conchShell, "conch shell", "vh_closeup_conch", "vh_island1"},
    {item::magicRing, "magic ring", "vh_closeup_pedestal", "vh_diablo", "vh_mountain4"},
    {item::acorns, "acorns", "vh_mountain2", "vh_squirreltree"},
    {item::emptyTinctureBottle, "empty tincture bottle", "vh_closeup_bottle", "vh_outside_belltower"},
    {item::fullTinctureBottle, "full tincture bottle", "vh_outside_belltower", "vh_mountain1"},
    {item::shovel, "shovel", "vh_mountain1", "vh_diablo"},
    {item::flameGem1, "flame gem 1", "vh_library1", "vh_closeup_firecontrol"},
    {item::flameGem2, "flame gem 2", "vh_closeup_hole", "vh_closeup_firecontrol"},
    {item::draftingCompass, "drafting compass", "vh_closeup_gems", "vh_closeup_blueprints"},
    {item::blueCrystal, "blue crystal", "vh_closeup_crystal", "vh_closeup_rainbowcontrols"},
    {item::transparentOverlay, "transparent overlay", "vh_closeup_intro2painting", "vh_closeup_blueprints"},
    {item::telescopicLens, "telescopic lens", "vh_closeup_hiddenlens", "vh_balloonledge", "vh_closeup_telescope_broken"},
}};

// Items that serve two spots: each use sets its own slot, and the item leaves the satchel at
// whichever use comes second.
struct TwoJobItem {
    int item;
    int slotA, slotB;
};
inline constexpr std::array<TwoJobItem, 2> kTwoJobItems = {{
    {item::hatchet, slot::woodChopped, slot::wallDropped},
    {item::pryBar, slot::floorboardPried, slot::barrelPried},
}};
// The other job's slot of a two-job item's use that sets `jobSlot`; 0 when the item has one job.
constexpr int otherJobSlot(int itemRow, int jobSlot) {
    for (const TwoJobItem& t : kTwoJobItems)
        if (t.item == itemRow) return jobSlot == t.slotA ? t.slotB : jobSlot == t.slotB ? t.slotA : 0;
    return 0;
}

// ---- Map cells ----------------------------------------------------------------------------

// The map cell each location records on every build (the rainbow cut-scene records none).
struct CellRow {
    int cell;
    std::string_view scene;
};
inline constexpr int kFirstCell = 5;  // vh_intro1: unlocked and current in a new game
inline constexpr std::array<CellRow, 34> kCells = {{
    {2, "vh_planetarium"},      {3, "vh_outside_planetarium"}, {4, "vh_shrine1"},        {5, "vh_intro1"},
    {6, "vh_intro2"},           {7, "vh_aqueduct"},            {9, "vh_garden"},         {10, "vh_outside_alchemy"},
    {11, "vh_alchemy1"},        {14, "vh_fountain"},           {15, "vh_outside_blacksmith"}, {16, "vh_diablo"},
    {18, "vh_alchemy2"},        {19, "vh_birdbalcony"},        {20, "vh_balloon"},       {21, "vh_blacksmith"},
    {22, "vh_chasm"},           {23, "vh_outside_library"},    {26, "vh_balloonledge"},  {27, "vh_ballooncontrol"},
    {28, "vh_outside_belltower"}, {29, "vh_library1"},         {30, "vh_lakeside"},      {33, "vh_squirreltree"},
    {34, "vh_belltower1"},      {35, "vh_library2"},           {36, "vh_island1"},       {39, "vh_cityedge"},
    {40, "vh_belltower2"},      {42, "vh_island2"},            {44, "vh_mountain2"},     {45, "vh_mountain1"},
    {50, "vh_mountain3"},       {51, "vh_mountain4"},
}};
// The cell of a location, 0 for any other name.
constexpr int mapCellOf(std::string_view scene) {
    for (const CellRow& c : kCells)
        if (c.scene == scene) return c.cell;
    return 0;
}

// ---- Journal pages ----------------------------------------------------------------------

// The ten pages the world notes, the scene that notes each and what records the step that
// earns it: a slot set, or a hint retired. A page whose record stands but which is missing
// (the program stopped between the two) is noted by the next location built.
struct PageRow {
    std::string_view key;
    std::string_view scene;
    int slot;  // 0: recorded by the hint
    int hint;  // 0: recorded by the slot
};
// page11 belongs to the front end's hidden close-up.
inline constexpr std::array<PageRow, 10> kPages = {{
    {"page1", "vh_closeup_magicbox", slot::magicBoxOpened, 0},
    {"page2", "vh_fountain", 0, 13},
    {"page3", "vh_outside_planetarium", slot::bannerHung, 0},
    {"page4", "vh_birdbalcony", slot::birdsLanded, 0},
    {"page5", "vh_closeup_cavewall", slot::caveWallSeen, 0},
    {"page6", "vh_closeup_jonru", slot::jonruSeen, 0},
    {"page7", "vh_alchemy2", slot::windowSolutionShown, 0},
    {"page8", "vh_closeup_ivy", slot::ivyCut, 0},
    {"page9", "vh_closeup_telescope", slot::telescopeSeen, 0},
    {"page10", "vh_closeup_blueprints", slot::compassCircleDrawn, 0},
}};

// ---- Creatures ----------------------------------------------------------------------------

// The three creatures that talk, want an item and give one back. The location gives the wanted
// item: it retires `fedHint`, sets `fed` and saves before the item leaves, then opens the talk
// again, whose later branch finds both done.
struct Creature {
    std::string_view location;
    std::string_view talk;     // the talk close-up
    int met, fed, given;       // slots
    int wanted;                // the item it wants
    int metHint, fedHint;      // retired by the first and the later talk
    int gift;                  // the item it drops
    std::string_view giftCloseUp;
    int giftTaken;             // the slot of the gift's take
    bool tapOpensGift;         // once fed, a tap on the creature opens the gift's close-up
};

// ---- Hints --------------------------------------------------------------------------------

// Hint rows by their step, for the scenes' code.
namespace hint {
inline constexpr int readMagicBoxNote = 1;
inline constexpr int setMantelBlocks = 2;
inline constexpr int talkToFrog = 3;
inline constexpr int solveBlacksmithDoor = 4;
inline constexpr int takeBirdseed = 5;
inline constexpr int fillBirdFeeder = 6;
inline constexpr int takeHatchet = 7;
inline constexpr int chopLog = 8;
inline constexpr int takeChoppedWood = 9;
inline constexpr int fillFirebox = 10;
inline constexpr int setAbacus = 11;
inline constexpr int lightFurnace = 12;
inline constexpr int readFlowerVines = 13;
inline constexpr int knockPlanetariumDoor = 14;
inline constexpr int takeSunStatue = 15;
inline constexpr int placeSunStatue = 16;
inline constexpr int balanceScales = 17;
inline constexpr int takeSilverIngot = 18;
inline constexpr int castSilverIngot = 19;
inline constexpr int takeSilverCasting = 20;
inline constexpr int unlockManhole = 21;
inline constexpr int solvePipes = 22;
inline constexpr int takeBrassKey = 23;
inline constexpr int unlockTrunk = 24;
inline constexpr int takeOrangeBanner = 25;
inline constexpr int hangBanner = 26;
inline constexpr int stopPlanetRings = 27;
inline constexpr int takeOrb1 = 28;
inline constexpr int placeOrb1 = 29;
inline constexpr int takeSymbolWheel = 30;
inline constexpr int fitSymbolWheel = 31;
inline constexpr int openAlchemyDoor = 32;
inline constexpr int takeInsectKit = 33;
inline constexpr int catchFireflies = 34;
inline constexpr int feedFrog = 35;
inline constexpr int takePearl = 36;
inline constexpr int rollPearl = 37;
inline constexpr int takeJeweledFlower = 38;
inline constexpr int placeJeweledFlower = 39;
inline constexpr int takeRedFlower = 40;
inline constexpr int grindRedFlower = 41;
inline constexpr int takeRedPowder = 42;
inline constexpr int loadRedPowder = 43;
inline constexpr int pullColourHandle = 44;
inline constexpr int takeFilledJar = 45;
inline constexpr int placeFilledJar = 46;
inline constexpr int solveBottles = 47;
inline constexpr int takeStainedGlass = 48;
inline constexpr int placeStainedGlass = 49;
inline constexpr int setRopeSliders = 50;
inline constexpr int flyBalloon = 51;
inline constexpr int talkToOwl = 52;
inline constexpr int takeLens = 53;
inline constexpr int fitLens = 54;
inline constexpr int lookThroughTelescope = 55;
inline constexpr int takeOars = 56;
inline constexpr int placeOars = 57;
inline constexpr int rowToIsland = 58;
inline constexpr int slideShells = 59;
inline constexpr int takePianoKey = 60;
inline constexpr int fitPianoKey = 61;
inline constexpr int playPiano = 62;
inline constexpr int takeOrb2 = 63;
inline constexpr int placeOrb2 = 64;
inline constexpr int talkToSquirrel = 65;
inline constexpr int takeFeather = 66;
inline constexpr int feedOwl = 67;
inline constexpr int takeBlueCrystal = 68;
inline constexpr int fitBlueCrystal = 69;
inline constexpr int cutAqueductRope = 70;
inline constexpr int takeLadder = 71;
inline constexpr int placeLadder = 72;
inline constexpr int takeStar1 = 73;
inline constexpr int takePryBar = 74;
inline constexpr int pryFloorboard = 75;
inline constexpr int takeStar2 = 76;
inline constexpr int takeStar3 = 77;
inline constexpr int placeStars = 78;
inline constexpr int talkToMirror = 79;
inline constexpr int solvePegBoards = 80;
inline constexpr int takeSmallGear = 81;
inline constexpr int fitSmallGear = 82;
inline constexpr int viewCarving = 83;
inline constexpr int setBelltowerLights = 84;
inline constexpr int takeCandle = 85;
inline constexpr int lightCandle = 86;
inline constexpr int takeBucket = 87;
inline constexpr int hangBucket = 88;
inline constexpr int takeWaxStamp = 89;
inline constexpr int dripWax = 90;
inline constexpr int pressWaxStamp = 91;
inline constexpr int takeConch = 92;
inline constexpr int blowConch = 93;
inline constexpr int solveOctopus = 94;
inline constexpr int takeMagicRing = 95;
inline constexpr int takeMirrorShard = 96;
inline constexpr int placeMirrorShard = 97;
inline constexpr int viewCaveWall = 98;
inline constexpr int ringBells = 99;
inline constexpr int takeOrb3 = 100;
inline constexpr int placeOrb3 = 101;
inline constexpr int takeAcorns = 102;
inline constexpr int feedSquirrel = 103;
inline constexpr int takeTinctureBottle = 104;
inline constexpr int fillTinctureBottle = 105;
inline constexpr int growFerns = 106;
inline constexpr int takeShovel = 107;
inline constexpr int digHole = 108;
inline constexpr int takeFlameGem2 = 109;
inline constexpr int pryBarrel = 110;
inline constexpr int takeShears = 111;
inline constexpr int cutIvy = 112;
inline constexpr int orderBooks = 113;
inline constexpr int takeFlameGem1 = 114;
inline constexpr int placeFlameGems = 115;
inline constexpr int freezeDragon = 116;
inline constexpr int matchGems = 117;
inline constexpr int takeCompass = 118;
inline constexpr int viewRingClue = 119;
inline constexpr int takeStrangeKey = 120;
inline constexpr int openVortex = 121;
inline constexpr int travelHome = 122;
inline constexpr int openCrate = 123;
inline constexpr int openCrateToo = 124;  // the same step as openCrate: both retire with one save
inline constexpr int takeOverlay = 125;
inline constexpr int layOverlay = 126;
inline constexpr int drawCompassCircle = 127;
inline constexpr int setTurtle = 128;
inline constexpr int crackPowerTubes = 129;
inline constexpr int burnPowerBalls = 130;
inline constexpr int breakSpell = 131;
}  // namespace hint

using HintStep = game::HintStep;

// Every row with the scene and step that retire it (the lens can be fitted in two places); the
// last row stays open, as the battle it names ends the game.
inline constexpr std::array<HintStep, kHintCount> kHintSteps = {{
    {hint::readMagicBoxNote, "open the magic box", "vh_closeup_magicbox", "the box opened by a tap", false},
    {hint::setMantelBlocks, "set the mantel blocks", "vh_closeup_mantel", "the pattern accepted", false},
    {hint::talkToFrog, "talk to the frog", "vh_closeup_frog", "the first talk opens", false},
    {hint::solveBlacksmithDoor, "solve the blacksmith door", "vh_closeup_blacksmithdoorpuzzle", "the picture whole", false},
    {hint::takeBirdseed, "take the birdseed", "vh_blacksmith", "the seed scooped from the sack", false},
    {hint::fillBirdFeeder, "fill the bird feeder", "vh_closeup_birdfeeder", "the birdseed used", false},
    {hint::takeHatchet, "take the hatchet", "vh_birdbalcony", "the hatchet taken", false},
    {hint::chopLog, "chop the log", "vh_outside_blacksmith", "the hatchet used on the log", false},
    {hint::takeChoppedWood, "take the chopped wood", "vh_outside_blacksmith", "the wood taken", false},
    {hint::fillFirebox, "fill the firebox", "vh_blacksmith", "the wood used on the firebox", false},
    {hint::setAbacus, "set the abacus", "vh_closeup_abacus", "the bird code set", false},
    {hint::lightFurnace, "light the furnace", "vh_blacksmith", "the ignitor pressed", false},
    {hint::readFlowerVines, "read the flower vines", "vh_fountain", "the vines tapped", false},
    {hint::knockPlanetariumDoor, "knock on the planetarium door", "vh_closeup_knockers", "the seven knocks", false},
    {hint::takeSunStatue, "take the sun statue", "vh_fountain", "the statue taken", false},
    {hint::placeSunStatue, "place the sun statue", "vh_closeup_scales", "the statue used on the scales", false},
    {hint::balanceScales, "balance the scales", "vh_closeup_scales", "both dials at zero", false},
    {hint::takeSilverIngot, "take the silver ingot", "vh_closeup_spaceposter", "the ingot taken", false},
    {hint::castSilverIngot, "cast the silver ingot", "vh_blacksmith", "the ingot used on the hopper", false},
    {hint::takeSilverCasting, "take the silver casting", "vh_closeup_kiln", "the casting taken", false},
    {hint::unlockManhole, "unlock the manhole", "vh_closeup_manhole", "the casting used on the lock", false},
    {hint::solvePipes, "turn the pipes", "vh_closeup_pipepuzzle", "every pipe at its turn", false},
    {hint::takeBrassKey, "take the brass key", "vh_closeup_fountain", "the key taken", false},
    {hint::unlockTrunk, "unlock the trunk", "vh_closeup_trunk", "the brass key used", false},
    {hint::takeOrangeBanner, "take the orange banner", "vh_closeup_trunk", "the banner taken", false},
    {hint::hangBanner, "hang the banner", "vh_outside_planetarium", "the banner used on the pole", false},
    {hint::stopPlanetRings, "stop the planet rings", "vh_closeup_planetpuzzle", "every ring in its window", false},
    {hint::takeOrb1, "take mystical orb 1", "vh_closeup_planetpuzzle2", "the orb taken", false},
    {hint::placeOrb1, "place orb 1 on the frog's shrine", "vh_closeup_shrine1", "the orb used on the shrine", false},
    {hint::takeSymbolWheel, "take the symbol wheel", "vh_closeup_treeroots", "the wheel taken", false},
    {hint::fitSymbolWheel, "fit the symbol wheel", "vh_closeup_alchemydoor", "the wheel used on the lock", false},
    {hint::openAlchemyDoor, "open the alchemist's door", "vh_closeup_alchemydoor", "every wheel at zero", false},
    {hint::takeInsectKit, "take the insect collecting kit", "vh_alchemy2", "the kit taken", false},
    {hint::catchFireflies, "catch the fireflies", "vh_diablo", "the kit used on the fireflies", false},
    {hint::feedFrog, "give the fireflies to the frog", "vh_shrine1", "the fireflies given", false},
    {hint::takePearl, "take the large pearl", "vh_closeup_pearl", "the pearl taken", false},
    {hint::rollPearl, "roll the pearl down the track", "vh_closeup_ballooncontroldoor", "the pearl used", false},
    {hint::takeJeweledFlower, "take the jeweled flower", "vh_ballooncontrol", "the flower taken", false},
    {hint::placeJeweledFlower, "place the jeweled flower", "vh_closeup_flower", "the flower used on the case", false},
    {hint::takeRedFlower, "take the red flower", "vh_garden", "the floating flower taken", false},
    {hint::grindRedFlower, "grind the red flower", "vh_closeup_mortar", "the flower used on the bowl", false},
    {hint::takeRedPowder, "take the red powder", "vh_closeup_mortar", "the powder taken", false},
    {hint::loadRedPowder, "load the colour machine", "vh_closeup_colormachine", "the powder used on the hopper", false},
    {hint::pullColourHandle, "pull the colour machine's handle", "vh_closeup_colormachine", "the handle pulled", false},
    {hint::takeFilledJar, "take the filled jar", "vh_closeup_colormachine", "the jar taken", false},
    {hint::placeFilledJar, "set the jar on the bottle shelf", "vh_closeup_alchemypuzzle", "the jar used", false},
    {hint::solveBottles, "solve the bottle sums", "vh_closeup_alchemypuzzle", "every row adds up", false},
    {hint::takeStainedGlass, "take the stained glass", "vh_closeup_alchemypuzzle", "the glass taken", false},
    {hint::placeStainedGlass, "set the stained glass", "vh_closeup_stainedglasswindow", "the glass used", false},
    {hint::setRopeSliders, "set the rope sliders", "vh_closeup_ropes", "the marks at the window's pattern", false},
    {hint::flyBalloon, "fly the balloon up", "vh_closeup_insideballoon", "the unlocked handle pulled", true},
    {hint::talkToOwl, "talk to the owl", "vh_closeup_owl", "the first talk opens", false},
    {hint::takeLens, "take the telescopic lens", "vh_closeup_hiddenlens", "the lens taken", false},
    {hint::fitLens, "fit the lens into the telescope", "vh_balloonledge", "the lens used on the telescope", true,
     "vh_closeup_telescope_broken", "the lens used"},
    {hint::lookThroughTelescope, "look through the telescope", "vh_closeup_telescope", "the view is built", false},
    {hint::takeOars, "take the oars", "vh_library1", "the oars taken", false},
    {hint::placeOars, "put the oars in the boat", "vh_lakeside", "the oars used on the boat", false},
    {hint::rowToIsland, "row to the island", "vh_lakeside", "the first boat trip", true},
    {hint::slideShells, "slide the shells", "vh_closeup_shellpuzzle", "the gold shells in place", false},
    {hint::takePianoKey, "take the piano key", "vh_closeup_shellpuzzle2", "the key taken", false},
    {hint::fitPianoKey, "fit the piano key", "vh_closeup_piano", "the key used on the gap", false},
    {hint::playPiano, "play the three melodies", "vh_closeup_piano", "the third melody repeated", false},
    {hint::takeOrb2, "take mystical orb 2", "vh_closeup_piano2", "the orb taken", false},
    {hint::placeOrb2, "place orb 2 at the chasm", "vh_closeup_shrine2", "the orb used on the shrine", false},
    {hint::talkToSquirrel, "talk to the squirrel", "vh_closeup_squirrel", "the first talk opens", false},
    {hint::takeFeather, "take the feather", "vh_cityedge", "the feather taken", false},
    {hint::feedOwl, "give the feather to the owl", "vh_balloonledge", "the feather given", false},
    {hint::takeBlueCrystal, "take the blue crystal", "vh_closeup_crystal", "the crystal taken", false},
    {hint::fitBlueCrystal, "fit the blue crystal", "vh_closeup_rainbowcontrols", "the crystal used", false},
    {hint::cutAqueductRope, "cut the frayed rope", "vh_aqueduct", "the hatchet used on the rope", false},
    {hint::takeLadder, "take the wooden ladder", "vh_aqueduct", "the ladder taken", false},
    {hint::placeLadder, "lean the ladder on the tree", "vh_outside_blacksmith", "the ladder used on the tree", false},
    {hint::takeStar1, "take glowing star 1", "vh_closeup_treeknot", "the star taken", false},
    {hint::takePryBar, "take the pry bar", "vh_balloonledge", "the pry bar taken", false},
    {hint::pryFloorboard, "pry up the floorboard", "vh_closeup_floorboard", "the pry bar used", false},
    {hint::takeStar2, "take glowing star 2", "vh_closeup_floorboard", "the star taken", false},
    {hint::takeStar3, "take glowing star 3", "vh_closeup_lakewater", "the star taken", false},
    {hint::placeStars, "place the three stars", "vh_closeup_bookcase", "the third star placed", false},
    {hint::talkToMirror, "talk to the mirror", "vh_closeup_mirror", "the mirror shattered", false},
    {hint::solvePegBoards, "solve the peg boards", "vh_closeup_pegpuzzle3", "the third ball at its star", false},
    {hint::takeSmallGear, "take the small gear", "vh_closeup_pegpuzzle4", "the gear taken", false},
    {hint::fitSmallGear, "fit the small gear", "vh_closeup_gears", "the gear used", false},
    {hint::viewCarving, "look at the carving", "vh_closeup_jonru", "the carving is built", false},
    {hint::setBelltowerLights, "set the bell tower door lights", "vh_closeup_belltowerdoor", "the pattern accepted", false},
    {hint::takeCandle, "take the white candle", "vh_belltower2", "the candle taken", false},
    {hint::lightCandle, "light the candle", "vh_cityedge", "the candle used on the torch", false},
    {hint::takeBucket, "take the wooden bucket", "vh_belltower1", "the bucket taken", false},
    {hint::hangBucket, "hang the bucket", "vh_squirreltree", "the bucket used on the hook", false},
    {hint::takeWaxStamp, "take the wax stamp", "vh_closeup_bucket", "the stamp taken", false},
    {hint::dripWax, "drip wax on the desk", "vh_closeup_desk", "the lit candle used", false},
    {hint::pressWaxStamp, "press the wax stamp", "vh_closeup_desk", "the stamp used", false},
    {hint::takeConch, "take the conch shell", "vh_closeup_conch", "the conch taken", false},
    {hint::blowConch, "blow the conch at the island", "vh_island1", "the conch used", false},
    {hint::solveOctopus, "solve the octopus", "vh_closeup_octopus", "the picture whole", false},
    {hint::takeMagicRing, "take the magic ring", "vh_closeup_pedestal", "the ring taken", false},
    {hint::takeMirrorShard, "take the mirror shard", "vh_library2", "the shard taken", false},
    {hint::placeMirrorShard, "set the mirror shard", "vh_closeup_pedestal", "the shard used", false},
    {hint::viewCaveWall, "read the cave wall", "vh_closeup_cavewall", "the changed wall is built", false},
    {hint::ringBells, "ring the bells", "vh_belltower2", "the sixth bell in order", false},
    {hint::takeOrb3, "take mystical orb 3", "vh_closeup_belltower2nook", "the orb taken", false},
    {hint::placeOrb3, "place orb 3 at the city edge", "vh_closeup_shrine3", "the orb used on the shrine", false},
    {hint::takeAcorns, "take the acorns", "vh_mountain2", "the acorns taken", false},
    {hint::feedSquirrel, "give the acorns to the squirrel", "vh_squirreltree", "the acorns given", false},
    {hint::takeTinctureBottle, "take the empty tincture bottle", "vh_closeup_bottle", "the bottle taken", false},
    {hint::fillTinctureBottle, "fill the tincture bottle", "vh_outside_belltower", "the bottle used on the drip", false},
    {hint::growFerns, "pour the tincture on the ferns", "vh_mountain1", "the full bottle used", false},
    {hint::takeShovel, "take the shovel", "vh_mountain1", "the shovel taken", false},
    {hint::digHole, "dig below the archway", "vh_diablo", "the shovel used", false},
    {hint::takeFlameGem2, "take flame gem 2", "vh_closeup_hole", "the gem taken", false},
    {hint::pryBarrel, "pry open the barrel", "vh_closeup_barrel", "the pry bar used", false},
    {hint::takeShears, "take the shears", "vh_closeup_barrel", "the shears taken", false},
    {hint::cutIvy, "cut the ivy", "vh_closeup_ivy", "the shears used", false},
    {hint::orderBooks, "put the books in order", "vh_closeup_books", "the books in order", false},
    {hint::takeFlameGem1, "take flame gem 1", "vh_library1", "the gem taken from the cabinet", false},
    {hint::placeFlameGems, "set both flame gems", "vh_closeup_firecontrol", "the second gem set", false},
    {hint::freezeDragon, "freeze the dragon", "vh_closeup_firecontrol2", "the lever pulled", false},
    {hint::matchGems, "match the gem tiles", "vh_closeup_gems", "the last pair matched", false},
    {hint::takeCompass, "take the drafting compass", "vh_closeup_gems", "the compass taken", false},
    {hint::viewRingClue, "look at the ring clue", "vh_closeup_ringclue", "the clue is built", true},
    {hint::takeStrangeKey, "take the strange key", "vh_closeup_chasmnook", "the key taken", false},
    {hint::openVortex, "open the portal vortex", "vh_diablo", "the ring used on the archway", false},
    {hint::travelHome, "travel home through the portal", "vh_diablo", "the first trip through the vortex", true},
    {hint::openCrate, "open the crate", "vh_closeup_crate", "the strange key used", false},
    {hint::openCrateToo, "open the crate", "vh_closeup_crate", "the strange key used", false},
    {hint::takeOverlay, "take the transparent overlay", "vh_closeup_intro2painting", "the laid overlay taken", false},
    {hint::layOverlay, "lay the overlay on the blueprints", "vh_closeup_blueprints", "the overlay used", false},
    {hint::drawCompassCircle, "draw the compass circle", "vh_closeup_blueprints", "the compass used", false},
    {hint::setTurtle, "set the turtle's limbs", "vh_closeup_turtle", "the pose accepted", false},
    {hint::crackPowerTubes, "crack the power tubes", "vh_mountain4", "the second tube cracked", false},
    {hint::burnPowerBalls, "burn the power balls in order", "vh_mountain4", "the fifth ball burnt", false},
    {hint::breakSpell, "use the ring on the fallen sorceress", "", "nothing", false},
}};

// The hint row whose step `step` of scene `scene` retires, 0 when none (the first of two rows
// that share a step).
constexpr int hintRetiredBy(std::string_view scene, std::string_view step) {
    return game::hintRetiredBy(kHintSteps, scene, step);
}
// The step of hint row `row`, or null when the row does not exist.
const HintStep* hintStep(int row);

inline constexpr std::array<Creature, 3> kCreatures = {{
    {"vh_shrine1", "vh_closeup_frog", slot::frogMet, slot::frogFed, slot::pearlGiven, item::fireflies,
     hint::talkToFrog, hint::feedFrog, item::largePearl, "vh_closeup_pearl", slot::pearlTaken, false},
    {"vh_balloonledge", "vh_closeup_owl", slot::owlMet, slot::owlFed, slot::crystalGiven, item::feather,
     hint::talkToOwl, hint::feedOwl, item::blueCrystal, "vh_closeup_crystal", slot::crystalTaken, false},
    {"vh_squirreltree", "vh_closeup_squirrel", slot::squirrelMet, slot::squirrelFed, slot::bottleGiven,
     item::acorns, hint::talkToSquirrel, hint::feedSquirrel, item::emptyTinctureBottle, "vh_closeup_bottle",
     slot::tinctureBottleTaken, true},
}};
inline constexpr const Creature& kFrog = kCreatures[0];
inline constexpr const Creature& kOwl = kCreatures[1];
inline constexpr const Creature& kSquirrel = kCreatures[2];
// The creature whose talk close-up or location is `scene`, null for any other scene.
const Creature* creatureOf(std::string_view scene);

// ---- Boards and counters ------------------------------------------------------------------

// The number slots the puzzles keep: runs of pieces read through one checked reader, so a
// damaged file can never leave a puzzle unsolvable.
enum class BoardKind {
    Range,          // every piece a whole number from min to max
    Rearrangement,  // the pieces a rearrangement of the reset layout (each position once)
    Counter,        // one slot counted up from min to max; clamped when read
    Angle,          // degrees, any finite number (fractions and negatives kept)
};
struct Board {
    int first;
    int count;
    BoardKind kind;
    int min = 0, max = 0;
};
inline constexpr std::array<Board, 24> kBoards = {{
    {slot::mantelBlock1, 12, BoardKind::Range, 0, 1},
    {slot::blacksmithTilePos1, 16, BoardKind::Rearrangement},
    {slot::abacusBeadSide1, 12, BoardKind::Range, 0, 1},
    {slot::pipeTurns1, 19, BoardKind::Range, 0, 3},
    {slot::planetRingAngle1, 3, BoardKind::Angle},
    {slot::planetRingStopped1, 3, BoardKind::Range, 0, 1},
    {slot::ropeMark1, 4, BoardKind::Range, 0, 3},
    {slot::pegBall1Col, 1, BoardKind::Range, 1, 13},
    {slot::pegBall1Row, 1, BoardKind::Range, 1, 12},
    {slot::pegBall2Col, 1, BoardKind::Range, 1, 13},
    {slot::pegBall2Row, 1, BoardKind::Range, 1, 12},
    {slot::pegBall3Col, 1, BoardKind::Range, 1, 13},
    {slot::pegBall3Row, 1, BoardKind::Range, 1, 12},
    {slot::starsPlaced, 1, BoardKind::Counter, 0, 3},
    {slot::pianoRound, 1, BoardKind::Counter, 0, 3},
    {slot::bookPos1, 7, BoardKind::Rearrangement},
    {slot::alchemyDoorWheel1, 4, BoardKind::Range, 0, 2},
    {slot::belltowerLight1, 9, BoardKind::Range, 0, 1},
    {slot::octopusCell1, 17, BoardKind::Rearrangement},
    {slot::alchemyBottlePos1, 9, BoardKind::Rearrangement},
    // Three gold shells, five silver and one empty cell, wherever they stand.
    {slot::shellCell1, 9, BoardKind::Rearrangement},
    {slot::scaleWeightPos1, 7, BoardKind::Rearrangement},
    {slot::turtleLimbPos1, 6, BoardKind::Range, 1, 2},
    {slot::gemTileHidden1, 16, BoardKind::Range, 0, 1},
}};
// The board or counter that holds `slotNumber`, null when none does.
const Board* boardOf(int slotNumber);

}  // namespace vh
