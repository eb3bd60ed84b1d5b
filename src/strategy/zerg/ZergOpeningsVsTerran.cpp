// Build orders against Terran.
#include "strategy/zerg/ZergStrategy.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <vector>

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace BWAPI::UpgradeTypes;
using namespace BWAPI::TechTypes;
using namespace steps;

// Zerglings early, then a quick expansion and the main plan with Mutalisks.
void ZergStrategy::opening7Pool()
{
    // Danger is the first test, before anything is bought. Returning the call is allowed because
    // both functions return void.
    if (inDanger())
        return leaveOpening(MainHydraLurkerLing);
    // The Zergling phase ends when a launched attack has been called off or when 22 have been
    // completed. It then frees larvae for Drones and allows the Extractor.
    const bool zerglingsDone = (attackLaunched && !attacking) || everCompleted(Zerg_Zergling) >= 22;

    if (supply() >= 7)
    {
        want(Zerg_Spawning_Pool, 1);
        // The pool comes before the second Overlord, the reverse of the slower builds, because
        // early Zerglings are the point here.
        if (planned(Zerg_Spawning_Pool) >= 1 && all(Zerg_Overlord) < 2)
            train(Zerg_Overlord);
    }
    if (supply() >= 8 && !zerglingsDone)
        train(Zerg_Zergling);
    if (supply() >= 12 && leftWithoutExpansion(2, MainHydraLurkerLing))
        return;
    if (supply() >= 14 && zerglingsDone)
        want(Zerg_Extractor, 1);
    scoutWhenLingsArrive();
    // The build has no tech of its own: a second Hatchery and an Extractor in the plan are enough
    // to pass to the main plan.
    if (planned(Zerg_Hatchery) >= 2 && planned(Zerg_Extractor) >= 1)
        return leaveOpening(MainMutaHydraLurkerLing);
    // Six Zerglings are one round of three larvae, as each egg hatches a pair.
    if (finished(Zerg_Zergling) >= 6)
        launchAttack();
    decideAttackOnceLaunched();
    stopScoutingOnceEnemyFound();
    fillWithDrones();
}

// The scouting worker comes home once the enemy base is known.
void ZergStrategy::stopScoutingOnceEnemyFound()
{
    auto& workers = WorkerManager::instance();
    // With at most one start position left the enemy base is known by elimination, even when no
    // building of his has been seen.
    if (workers.isScouting() && (InformationManager::instance().enemyHasGroundBuilding() ||
                                 TacticsManager::instance().getPossibleEnemyStartBases().size() <= 1))
        workers.stopScouting();
}

// One Overlord watches the map centre for drops and moving armies; proxy Barracks call for the
// defence against them.
bool ZergStrategy::leftForProxyRax()
{
    // Requested before the opening is tested, so the Overlord is sent in the call that leaves for
    // the defence as well.
    MicroManager::instance().overlordToCentreRequested = true;
    if (enemyOpeningIs({EnemyOpening::T_proxyrax}))
        return leaveOpening(DefendProxyRax), true;
    return false;
}

// The main plan with Mutalisks once the Spire is on its way, without them before.
int ZergStrategy::mainModeBySpire()
{
    return planned(Zerg_Spire) >= 1 ? MainMutaHydraLurkerLing : MainHydraLurkerLing;
}

// The guards of the Mutalisk builds: a stalled building hands over at once; before the Spire and
// a Sunken stand, a lost fight or lost Drones do too. A Sunken holds the plan only while its Lair
// stands or is coming: with Lair and Spire both lost the build can only refill Drones for ever,
// its sole way out being Mutalisks it can no longer make.
bool ZergStrategy::leftMutaOpeningZvT()
{
    // This comes before the test on what holds the plan, because a stalled building ends the build
    // even when a Spire is on its way.
    if (placementDelayed())
        return leaveOpening(mainModeBySpire()), true;
    // Two examples: a finished Sunken with a planned Lair holds the plan through a lost fight; the
    // same Sunken with the Lair gone and no Spire planned does not.
    const bool held = planned(Zerg_Spire) >= 1 || (done(Zerg_Sunken_Colony) >= 1 && planned(Zerg_Lair) >= 1);
    // No Spire can be planned in this branch, so the mode without Mutalisks agrees with what
    // mainModeBySpire would return.
    if (!held && (isOutmatched() || workersLostBeyondScout()))
        return leaveOpening(MainHydraLurkerLing), true;
    return false;
}

