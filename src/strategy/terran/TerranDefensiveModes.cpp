/*
 * Runs the Terran defences against a fast pool, a Cannon rush and a Lurker rush, each as a mode
 * handler that is called repeatedly until it sets mode to something else. State kept in members
 * carries them from pass to pass: started flags guard the one-time cancelling, and remembered
 * tiles keep the Bunker and Turret in one place. The fast pool defence ends in MainBio and the
 * Cannon defence in MainMech, while the Lurker defence goes back to modeToResume. They decide
 * afresh from current unit counts, so losses bring earlier requests back.
 */
#include "strategy/terran/TerranStrategy.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/util/Weapons.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/UnitGrid.h"
#include "strategy/BuildSteps.h"
#include "strategy/terran/TerranMixes.h"
#include "strategy/terran/TerranTypes.h"

#include <algorithm>

using namespace BWAPI;
using namespace steps;
using namespace TerranTypes;
using namespace terran;

namespace
{
// An own building of the type stands on the tile, per the unit grid's building layer.
const UnitInfo* ownBuildingOn(UnitType type, TilePosition tile)
{
    if (!tile.isValid())
        return nullptr;
    const UnitInfo* record = UnitGrid::instance().buildingAt(tile.x, tile.y);
    // The grid can return another player's building or another type, so both are checked; callers
    // need only test for null.
    if (!record || record->type != type || record->player != Broodwar->self())
        return nullptr;
    return record;
}
} // namespace

void TerranStrategy::defendFastPool()
{
    auto& buildings = BuildingManager::instance();
    auto& workers = WorkerManager::instance();
    auto& training = TrainingManager::instance();
    // Runs once. Repeated on each pass, cancelAll would undo the Bunker that is asked for further
    // down.
    if (!fastPoolDefenceStarted)
    {
        buildings.cancelExcess(CommandCenter, 1, 1);
        buildings.cancelExcess(Barracks, 1, 1);
        buildings.cancelAll(Factory);
        buildings.cancelAll(Bunker);
        buildings.cancelAll(Refinery);
        bunkerTile = TilePositions::Unknown;
        fastPoolDefenceStarted = true;
        attacking = false;
        // Eight stay on the minerals; the rest fight the Zerglings off.
        workers.setCombatWorkers(finished(SCV) - 8);
    }
    if (bunkerTile == TilePositions::Unknown)
        bunkerTile = BuildingPlacementManager::instance().findDefensiveBunkerTile();

    // BWAPI counts supply in halves, so a worker is 2. Eight workers give 16 + 1 = 17, not yet
    // above 17; nine give 19 and the Depot is wanted. Likewise the Barracks waits for 11 supply,
    // where 22 + 1 passes 21.
    const int halfSupply = Broodwar->self()->supplyUsed(Races::None) + 1;
    if (halfSupply > 17)
        want(Depot, 1);
    if (halfSupply > 21)
        want(Barracks, 1);
    if (done(Barracks))
    {
        trainOnly(Marine);
        if (all(Marine) == 0 && all(SCV) >= 1)
            training.armyFirst = true;
        want(Bunker, 1);
        setAutoSupply();
        // More Barracks wait until the Bunker is manned, so they do not compete with the first
        // defence.
        if (done(Bunker) && loaded(Marine) > 0)
            addBarracks();
    }
    if (all(Marine) >= 8)
    {
        // The workers held the line until now; they go back to mining with the defence over.
        workers.releaseCombatWorkers();
        mode = MainBio;
        return;
    }
    // One Marine inside the Bunker is enough to send the workers back early, well before the eight
    // that end the mode.
    if (loaded(Marine) > 0)
        workers.releaseCombatWorkers();

    const TilePosition wallTile = wallBarracksTile();
    if (wallTile.isValid())
    {
        // The wall's Barracks is lifted off its tile, and a place near the Bunker is sought once,
        // which needs a valid Bunker tile first.
        liftWallBuilding(Barracks, wallTile);
        if (defensiveBarracksTile == TilePositions::Unknown && bunkerTile.isValid())
            defensiveBarracksTile =
                BuildingPlacementManager::instance().findDefensiveBarracksTile(bunkerTile, wallTile);
    }
}

