/*
 * Plays Terran build orders against Zerg, from Barracks infantry to Vulture drops and Goliaths.
 * Exits come first, with a fast pool ahead of the others, and three infantry openings share them
 * in leftBioOpeningVsZerg; openings with a wall stay in as long as it stands against the pool.
 * After that, supply and counts of buildings release the next requests on each call, and an
 * opening ends through leaveOpening, often after setting attacking. The small helpers answer
 * questions about the natural base and nearby threats, mainly for the floating Command Center in
 * openingZ1RaxFe.
 */
#include "strategy/terran/TerranStrategy.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/ThreatGrid.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"
#include "strategy/terran/TerranMixes.h"
#include "strategy/terran/TerranTypes.h"

using namespace BWAPI;
using namespace steps;
using namespace TerranTypes;
using terran::barracksMix;
using terran::factoryMix;

namespace
{
// The pointer is tested first, so a map position without a natural base gives false. Planned is
// weaker than controlled, which naturalControlled asks for.
bool naturalPlanned()
{
    const auto& bases = BaseState::instance();
    return bases.naturalBase && bases.plannedBases.contains(bases.naturalBase);
}

bool naturalControlled()
{
    const auto& bases = BaseState::instance();
    return bases.naturalBase && bases.controlledBases.contains(bases.naturalBase);
}

// The comparison is strict: equal strength does not count as weaker, so nothing is floated or
// released on a tie.
bool enemyNearWeaker()
{
    const auto& tactics = TacticsManager::instance();
    return tactics.enemyNearOffence < tactics.ownArmyAndDefence;
}

// Some tile of a Bunker footprint placed at the tile is under ground threat.
bool bunkerSiteThreatened(TilePosition tile)
{
    const auto& threats = ThreatGrid::instance().groundThreat;
    // Covers three tiles across and two down: for a tile at (10, 20) that is x 10 to 12 and y 20
    // to 21. isValid() comes before at(), so tiles off the map are skipped and not looked up.
    for (int y = tile.y; y <= tile.y + 1; ++y)
    {
        for (int x = tile.x; x <= tile.x + 2; ++x)
        {
            if (TilePosition(x, y).isValid() && threats.at(x, y))
                return true;
        }
    }
    return false;
}
} // namespace

// Exits shared by openingDrumet, openingKoshen and opening2Rax. A fast pool is tested first
// because it needs its own defence plan; the other reasons lead to MainBio. True means the opening
// has been left and the caller must return.
bool TerranStrategy::leftBioOpeningVsZerg()
{
    if (fastPool())
        leaveOpening(DefendFastPool);
    else if (inTrouble() || enemyHasLurkerTech() || cloakedUnitsSeen() || noGasAvailable())
        leaveOpening(MainBio);
    else
        return false;
    return true;
}

