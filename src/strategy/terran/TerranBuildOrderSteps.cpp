/*
 * Supplies the small steps from which Terran build orders are put together: supply-gated requests,
 * one-time tile and wall searches, and the lifting of buildings. The steps are made to be called
 * again and again, so they name a target count instead of adding to one, and higher supply
 * thresholds raise the target set by lower ones. Searches remember their result in members, where
 * the tile Unknown means not yet searched. Steps that end an opening do so through leaveOpening,
 * and expandThenBarracks tells its caller when that has happened.
 */
#include "strategy/terran/TerranStrategy.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "economy/walls/TerranWallSearch.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/terran/TerranTypes.h"

#include <algorithm>

using namespace BWAPI;
using namespace steps;
using namespace TerranTypes;

bool TerranStrategy::fastPool()
{
    return enemyOpeningIs({EnemyOpening::Z_4_5pool});
}

bool TerranStrategy::wallStands()
{
    return BuildingPlacementManager::instance().isTerranWallComplete(false);
}

bool TerranStrategy::inTrouble(bool unlessWalled)
{
    // A standing wall excuses being outmatched, and only if the caller asks for that; lost workers
    // and a delayed placement count as trouble either way.
    return (isOutmatched() && !(unlessWalled && wallStands())) || workersLostBeyondScout() || placementDelayed();
}

void TerranStrategy::searchWallOnce(bool natural, UnitType enemyType, bool flag)
{
    // One flag covers both walls: the first call decides between natural and main, and later calls
    // return at once whatever their arguments, leaving wallFound as it was.
    if (wallSearched)
        return;
    wallSearched = true;
    wallFound = natural ? findTerranNaturalWall(enemyType, flag) : findTerranMainWall(enemyType, flag);
}

void TerranStrategy::chooseBunkerTile(bool withNatural)
{
    // Any result other than Unknown is kept, so withNatural matters only in the call that does the
    // search.
    if (bunkerTile == TilePositions::Unknown)
        bunkerTile = BuildingPlacementManager::instance().findBunkerTile(withNatural);
}

void TerranStrategy::chooseProxyTile(int index)
{
    if (proxyTiles[index] == TilePositions::Unknown)
        proxyTiles[index] = BuildingPlacementManager::instance().findProxyBarracksTiles();
}

void TerranStrategy::abandonProxy()
{
    // None, not Unknown: chooseProxyTile searches again only on Unknown, so the abandoned proxy
    // stays abandoned.
    proxyTiles = {TilePositions::None, TilePositions::None};
    auto& placement = BuildingPlacementManager::instance();
    placement.clearPositions(Barracks);
    placement.reservedBarracksTiles = {TilePositions::None, TilePositions::None};
}

void TerranStrategy::waitAtProxy(TilePosition tile, int frame)
{
    // Only a tile the search found: a worker sent to None would walk off the map.
    if (!tile.isValid())
        return;
    // Tiles are 32 pixels wide, and a Barracks covers 4 by 3 of them, so this is its centre: tile
    // (10, 20) gives pixel (384, 688).
    WorkerManager::instance().waitAtProxyLocation(frame, (tile.x + 2) * 32, tile.y * 32 + 48);
}

void TerranStrategy::depotThenScout()
{
    want(Depot, 1);
    if (planned(Depot) >= 1)
        scoutOnce();
}

void TerranStrategy::depotBarracksSteps()
{
    const int s = supply();
    if (s > 8)
        want(Depot, 1);
    if (s > 10)
        want(Barracks, 1);
}

void TerranStrategy::barracksThenGas()
{
    want(Barracks, 1);
    if (planned(Barracks) >= 1)
        want(Refinery, 1);
}

void TerranStrategy::barracksGasThenScout()
{
    barracksThenGas();
    if (planned(Refinery) >= 1)
        scoutOnce();
}

void TerranStrategy::secondDepotThenAutoSupply(int depotAbove)
{
    if (supply() > depotAbove)
        want(Depot, 2);
    // Automatic supply waits for two finished Depots, not planned ones; until then Depots come
    // from explicit requests.
    if (done(Depot) >= 2)
        setAutoSupply();
}