void TerranStrategy::defendCannonRush()
{
    int nearCannons = 0;
    bool insideNow = false;
    for (const UnitInfo* record : InformationManager::instance().enemyUnits)
    {
        // 768 pixels are 24 tiles; a border distance of 0 is taken as inside our territory.
        if (record->type == UnitTypes::Protoss_Photon_Cannon && record->borderDistance <= 768)
            ++nearCannons;
        if ((record->type == UnitTypes::Protoss_Photon_Cannon || record->type == UnitTypes::Protoss_Pylon) &&
            record->borderDistance == 0)
            insideNow = true;
    }
    // This stays set after the intruding building is gone, while insideNow holds for the present
    // pass alone. The Marine step below uses both.
    if (insideNow)
        cannonInsideTerritory = true;
    const auto& mine = InformationManager::instance().myUnits;
    const bool armyOut = std::any_of(mine.begin(), mine.end(), [](const UnitInfo* record) {
        return (record->type == Marine || record->type == Tank || record->type == SiegedTank) &&
               record->borderDistance > 768;
    });

    auto& buildings = BuildingManager::instance();
    auto& training = TrainingManager::instance();
    // Done once, so the Starport and Engineering Bay requested later in this mode are not
    // cancelled again.
    if (!cannonRushDefenceStarted)
    {
        buildings.cancelExcess(CommandCenter, 1, 1);
        buildings.cancelExcess(Barracks, 1, 1);
        for (const UnitType type : {Bunker, Academy, EngineeringBay, Starport})
            buildings.cancelAll(type);
        BuildingPlacementManager::instance().storedTiles.clear();
        WorkerManager::instance().stopScouting();
        attacking = false;
        attackLaunched = false;
        cannonRushDefenceStarted = true;
    }
    // Mixes are emptied on each pass, so nothing left from before keeps producing; the Factory mix
    // is set again below once there are two Tanks. armyFirst is likewise cleared and set again
    // only where needed.
    for (auto* mix : {&mixOf(Barracks), &mixOf(Factory), &mixOf(Starport)})
        mix->weights.clear();
    training.armyFirst = false;

    const int s = supply();
    if (s > 8)
        want(Depot, 1);
    if (s > 10)
        barracksThenGas();
    // Up to four Marines hold out until the first Tank. With no intruder inside now, an earlier
    // intrusion still asks for them, but only while there are none at all.
    if ((insideNow || (cannonInsideTerritory && all(Marine) == 0)) && tanks() == 0 && done(Barracks))
    {
        if (all(Marine) < 4)
        {
            train(Marine);
            training.armyFirst = true;
        }
        setAutoSupply();
    }
    if (done(Factory) && tanks() > 0)
    {
        want(EngineeringBay, 1);
        BuildingManager::instance().requestTurretsAt(BaseState::instance().mainBase, 2);
        if (planned(Turret) >= 1)
        {
            want(Starport, 1);
            want(ControlTower, 1);
            want(ScienceFacility, 1);
        }
        if (done(Starport) && done(ControlTower) && done(ScienceFacility))
        {
            if (all(Vessel) > 0)
                want(Armory, 1);
            else
                train(Vessel);
        }
    }
    if (!noGasAvailable())
    {
        if (done(Barracks) && done(Refinery))
            want(Factory, 1);
        // The target is the number of finished Factories, so one Machine Shop is wanted for each
        // and none before the first.
        want(MachineShop, done(Factory));
        if (done(Factory) && done(MachineShop))
        {
            if (tanks() > 1)
                factoryMix(true, false);
            else
                train(Tank);
        }
        research(TechTypes::Tank_Siege_Mode);
        addFactories();
    }
    else if (all(Marine) < 2)
    {
        train(Marine);
    }
    liftBuildings(EngineeringBay);
    MicroManager::instance().floatBuildings = true;
    // Worked out anew on each pass, so losing the last finished Tank calls the attack off.
    attacking = (finished(Tank) + finished(SiegedTank)) > 0 && researched(TechTypes::Tank_Siege_Mode);
    cancelBuildingsUnderCannons();

    // Expansion and the way out of this mode wait until no known Cannon is near the border and
    // part of the army is beyond it.
    if (nearCannons == 0 && attacking && armyOut)
    {
        const auto& bases = BaseState::instance();
        // Two workers per patch means the present bases are well filled. A known Dark Templar
        // holds the expansion back until there is a detector.
        if (WorkerManager::instance().averageWorkersPerPatch() >= 2.0 && !bases.nextExpansions.empty() &&
            (!enemyExists(UnitTypes::Protoss_Dark_Templar) || hasDetector()))
            buildings.requestExpansion(false);
        // Banked and still unmined minerals are added: 400 in hand and 1000 in the ground make
        // 1400, below 1500, so a base is requested even if the test above failed.
        if (Broodwar->self()->minerals() + bases.plannedMineralsRemaining() < 1500)
            buildings.requestExpansion(true);
        if (all(Vessel) > 0 && planned(Armory) >= 1)
        {
            BuildingPlacementManager::instance().storedTiles.clear();
            minAttackSupply = 16;
            mode = MainMech;
            return;
        }
    }
    if (safeToMoveOut(*this))
    {
        // Once it is safe to move out, the wall's Barracks lifts to open the way, and its mix is
        // emptied so that it can become idle.
        const TilePosition wallTile = wallBarracksTile();
        if (wallTile.isValid())
            liftBuildings(Barracks, wallTile);
        mixOf(Barracks).weights.clear();
    }
}