// Vultures with mines from behind a wall, then a Vulture drop and Valkyries.
void TerranStrategy::openingMirelo()
{
    if (fastPool() && !wallStands())
        return leaveOpening(DefendFastPool, kClearTiles);
    if (inTrouble(true) || noGasAvailable())
        return leaveOpening(MainMech, kClearTiles);
    searchWallOnce(false, UnitTypes::Zerg_Zergling, true);

    const int s = supply();
    if (s > 8)
    {
        want(Depot, 1);
        if (existing(Depot) >= 1)
            scoutOnce();
    }
    if (s > 10)
        want(Barracks, 1);
    // Marines stop for good reason once a Vulture or Goliath is counted, even if fewer than two
    // were made.
    if (done(Barracks) && all(Marine) < 2 && all(Vulture) == 0 && all(Goliath) == 0)
        train(Marine);
    if (s > 11)
        want(Refinery, 1);
    if (done(Barracks) && planned(Depot) >= 1)
        want(Factory, 1);
    if (planned(Factory) >= 1)
        want(Depot, 2);
    if (done(Factory) && planned(Depot) >= 2)
    {
        want(MachineShop, 1);
        if (planned(MachineShop) >= 1)
            want(Starport, 1);
    }
    if (done(Starport))
        want(ControlTower, 1);
    if (done(MachineShop))
    {
        train(Vulture);
        setAutoSupply();
        // Mines and speed share the Machine Shop, so speed is asked for only after the mines are
        // done. The mines also open the whole second half of the opening below.
        if (!techDone(TechTypes::Spider_Mines))
            research(TechTypes::Spider_Mines);
        else
            upgradeUnlessDone(UpgradeTypes::Ion_Thrusters);
    }
    if (techDone(TechTypes::Spider_Mines))
    {
        if (!BuildingManager::instance().expandIfFewerBases(2))
            return leaveOpening(MainMech, kClearTiles);
        if (mainWallEngaged())
        {
            // The Barracks mix is emptied before the lift because a building cannot take off while
            // it is training. This is done only if the Barracks stands on its wall tile.
            if (landedAt(Barracks, wallBarracksTile()))
                mixOf(Barracks).weights.clear();
            liftBuildings(Barracks);
        }
        MicroManager::instance().floatBuildings = true;
        if (planned(CommandCenter) >= 2 && all(Dropship) < 1)
            train(Dropship);
        // A Dropship has eight slots and a Vulture takes two, so four Vultures are one full load.
        // The attack flag waits until all four are aboard.
        if (finished(Vulture) >= 4 && finished(Dropship) >= 1)
        {
            MicroManager::instance().startDrop(Vulture);
            if (loaded(Vulture) > 3)
                attacking = true;
        }
        if (all(Dropship) >= 1)
            want(Armory, 1);
        if (planned(Armory) >= 1)
            want(Factory, 2);
        if (done(Armory))
        {
            upgradeUnlessDone(UpgradeTypes::Terran_Vehicle_Plating);
            if (all(Valkyrie) < 1)
                train(Valkyrie);
            // Comes after the Valkyrie request and is reached only with a finished Armory, which
            // Goliaths need.
            factoryMix(false, true);
        }
    }
    // attacking is set above only by a loaded drop, so the opening cannot end before the Vultures
    // have boarded, even with the Valkyrie ready.
    if (finished(Valkyrie) >= 1 && done(Factory) >= 2 && attacking)
        leaveOpening(MainMech, kClearTiles);
}

// Three Barracks of Marines, Firebats and Medics with Stim Packs and +1 weapons.
void TerranStrategy::openingDrumet()
{
    if (leftBioOpeningVsZerg())
        return;

    depotBarracksSteps();
    const int s = supply();
    if (s > 11)
        scoutOnce();
    if (s > 12)
        want(Barracks, 2);
    if (s > 14)
        want(Depot, 2);
    if (s > 19)
        want(Refinery, 1);
    if (s > 23)
    {
        want(Academy, 1);
        setAutoSupply();
    }
    if (s > 26)
        want(Barracks, 3);
    if (planned(Barracks) >= 3)
        want(EngineeringBay, 1);
    if (done(Academy))
        research(TechTypes::Stim_Packs);
    // The weapons upgrade waits for Stim Packs to be done, so the two do not compete for gas from
    // the single Refinery.
    if (done(EngineeringBay) && techDone(TechTypes::Stim_Packs))
        upgradeUnlessDone(UpgradeTypes::Terran_Infantry_Weapons);
    // Needs 18 Marines, 2 Firebats and 4 Medics, all finished. It is tested before the mix is set,
    // so the leaving call does not change production.
    if (techDone(TechTypes::Stim_Packs) && upgradeDone(UpgradeTypes::Terran_Infantry_Weapons) &&
        finished(Marine) > 17 && finished(Firebat) > 1 && finished(Medic) > 3)
    {
        attacking = true;
        return leaveOpening(MainBio);
    }
    if (done(Barracks) < 1)
        return;
    // The limits match the exit test above: the first argument holds up to one Firebat and the
    // third up to three Medics, so both fall away at the 2 and 4 the attack needs.
    barracksMix(done(Academy) && all(Firebat) < 2, false, done(Academy) && all(Medic) <= 3);
}