// Sunkens at the natural against bio or Vultures; `none` when neither is seen.
int ZergStrategy::sunkensAgainstTerran(int none)
{
    // Vultures are tested first and settle the answer: with one Vulture and ten Marines seen the
    // result is 2, not 3.
    if (enemyExists(Terran_Vulture))
        return 2;
    // All three types count alike, so three Marines, one Medic and one Firebat reach the five
    // needed below.
    const int bio = enemyCount(Terran_Medic) + enemyCount(Terran_Firebat) + enemyCount(Terran_Marine);
    // Barracks-Barracks-Supply is the same Marine rush as two Barracks, only sooner.
    if (enemyOpeningIs({EnemyOpening::T_2rax, EnemyOpening::T_bbs, EnemyOpening::None}) && bio >= 5)
        return 3;
    return none;
}

// The first Zerglings go out; once a Sunken stands they stay home.
void ZergStrategy::attackUntilSunkenStands(int zerglings)
{
    if (finished(Zerg_Zergling) >= zerglings)
        launchAttack();
    // This must follow the launch above: once a Sunken is finished, the last word in the call is
    // that the Zerglings stay home.
    if (attackLaunched && done(Zerg_Sunken_Colony) >= 1)
        attacking = false;
}

// One build with two orders of its first buildings, chosen by twelvePool. Both meet again at the
// gas step, and from 16 supply they share the Mutalisk steps.
void ZergStrategy::opening2HatchMutaZvT(bool twelvePool)
{
    if (leftForProxyRax() || leftMutaOpeningZvT())
        return;
    const bool larvaeSaved = saveLarvae();

    overlordThenScout();
    if (twelvePool)
    {
        if (supply() >= 12)
            want(Zerg_Spawning_Pool, 1);
        // Pool, Extractor, Hatchery: the pool's Drone lowers supply from 12 to 11, so the next two
        // are allowed from there, each once the one before it is planned.
        if (supply() >= 11)
        {
            if (planned(Zerg_Spawning_Pool) >= 1)
                want(Zerg_Extractor, 1);
            if (planned(Zerg_Extractor) >= 1 && leftWithoutExpansion(2, MainHydraLurkerLing))
                return;
        }
        if (planned(Zerg_Hatchery) >= 2)
            want(Zerg_Lair, 1);
        // In this order the Lair is planned before the Zerglings; in the other branch the six
        // Zerglings come first.
        if (planned(Zerg_Lair) >= 1 && made(Zerg_Zergling) < 6)
            train(Zerg_Zergling);
    }
    else
    {
        // Hatchery, pool, Extractor at 12, 11 and 10: each building takes a Drone, so the
        // thresholds step down by one and the three can follow without waiting for new Drones.
        if (supply() >= 12 && leftWithoutExpansion(2, MainHydraLurkerLing))
            return;
        if (supply() >= 11 && planned(Zerg_Hatchery) >= 2)
            want(Zerg_Spawning_Pool, 1);
        if (supply() >= 10 && planned(Zerg_Spawning_Pool) >= 1)
            want(Zerg_Extractor, 1);
        if (supply() >= 12 && planned(Zerg_Extractor) >= 1 && done(Zerg_Spawning_Pool) >= 1)
        {
            if (made(Zerg_Zergling) < 6)
                train(Zerg_Zergling);
            else
                want(Zerg_Lair, 1);
        }
    }
    if (done(Zerg_Extractor) >= 1 && all(Zerg_Drone) >= 10)
        gasFirst();
    attackUntilSunkenStands(6);
    if (supply() >= 16)
    {
        if (all(Zerg_Overlord) < 3)
            train(Zerg_Overlord);
        // All three must hold before any Mutalisk step runs, since the two orders reach the Lair
        // and the Zerglings at different times.
        if (all(Zerg_Overlord) >= 3 && planned(Zerg_Lair) >= 1 && made(Zerg_Zergling) >= 6)
            twoHatchMutalisks();
    }
    const int sunkens = sunkensAgainstTerran(0);
    if (sunkens > 0)
        naturalCreepTilesOnce(sunkens);
    // This stands outside the test above: once tiles have been obtained the Sunkens stay wanted,
    // even when the units that called for them are no longer seen.
    if (openingCreepTiles > 0)
        want(Zerg_Sunken_Colony, openingCreepTiles);
    if (larvaeSaved)
        return;
    fillWithDrones();
}

