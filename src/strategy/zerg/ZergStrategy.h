#pragma once

#include "strategy/RaceStrategy.h"
#include "strategy/StrategyTable.h"

#include <BWAPI.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace Terrain
{
class Base;
}
class UnitMix;

// The Zerg plan: an opening build order, three reactive defences, and five main plans that end
// in Ultralisks and Zerglings. Every routine only states wishes to the economy for this frame:
// building counts, larva weights, upgrades and research, gas workers and the attack flag.
class ZergStrategy : public RaceStrategy
{
public:
    // The StrategyMode values of the Zerg plan.
    enum Mode : int
    {
        Opening = 0,
        DefendOneBaseProtoss = 1,
        DefendProxyRax = 2,
        DefendFastPool = 3,
        MainMutaHydraLurkerLing = 4,
        MainHydraLurkerLing = 5,
        MainUltraLing = 6,
        MainZvZ = 7,
        MainZvZLateGame = 8,
    };

    bool defendOneBaseProtossStarted = false; // the one-time cancellations of each defence ran
    bool defendProxyRaxStarted = false;
    bool defendFastPoolStarted = false;
    bool extractorTrickDone = false;   // the 5-pool's Extractor was built and cancelled, or could not be
    int sunkensAgainstFastPool = 0;    // Sunken Colonies the fast-pool defence keeps
    int openingCreepTiles = -1;        // creep-colony tiles granted to the opening at the natural; -1: none asked
    bool extraHatcheryTileChosen = false;
    // Creep-colony tiles asked for at a base, and the colonies counted standing there.
    std::map<const Terrain::Base*, int> creepTilesByBase;

    void chooseOpening(bool oneVsOne) override;
    std::string getModeName() override;
    std::string getLateGameStrategyName() override;
    void update() override;

    // The openings and modes of the Zerg plan, each named once.
    static const StrategyTable<ZergStrategy>& table();

    // The opening dispatcher: the frame's resets, then the build order the opening names.
    void runOpening();

    // Defensive modes, one a frame while the mode holds.
    void defendOneBaseProtoss();
    void defendProxyRax();
    void defendFastPool();
    // Sunken Colonies at the natural against the army's deficit, within the tiles granted there.
    void sunkensAtNatural(int sunkens);
    void holdFastPool(int sunkens);

    // Main modes and their production macro.
    void runMainHydraLurkerLing(bool withMutalisks);
    void runMainUltraLing();
    void runMainZvZ(bool lateGame);
    // Drones or army, gas workers, Hatcheries and expansions; true when our army is weak.
    bool runMainMacro(BWAPI::UnitType mainType);
    void runZvZMacro(BWAPI::UnitType mainType);
    // Hatcheries the macro keeps for our mining bases against this enemy race.
    int wantedHatcheries(int bases) const;
    void ultraliskUpgrades();
    void setGasWorkers(bool forHydralisks);
    // Raises the listed upgrades level by level, one or two at a time.
    void requestUpgrades(std::initializer_list<BWAPI::UpgradeType> upgrades);
    void techTowardsUltralisks();
    bool hasUltraliskTech();
    // Minerals in hand and income against gas in hand and income; finite and never negative.
    double mineralGasRatio();
    void setMainUnitMix(UnitMix& mix, BWAPI::UnitType mainType);

    // Static defence, air defence and the tests the build orders share.
    void requestSunkens(int perBase);
    // Own colonies standing at the base that the placement did not choose; their tiles join the stored ones.
    int countStandingColonies(const Terrain::Base* base);
    // Stored colony tiles a Sunken Colony can still grow on.
    int usableColonyTiles() const;
    int requestCreepTiles(const Terrain::Base* base, int n);
    bool requestSporesAtBases();
    bool defendAgainstAirUnits();
    bool defendAgainstMutalisks();
    void counterLiftedBuildings();
    bool needsArmyNow();
    void scoutWhenLingsArrive();
    bool almostComplete(BWAPI::UnitType type, int minHitPoints);
    int scourgeNeeded();
    bool enemyHasOnlyLiftedBuildings();