// Four Barracks on two bases, then 24 Marines and 4 Medics with Stim Packs.
void TerranStrategy::openingKoshen()
{
    if (leftBioOpeningVsZerg())
        return;

    const int s = supply();
    if (s > 8)
        depotThenScout();
    if (s > 9)
        want(Barracks, 1);
    if (s > 13)
        want(Depot, 2);
    // expandIfFewerBases is not called below supply 20, as the supply test stands first. From then
    // on a false result ends the opening.
    if (s >= 20 && !BuildingManager::instance().expandIfFewerBases(2))
        return leaveOpening(MainBio);
    if (s > 22)
        want(Depot, 3);
    if (s > 28)
        want(Barracks, 4);
    if (s > 34)
        want(Refinery, 1);
    if (s > 36)
        want(Depot, 4);
    if (s > 37)
        want(Academy, 1);
    if (s > 43)
        want(Depot, 5);
    if (s > 51)
    {
        setAutoSupply();
        research(TechTypes::Stim_Packs);
        if (all(Medic) < 4)
            train(Medic);
    }
    // Stands after the Medic request and acts only on an empty mix, so Marines are the default and
    // do not override what was already chosen for the Barracks.
    if (done(Barracks) && mixEmpty(Barracks))
        train(Marine);
    if (techDone(TechTypes::Stim_Packs) && finished(Marine) >= 24 && finished(Medic) >= 4)
    {
        attacking = true;
        leaveOpening(MainBio);
    }
}

// One Barracks, then a Command Center built in the main and floated to the natural, guarded by a Bunker.
void TerranStrategy::openingZ1RaxFe()
{
    // Used by the exits that may be taken while three workers are still held for combat; without
    // the release they would stay away from mining. Exits reached after releaseCombatWorkers do
    // not need it.
    constexpr OpeningExit kClearTilesReleaseWorkers{.clearTiles = true, .releaseWorkers = true};
    if (fastPool())
        return leaveOpening(DefendFastPool, kClearTilesReleaseWorkers);
    if (placementDelayed())
        return leaveOpening(MainBio, kClearTilesReleaseWorkers);

    auto& buildings = BuildingManager::instance();
    auto& placement = BuildingPlacementManager::instance();
    auto& workers = WorkerManager::instance();
    const int s = supply();
    if (s > 8)
        want(Depot, 1);
    if (s > 10)
    {
        scoutOnce();
        want(Barracks, 1);
    }
    if (s > 12 && Broodwar->getStartLocations().size() > 3)
        secondScoutOnce();
    // Tested on each call, so the build can switch over from the other branch midway. This side
    // must therefore first undo what that one set up: the stored Command Center position, the
    // combat workers and the Bunker.
    if (enemyOpeningIs({EnemyOpening::Z_12hatch}))
    {
        // No rush is coming: the Command Center goes straight to the natural instead.
        if (placement.storedTiles.contains(CommandCenter))
        {
            placement.clearPositions(CommandCenter);
            buildings.cancelExcess(CommandCenter, 2, 1);
        }
        workers.releaseCombatWorkers();
        buildings.cancelAll(Bunker);
        if (s > 14 && planned(CommandCenter) < 2 && !buildings.expandIfFewerBases(2))
            return leaveOpening(MainBio);
        if (planned(CommandCenter) >= 2)
        {
            train(Marine);
            terran::addBarracks();
        }
        if (done(Barracks) && naturalPlanned())
            return leaveOpening(MainBio, kClearTiles);
    }
    else
    {
        train(Marine);
        // From supply 15 a recognised enemy opening is enough to go ahead; from 18 it happens
        // without one. At supply 16 with nothing recognised, only Marines are trained.
        if ((s > 14 && OpponentModel::instance().enemyOpening != EnemyOpening::None) || s > 17)
        {
            workers.setCombatWorkers(3);
            // Unknown marks a search not yet made, so a tile once found is kept for later calls.
            // If the search gives no valid tile, an ordinary expansion takes its place.
            if (commandCenterTile == TilePositions::Unknown)
                commandCenterTile = placement.findCommandCenterTile();
            if (commandCenterTile.isValid())
                want(CommandCenter, 2);
            else if (!buildings.expandIfFewerBases(2))
                return leaveOpening(MainBio, kClearTilesReleaseWorkers);
            if (planned(CommandCenter) >= 2)
                terran::addBarracks();
            if (enemyNearWeaker() && done(CommandCenter) >= 2 && naturalPlanned())
            {
                workers.releaseCombatWorkers();
                chooseBunkerTile(true);
                // Only a valid tile under threat holds the Bunker back. With no valid tile it is
                // still requested, and the threat is tested again on the next call.
                if (!(bunkerTile.isValid() && bunkerSiteThreatened(bunkerTile)))
                    want(Bunker, 1);
                if (done(Bunker) && naturalControlled())
                    return leaveOpening(MainBio, kClearTiles);
            }
        }
    }
    // The lift has an effect, so it stands last and runs only when the enemy is weaker, both
    // Command Centers are done and one was built on the chosen tile. Workers pause while one is
    // being lifted.
    if (enemyNearWeaker() && done(CommandCenter) >= 2 && commandCenterTile.isValid() &&
        liftBuildings(CommandCenter, commandCenterTile) > 0)
        setWorkerTraining(false);
    if (planned(CommandCenter) >= 2)
        setAutoSupply();
}