// Our buildings going up outside our territory within an enemy Cannon's reach are given up.
void TerranStrategy::cancelBuildingsUnderCannons()
{
    const auto& information = InformationManager::instance();
    for (const UnitInfo* record : information.myUnits)
    {
        // Buildings inside our territory have a border distance of 0 and are left to go on;
        // finished ones are kept too.
        if ((record->type != Barracks && record->type != Depot) || record->borderDistance <= 0 ||
            record->unit->isCompleted())
            continue;
        for (const UnitInfo* enemy : information.enemyUnits)
        {
            if (enemy->type != UnitTypes::Protoss_Photon_Cannon ||
                !isTypeInWeaponRange(enemy->player, 0, enemy->type, enemy->position, record->type, record->position))
                continue;
            record->unit->cancelConstruction();
            const TilePosition tile = record->tilePosition();
            WorkerManager::instance().cancelBuildAt(tile.x, tile.y);
            // One Cannon in reach settles it; without the break a second would cancel the same
            // building twice.
            break;
        }
    }
}

void TerranStrategy::defendLurkerRush()
{
    lurkerRushHandled = true;
    attacking = false;
    auto& placement = BuildingPlacementManager::instance();
    if (lurkerBunkerTile == TilePositions::Unknown)
    {
        lurkerBunkerTile = placement.findBunkerTile(false);
        // Without a place for the Bunker the defence cannot work, so the former mode resumes at
        // once.
        if (!lurkerBunkerTile.isValid())
            return leaveLurkerDefence();
    }
    // Our own Bunker at our own tile: one that stands elsewhere does not count.
    const bool bunkerStands = ownBuildingOn(Bunker, lurkerBunkerTile) != nullptr;
    // One more than those existing, so a Bunker elsewhere does not satisfy the request: with one
    // at the natural the target is 2.
    if (!bunkerStands)
        wantFirst(Bunker, existing(Bunker) + 1);
    if (done(Bunker))
        MicroManager::instance().useBunkers = true;
    wantFirst(EngineeringBay, 1);

    // A Missile Turret needs the Engineering Bay, and its place is chosen only after the Bunker
    // stands.
    if (done(EngineeringBay) && bunkerStands)
    {
        if (lurkerTurretTile == TilePositions::Unknown)
        {
            lurkerTurretTile = placement.findTurretTiles();
            if (!lurkerTurretTile.isValid())
                return leaveLurkerDefence();
        }
        // One Turret there, and only while none stands there or is on its way.
        const bool turretStands = ownBuildingOn(Turret, lurkerTurretTile) != nullptr;
        if (!turretStands && planned(Turret) <= existing(Turret))
            wantFirst(Turret, existing(Turret) + 1);
    }

    wantFirst(Barracks, 1);
    addBarracks();
    factoryStarportMix(modeToResume == MainBioMech);
    // Looked up again because the Turret tile may have been chosen in this pass; while it is
    // Unknown the lookup gives null and the mode goes on.
    const UnitInfo* turret = ownBuildingOn(Turret, lurkerTurretTile);
    const UnitInfo* bunker = ownBuildingOn(Bunker, lurkerBunkerTile);
    // Four Marines fill a Bunker, so the defence ends with both buildings finished and the Bunker
    // full.
    if (turret && turret->isCompleted() && bunker && bunker->isCompleted() && loaded(Marine) >= 4)
        leaveLurkerDefence();
}

void TerranStrategy::leaveLurkerDefence()
{
    // Stored tiles are dropped before the mode changes, so the resumed mode does not inherit them;
    // the Bunker and Turret tiles of this defence are kept.
    BuildingPlacementManager::instance().storedTiles.clear();
    mode = modeToResume;
}

void TerranStrategy::unloadBunkers()
{
    // Switched off before unloading, so that the setting no longer calls for Marines to be inside.
    MicroManager::instance().useBunkers = false;
    for (const UnitInfo* record : InformationManager::instance().myUnits)
    {
        if (record->type != Bunker || !record->unit)
            continue;
        // A visible Bunker reports its own state; for one that is not visible, the expected
        // completion frame is compared with the current frame.
        const bool completed = record->unit->isVisible() ? record->unit->isCompleted()
                                                         : Broodwar->getFrameCount() >= record->completionFrame();
        if (completed && !record->unit->getLoadedUnits().empty())
            record->unit->unloadAll();
    }
}
