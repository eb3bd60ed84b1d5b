// Build orders against Zerg: early Mutalisks or Zergling speed with a Lair, then Main ZvZ.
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

// Danger in the early game against Zerg: outmatched, a Drone lost beyond the scout, or a building
// that cannot be placed; the main plan copes better than a build order.
bool ZergStrategy::leftForDanger()
{
    // The comma expression runs leaveOpening first and then yields true, so a caller can test this
    // in its opening condition and return in the same pass.
    if (inDanger())
        return leaveOpening(MainZvZ), true;
    return false;
}

// A Spire about to finish: Larvae are kept for the first Mutalisks.
void ZergStrategy::opening9PoolSpire()
{
    if (leftForFastPool(0) || leftForDanger())
        return;
    // Hit points of a building grow while it is built, so they stand in for progress here: 350 of
    // a Spire's 600. The flag turns false again once the Spire is finished, which frees the Larvae
    // for Mutalisks.
    const bool spireSoon = almostComplete(Zerg_Spire, 350);

    if (supply() >= 9)
    {
        want(Zerg_Spawning_Pool, 1);
        if (planned(Zerg_Spawning_Pool) >= 1)
            want(Zerg_Extractor, 1);
    }
    // The threshold lies below the 9 of the Pool because each building uses up a Drone: Pool at 9
    // leaves 8, a new Drone makes 9, the Extractor leaves 8, and the Overlord follows there.
    if (supply() >= 8 && planned(Zerg_Extractor) >= 1 && all(Zerg_Overlord) < 2)
        train(Zerg_Overlord);
    if (done(Zerg_Spawning_Pool) >= 1 && !spireSoon && all(Zerg_Zergling) < 6)
        train(Zerg_Zergling);
    if (done(Zerg_Extractor) >= 1 && all(Zerg_Drone) >= 8)
        gasFirst();
    if (done(Zerg_Spawning_Pool) >= 1 && all(Zerg_Zergling) >= 6)
        upgrade(Metabolic_Boost);
    if (hasUpgrade(Metabolic_Boost, 1))
    {
        // Zergling counts pace the tech: six before the speed upgrade, eight before the Lair, then
        // up to 14 once the Lair is planned. A Spire close to completion skips the wait for eight.
        if (!spireSoon && all(Zerg_Zergling) < 8)
            train(Zerg_Zergling);
        else
            want(Zerg_Lair, 1);
    }
    if (planned(Zerg_Lair) >= 1 && !spireSoon && all(Zerg_Zergling) < 14)
        train(Zerg_Zergling);
    if (hasUpgrade(Metabolic_Boost, 1) && done(Zerg_Lair) >= 1)
        want(Zerg_Spire, 1);
    if (supply() >= 16 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    // Three Mutalisks take six supply, so the third Overlord has to be counted before they may
    // claim the Larvae.
    if (done(Zerg_Spire) >= 1 && all(Zerg_Overlord) >= 3 && all(Zerg_Mutalisk) < 3)
        trainOnly(Zerg_Mutalisk);
    if (attackLaunched && all(Zerg_Mutalisk) >= 3)
        return leaveOpening(MainZvZ);
    // This stands before the return below so that it also runs in passes where Larvae are being
    // saved or the Drones are complete.
    zerglingLatch(all(Zerg_Zergling) >= 2);
    if (spireSoon || all(Zerg_Drone) >= 9)
        return;
    fillWithDrones();
}

// The Drones, then Zerglings while the Lair and Spire come, of the two gas-first builds.
void ZergStrategy::gasBuildLarvae(int drones, int zerglings, bool zerglingsReady)
{
    // An earlier step of the same pass, such as an Overlord or the first Mutalisks, may already
    // have claimed the Larvae; then nothing is added. Callers must therefore run this last.
    if (!mixEmpty(Zerg_Larva))
        return;
    // Drones come strictly first: a lost Drone is replaced before another Zergling is asked for.
    if (all(Zerg_Drone) < drones)
        return train(Zerg_Drone);
    if (zerglingsReady && all(Zerg_Zergling) < zerglings)
        train(Zerg_Zergling);
}

// Shared start of the two 9 Gas builds, which differ in poolSupply. With 10, the Overlord is asked
// for at 9 supply, the Extractor once two Overlords count, and the Pool from 10 supply once the
// Extractor is planned.
void ZergStrategy::nineGasSteps(int poolSupply)
{
    if (supply() >= 9)
    {
        if (all(Zerg_Overlord) < 2)
            train(Zerg_Overlord);
        if (all(Zerg_Overlord) >= 2)
            want(Zerg_Extractor, 1);
    }
    if (supply() >= poolSupply && planned(Zerg_Extractor) >= 1)
        want(Zerg_Spawning_Pool, 1);
    if (done(Zerg_Extractor) >= 1 && all(Zerg_Drone) >= 8)
        gasFirst();
}

void ZergStrategy::opening9Gas9Pool()
{
    if (leftForFastPool(0) || leftForDanger())
        return;
    const bool spireSoon = almostComplete(Zerg_Spire, 350);

    nineGasSteps(9);
    if (supply() >= 11 && done(Zerg_Spawning_Pool) >= 1)
    {
        upgrade(Metabolic_Boost);
        if (hasUpgrade(Metabolic_Boost, 1))
            want(Zerg_Lair, 1);
        // Both limits can apply in one pass, since the Lair is usually still planned when the
        // Spire exists. The call for three workers has to come after the one for two.
        if (planned(Zerg_Lair) >= 1)
            gasWorkerLimit(2);
        if (done(Zerg_Lair) >= 1)
            want(Zerg_Spire, 1);
        if (existing(Zerg_Spire) >= 1)
            gasWorkerLimit(3);
    }
    if (supply() >= 17 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    // This has to run before the spireSoon return and before gasBuildLarvae: Mutalisks asked for
    // here fill the larva mix, and gasBuildLarvae then stands back.
    mutalisksThenMainZvZ(3);
    zerglingLatch(all(Zerg_Zergling) >= 2);
    if (spireSoon)
        return;
    const bool zerglingsReady = done(Zerg_Spawning_Pool) >= 1 && hasUpgrade(Metabolic_Boost, 1) && planned(Zerg_Lair) >= 1;
    // The Drone target falls from 11 to 10 when the Spire is planned, so the Drone that turns into
    // the Spire is not replaced and its Larva can go to a Zergling.
    gasBuildLarvae(planned(Zerg_Spire) >= 1 ? 10 : 11, 17, zerglingsReady);
}

void ZergStrategy::opening9Gas10Pool()
{
    if (leftForFastPool(0) || leftForDanger())
        return;
    const bool spireSoon = almostComplete(Zerg_Spire, 350);

    nineGasSteps(10);
    // The Lair is wanted as soon as the Pool is planned, without waiting for Zergling speed as the
    // 9 Pool version does; this build never asks for the upgrade.
    if (supply() >= 12 && planned(Zerg_Spawning_Pool) >= 1)
        want(Zerg_Lair, 1);
    if (supply() >= 14 && planned(Zerg_Lair) >= 1)
    {
        want(Zerg_Hatchery, 2);
        if (done(Zerg_Lair) >= 1)
            want(Zerg_Spire, 1);
    }
    // Six Mutalisks take 12 supply, twice that of the three in the 9 Pool version, hence a fourth
    // Overlord while the Spire is still coming.
    if (supply() >= 17 && planned(Zerg_Spire) >= 1 && all(Zerg_Overlord) < 4)
        train(Zerg_Overlord);
    mutalisksThenMainZvZ(6);
    zerglingLatch(all(Zerg_Zergling) >= 2);
    if (spireSoon)
        return;
    const bool zerglingsReady = done(Zerg_Spawning_Pool) >= 1 && planned(Zerg_Lair) >= 1;
    gasBuildLarvae(planned(Zerg_Spire) >= 1 ? 11 : 12, 21, zerglingsReady);
}

void ZergStrategy::opening11Gas10Pool()
{
    // This build does not leave for danger; needsArmyNow lifts the limit of six Zerglings instead.
    if (leftForFastPool(1))
        return;

    if (supply() >= 9 && all(Zerg_Overlord) < 2)
        train(Zerg_Overlord);
    if (supply() >= 11)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    // The Pool's threshold is lower than the Extractor's because the Extractor takes a Drone: at
    // 11 supply it starts, 10 remain, and the Pool can follow at once.
    if (supply() >= 10 && planned(Zerg_Extractor) >= 1)
        want(Zerg_Spawning_Pool, 1);
    if (supply() >= 11 && existing(Zerg_Spawning_Pool) >= 1 && (all(Zerg_Zergling) < 6 || needsArmyNow()))
        train(Zerg_Zergling);
    if (all(Zerg_Zergling) >= 6)
        want(Zerg_Lair, 1);
    if (planned(Zerg_Lair) >= 1)
        upgrade(Metabolic_Boost);
    if (supply() >= 16)
        overlordsUpTo(3);
    if (hasUpgrade(Metabolic_Boost, 1) && all(Zerg_Overlord) >= 3)
        want(Zerg_Spire, 1);
    // The opening ends with the Spire only planned, so its Mutalisks are left to the main plan.
    // The rest of this pass still fills with Drones.
    if (planned(Zerg_Spire) >= 1)
        mode = MainZvZ;
    fillWithDrones();
}

void ZergStrategy::openingOverpool9Gas()
{
    if (leftForFastPool(0) || leftForDanger())
        return;
    const bool spireSoon = almostComplete(Zerg_Spire, 350);

    if (supply() >= 9)
    {
        // The Pool sits in the else branch so that the second Overlord is always asked for before
        // it.
        if (all(Zerg_Overlord) < 2)
            train(Zerg_Overlord);
        else
            want(Zerg_Spawning_Pool, 1);
        if (existing(Zerg_Spawning_Pool) >= 1)
            want(Zerg_Extractor, 1);
    }
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    if (supply() >= 10 && !spireSoon && all(Zerg_Zergling) < 13)
        train(Zerg_Zergling);
    if (supply() >= 13)
    {
        upgrade(Metabolic_Boost);
        if (hasUpgrade(Metabolic_Boost, 1))
            want(Zerg_Lair, 1);
    }
    if (supply() >= 17 || done(Zerg_Lair) >= 1)
        overlordsUpTo(3);
    if (done(Zerg_Lair) >= 1)
        want(Zerg_Spire, 1);
    // Until Mutalisks are out, a Sunken Colony in the main makes up for fewer Zerglings: eight
    // known enemy ones against six of ours ask for it, equal numbers do not.
    if (existing(Zerg_Spire) >= 1 && enemyCount(Zerg_Zergling) > all(Zerg_Zergling))
        BuildingManager::instance().requestSunkenAt(BaseState::instance().mainBase);
    if (done(Zerg_Spire) >= 1 && all(Zerg_Mutalisk) < 3)
        train(Zerg_Mutalisk);
    if (attackLaunched && all(Zerg_Mutalisk) >= 3)
    {
        // The expansion call is evaluated first in each such pass. The opening goes on while it
        // returns true and fewer than two Hatcheries exist, so the second base is under way before
        // the main plan takes over.
        if (!BuildingManager::instance().expandIfFewerBases(2) || existing(Zerg_Hatchery) >= 2)
            return leaveOpening(MainZvZ);
    }
    zerglingLatch(all(Zerg_Zergling) >= 6);
    if (spireSoon)
        return;
    fillWithDrones();
}

void ZergStrategy::twelvePoolSteps()
{
    if (supply() >= 9)
        overlordsUpTo(2);
    if (supply() >= 12)
        want(Zerg_Spawning_Pool, 1);
}

void ZergStrategy::opening12Pool()
{
    if (leftForFastPool(1))
        return;

    twelvePoolSteps();
    if (supply() >= 12 && existing(Zerg_Spawning_Pool) >= 1)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
    {
        gasFirst();
        // 100 gas pays for Metabolic Boost; after that two gas workers are enough and the others
        // can mine.
        if (gatheredGas() >= 100)
            gasWorkerLimit(2);
    }
    // Checked only once the Extractor exists. A true result means the opening has been left, so
    // the steps below must not run in this pass.
    if (supply() >= 11 && existing(Zerg_Extractor) >= 1 && leftWithoutNextExpansion(MainZvZ))
        return;
    // The Zerglings wait for the second Hatchery, so that they do not take the minerals it needs.
    if (supply() >= 10 && existing(Zerg_Hatchery) >= 2 && (all(Zerg_Zergling) < 6 || needsArmyNow()))
        train(Zerg_Zergling);
    if (all(Zerg_Zergling) >= 6)
        upgrade(Metabolic_Boost);
    if (hasUpgrade(Metabolic_Boost, 1))
        want(Zerg_Lair, 1);
    if (done(Zerg_Lair) >= 1)
        want(Zerg_Spire, 1);
    if (planned(Zerg_Spire) >= 1)
        mode = MainZvZ;
    fillWithDrones();
}

void ZergStrategy::opening12PoolMain()
{
    if (leftForFastPool(1))
        return;

    twelvePoolSteps();
    // The second Hatchery goes wherever placement puts it: a macro Hatchery, no expansion.
    if (supply() >= 11 && existing(Zerg_Spawning_Pool) >= 1)
        want(Zerg_Hatchery, 2);
    // The thresholds fall by one a step, 12 for the Pool, 11 for the Hatchery, 10 here and 9 for
    // the Zerglings, because each building uses up a Drone.
    if (supply() >= 10 && existing(Zerg_Hatchery) >= 2)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
    {
        gasFirst();
        if (gatheredGas() >= 100 &&
            enemyOpeningIs({EnemyOpening::Z_9pool, EnemyOpening::Z_9poolspeed, EnemyOpening::Z_overpool}))
            gasWorkerLimit(1);
    }
    if (supply() >= 9 && existing(Zerg_Extractor) >= 1 && (all(Zerg_Zergling) < 6 || needsArmyNow()))
        train(Zerg_Zergling);
    if (all(Zerg_Zergling) >= 6)
        upgrade(Metabolic_Boost);
    if (hasUpgrade(Metabolic_Boost, 1))
    {
        // -1 marks that no tile has been asked for yet, so placement is asked once and its answer
        // kept. An answer of 0 is kept too: no Sunken Colony is then wanted, and the Lair is not
        // held up.
        if (openingCreepTiles == -1)
            openingCreepTiles = requestCreepTiles(BaseState::instance().mainBase, 1);
        want(Zerg_Sunken_Colony, openingCreepTiles);
    }
    // Before the creep tile is chosen this holds too: the Lair is wanted from the start.
    if (planned(Zerg_Sunken_Colony) >= openingCreepTiles)
        want(Zerg_Lair, 1);
    if (done(Zerg_Lair) >= 1)
        want(Zerg_Spire, 1);
    // defendAgainstMutalisks does two things: it may ask for Spore Colonies, and it returns true
    // while a base still lacks one. The switch waits only for that.
    if (existing(Zerg_Spire) >= 1 && !defendAgainstMutalisks())
        mode = MainZvZ;
    fillWithDrones();
}

// Once the Spire stands, the first Mutalisks; with them the main plan takes over.
void ZergStrategy::mutalisksThenMainZvZ(int mutalisks)
{
    if (done(Zerg_Spire) == 0)
        return;
    // The count is tested in every pass, so a Mutalisk lost before the number is reached is
    // replaced. With 3, the third one counted ends the opening.
    if (all(Zerg_Mutalisk) < mutalisks)
        train(Zerg_Mutalisk);
    else
        leaveOpening(MainZvZ);
}