// Two Barracks of Marines and Medics with Stim Packs.
void TerranStrategy::opening2Rax()
{
    if (leftBioOpeningVsZerg())
        return;

    twoBarracksSteps();
    stimBarracksSteps();
    if (done(Barracks))
        barracksMix(done(Academy) && all(Medic) >= 2, false, done(Academy) && all(Medic) <= 1);
    // No Bunker is requested in this opening, so there is nothing to unload and the army goes
    // straight out.
    if (researched(TechTypes::Stim_Packs) && finished(Medic) >= 2)
    {
        attacking = true;
        leaveOpening(MainBio);
    }
}

// A Command Center at 14 behind a wall at the natural, then Barracks and a Bunker.
void TerranStrategy::openingZ14CC()
{
    if (fastPool() && !wallStands())
        return leaveOpening(DefendFastPool, kClearTiles);
    if (inTrouble(true))
        return leaveOpening(MainBio, kClearTiles);
    searchWallOnce(true, UnitTypes::Zerg_Zergling, true);

    const int s = supply();
    if (s > 8)
        depotThenScout();
    if (s > 13 && !expandThenBarracks(MainBio))
        return;
    if (s > 15)
        want(Depot, 2);
    if (done(Barracks))
        train(Marine);
    if (s > 17)
        want(Refinery, 1);
    const auto& naturalWall = BuildingPlacementManager::instance().terranNaturalWall;
    // False only when a natural wall exists and its layout has no valid Bunker tile. Without a
    // wall a Bunker is wanted.
    const bool bunkerWanted = !(naturalWall && !naturalWall->bunker.isValid());
    if (s > 19 && bunkerWanted)
    {
        if (!wallFound)
            chooseBunkerTile(false);
        want(Bunker, 1);
    }
    // Where no Bunker is wanted, the planned Refinery marks the end, as the opening could
    // otherwise never finish.
    if (planned(Bunker) >= 1 || (!bunkerWanted && planned(Refinery) >= 1))
        leaveOpening(MainBio, kClearTiles);
}

