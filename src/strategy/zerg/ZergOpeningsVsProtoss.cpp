// Build orders against Protoss.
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

// These builds expand early on the bet that the Protoss expands or turtles too; any other
// opening, or none recognised once his natural was seen, calls for the one-base defence.
bool ZergStrategy::leftForProtossOpening(bool clearTiles)
{
    // A false result means the build goes on. These three openings are the ones the expansion bet
    // covers.
    if (enemyOpeningIs({EnemyOpening::P_fastexpand, EnemyOpening::P_ffe, EnemyOpening::P_cannonturtle}))
        return false;
    const auto& model = OpponentModel::instance();
    // An unrecognised opening is tolerated only until his natural has been scouted. With
    // naturalScouted true and the opening still None, the code falls through to the one-base
    // defence, as it does for a recognised opening outside the list above.
    if (model.enemyOpening == EnemyOpening::None && !model.naturalScouted)
        return false;
    leaveOpeningFrom(DefendOneBaseProtoss, clearTiles);
    return true;
}

// The guards of most builds against Protoss: danger, then the enemy's opening.
bool ZergStrategy::leftProtossOpeningGuards(bool dangerous, bool clearTiles)
{
    // The comma operator performs the hand-over and then yields true, so callers can use the guard
    // as a condition. Danger is tested first: when both guards apply, the mode is
    // MainHydraLurkerLing and not DefendOneBaseProtoss.
    if (dangerous)
        return leaveOpeningFrom(MainHydraLurkerLing, clearTiles), true;
    return leftForProtossOpening(clearTiles);
}

// The guards, then expansions only to bases with gas.
bool ZergStrategy::leftForGasBasesVsProtoss(bool dangerous, bool clearTiles)
{
    if (leftProtossOpeningGuards(dangerous, clearTiles))
        return true;
    // Set only after the guards have passed, so a build that is left here does not switch the
    // restriction on in this call.
    BaseState::instance().gasExpansionsOnly = true;
    return false;
}

// The start of every build: a second Overlord, the Spawning Pool, and the scout once it stands.
void ZergStrategy::poolThenScout()
{
    // The else makes the second Overlord a precondition of the pool: with one Overlord at 9 supply
    // only the Overlord is asked for, and the pool follows on a later call.
    if (supply() >= 9)
    {
        if (all(Zerg_Overlord) < 2)
            train(Zerg_Overlord);
        else
            want(Zerg_Spawning_Pool, 1);
    }
    if (finished(Zerg_Drone) >= 9 && existing(Zerg_Spawning_Pool) >= 1)
        scoutOnce();
}

// Extra Hatchery tiles at the bases, searched once a game even when none is found.
void ZergStrategy::chooseExtraHatcheryTiles(const std::vector<const Terrain::Base*>& bases)
{
    // The flag is shared by all callers, so the first list passed decides where extra Hatcheries
    // can go, and later lists are ignored.
    if (extraHatcheryTileChosen)
        return;
    // Entries may be null, for instance a natural that is not known, and are skipped. An empty
    // list still sets the flag below.
    for (const Terrain::Base* base : bases)
        if (base)
            BuildingPlacementManager::instance().findHatcheryTile(base);
    extraHatcheryTileChosen = true;
}

namespace
{
// Every controlled base but the main.
std::vector<const Terrain::Base*> outlyingBases()
{
    const auto& bases = BaseState::instance();
    std::vector<const Terrain::Base*> result;
    for (const Terrain::Base* base : bases.controlledBases)
        if (base != bases.mainBase)
            result.push_back(base);
    return result;
}
} // namespace