// Speed, the Spire on 16 Drones, a second Extractor and a dozen Mutalisks.
void ZergStrategy::twoHatchMutalisks()
{
    if (!hasUpgrade(Metabolic_Boost, 1))
        upgrade(Metabolic_Boost);
    // The Lair is a requirement of the Spire; the 16 Drones are there to pay for the Mutalisks
    // that follow.
    if (done(Zerg_Lair) >= 1 && all(Zerg_Drone) >= 16)
        want(Zerg_Spire, 1);
    if (planned(Zerg_Spire) >= 1)
    {
        want(Zerg_Extractor, 2);
        if (all(Zerg_Overlord) < 5)
            train(Zerg_Overlord);
    }
    // Training stops at twelve made, and the same number changes the mode below, so no call falls
    // between the two.
    if (done(Zerg_Spire) >= 1 && all(Zerg_Overlord) >= 5 && made(Zerg_Mutalisk) < 12)
        train(Zerg_Mutalisk);
    if (made(Zerg_Mutalisk) >= 6)
        autoOverlords();
    if (made(Zerg_Mutalisk) >= 12)
        mode = MainMutaHydraLurkerLing;
}

// The third Hatchery comes after the Lair and before the Spire. This build has its own danger
// test, which applies even when a Spire or a Sunken is there.
void ZergStrategy::opening2_5HatchMuta()
{
    if (leftForProxyRax())
        return;
    if (inDanger())
        return leaveOpening(mainModeBySpire());

    overlordThenScout();
    // One threshold serves all three buildings. Each waits for the one before it to exist, and for
    // a new Drone to restore the supply the last one took.
    if (supply() >= 12)
    {
        if (leftWithoutExpansion(2, MainHydraLurkerLing))
            return;
        if (existing(Zerg_Hatchery) >= 2)
            want(Zerg_Spawning_Pool, 1);
        if (existing(Zerg_Spawning_Pool) >= 1)
            want(Zerg_Extractor, 1);
    }
    if (supply() >= 13 && all(Zerg_Zergling) < 4)
        train(Zerg_Zergling);
    if (supply() >= 16)
    {
        want(Zerg_Lair, 1);
        if (planned(Zerg_Lair) >= 1 && all(Zerg_Overlord) < 3)
            train(Zerg_Overlord);
    }
    if (supply() >= 18)
        upgrade(Metabolic_Boost);
    if (supply() >= 21)
    {
        // Asked for with want and not as an expansion, so having no free base does not end the
        // build.
        want(Zerg_Hatchery, 3);
        if (existing(Zerg_Hatchery) >= 3)
            want(Zerg_Spire, 1);
    }
    // One below the Spire's threshold, for the Drone that the Spire took.
    if (supply() >= 20 && existing(Zerg_Spire) >= 1)
        want(Zerg_Extractor, 2);
    if (supply() >= 26)
    {
        if (all(Zerg_Overlord) < 5)
            train(Zerg_Overlord);
        else
        {
            // Requested once: -1 marks the state before the request, and the number obtained then
            // serves as the Sunken count.
            if (openingCreepTiles == -1)
                openingCreepTiles = requestCreepTiles(naturalColonyBase(), 2);
            want(Zerg_Sunken_Colony, openingCreepTiles);
        }
    }
    // Two Creep Colonies take two Drones, so 26 supply can fall to 24 and must still pass. The
    // test >= 0 shuts out -1, while a count of 0 passes, so missing tiles do not stop the
    // Mutalisks.
    if (supply() >= 24 && openingCreepTiles >= 0 && planned(Zerg_Sunken_Colony) >= openingCreepTiles)
    {
        if (all(Zerg_Mutalisk) < 7)
            train(Zerg_Mutalisk);
        else
            mode = MainMutaHydraLurkerLing;
    }
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    fillWithDrones();
}

