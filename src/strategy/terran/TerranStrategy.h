#pragma once

#include "strategy/RaceStrategy.h"
#include "strategy/StrategyTable.h"

#include <BWAPI.h>

#include <array>
#include <string>

// The Terran plan: an opening build order, reactive defences against a fast pool, a cannon rush and
// early Lurkers, and one of two main plans, Factory units (Mech) or Barracks units (Bio).
class TerranStrategy : public RaceStrategy
{
public:
    // The StrategyMode values of the Terran plan.
    enum Mode : int
    {
        Opening = 0,
        MainMech = 1,
        MainBio = 2,
        MainBioMech = 3,
        DefendFastPool = 4,
        DefendCannonRush = 5,
        DefendLurkerRush = 6,
    };

    int modeToResume = Opening; // the mode Defend Lurker Rush returns to
    // Build tiles chosen once; Unknown until chosen, None when no place was found.
    std::array<BWAPI::TilePosition, 2> proxyTiles = {BWAPI::TilePositions::Unknown, BWAPI::TilePositions::Unknown};
    BWAPI::TilePosition bunkerTile = BWAPI::TilePositions::Unknown;
    BWAPI::TilePosition defensiveBarracksTile = BWAPI::TilePositions::Unknown; // near the Bunker, once the wall Barracks lifts
    BWAPI::TilePosition commandCenterTile = BWAPI::TilePositions::Unknown;     // in-base, lifted to the natural later
    BWAPI::TilePosition lurkerBunkerTile = BWAPI::TilePositions::Unknown;
    BWAPI::TilePosition lurkerTurretTile = BWAPI::TilePositions::Unknown;
    bool wraithPlan = false;        // Main Mech trains up to 12 Wraiths and cloaks them
    bool wallSearched = false;      // the opening ran its one wall search
    bool wallFound = false;
    bool pushAfterOpening = false;  // workers went along with the attack; released when it ends
    bool fastPoolDefenceStarted = false;
    bool expansionSettled = false;  // two bases planned, or no gas to be had anywhere
    bool cannonRushDefenceStarted = false;
    bool cannonInsideTerritory = false; // an enemy Cannon or Pylon stood inside our territory
    bool lurkerRushHandled = false;     // Defend Lurker Rush runs at most once a game

    void chooseOpening(bool oneVsOne) override;
    std::string getModeName() override;
    std::string getLateGameStrategyName() override;
    void update() override;

    // The modes, one a frame while the mode holds.
    void runOpening();
    void runMainMech();
    void runMainBio(bool bioMech);
    void defendFastPool();
    void defendCannonRush();
    void defendLurkerRush();
    // Empties the Bunkers before an attack.
    void unloadBunkers();

    // The main plans' steps.
    void mainEconomy();
    void detectionTech();
    void mechMix();
    void factoryStarportMix(bool bioMech);

    // Build orders against Zerg.
    void openingMirelo();
    void openingDrumet();
    void openingKoshen();
    void openingZ1RaxFe();
    void opening2Rax();
    void openingZ14CC();
    void opening5FactGoliath();
    // Against Terran.
    void opening3FactVults();
    void opening1FactFe(bool bioMech);
    void openingT1RaxFe();
    void openingT14CC();
    void opening1PortWraith();
    void openingProxy5Rax();
    // Against Protoss.
    void openingGundamRush();
    void openingPelkaRush();
    void openingShallowTwo();
    void openingDeepSix();
    void openingSiegeExpand();
    void openingP1FactFe();
    void openingP1RaxFe();
    void openingP14CC();
    void openingStrongFd();
    void opening101010Fd();
    // Against an unknown race.
    void openingU1Fact();
    void openingU2Rax();
    // Shared by several matchups.
    void opening2FactVults();
    void opening2PortWraith();
    void opening8RaxMech();
    void openingBbs();
    void openingProxyBbs();

    // The guards and steps the siege-expand openings share; true when they left the opening this frame.
    bool siegeExpandSteps(bool bioMech);

private:
    static const StrategyTable<TerranStrategy>& table();

    // Guards of the rows.
    static bool fastPool();      // the enemy opened with a four or five pool
    static bool wallStands();    // our main wall, or else our natural wall, is complete
    // Outmatched (unless the wall stands, when `unlessWalled`), workers lost beyond the scout, or a
    // building placement stalled.
    static bool inTrouble(bool unlessWalled = false);