void TerranStrategy::firstUnitThen(UnitType unit, UnitType building, int buildings)
{
    // The building is asked for only while the unit count is at least one, so the unit gets the
    // money first.
    if (all(unit) < 1)
        train(unit);
    else
        want(building, buildings);
}

void TerranStrategy::oneBarracksSteps()
{
    depotBarracksSteps();
    const int s = supply();
    if (s > 11 && planned(Barracks) >= 1)
        scoutOnce();
}

void TerranStrategy::twoBarracksSteps()
{
    const int s = supply();
    if (s > 8)
        depotThenScout();
    if (s > 10)
        want(Barracks, 1);
    if (s > 12)
        want(Barracks, 2);
}

void TerranStrategy::stimBarracksSteps()
{
    secondDepotThenAutoSupply(13);
    const int s = supply();
    if (s > 14)
        want(Refinery, 1);
    if (s > 17)
        want(Academy, 1);
    if (done(Academy))
        researchUnlessDone(TechTypes::Stim_Packs);
}

void TerranStrategy::oneFactorySteps()
{
    const int s = supply();
    if (s > 8)
        depotThenScout();
    if (s > 10)
        want(Barracks, 1);
    if (s > 11)
        want(Refinery, 1);
    if (s > 12)
        want(Depot, 2);
    if (s > 15)
        want(Factory, 1);
}

void TerranStrategy::twoStarportWraiths()
{
    const int s = supply();
    if (s > 21)
        twoStarports();
    if (s > 29)
        want(Depot, 4);
    // Called at any supply, since its own steps wait for the finished buildings they need.
    wraithsOut();
}

void TerranStrategy::twoStarports()
{
    want(Starport, 2);
    if (planned(Starport) >= 2)
        want(Depot, 3);
    // Workers are held back until both Starports and the third Depot are planned, which leaves the
    // minerals for those.
    if (!(planned(Starport) >= 2 && planned(Depot) >= 3))
        setWorkerTraining(false);
}

void TerranStrategy::wraithsOut()
{
    if (done(Barracks) && all(Marine) < 4)
        train(Marine);
    if (done(Factory) && all(Vulture) < 1)
        train(Vulture);
    if (done(Starport))
        train(Wraith);
    // The opening ends on finished counts, so Starports, Depots or Wraiths still under way do not
    // start the attack.
    if (done(Starport) >= 2 && done(Depot) >= 4 && finished(Wraith) >= 2)
    {
        attacking = true;
        leaveOpening(MainMech, kClearTiles);
    }
}

bool TerranStrategy::expandThenBarracks(int exitMode)
{
    // False means the opening has already been left for exitMode, so the caller should ask for
    // nothing more from it.
    if (!BuildingManager::instance().expandIfFewerBases(2))
    {
        leaveOpening(exitMode, kClearTiles);
        return false;
    }
    if (planned(CommandCenter) >= 2)
        want(Barracks, 1);
    return true;
}

void TerranStrategy::gasLimit(int workers)
{
    WorkerManager::instance().gasWorkerLimit = workers;
}

// Just enough gas for the first Vulture, then the workers go back to minerals.
void TerranStrategy::gasRamp()
{
    const int gathered = Broodwar->self()->gatheredGas();
    // A trip brings 8 gas, so the limit is the number of full trips still missing from 100: 84
    // gathered gives 16 / 8 = 2 workers, 92 gives 1. From 93 on the division yields zero or less,
    // and max keeps one worker there until a Vulture is made. The gathered total does not fall
    // when gas is spent.
    if (gathered > 83 && made(Vulture) == 0)
        gasLimit(std::max(1, (100 - gathered) / 8));
}

bool TerranStrategy::enemyBaseKnown()
{
    // A grounded building is enough; a flying one says nothing of where the base lies. Failing
    // that, a recorded main base or at most one remaining start location settles it.
    for (const UnitInfo* record : InformationManager::instance().enemyUnits)
    {
        if (record->type.isBuilding() && !record->flying)
            return true;
    }
    const auto& tactics = TacticsManager::instance();
    return tactics.enemyMainBase || tactics.getPossibleEnemyStartBases().size() <= 1;
}

bool TerranStrategy::techDone(TechType tech)
{
    return hasTech(tech);
}

