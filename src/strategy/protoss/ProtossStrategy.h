#pragma once

#include "strategy/RaceStrategy.h"
#include "strategy/StrategyTable.h"

#include <BWAPI.h>

#include <optional>
#include <string>

// The Protoss plan: an opening build order, reactive defences against early rushes, a mode that
// answers an enemy fast expansion, and the main plan for the rest of the game.
class ProtossStrategy : public RaceStrategy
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

    int lateGameStrategy = 0; // 0 "none", 1 "arbiters", 2 "carriers"; chosen once against Terran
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
    int darkArchonStrength();

    // Shared steps of the build orders.
    void trainFirst(BWAPI::UnitType type, int n);
    void trainInProduction(BWAPI::UnitType type, int n);
    void requestObserverTech(bool priority);
    bool observerTechReady();
    void cannonsAtNatural(int n);
    BWAPI::WalkPosition findGatherSpot();
    int templarArchivesRemainingTime();

private:
    // The openings and modes of the Protoss plan, each named once.
    static const StrategyTable<ProtossStrategy>& table();
    void runOpening();
    void runReactiveFastExpand();

    // Steps the build orders share.
    // The first step of most openings: a Pylon, and the scout once it is placed.
    void pylonThenScout();
    // The Gateways, and the scout once they are placed.
    void gatewaysThenScout(int gateways);
    // The Pylon and the scout at 8, a Gateway at 10 and the gas at the given supply.
    void gatewayThenGasSteps(int gasSupply);
    // Gateways at 10 and 12 supply; the first waits for a completed Pylon when asked.
    void tenTwelveGateSteps(bool afterPylon);
    // Zealots from those two Gateways and Pylons for them.
    void tenTwelveGateZealots();
    // The main plan once both Gateways stand with three Pylons.
    void leaveTenTwelveGateWhenBuilt();
    void nineNineZealots();
    // The forge-expansion steps once the second Pylon stands: gas at 17, the Core at 18, a Zealot at 19.
    void ffeGasCoreZealot();
    void attackWithDarkTemplar();
    // Searches the Gateway and cannon tiles once; without the search the flag is set all the same.
    void findGatewayCannonTilesOnce(bool withCannon, bool search = true);
    // A Probe and a Zealot try once to close our chokepoint against the first SCV.
    void testChokeBlock();
    // Keeps the two unit types at a hidden spot of our territory until they set out.
    void gatherOutOfSight(BWAPI::UnitType first, BWAPI::UnitType second);
    // Fights on with what stands when the army is outmatched before the opening's technology.
    void fightOnWithGateways();
    // The supply gate that counts the supply lost in fights too.
    int supplyWithLosses() const;
    bool fourGateGoonCannonTime();
    // The last steps of the early-expansion openings: attack with the first unit of the type, then
    // decide as usual; nothing once the opening was left this frame.
    void launchWithFirst(BWAPI::UnitType type);
    // The Nexus-first openings against Terran end once the natural is under way, or when none can be
    // taken after three Dragoons.
    bool nexusFirstDone(int dragoons);
    // The first idle transport loads the army for one strike.
    void loadFirstIdleTransport();
    // The mode the one-Gateway core openings against Protoss leave for; none while they go on.
    std::optional<int> coreOpeningExit(bool withArmyTest);
    // The mode an opening against Protoss leaves for when the enemy's own opening calls for an answer.
    std::optional<int> protossThreatExit(bool onAnyFastExpand);
    void findMainGatewayTilesOnce();
    // The first steps of the one-Gateway core openings against Protoss: a Pylon, the scout and the
    // Gateway once the Pylon is done; false once the opening was left instead.
    bool coreOpeningStarts(bool withArmyTest);
    // Their last steps: the first Zealot launches the attack, the first Dragoon hands over to the main plan.
    void coreOpeningEnds();
    void zealotCoreSteps(bool secondZealot);
    // Outmatched: with the building done, fight on with Gateways; else the opening ends. False to go on.
    bool fightOnIfOutmatched(BWAPI::UnitType building);
    // Placement stalled, or workers lost beyond the scout before the building stands.
    bool lostOrStalled(BWAPI::UnitType tolerated);
    // Cannons until detection stands, then Observers, against Dark Templar.
    void answerDarkTemplarForZealots();
    void limitGasForLegs();
    void cannonsAtNaturalOrMain(int n);
    void leaveProxyOpening(int nextMode);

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
    // Runs the forge fast expansion; true once it is complete and the opening may go on.
    bool readyAfterForgeExpansion();
    void gatewayForgeGasAndCore(bool withForge);
    // After the forge expansion: supply by itself, then the Gateway, gas and Core; false until ready.
    bool gatewayTechAfterForgeExpansion(bool withForge);
    void defendTheExpansion();
    void takeTheExpansion();
    void checkForgeFastExpandComplete();
    // The cannons of a variant beyond the count, and planned ones beyond the limit, are taken back.
    void cancelExcessCannons(int limit);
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