    // The Zerg words of the build orders and modes; the larvae take their units through the shared
    // `train` and `trainOnly`.
    void clearLarvaMix();
    // Drones when the larvae have nothing else to become this frame.
    void fillWithDrones();
    void rebuildLostHatchery();
    // Once `ready`, the opening's first attack starts; from then on attacks are decided as usual.
    void zerglingLatch(bool ready);
    // Asks for creep-colony tiles at the natural, every 25 frames, until `tiles` are granted.
    void requestNaturalCreepTiles(int tiles);
    // The first creep-colony tiles at the natural: once, or every 50 frames while none was granted.
    void naturalCreepTilesOnce(int tiles);
    // Where the opening's colonies "at the natural" go: the natural, or the main when the natural's
    // creep lies off the way attackers take up to the main. Null without a natural.
    const Terrain::Base* naturalColonyBase() const;

    // Build orders against Zerg.
    void opening9PoolSpire();
    void opening9Gas9Pool();
    void opening9Gas10Pool();
    void opening11Gas10Pool();
    void openingOverpool9Gas();
    void opening12Pool();
    void opening12PoolMain();
    // Against Terran.
    void opening7Pool();
    void opening2HatchMutaZvT(bool twelvePool);
    void opening2_5HatchMuta();
    void opening3HatchMutaZvT();
    void opening13PoolMuta();
    void openingMutaHydra(bool ninePool);
    void opening3HatchLurkerZvT();
    // Against Protoss.
    void opening2HatchMutaZvP();
    void opening3HatchMutaZvP();
    void opening2HatchHydra();
    void opening9734();
    void opening3HatchLurkerZvP();
    void openingNeosauron();
    void opening4HatchBeforeGas();
    void opening5HatchBeforeGas();
    void opening6Hatch();
    // Against several races, and against an unknown one.
    void opening4Pool();
    void opening5Pool();
    void opening2HatchLing();
    void opening3HatchLing();
    void opening9HatchLing();
    void opening10HatchLing();
    void opening9PoolSpeed();
    void opening11Pool();

    // Steps the build orders share
    // Guards: true when the opening handed over.
    bool leftForFastPool(int sunkens);
    bool leftForDanger();
    bool leftForProxyRax();
    bool leftMutaOpeningZvT();
    bool leftForProtossOpening(bool clearTiles);
    bool leftProtossOpeningGuards(bool dangerous, bool clearTiles);
    bool leftForGasBasesVsProtoss(bool dangerous, bool clearTiles);
    bool leftWithoutExpansion(int bases, int nextMode, bool clearTiles = false);
    bool leftWithoutNextExpansion(int nextMode, bool clearTiles = false);
    bool leftThreeHatchStart(int zerglings, bool clearTiles);
    bool leftWithLurkers();
    bool inDanger();
    void leaveOpeningFrom(int nextMode, bool clearTiles);
    int mainModeBySpire();
    int mainPlanByRace();
    void leaveForMainPlan();
    // Larvae and workers.
    void autoOverlords();
    void overlordsUpTo(int n);
    void dronesThenZerglings(int drones);
    void gasBuildLarvae(int drones, int zerglings, bool zerglingsReady);
    int fivePoolDrones();
    int hatchlingDrones(int drones);
    int threeHatchDrones();
    bool saveLarvae();
    void gasFirst();
    void gasWorkerLimit(int workers);
    int gatheredGas();
    void gasTrickle();
    void speedFromFirstGas(bool ready);
    void extractorTrick(bool build, bool cancel);
    void poolThenScout();
    // The second Overlord and the Extractor at 9, the Spawning Pool at the given supply once the
    // Extractor is placed, and gas first once it is done.
    void nineGasSteps(int poolSupply);
    // The second Overlord at 9 and the Spawning Pool at 12.
    void twelvePoolSteps();
    void stopScoutingOnceEnemyFound();
    // Attack.
    void attackUntilSunkenStands(int zerglings);
    void zerglingTail(int zerglings, int minerals);
    void answerAirAndLiftedBuildings();
    void expandWhenMineralsLow(int minerals);
    void expandForGas();
    // Creep and Hatchery tiles.
    int sunkensAgainstTerran(int none);
    void sunkensAgainstVultures();
    bool mainBaseHasSunken();
    void chooseExtraHatcheryTiles(const std::vector<const Terrain::Base*>& bases);
    // Technology.
    void twoHatchMutalisks();
    void threeHatchMutalisks();
    void mutaliskUpgrades();
    void gasAndLair();
    void lurkerGasAndLair();
    void overlordThenScout();
    void mutalisksThenMainZvZ(int mutalisks);
    void fourthHatchery();
    void neosauronHydraliskTech();
    bool neosauronLateGame(bool& mutasMade);
    void fiveHatchHydraliskTech();
    void hydraliskUpgradesByDragoons();
    BWAPI::UnitType sixHatchLarvaType();
};