// Two bases, Lair and Spire, a third base, then nine Mutalisks. No step number is stored: each
// call tests the current counts again, so the order comes from the supply thresholds and from each
// step asking for the one before it.
void ZergStrategy::opening2HatchMutaZvP()
{
    if (leftForGasBasesVsProtoss(inDanger(), true))
        return;
    // Asked before the training steps, but used only at the end to hold back the Drone fill. The
    // steps in between can still ask for units.
    const bool larvaeSaved = saveLarvae();

    poolThenScout();
    // The expansion call is also the exit: it returns true when the build has been left, and
    // nothing after it may run then.
    if (supply() >= 11 && leftWithoutExpansion(2, MainHydraLurkerLing, true))
        return;
    // The threshold lies one below the expansion's because the Drone that becomes a Hatchery gives
    // up its supply: 11 drops to 10, and the Zerglings must not wait for it to climb back.
    if (supply() >= 10 && planned(Zerg_Hatchery) >= 2 && made(Zerg_Zergling) < 8)
        train(Zerg_Zergling);
    if (supply() >= 14)
        want(Zerg_Extractor, 1);
    // A Lair needs a finished Spawning Pool, while a planned Extractor is enough here, so the
    // request can stand before the gas arrives.
    if (planned(Zerg_Extractor) >= 1 && done(Zerg_Spawning_Pool) >= 1)
        want(Zerg_Lair, 1);
    // Below ten Drones gas is not put first, which leaves the workers to minerals while the
    // economy is small.
    if (done(Zerg_Extractor) >= 1 && all(Zerg_Drone) >= 10)
        gasFirst();
    zerglingLatch(finished(Zerg_Zergling) >= 6);
    if (supply() >= 16)
    {
        // Two Overlords and two Hatcheries hold 16 + 2 = 18 supply, so at 16 the third Overlord
        // goes ahead of the Zergling speed.
        if (all(Zerg_Overlord) < 3)
            train(Zerg_Overlord);
        else if (!hasUpgrade(Metabolic_Boost, 1))
            upgrade(Metabolic_Boost);
    }
    if (done(Zerg_Lair) >= 1)
        want(Zerg_Spire, 1);
    // Unlike the second base, a missing third one hands over to the plan with Mutalisks, because
    // the Spire already exists at this point.
    if (existing(Zerg_Spire) >= 1 && all(Zerg_Drone) >= 22 && leftWithoutExpansion(3, MainMutaHydraLurkerLing, true))
        return;
    // From here each step opens the next: a third Hatchery allows the second Extractor, that
    // allows Overlords up to five, and five Overlords allow the Mutalisks.
    if (planned(Zerg_Hatchery) >= 3)
        want(Zerg_Extractor, 2);
    if (planned(Zerg_Extractor) >= 2 && all(Zerg_Overlord) < 5)
        train(Zerg_Overlord);
    if (all(Zerg_Overlord) >= 5 && made(Zerg_Mutalisk) < 9)
        train(Zerg_Mutalisk);
    if (made(Zerg_Mutalisk) >= 6 && done(Zerg_Hatchery) >= 3)
    {
        // The test is <= 6, so the fourth Hatchery waits for a seventh Overlord. Seven Overlords
        // and three Hatcheries hold 56 + 3 = 59 supply.
        if (all(Zerg_Overlord) <= 6)
            trainOnly(Zerg_Overlord);
        else
        {
            // The tile search comes before the request, so that the tiles have been looked for
            // when the Hatchery is asked for.
            chooseExtraHatcheryTiles({BaseState::instance().naturalBase});
            want(Zerg_Hatchery, 4);
        }
    }
    if (made(Zerg_Mutalisk) >= 9 && planned(Zerg_Hatchery) >= 4)
        leaveOpeningFrom(MainMutaHydraLurkerLing, true);   // clear, mode 4 (go on)
    // With larvae being saved the Drone fill must not run, or it would spend what is being kept.
    if (larvaeSaved)
        return;
    fillWithDrones();
}

// The natural's Zerglings and the second and third Hatcheries of the three-Hatchery builds; true
// when no base was left to take.
bool ZergStrategy::leftThreeHatchStart(int zerglings, bool clearTiles)
{
    // The supply test stands before the && on purpose: leftWithoutExpansion acts as well as
    // answers, so it must not be called before 11 supply.
    if (supply() >= 11 && leftWithoutExpansion(2, MainHydraLurkerLing, clearTiles))
        return true;
    // Here the second Hatchery must exist and not just be planned, so the Zerglings cannot take
    // the minerals it is waiting for.
    if (supply() >= 10 && existing(Zerg_Hatchery) >= 2 && made(Zerg_Zergling) < zerglings)
        train(Zerg_Zergling);
    // Below 13 supply this is false without touching the third expansion, and the caller goes on
    // with its other steps.
    return supply() >= 13 && leftWithoutExpansion(3, MainHydraLurkerLing, clearTiles);
}
// used by 3hatchmuta (6, no clear), 3hatchlurker (6, no clear), 4hatchbeforegas (6, clear), 5hatchbeforegas (6, clear)
// 9734: s11 expand(2); s10 [plan Hatchery>=2, made ling <2, !attackStarted] ling; s13 expand(3) -- differs (planned, and condition)
// neosauron: s11 next expansion (not expand(2)) -- differs