    // Steps of the rows.
    void searchWallOnce(bool natural, BWAPI::UnitType enemyType, bool flag);
    void chooseBunkerTile(bool withNatural);
    void chooseProxyTile(int index);
    void abandonProxy(); // no more workers out to the proxy tiles: the Barracks go up at home
    // A worker waits at the proxy Barracks tile by the frame; nothing for a tile not found.
    static void waitAtProxy(BWAPI::TilePosition tile, int frame);
    // The first Supply Depot, and the scout once it is placed.
    static void depotThenScout();
    // Two Starports and the third Supply Depot; no new workers until all three are placed.
    static void twoStarports();
    // Marines, a Vulture and Wraiths; out once two Starports have made two Wraiths.
    void wraithsOut();
    // Sequences several openings share.
    // The Depot past 8 and a Barracks past 10.
    static void depotBarracksSteps();
    // A Barracks, and the gas once it is placed.
    static void barracksThenGas();
    // A Barracks, the gas once it is placed, and the scout once the gas is.
    static void barracksGasThenScout();
    // The second Depot past the given supply; once both are done the Depots come by themselves.
    static void secondDepotThenAutoSupply(int depotAbove);
    // The first unit of the type, then the buildings.
    static void firstUnitThen(BWAPI::UnitType unit, BWAPI::UnitType building, int buildings);
    // The Depot past 8, a Barracks past 10, and the scout once the Barracks is placed past 11.
    static void oneBarracksSteps();
    // The Depot and the scout past 8, Barracks past 10 and 12.
    static void twoBarracksSteps();
    // After two Barracks: the second Depot past 13, gas past 14, an Academy past 17 and Stim Packs.
    static void stimBarracksSteps();
    // The Depot and the scout past 8, Barracks past 10, gas past 11, the second Depot past 12 and a
    // Factory past 15.
    static void oneFactorySteps();
    // Two Starports past 21, the fourth Depot past 29, and Wraiths out.
    void twoStarportWraiths();
    // The second Command Center, then a Barracks; false when no base is left to take and the
    // opening ends for the mode.
    bool expandThenBarracks(int exitMode);
    static void gasLimit(int workers);
    static void gasRamp();
    static bool enemyBaseKnown();
    static bool techDone(BWAPI::TechType tech);          // researched or being researched
    static bool upgradeDone(BWAPI::UpgradeType upgrade); // level 1 reached or under way
    static void researchUnlessDone(BWAPI::TechType tech);
    static void upgradeUnlessDone(BWAPI::UpgradeType upgrade);
    // Raises the upgrade while its level is below the target.
    static void upgradeToward(BWAPI::UpgradeType upgrade, int target);
    static int tanks(); // Siege Tanks of both modes, completed and in production
    // Lifts every own completed, idle, landed building of the type (at the tile when one is given);
    // returns how many.
    static int liftBuildings(BWAPI::UnitType type, BWAPI::TilePosition at = BWAPI::TilePositions::None);
    // An own building of the type stands landed on the tile.
    static bool landedAt(BWAPI::UnitType type, BWAPI::TilePosition tile);
    // A wall building that must make way: while it stands landed on its tile, its producer trains
    // nothing, and it lifts once it is completed and idle. True when it stands there.
    static bool liftWallBuilding(BWAPI::UnitType type, BWAPI::TilePosition tile);
    // The main wall's Barracks tile when that wall is engaged, else the natural wall's, else None.
    static BWAPI::TilePosition wallBarracksTile();
    // The main wall's Factory tile when the wall is engaged and its Factory must lift, else None.
    static BWAPI::TilePosition wallFactoryTile();
    static bool mainWallEngaged();
    static bool naturalWallEngaged();
    static void requestTurretsAtBases(int atMain, int atNatural, int elsewhere);

    // The guards of most openings against Protoss: in trouble or without gas, the opening ends for
    // `exitMode`; against a cannon rush, for its defence. True when the opening ended.
    bool leftForTroubleVsProtoss(int exitMode, bool unlessWalled, OpeningExit exit = {});
    // The guards of the infantry openings against Zerg: a fast pool calls its defence; in trouble,
    // against Lurkers or cloaked units, or without gas, the opening ends for Main Bio. True when it ended.
    bool leftBioOpeningVsZerg();
    // The 14 Command Center openings against Terran and Protoss, after their guards and wall search.
    void fourteenCommandCenterSteps(bool enemyExpands);
    // With Stim Packs and two Medics: the Bunkers empty, then the army attacks and the opening ends.
    void stimmedBioOut(int exitMode);
    // The two-Barracks rushes, at home or at the proxy tiles.
    void barracksRush(bool proxy);

    // The main plans' technology, with a completed Barracks.
    void mechTechnology();
    void mechTechPath();
    void bioTechnology(bool bioMech);
    void bioTechPath(bool bioMech);
    void battlecruiserTechnology();
    void floatSpareBuildings();

    void cancelBuildingsUnderCannons();
    void leaveLurkerDefence();

    // Mode changes.
    void enterDefendCannonRushIfRushed();
    void enterDefendLurkerRushIfLurkers();
};