// Three Hatcheries before gas, then up to a dozen Mutalisks. Static defence is worked out as two
// counts, colonies and sunkens, and requested together near the end.
void ZergStrategy::opening3HatchMutaZvT()
{
    if (leftForProxyRax() || leftMutaOpeningZvT())
        return;
    BaseState::instance().gasExpansionsOnly = true;
    const bool larvaeSaved = saveLarvae();

    overlordThenScout();
    if (supply() >= 12 && leftWithoutNextExpansion(MainHydraLurkerLing))
        return;
    if (supply() >= 11 && planned(Zerg_Hatchery) >= 2)
        want(Zerg_Spawning_Pool, 1);
    // Only the second Hatchery has to be an expansion that can end the build. The third is a plain
    // request, so its failure does not.
    if (supply() >= 13 && planned(Zerg_Spawning_Pool) >= 1)
        want(Zerg_Hatchery, 3);
    if (supply() >= 12 && planned(Zerg_Hatchery) >= 2)
    {
        want(Zerg_Extractor, 1);
        if (planned(Zerg_Extractor) >= 1 && made(Zerg_Zergling) < 4)
            train(Zerg_Zergling);
    }
    if (supply() >= 16)
    {
        if (all(Zerg_Overlord) < 3)
            train(Zerg_Overlord);
        else
            want(Zerg_Lair, 1);
    }
    // Second Extractor, speed and Spire follow each other in this order, so the gas income grows
    // before it is spent.
    if (supply() >= 21)
    {
        want(Zerg_Extractor, 2);
        if (planned(Zerg_Extractor) >= 2)
            upgrade(Metabolic_Boost);
        if (hasUpgrade(Metabolic_Boost, 1))
            want(Zerg_Spire, 1);
    }
    if (supply() >= 24 && all(Zerg_Overlord) < 4)
        train(Zerg_Overlord);
    const int colonies = supply() >= 25 ? 1 : -1; // one Creep Colony at the natural from 25
    if (all(Zerg_Drone) >= 26 && made(Zerg_Zergling) < 12)
        train(Zerg_Zergling);
    // Here -1 means no Sunkens wanted. Twelve Zerglings and seven Overlords raise it to 2, so that
    // the defence stands when the Mutalisks take the larvae.
    int sunkens = -1;
    if (made(Zerg_Zergling) >= 12)
    {
        if (all(Zerg_Overlord) >= 7)
            sunkens = 2;
        else
            train(Zerg_Overlord);
    }
    // The value so far is passed as the fallback: Vultures or massed infantry override it, and
    // otherwise it comes back unchanged as -1 or 2.
    sunkens = sunkensAgainstTerran(sunkens);
    // Seven Overlords and three Hatcheries hold 56 + 3 = 59 supply, enough for 26 Drones, twelve
    // Zerglings and twelve Mutalisks: 26 + 6 + 24 = 56.
    if (done(Zerg_Spire) >= 1 && all(Zerg_Overlord) >= 7)
    {
        autoOverlords();
        if (made(Zerg_Mutalisk) >= 12)
            mode = MainMutaHydraLurkerLing;
        else
            trainOnly(Zerg_Mutalisk);
    }
    // The larger count covers both requests, because a Sunken grows out of a Creep Colony on the
    // same tile. With one colony and two Sunkens wanted, two tiles are asked for.
    requestNaturalCreepTiles(std::max(colonies, sunkens));
    if (colonies > 0)
        wantFirst(Zerg_Creep_Colony, std::min(colonies, openingCreepTiles));
    // Never more than there are tiles for: with three Sunkens wanted and two tiles obtained, two
    // are requested.
    if (sunkens > 0)
        wantFirst(Zerg_Sunken_Colony, std::min(sunkens, openingCreepTiles));
    if (done(Zerg_Extractor) >= 1 && all(Zerg_Drone) >= 10)
        gasFirst();
    attackUntilSunkenStands(2);
    if (larvaeSaved)
        return;
    fillWithDrones();
}

