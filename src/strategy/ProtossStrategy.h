#pragma once

#include "strategy/Strategy.h"

#include <BWAPI.h>

#include <optional>
#include <string>

// The Protoss plan: an opening build order, reactive defences against early rushes, a mode that
// answers an enemy fast expansion, and the main plan for the rest of the game.
class ProtossStrategy : public Strategy
{
public:
    // The StrategyMode values of the Protoss plan.
    enum Mode : int
    {
        Opening = 0,
        DefendFastPool = 1,
        DefendFastPoolFfe = 2,
        DefendProxyGate = 3,
        DefendCannonRush = 4,
        DefendFourGateGoon = 5,
        DefendThreeHatchLingFfe = 6,
        ReactiveFastExpand = 7,
        Main = 8,
    };

    int mode = Opening;
    std::string opening;      // fixed once chosen
    int lateGameStrategy = 0; // 0 "none", 1 "arbiters", 2 "carriers"; chosen once against Terran
    bool attackLaunched = false;   // the opening reached its attack point and now decides attacks normally
    bool zealotsReady = false;     // the 12 Nexus opening against Protoss has its Zealots
    bool zealotStarted = false;    // the first Zealot of the Dark Templar openings against Terran was begun
    bool chokeBlockTested = false; // the Probe and Zealot chokepoint block was tried
    BWAPI::TilePosition proxyTile = BWAPI::TilePositions::Unknown; // pylon tile of the proxy Gateways
    BWAPI::WalkPosition gatherSpot = BWAPI::WalkPositions::Unknown; // hidden spot where drops gather
    bool mainGatewayTilesFound = false;
    bool gatewayCannonTilesFound = false;
    bool shieldBatteryTileFound = false;
    bool fastExpandDone = false;
    bool ffeWallSearched = false;
    bool ffeWallFound = false;
    int ffeCannonCount = 0;          // cannons wanted at the natural during the forge fast expansion
    bool hydraBustExpected = false;  // restated every frame of the forge fast expansion
    bool darkTemplarDefenceStarted = false;
    bool fastPoolDefended = false;
    bool proxyGateDefended = false;
    bool cannonRushDefended = false;
    bool fourGateGoonDefended = false;
    bool threeHatchLingDefended = false;
    bool openingTechReady = false;   // the opening left for the main plan with its technology in place
    std::optional<int> expectedDarkTemplarFrame; // from past games; computed once
    std::optional<int> expectedLurkerFrame;
    int forgeReserveFrame = -1; // frame of the last Forge reservation: it is added once a frame

    void chooseOpening(bool oneVsOne) override;
    std::string getModeName() override;
    std::string getOpeningName() override;
    std::string getLateGameStrategyName() override;
    void update() override;

    // Defensive modes, one a frame while the mode holds.
    void defendFastPool();
    void defendFastPoolFfe();
    void defendProxyGate();
    void defendCannonRush();
    void defendFourGateGoon();
    void defendThreeHatchLingFfe();

    // The main plan and its technology.
    void runMain();
    // A Pylon and two Photon Cannons at every controlled base but the main and the natural, which
    // the flag includes too; a third cannon against air.
    void defendBasesWithCannons(bool includeMainAndNatural);
    void thirdCannonAtBases();
    void updateLateGameStrategy();
    void requestReaverTech();
    bool reaverTechReady();
    void requestTemplarTech();
    bool templarTechReady();

    // Production mixes and the threat tests they share with the plans.
    void stargateMix();
    void roboticsMix();
    void chooseGatewayMix();
    void gatewayMixByIncome(bool dragoons, bool highTemplars, bool darkTemplars);
    // Holds minerals back for the first cannons while the first Forge builds.
    void forgeReserve();
    bool dragoonsWanted();
    bool antiAirShort();
    int zergAirCount();
    bool enemyHasAir();
    bool enemyCarrierThreat();
    int darkArchonStrength();

    // Shared steps of the build orders.
    void trainFirst(BWAPI::UnitType type, int n);
    void trainInProduction(BWAPI::UnitType type, int n);
    void addGatewaysByBudget();
    void requestObserverTech(bool priority);
    bool observerTechReady();
    void cannonsAtNatural(int n);
    BWAPI::WalkPosition findGatherSpot();
    int templarArchivesRemainingTime();

private:
    void runOpening();
    void runReactiveFastExpand();
    // Runs the build order named by the opening; an unknown name runs nothing.
    void runBuildOrder();

    // Build orders against Zerg.
    void openingPvZSairDt();
    void openingPvZ1BaseSpeedZeal();
    void openingPvZ2BaseSpeedZeal();
    void openingPvZTarni();
    void openingPvZNeoTarni();
    void openingPvZ4Gate2Archon();
    void openingPvZ5GateGoon();
    void openingPvZSairGoon();
    void openingPvZSairReaver();
    // Against Terran.
    void openingPvT2GateDt();
    void openingPvT1GateDtExpo();
    void openingPvT2GateRangeExpo();
    void openingPvT1GateReaver();
    void openingPvT10_15Gate();
    void openingPvTBulldog();
    void openingPvT12Nexus();
    void openingPvT28Nexus();
    void openingPvT32Nexus();
    void openingPvTDtDrop();
    // Against Protoss.
    void openingPvPNzCore();
    void openingPvPZCore();
    void openingPvPZzCore();
    void openingPvPZCoreZ();
    void openingPvP10_12GateDt();
    void openingPvP2GateDtExpo();
    void openingPvP2GateReaver();
    void openingPvP3GateRobo();
    void openingPvP3GateSpeedZeal();
    void openingPvP12Nexus();
    // Against any race.
    void opening4GateGoon();
    void opening9_9Gate();
    void opening9_9ProxyGate();
    void opening10_12Gate();
    void openingForgeFastExpand();
    // The forge fast expansion and the variants that answer the enemy's pool timing.
    void forgeFastExpand();
    void ffeAgainstOverpool();
    void ffeAgainst12Pool();
    void ffeAgainst12Hatch();
    void ffeDefault();

    // The main plan's steps and the test it shares with the production mixes.
public:
    // Our army, less its anti-air beyond need, is small and no bigger than the enemy's largest.
    bool armyWeak();
    // Carriers on narrow maps, Arbiters on open ones, a draw in between.
    static int chooseLateGameStrategy(int largestAltitude);

private:
    // Returns true while the cannons the threats call for are missing: no technology then.
    bool staticDefenceNeeded(bool airThreat, bool cloakThreat, bool detectionNeeded, bool naturalHasCannons);
    void planDefenceAndTechnology(bool airThreat, bool cloakThreat, bool detectionNeeded, bool naturalHasCannons);
    void planEconomyAndProduction(bool defensive);
    void reenterDefensiveModes();
    bool earlyZerglingsOverrun();
    void planLateTechnology();
    bool firstTechnologyReady();
    void requestForgeUpgrades();
    bool fleetTechnologyReady();
};