void ZergStrategy::opening3HatchMutaZvP()
{
    // Passing false for clearTiles here and in leftThreeHatchStart below keeps the two kinds of
    // exit alike.
    if (leftForGasBasesVsProtoss(inDanger(), false))
        return;
    const bool larvaeSaved = saveLarvae();

    poolThenScout();
    if (leftThreeHatchStart(6, false))
        return;
    if (supply() >= 16)
    {
        // One thing at a time: the Extractor has to exist before the third Overlord is asked for,
        // and the Overlord before the Lair and Spire steps run at all.
        if (existing(Zerg_Extractor) == 0)
            want(Zerg_Extractor, 1);
        else if (all(Zerg_Overlord) < 3)
            train(Zerg_Overlord);
        else
            threeHatchMutalisks();
    }
    if (done(Zerg_Extractor) >= 1 && all(Zerg_Drone) >= 10)
        gasFirst();
    zerglingLatch(finished(Zerg_Zergling) >= 6);
    // A larva mix that is not empty means a step above already has a use for the larvae, so Drones
    // are added only when nothing else was asked for.
    if (larvaeSaved || !mixEmpty(Zerg_Larva))
        return;
    // The cap matches the supply plan: 30 Drones, six Zerglings and nine Mutalisks take 30 + 3 +
    // 18 = 51, exactly what six Overlords and three Hatcheries provide (48 + 3).
    if (all(Zerg_Drone) < 30)
        train(Zerg_Drone);
}

// The Lair, the Spire and two Sunkens at the natural, then nine Mutalisks.
void ZergStrategy::threeHatchMutalisks()
{
    // Every condition below tests what is planned, not what is finished, so several links of the
    // chain can be passed in a single call.
    want(Zerg_Lair, 1);
    if (planned(Zerg_Lair) >= 1)
        want(Zerg_Extractor, 2);
    if (planned(Zerg_Extractor) >= 2)
        want(Zerg_Spire, 1);
    if (supply() >= 24 && all(Zerg_Overlord) < 4)
        train(Zerg_Overlord);
    // The value -1 means that no tiles have been requested yet. Afterwards the field holds the
    // number obtained, which may be below two, and the request is not repeated.
    if (planned(Zerg_Spire) >= 1 && openingCreepTiles == -1)
        openingCreepTiles = requestCreepTiles(naturalColonyBase(), 2);
    if (openingCreepTiles > 0)
        want(Zerg_Sunken_Colony, openingCreepTiles);
    // The number of tiles obtained is the target, not the two requested. With one tile a single
    // Sunken is enough; with none, 0 >= 0 lets the Mutalisks go ahead instead of blocking the
    // build.
    if (openingCreepTiles != -1 && planned(Zerg_Sunken_Colony) >= openingCreepTiles)
    {
        if (all(Zerg_Overlord) < 6)
            train(Zerg_Overlord);
        if (all(Zerg_Overlord) >= 6 && done(Zerg_Spire) >= 1)
        {
            // Once nine Mutalisks are counted the mode is set directly, and the caller still
            // finishes its remaining steps in this call.
            if (all(Zerg_Mutalisk) < 9)
                train(Zerg_Mutalisk);
            else
                mode = MainMutaHydraLurkerLing;
        }
    }
}