bool TerranStrategy::upgradeDone(UpgradeType upgrade)
{
    return hasUpgrade(upgrade, 1);
}

void TerranStrategy::researchUnlessDone(TechType tech)
{
    if (!techDone(tech))
        research(tech);
}

void TerranStrategy::upgradeUnlessDone(UpgradeType upgrade)
{
    if (!upgradeDone(upgrade))
        steps::upgrade(upgrade);
}

// Below the target, never "differs": a target that falls must not ask for the next level forever.
void TerranStrategy::upgradeToward(UpgradeType upgrade, int target)
{
    if (level(upgrade) < target)
        steps::upgrade(upgrade);
}

int TerranStrategy::tanks()
{
    // A Tank changes its unit type when it sieges, so counting one type alone would make sieged
    // Tanks seem lost.
    return all(Tank) + all(SiegedTank);
}

namespace
{
TilePosition topLeftTile(const UnitInfo& record)
{
    // The position is the centre of the unit, and the body's left and upper edges lie inside its
    // first tile, so the whole-number division rounds down to the building's tile.
    return TilePosition((record.position.x - record.type.dimensionLeft()) / 32,
                        (record.position.y - record.type.dimensionUp()) / 32);
}

bool standsAt(const UnitInfo& record, UnitType type, TilePosition tile)
{
    // An invalid tile matches a building of the type anywhere; a lifted one never matches, as it
    // holds no tile.
    return record.type == type && record.unit && record.unit->exists() && !record.unit->isLifted() &&
           (!tile.isValid() || topLeftTile(record) == tile);
}
} // namespace

int TerranStrategy::liftBuildings(UnitType type, TilePosition at)
{
    int lifted = 0;
    for (const UnitInfo* record : InformationManager::instance().myUnits)
    {
        // Idle is required, so a building that is training or researching stays down until it is
        // finished. The result counts the lift orders given.
        if (standsAt(*record, type, at) && record->unit->isCompleted() && record->unit->isIdle())
        {
            record->unit->lift();
            ++lifted;
        }
    }
    return lifted;
}

bool TerranStrategy::landedAt(UnitType type, TilePosition tile)
{
    // Needed because standsAt would take an invalid tile to mean anywhere.
    if (!tile.isValid())
        return false;
    const auto& mine = InformationManager::instance().myUnits;
    return std::any_of(mine.begin(), mine.end(), [&](const UnitInfo* record) { return standsAt(*record, type, tile); });
}

bool TerranStrategy::liftWallBuilding(UnitType type, TilePosition tile)
{
    if (!landedAt(type, tile))
        return false;
    // Emptying the mix comes first: the building must fall idle before liftBuildings will touch
    // it. It affects all buildings of the type. True means the building was still on the ground at
    // the start of this call, not that it took off.
    mixOf(type).weights.clear();
    liftBuildings(type, tile);
    return true;
}

bool TerranStrategy::mainWallEngaged()
{
    return BuildingPlacementManager::instance().terranMainWall.has_value();
}

bool TerranStrategy::naturalWallEngaged()
{
    return BuildingPlacementManager::instance().terranNaturalWall.has_value();
}

TilePosition TerranStrategy::wallBarracksTile()
{
    const auto& placement = BuildingPlacementManager::instance();
    // The main wall takes precedence; with neither wall the result is None, which landedAt answers
    // with false.
    if (placement.terranMainWall)
        return placement.terranMainWall->barracks;
    if (placement.terranNaturalWall)
        return placement.terranNaturalWall->barracks;
    return TilePositions::None;
}

TilePosition TerranStrategy::wallFactoryTile()
{
    const auto& wall = BuildingPlacementManager::instance().terranMainWall;
    // Only the main wall supplies a Factory tile, and one marked addonFree yields None.
    return wall && !wall->addonFree ? wall->factory : TilePositions::None;
}

void TerranStrategy::requestTurretsAtBases(int atMain, int atNatural, int elsewhere)
{
    const auto& bases = BaseState::instance();
    for (const Terrain::Base* base : bases.controlledBases)
    {
        const int count = base == bases.mainBase ? atMain : base == bases.naturalBase ? atNatural : elsewhere;
        BuildingManager::instance().requestTurretsAt(base, count);
    }
}