// Vultures, then a Goliath army on five Factories with armour, weapons and siege.
void TerranStrategy::opening5FactGoliath()
{
    if (fastPool())
        return leaveOpening(DefendFastPool);
    if (inTrouble() || noGasAvailable())
        return leaveOpening(MainMech);

    auto& buildings = BuildingManager::instance();
    depotBarracksSteps();
    const int s = supply();
    if (s > 11)
    {
        scoutOnce();
        want(Refinery, 1);
    }
    if (done(Barracks) && made(Marine) < 2)
        train(Marine);
    if (s > 15)
        want(Depot, 2);
    if (s > 16)
    {
        want(Factory, 1);
        // Gas is shut off from planning the Factory until the second Command Center is planned,
        // which leaves the minerals to the expansion. After that both limits are set on each call,
        // and the -1 below stands.
        if (planned(Factory) >= 1)
            gasLimit(0);
    }
    if (s > 19)
    {
        if (!buildings.expandIfFewerBases(2))
            return leaveOpening(MainMech);
        if (planned(CommandCenter) >= 2)
            gasLimit(-1);
    }
    if (done(Factory) && made(Vulture) < 3)
        train(Vulture);
    if (s > 22)
        want(Depot, 3);
    if (s > 23)
        want(Armory, 1);
    if (s > 28)
        want(Factory, 2);
    // Three Vultures, the same number at which training above stops, open the raid and the Machine
    // Shop.
    if (everCompleted(Vulture) > 2)
    {
        vultureRaid = true;
        want(MachineShop, 1);
        upgradeUnlessDone(UpgradeTypes::Terran_Vehicle_Plating);
    }
    if (planned(MachineShop) >= 1)
    {
        upgrade(UpgradeTypes::Charon_Boosters);
        train(Goliath);
        setAutoSupply();
    }
    if (everCompleted(Goliath) > 1)
    {
        want(Factory, 3);
        if (planned(Factory) >= 3)
            want(EngineeringBay, 1);
        if (done(EngineeringBay))
            requestTurretsAtBases(2, 2, 2);
        if (done(Factory) >= 3 && done(Turret) >= 1)
            want(Refinery, 2);
    }
    // Plating and weapons both use the Armory, which works on one upgrade at a time, so the
    // weapons wait for the first level of plating.
    if (level(UpgradeTypes::Terran_Vehicle_Plating) > 0)
        upgradeUnlessDone(UpgradeTypes::Terran_Vehicle_Weapons);
    if (everCompleted(Goliath) > 11)
    {
        want(Factory, 5);
        launchAttack();
    }
    decideAttackOnceLaunched();
    if (planned(Factory) >= 5)
        want(Academy, 1);
    if (planned(Academy) >= 1 && all(Tank) < 3)
    {
        // The Goliath request above runs first on each call, so the weights are emptied here to
        // leave the Factories to Tanks alone. With the third Tank this stops and the Goliaths stay
        // in the mix.
        mixOf(Factory).weights.clear();
        train(Tank);
    }
    if (done(Academy))
    {
        want(Comsat, 2);
        research(TechTypes::Tank_Siege_Mode);
    }
    // The third base stands last in the condition, so it is not asked for until both upgrades and
    // siege are done. The opening then ends when it is planned or cannot be had.
    if (upgradeDone(UpgradeTypes::Terran_Vehicle_Plating) && upgradeDone(UpgradeTypes::Terran_Vehicle_Weapons) &&
        techDone(TechTypes::Tank_Siege_Mode) &&
        (!buildings.expandIfFewerBases(3) || planned(CommandCenter) >= 3))
        return leaveOpening(MainMech);
    // Keeps the Barracks on the ground until a Factory is finished, so it can train its Marines
    // before it is lifted out of the way.
    if (done(Factory) < 1)
        return;
    MicroManager::instance().floatBuildings = true;
    liftBuildings(Barracks);
    liftBuildings(EngineeringBay);
}