// Two bases and a Hydralisk attack backed by both Den upgrades. It uses the plain guards, so this
// build does not restrict expansions to bases with gas.
void ZergStrategy::opening2HatchHydra()
{
    if (leftProtossOpeningGuards(inDanger(), false))
        return;

    poolThenScout();
    if (supply() >= 11 && leftWithoutExpansion(2, MainHydraLurkerLing))
        return;
    if (supply() >= 10 && planned(Zerg_Hatchery) >= 2 && made(Zerg_Zergling) < 4)
        train(Zerg_Zergling);
    if (supply() >= 13)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    // A second round of Zerglings: four come with the expansion, and the count is raised to six
    // once the Extractor is planned.
    if (supply() >= 12 && planned(Zerg_Extractor) >= 1 && all(Zerg_Zergling) < 6)
        train(Zerg_Zergling);
    if (supply() >= 15)
        want(Zerg_Hydralisk_Den, 1);
    if (supply() >= 16 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    // Hydralisks take larvae only when no Zergling or Overlord was asked for above and at least 15
    // Drones support them.
    if (supply() >= 18 && done(Zerg_Hydralisk_Den) >= 1 && mixEmpty(Zerg_Larva) && all(Zerg_Drone) >= 15)
        train(Zerg_Hydralisk);
    if (done(Zerg_Hydralisk_Den) >= 1)
    {
        // Both Hydralisk upgrades need a Lair, and the build waits for them with more Hydralisks
        // than its three Overlords can hold.
        want(Zerg_Lair, 1);
        autoOverlords();
        // The second upgrade is asked for only when the level of the first has reached 1, since a
        // Hydralisk Den works on one upgrade at a time.
        if (level(Muscular_Augments) < 1)
            upgrade(Muscular_Augments);
        else if (level(Grooved_Spines) < 1)
            upgrade(Grooved_Spines);
    }
    defendAgainstAirUnits();
    // Both upgrades alone do not end the build: an attack must have been launched too. The rest of
    // the call still runs after the mode changes.
    if (attackLaunched && hasUpgrade(Muscular_Augments, 1) && hasUpgrade(Grooved_Spines, 1))
        mode = MainHydraLurkerLing;
    if (all(Zerg_Zergling) >= 4)
        launchAttack();
    decideAttackOnceLaunched();
    fillWithDrones();
}

// Three bases, then Hydralisks until the attack at 35 supply. Once attackLaunched is set, the
// Zergling and Hydralisk steps stop and larvae are free for Drones.
void ZergStrategy::opening9734()
{
    if (leftForGasBasesVsProtoss(inDanger(), false))
        return;

    poolThenScout();
    if (supply() >= 11 && leftWithoutExpansion(2, MainHydraLurkerLing))
        return;
    if (supply() >= 10 && planned(Zerg_Hatchery) >= 2 && made(Zerg_Zergling) < 2 && !attackLaunched)
        train(Zerg_Zergling);
    if (supply() >= 13 && leftWithoutExpansion(3, MainHydraLurkerLing))
        return;
    // The third Hatchery costs a Drone at 13 supply, so the Extractor is allowed from 12, provided
    // that Hatchery is planned.
    if (supply() >= 12 && planned(Zerg_Hatchery) >= 3)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    if (supply() >= 17)
        want(Zerg_Hydralisk_Den, 1);
    // The same pattern again: the Den is asked for at 17, its Drone brings supply to 16, and the
    // Overlord may follow there.
    if (supply() >= 16 && planned(Zerg_Hydralisk_Den) >= 1 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    if (supply() >= 18)
    {
        upgrade(Muscular_Augments);
        if (hasUpgrade(Muscular_Augments, 1) && all(Zerg_Zergling) < 6 && !attackLaunched)
            train(Zerg_Zergling);
    }
    if (supply() >= 24 && all(Zerg_Overlord) < 4)
        train(Zerg_Overlord);
    if (supply() >= 25 && !attackLaunched)
        train(Zerg_Hydralisk);
    if (supply() >= 32)
    {
        upgrade(Grooved_Spines);
        if (all(Zerg_Overlord) < 5)
            train(Zerg_Overlord);
    }
    // The attack and the fourth base go together, so the army covers the moment when the money
    // goes into a Hatchery.
    if (supply() >= 35)
    {
        launchAttack();
        if (leftWithoutExpansion(4, MainHydraLurkerLing))
            return;
    }
    decideAttackOnceLaunched();
    defendAgainstAirUnits();
    if (attackLaunched && planned(Zerg_Hatchery) >= 4)
        mode = MainHydraLurkerLing;
    // With nothing else asked for, the larvae become Drones without a limit, and the correction
    // below is not needed.
    if (mixEmpty(Zerg_Larva))
        return train(Zerg_Drone);
    // Below 19 Drones this replaces the army units asked for above. It holds off while an Overlord
    // is in the mix, because dropping that one would leave the build stuck at its supply limit.
    if (done(Zerg_Hydralisk_Den) >= 1 && planned(Zerg_Hatchery) >= 3 && all(Zerg_Drone) < 19 &&
        mixOf(Zerg_Larva).getWeight(Zerg_Overlord) == 0)
        trainOnly(Zerg_Drone);
}

// The opening differs from the Terran version only in its guards and its first Hatcheries. Gas,
// Lair and the Lurker steps are shared with it.
void ZergStrategy::opening3HatchLurkerZvP()
{
    if (leftForGasBasesVsProtoss(inDanger(), false))
        return;

    poolThenScout();
    if (leftThreeHatchStart(6, false))
        return;
    lurkerGasAndLair();
    // The Lurker steps can end the build themselves, and then the Zergling and Drone steps below
    // must not run.
    if (supply() >= 22 && leftWithLurkers())
        return;
    defendAgainstAirUnits();
    attackUntilSunkenStands(6);
    fillWithDrones();
}

// A long economic build with many Hatcheries. Being outmatched is left out of the opening guards
// and tested near the end, once Hydralisks are in play. The two flags below choose the default
// larva unit.
void ZergStrategy::openingNeosauron()
{
    if (leftForGasBasesVsProtoss(workersLostBeyondScout() || placementDelayed(), false))
        return;
    bool hydrasMade = made(Zerg_Hydralisk) > 0;
    bool mutasMade = made(Zerg_Mutalisk) > 0;

    poolThenScout();
    if (all(Zerg_Overlord) >= 2)
        autoOverlords();
    if (supply() >= 11 && leftWithoutNextExpansion(MainHydraLurkerLing))
        return;
    if (supply() >= 10 && existing(Zerg_Hatchery) >= 2 && made(Zerg_Zergling) < 6)
        train(Zerg_Zergling);
    if (supply() >= 13 && leftWithoutExpansion(3, MainHydraLurkerLing))
        return;
    // Until the first Hydralisk, Zerglings follow the enemy army: with an enemy supply of 8 they
    // are trained while fewer than 8 exist, and never beyond 12.
    if (done(Zerg_Spawning_Pool) >= 1 && made(Zerg_Hydralisk) == 0 &&
        all(Zerg_Zergling) < TacticsManager::instance().enemyArmySupply && all(Zerg_Zergling) < 12)
    {
        train(Zerg_Zergling);
        TrainingManager::instance().armyFirst = true;
    }
    if (planned(Zerg_Hatchery) >= 3)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    if (planned(Zerg_Extractor) >= 1)
        want(Zerg_Lair, 1);
    if (planned(Zerg_Lair) >= 1)
        upgrade(Metabolic_Boost);
    if (done(Zerg_Lair) >= 1 && hasUpgrade(Metabolic_Boost, 1))
        want(Zerg_Spire, 1);
    if (all(Zerg_Drone) >= 26 && planned(Zerg_Spire) >= 1)
    {
        want(Zerg_Hatchery, 4);
        if (planned(Zerg_Hatchery) >= 4)
            want(Zerg_Extractor, 2);
    }
    if (all(Zerg_Drone) >= 29 && planned(Zerg_Extractor) >= 2)
        neosauronHydraliskTech();
    // Setting the flag here turns the default larva unit from Drone to Hydralisk in this same
    // call, before any Hydralisk has been made.
    if (all(Zerg_Drone) >= 31 && hasUpgrade(Zerg_Missile_Attacks, 1))
    {
        upgrade(Grooved_Spines);
        hydrasMade = true;
    }
    if (made(Zerg_Hydralisk) >= 12)
        want(Zerg_Extractor, 3);
    // This fills the larva mix, so the default choice at the end is skipped until 36 Drones exist.
    if (made(Zerg_Hydralisk) >= 18 && all(Zerg_Drone) < 36)
        train(Zerg_Drone);
    // The flag is passed by reference: the late game can switch the larvae to Mutalisks for the
    // lines below.
    if (made(Zerg_Hydralisk) >= 70 && neosauronLateGame(mutasMade))   // mutasMade by ref
        return;
    defendAgainstAirUnits();
    // The full goal of the build: these are the Drone count and the upgrades the late game works
    // towards.
    if (all(Zerg_Drone) >= 54 && hasTech(Lurker_Aspect) && hasUpgrade(Zerg_Missile_Attacks, 2) &&
        hasUpgrade(Zerg_Melee_Attacks, 1) && hasUpgrade(Zerg_Carapace, 1))
        return leaveOpening(MainHydraLurkerLing);
    zerglingLatch(finished(Zerg_Zergling) >= 2);
    if (hydrasMade && isOutmatched())
        return leaveOpening(MainHydraLurkerLing);
    if (!mixEmpty(Zerg_Larva))
        return;
    // The first dozen Mutalisks take precedence over Hydralisks. After the twelfth the larvae go
    // back to the choice below.
    if (mutasMade && made(Zerg_Mutalisk) < 12)
        return train(Zerg_Mutalisk);
    train(hydrasMade ? Zerg_Hydralisk : Zerg_Drone);
}

// A strict chain from the Den to two Sunkens, in which each purchase waits for the one before it,
// so that they do not compete for the same money.
void ZergStrategy::neosauronHydraliskTech()
{
    want(Zerg_Hydralisk_Den, 1);
    if (planned(Zerg_Hydralisk_Den) >= 1)
        want(Zerg_Hatchery, 5);
    if (done(Zerg_Hydralisk_Den) >= 1 && planned(Zerg_Hatchery) >= 5)
        upgrade(Muscular_Augments);
    if (hasUpgrade(Muscular_Augments, 1))
        upgrade(Pneumatized_Carapace);
    if (hasUpgrade(Pneumatized_Carapace, 1))
        want(Zerg_Evolution_Chamber, 1);
    // Four Scourge come before the missile upgrade, which waits until four have been completed.
    if (planned(Zerg_Evolution_Chamber) >= 1 && done(Zerg_Spire) >= 1 && made(Zerg_Scourge) < 4)
        train(Zerg_Scourge);
    if (everCompleted(Zerg_Scourge) >= 4 && !hasUpgrade(Zerg_Missile_Attacks, 1))
        upgrade(Zerg_Missile_Attacks);
    if (hasUpgrade(Zerg_Missile_Attacks, 1))
    {
        // The request replaces the initial -1 before the count is passed on as the number of
        // Sunkens.
        if (openingCreepTiles == -1)
            openingCreepTiles = requestCreepTiles(naturalColonyBase(), 2);
        want(Zerg_Sunken_Colony, openingCreepTiles);
    }
}

// True when the build order ended (no fourth base).
bool ZergStrategy::neosauronLateGame(bool& mutasMade)
{
    // Five Dragoons or more send the gas straight to Lurkers. Against fewer, twelve Mutalisks come
    // first and the research follows them.
    if (enemyCount(Protoss_Dragoon) >= 5)
        research(Lurker_Aspect);
    else
    {
        mutasMade = true;
        if (made(Zerg_Mutalisk) >= 12)
            research(Lurker_Aspect);
    }
    if (hasTech(Lurker_Aspect))
        want(Zerg_Evolution_Chamber, 3);
    if (planned(Zerg_Evolution_Chamber) >= 3 && leftWithoutExpansion(4, MainHydraLurkerLing))
        return true;
    if (planned(Zerg_Hatchery) >= 6 && all(Zerg_Drone) < 54)
        train(Zerg_Drone);
    if (all(Zerg_Drone) >= 54 && !hasUpgrade(Zerg_Missile_Attacks, 2))
        upgrade(Zerg_Missile_Attacks);
    // An Evolution Chamber works on one upgrade at a time, so three of them let melee, carapace
    // and missile attacks run side by side.
    if (planned(Zerg_Evolution_Chamber) >= 3)
    {
        if (!hasUpgrade(Zerg_Melee_Attacks, 1))
            upgrade(Zerg_Melee_Attacks);
        if (!hasUpgrade(Zerg_Carapace, 1))
            upgrade(Zerg_Carapace);
    }
    return false;
}

// Four Hatcheries, then a chain from gas to Zergling speed. Speed is the last link, so having it
// also means the chain has been completed.
void ZergStrategy::opening4HatchBeforeGas()
{
    if (leftForGasBasesVsProtoss(inDanger(), true))
        return;

    poolThenScout();
    if (leftThreeHatchStart(6, true))
        return;
    if (supply() >= 16)
        fourthHatchery();
    if (supply() >= 18)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    if (planned(Zerg_Extractor) >= 1)
        want(Zerg_Evolution_Chamber, 1);
    if (done(Zerg_Evolution_Chamber) >= 1 && !hasUpgrade(Zerg_Carapace, 1))
        upgrade(Zerg_Carapace);
    if (planned(Zerg_Evolution_Chamber) >= 1)
        want(Zerg_Hatchery, 5);
    if (planned(Zerg_Hatchery) >= 5)
        want(Zerg_Lair, 1);
    if (planned(Zerg_Lair) >= 1)
        upgrade(Metabolic_Boost);
    defendAgainstAirUnits();
    if (hasUpgrade(Metabolic_Boost, 1))
        leaveOpeningFrom(MainHydraLurkerLing, true);
    fillWithDrones();
}

void ZergStrategy::opening5HatchBeforeGas()
{
    if (leftForGasBasesVsProtoss(inDanger(), true))
        return;

    poolThenScout();
    if (leftThreeHatchStart(6, true))
        return;
    if (supply() >= 17 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    if (supply() >= 18)
        fourthHatchery();
    if (supply() >= 27)
        want(Zerg_Hatchery, 5);
    // The fifth Hatchery is asked for at 27 and takes a Drone, hence 26 here. Both Extractors are
    // then requested together.
    if (supply() >= 26 && existing(Zerg_Hatchery) >= 5)
        want(Zerg_Extractor, 2);
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    if (supply() >= 24)
    {
        // All Hydralisk tech waits for five Overlords, which with five Hatcheries hold 40 + 5 = 45
        // supply.
        if (all(Zerg_Overlord) < 5)
            train(Zerg_Overlord);
        else
            fiveHatchHydraliskTech();
    }
    defendAgainstAirUnits();
    zerglingLatch(finished(Zerg_Zergling) >= 2);
    fillWithDrones();
}

void ZergStrategy::fiveHatchHydraliskTech()
{
    want(Zerg_Hydralisk_Den, 1);
    if (planned(Zerg_Hydralisk_Den) >= 1)
        want(Zerg_Lair, 1);
    if (done(Zerg_Hydralisk_Den) >= 1)
    {
        upgrade(Muscular_Augments);
        train(Zerg_Hydralisk);
        autoOverlords();
    }
    // Overlord speed needs a Lair, and the Lair was only requested above, so its completion is
    // tested here.
    if (hasUpgrade(Muscular_Augments, 1) && done(Zerg_Lair) >= 1)
        upgrade(Pneumatized_Carapace);
    if (hasUpgrade(Pneumatized_Carapace, 1))
        upgrade(Grooved_Spines);
    // Lurker Aspect comes from the same Den as the two Hydralisk upgrades, so it is put behind
    // them.
    if (hasUpgrade(Grooved_Spines, 1))
        research(Lurker_Aspect);
    if (hasTech(Lurker_Aspect))
        leaveOpeningFrom(MainHydraLurkerLing, true);
}

void ZergStrategy::opening6Hatch()
{
    if (leftForGasBasesVsProtoss(workersLostBeyondScout() || placementDelayed(), true))
        return;

    poolThenScout();
    if (supply() >= 11 && leftWithoutNextExpansion(MainHydraLurkerLing, true))
        return;
    if (supply() >= 14 && leftWithoutExpansion(3, MainHydraLurkerLing, true))
        return;
    if (supply() >= 15)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    if (supply() >= 16)
    {
        if (all(Zerg_Overlord) < 3)
            train(Zerg_Overlord);
        want(Zerg_Lair, 1);
    }
    if (supply() >= 23 && all(Zerg_Overlord) < 4)
        train(Zerg_Overlord);
    if (supply() >= 26)
        fourthHatchery();
    if (supply() >= 30)
        want(Zerg_Hydralisk_Den, 1);
    if (supply() >= 31)
        overlordsUpTo(5);
    if (supply() >= 32)
        want(Zerg_Hatchery, 5);
    if (supply() >= 35)
    {
        want(Zerg_Extractor, 2);
        if (planned(Zerg_Extractor) >= 2)
            want(Zerg_Evolution_Chamber, 1);
    }
    // The sixth Hatchery is the goal. Planning it is enough to hand over, and the upgrade and
    // larva steps below still run in this call.
    if (supply() >= 60)
    {
        want(Zerg_Hatchery, 6);
        if (planned(Zerg_Hatchery) >= 6)
            leaveOpeningFrom(MainHydraLurkerLing, true);
    }
    hydraliskUpgradesByDragoons();
    if (level(Grooved_Spines) >= 1 && level(Muscular_Augments) >= 1)
        research(Lurker_Aspect);
    if (made(Zerg_Hydralisk) >= 2)
        upgrade(Metabolic_Boost);
    if (done(Zerg_Evolution_Chamber) >= 1 && !hasUpgrade(Zerg_Missile_Attacks, 1))
        upgrade(Zerg_Missile_Attacks);
    zerglingLatch(finished(Zerg_Zergling) >= 2);
    // A larva type is asked for on every call that gets here, even when a step above has already
    // asked for an Overlord.
    train(sixHatchLarvaType());
}

// Range first against Dragoons, speed first otherwise.
void ZergStrategy::hydraliskUpgradesByDragoons()
{
    // The choice is made anew each call and stays consistent when Dragoons appear late: with speed
    // owned and two Dragoons seen, range is first and missing; with one seen, speed is first but
    // owned, so range is again the one bought.
    const bool dragoons = enemyCount(Protoss_Dragoon) >= 2;
    const BWAPI::UpgradeType first = dragoons ? Grooved_Spines : Muscular_Augments;
    const BWAPI::UpgradeType second = dragoons ? Muscular_Augments : Grooved_Spines;
    if (!hasUpgrade(first, 1))
        upgrade(first);
    else if (!hasUpgrade(second, 1))
        upgrade(second);
}

// The returns are in order of priority: two Zerglings, Drones until the Den stands, then
// Hydralisks up to 26 once five Hatcheries exist.
BWAPI::UnitType ZergStrategy::sixHatchLarvaType()
{
    if (done(Zerg_Spawning_Pool) >= 1 && made(Zerg_Zergling) < 2)
        return Zerg_Zergling;
    if (done(Zerg_Hydralisk_Den) == 0)
        return Zerg_Drone;
    if (existing(Zerg_Hatchery) >= 5 && made(Zerg_Hydralisk) < 26)
        return Zerg_Hydralisk;
    if (all(Zerg_Drone) >= 44 && (level(Grooved_Spines) >= 1 || level(Muscular_Augments) >= 1))
        return Zerg_Hydralisk;
    // Two Hydralisks for each Corsair: three Corsairs ask for Hydralisks while fewer than six
    // exist. With none seen, 0 < 0 is false and the larva becomes a Drone.
    return all(Zerg_Hydralisk) < 2 * enemyCount(Protoss_Corsair) ? Zerg_Hydralisk : Zerg_Drone;
}

// A macro Hatchery on the tiles chosen at the outlying bases.
void ZergStrategy::fourthHatchery()
{
    // Only the bases held at the first call count, since the list is ignored once the tiles have
    // been chosen.
    chooseExtraHatcheryTiles(outlyingBases());
    want(Zerg_Hatchery, 4);
}