// One base first, and the expansion only after pool and Extractor. Mutalisks start the attack, and
// from then on the build keeps expanding for gas.
void ZergStrategy::opening13PoolMuta()
{
    BaseState::instance().gasExpansionsOnly = true;
    if (leftForProxyRax())
        return;
    // Being outmatched before the Spire is finished leads to the same defence as proxy Barracks,
    // although none need have been seen.
    if (isOutmatched() && done(Zerg_Spire) == 0)
        return leaveOpening(DefendProxyRax);

    if (supply() >= 9 && all(Zerg_Overlord) < 2)
        train(Zerg_Overlord);
    if (supply() >= 13)
        want(Zerg_Spawning_Pool, 1);
    if (supply() >= 12 && existing(Zerg_Spawning_Pool) >= 1)
        want(Zerg_Extractor, 1);
    if (supply() >= 13 && existing(Zerg_Extractor) >= 1 && leftWithoutExpansion(2, MainHydraLurkerLing))
        return;
    if (done(Zerg_Spawning_Pool) >= 1 && planned(Zerg_Hatchery) >= 2)
        want(Zerg_Lair, 1);
    if (supply() >= 13 && planned(Zerg_Lair) >= 1 && made(Zerg_Zergling) < 4)
        train(Zerg_Zergling);
    if (supply() >= 16 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    if (supply() >= 17)
        want(Zerg_Spire, 1);
    if (supply() >= 19)
        naturalCreepTilesOnce(1);
    if (supply() >= 20 && all(Zerg_Overlord) < 4)
        train(Zerg_Overlord);
    // The second Extractor is asked for shortly before the Spire completes, so its gas is there
    // for the Mutalisks. The second test keeps the request alive afterwards.
    if (almostComplete(Zerg_Spire, 450) || done(Zerg_Spire) >= 1)
        want(Zerg_Extractor, 2);
    // Drones needed to support the Extractors: with one or two the result is 18, with three it is
    // 3 * 7 = 21.
    const int drones = std::max(18, 3 * (planned(Zerg_Extractor) + 4));
    if (done(Zerg_Spire) >= 1)
    {
        autoOverlords();
        // The same number divides the larvae: Mutalisks from it upwards, Drones below it at the
        // end of the method.
        if (all(Zerg_Drone) >= drones)
            train(Zerg_Mutalisk);
    }
    if (finished(Zerg_Mutalisk) >= 6)
    {
        attacking = true;
        mutaliskUpgrades();
    }
    // The flag may have been set just above, so the first expansion request can go out in the call
    // in which the sixth Mutalisk is found.
    if (attacking)
        expandForGas();
    defendAgainstAirUnits();
    if (enemyExists(Terran_Vulture))
        sunkensAgainstVultures();
    if (openingCreepTiles > 0)
    {
        const bool mainSunken = mainBaseHasSunken();
        want(Zerg_Sunken_Colony, openingCreepTiles + (mainSunken ? 1 : 0));
    }
    if (done(Zerg_Extractor) >= 1 && all(Zerg_Drone) >= 10)
        gasFirst();
    if (!mixEmpty(Zerg_Larva))
        return;
    if (all(Zerg_Drone) < drones)
        train(Zerg_Drone);
}

// Overlord speed against Mines and cloaked units, else the flyers' armour and attacks.
void ZergStrategy::mutaliskUpgrades()
{
    // Overlords are the mobile detectors, so making them faster is what lets the army deal with
    // Mines. Once the speed is owned, the else branch takes over.
    const bool detectionNeeded = cloakedUnitsSeen() || InformationManager::instance().enemyTypeSeen(Terran_Vulture_Spider_Mine);
    if (detectionNeeded && !hasUpgrade(Pneumatized_Carapace, 1))
        upgrade(Pneumatized_Carapace);
    else
        requestUpgrades({Zerg_Flyer_Carapace, Zerg_Flyer_Attacks});
}

// Against Vultures a Sunken at the natural and one at the main.
void ZergStrategy::sunkensAgainstVultures()
{
    const auto& bases = BaseState::instance();
    // Only the single natural tile of the build passes. Each tile gained raises the count to 2 or
    // 3 and closes the branch; if neither request succeeds, the next call tries again.
    if (openingCreepTiles == 1)
    {
        openingCreepTiles += requestCreepTiles(naturalColonyBase(), 1);
        openingCreepTiles += requestCreepTiles(bases.mainBase, 1);
    }
    BuildingManager::instance().requestSunkenAt(bases.mainBase);
}

// Mutalisks first, then Hydralisks with both upgrades. The ninePool variant changes the order of
// the first buildings and, through p, several later thresholds.
void ZergStrategy::openingMutaHydra(bool ninePool)
{
    BaseState::instance().gasExpansionsOnly = true;
    if (leftForProxyRax())
        return;
    // Either tech building, once finished, keeps the build going through a lost fight.
    if (isOutmatched() && done(Zerg_Hydralisk_Den) == 0 && done(Zerg_Spire) == 0)
        return leaveOpening(DefendProxyRax);
    // Used as an offset of 0 or 1: the Zergling goal 4 * p + 2 is 2 or 6, and the first Sunken
    // comes at 17 or 19 supply.
    const int p = ninePool ? 1 : 0;

    if (!ninePool)
    {
        if (supply() >= 9 && all(Zerg_Overlord) < 2)
            train(Zerg_Overlord);
        if (supply() >= 12 && leftWithoutNextExpansion(MainHydraLurkerLing))
            return;
        if (supply() >= 11 && existing(Zerg_Hatchery) >= 2)
            want(Zerg_Spawning_Pool, 1);
        if (supply() >= 10 && existing(Zerg_Hatchery) >= 2)
            want(Zerg_Extractor, 1);
    }
    else
    {
        if (supply() >= 9)
        {
            want(Zerg_Spawning_Pool, 1);
            if (existing(Zerg_Spawning_Pool) >= 1 && all(Zerg_Overlord) < 2)
                train(Zerg_Overlord);
        }
        if (supply() >= 12 && leftWithoutNextExpansion(MainHydraLurkerLing))
            return;
        // The pool-first order also demands two Zerglings before gas, so the new base has some
        // cover.
        if (supply() >= 11 && existing(Zerg_Hatchery) >= 2 && made(Zerg_Zergling) >= 2)
            want(Zerg_Extractor, 1);
    }
    if (done(Zerg_Extractor) >= 1)
    {
        gasFirst();
        want(Zerg_Lair, 1);
    }
    if (done(Zerg_Spawning_Pool) >= 1 && made(Zerg_Zergling) < 4 * p + 2)
        train(Zerg_Zergling);
    if (supply() >= 15 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    if (supply() >= 17 + 2 * p)
    {
        naturalCreepTilesOnce(1);
        if (openingCreepTiles > 0)
            want(Zerg_Sunken_Colony, openingCreepTiles);
    }
    if (existing(Zerg_Sunken_Colony) >= 1 && Broodwar->self()->gas() >= 250)
        want(Zerg_Hydralisk_Den, 1);
    // A Den in the plan is enough, but the Lair must be finished because the Spire depends on it.
    if (planned(Zerg_Hydralisk_Den) >= 1 && done(Zerg_Lair) >= 1)
        want(Zerg_Spire, 1);
    if (planned(Zerg_Spire) >= 1)
        want(Zerg_Extractor, 2);
    if (planned(Zerg_Extractor) >= 2 && done(Zerg_Hydralisk_Den) >= 1)
        upgrade(Grooved_Spines);
    if (hasUpgrade(Grooved_Spines, 1) && made(Zerg_Hydralisk) < 2)
        train(Zerg_Hydralisk);
    if (supply() >= 21 + 2 * p && made(Zerg_Hydralisk) < 5)
        train(Zerg_Hydralisk);
    if (supply() >= 24 && all(Zerg_Overlord) < 5)
        train(Zerg_Overlord);
    // Taken before the Mutalisk test below can set attacking, so the call in which the first
    // Mutalisk appears still withholds the Drone fill.
    const bool noFill = supply() >= 24 + 2 * p && !attacking;
    // Mutalisks are asked for until Hydralisk speed has reached level 1. After that the bank
    // decides between the two units.
    if (done(Zerg_Spire) >= 1 && level(Muscular_Augments) < 1)
        train(Zerg_Mutalisk);
    if (all(Zerg_Mutalisk) > 0)
        attacking = true;
    if (made(Zerg_Mutalisk) >= 8)
    {
        upgrade(Muscular_Augments);
        autoOverlords();
    }
    // With up to two Extractors this is 20, with three 9 + 14 = 23. Until that many Drones exist,
    // the late units are not asked for.
    const int drones = std::max(20, 3 * planned(Zerg_Extractor) + 14);
    if (level(Muscular_Augments) >= 1 && all(Zerg_Drone) >= drones)
    {
        const auto self = BWAPI::Broodwar->self();
        train(self->minerals() >= 300 && self->gas() >= 300 ? Zerg_Mutalisk : Zerg_Hydralisk);
    }
    if (attacking)
        expandForGas();
    if (noFill)
        return;
    fillWithDrones();
}

// Two Extractors rich in gas at all times: a new one where a geyser is free, else a new base;
// and a new base when the minerals of ours run low.
void ZergStrategy::expandForGas()
{
    int rich = 0;
    int completed = 0;
    for (const UnitInfo* info : InformationManager::instance().myUnits)
    {
        // Unfinished Extractors are left out, so one under construction does not count as a source
        // of gas.
        if (info->unit->getType() != Zerg_Extractor || !info->unit->isCompleted())
            continue;
        ++completed;
        if (info->unit->getResources() > 500)
            ++rich;
    }
    const auto& bases = BaseState::instance();
    // A total, not an increase: two completed with one rich gives 2 + 1 = 3, and repeating the
    // call does not raise it. With none completed it is 2.
    const int extractors = completed + std::max(0, 2 - rich);
    want(Zerg_Extractor, std::min(extractors, bases.controlledGeyserCount()));
    // The request above is capped by the geysers held, so any excess, such as three wanted with
    // two geysers, turns into a new base.
    if (extractors > bases.controlledGeyserCount() || bases.plannedMineralsRemaining() < 1500)
        BuildingManager::instance().requestExpansion(false);
}

// Speed, a fourth Hatchery, Lurkers with Carapace behind a Spire; shared with the same build
// against Protoss. True when the build order ended.
bool ZergStrategy::leftWithLurkers()
{
    // Four Overlords come before everything else here, and until then the caller goes on with its
    // own steps.
    if (all(Zerg_Overlord) < 4)
    {
        train(Zerg_Overlord);
        return false;
    }
    autoOverlords();
    upgrade(Metabolic_Boost);
    if (hasUpgrade(Metabolic_Boost, 1))
        want(Zerg_Hatchery, 4);
    if (planned(Zerg_Hatchery) >= 4)
        want(Zerg_Hydralisk_Den, 1);
    if (planned(Zerg_Hydralisk_Den) >= 1)
        want(Zerg_Extractor, 2);
    if (planned(Zerg_Extractor) >= 2)
        research(Lurker_Aspect);
    if (hasTech(Lurker_Aspect))
        want(Zerg_Evolution_Chamber, 1);
    if (planned(Zerg_Evolution_Chamber) >= 1)
        want(Zerg_Spire, 1);
    if (done(Zerg_Evolution_Chamber) >= 1)
        upgrade(Zerg_Carapace);
    // Lurkers morph from Hydralisks, so the sum does not change as they do. Four Lurkers and five
    // Hydralisks make nine, and the larvae then become Zerglings.
    if (planned(Zerg_Spire) >= 1)
        train(all(Zerg_Hydralisk) + all(Zerg_Lurker) < 9 ? Zerg_Hydralisk : Zerg_Zergling);
    if (researched(Lurker_Aspect))
        TrainingManager::instance().wantedLurkers = 9;
    // The Lurkers themselves and the Carapace decide the end of the build; the Spire is not waited
    // for.
    if (all(Zerg_Lurker) >= 9 && hasUpgrade(Zerg_Carapace, 1))
        return leaveOpening(MainHydraLurkerLing), true;
    return false;
}

void ZergStrategy::opening3HatchLurkerZvT()
{
    if (leftForProxyRax())
        return;
    if (placementDelayed())
        return leaveOpening(MainHydraLurkerLing);
    // A finished Sunken alone holds this plan. Without one, a lost fight or lost Drones end it.
    if (done(Zerg_Sunken_Colony) == 0 && (isOutmatched() || workersLostBeyondScout()))
        return leaveOpening(MainHydraLurkerLing);
    BaseState::instance().gasExpansionsOnly = true;

    overlordThenScout();
    if (supply() >= 12 && leftWithoutExpansion(2, MainHydraLurkerLing))
        return;
    if (supply() >= 11 && planned(Zerg_Hatchery) >= 2)
        want(Zerg_Spawning_Pool, 1);
    if (supply() >= 13 && planned(Zerg_Spawning_Pool) >= 1)
        want(Zerg_Hatchery, 3);
    if (supply() >= 12 && planned(Zerg_Hatchery) >= 2 && all(Zerg_Zergling) < 6)
        train(Zerg_Zergling);
    lurkerGasAndLair();
    if (supply() >= 22 && leftWithLurkers())
        return;
    const int sunkens = sunkensAgainstTerran(0);
    requestNaturalCreepTiles(sunkens);
    // The number of tiles obtained is requested, not the number wanted, as there may be fewer.
    if (sunkens != 0)
        wantFirst(Zerg_Sunken_Colony, openingCreepTiles);
    if (finished(Zerg_Zergling) >= 6)
        launchAttack();
    decideAttackOnceLaunched();
    fillWithDrones();
}

// The Lair as soon as the gas flows.
void ZergStrategy::gasAndLair()
{
    // The Lair costs gas, so it is not asked for before an Extractor can deliver any.
    if (done(Zerg_Extractor) >= 1)
    {
        gasFirst();
        want(Zerg_Lair, 1);
    }
}

// The third Overlord, then the gas and the Lair of the Lurker builds.
void ZergStrategy::lurkerGasAndLair()
{
    if (supply() >= 16)
    {
        if (all(Zerg_Overlord) < 3)
            train(Zerg_Overlord);
        else
            want(Zerg_Extractor, 1);
    }
    // Outside the supply test, so a drop below 16 does not interrupt the gas priority or the Lair.
    gasAndLair();
}

// The second Overlord at 9, and the scout once nine Drones mine.
void ZergStrategy::overlordThenScout()
{
    // The early return also delays the scout: nine finished Drones are not enough while supply is
    // below 9. No pool is needed, unlike in the builds against Protoss.
    if (supply() < 9)
        return;
    if (all(Zerg_Overlord) < 2)
        train(Zerg_Overlord);
    if (finished(Zerg_Drone) >= 9)
        scoutOnce();
}
