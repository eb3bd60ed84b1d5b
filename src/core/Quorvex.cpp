#include "core/Singletons.h"

#include "core/Quorvex.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/Configuration.h"
#include "core/FrameDriver.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/PathFinder.h"
#include "map/RoomGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"
#include "strategy/ProtossStrategy.h"
#include "strategy/ResultStore.h"
#include "strategy/TerranStrategy.h"
#include "strategy/ZergStrategy.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

using namespace BWAPI;

namespace
{
auto& configuration = Configuration::instance();
auto& baseState = BaseState::instance();
auto& pathFinder = PathFinder::instance();
auto& walkabilityGrid = WalkabilityGrid::instance();
auto& connectivityGrid = ConnectivityGrid::instance();
auto& roomGrid = RoomGrid::instance();
auto& microManager = MicroManager::instance();
auto& informationManager = InformationManager::instance();
auto& tacticsManager = TacticsManager::instance();
auto& opponentModel = OpponentModel::instance();
auto& workerManager = WorkerManager::instance();
auto& buildingManager = BuildingManager::instance();
auto& placementManager = BuildingPlacementManager::instance();
auto& spendingManager = SpendingManager::instance();
auto& trainingManager = TrainingManager::instance();
auto& resultStore = ResultStore::instance();

const std::filesystem::path kDataFolder = "bwapi-data";

// The host must never see an exception: a failing step ends that call and the game goes on.
template <class Step>
void guarded(Step&& step)
{
    try
    {
        step();
    }
    catch (...)
    {
    }
}

bool isOwn(Unit unit)
{
    return unit->getPlayer() == Broodwar->self();
}

// A Marine that appears just below a Bunker has most likely left it.
void noteMarineLeavingBunker(Unit marine)
{
    const Position m = marine->getPosition();
    for (auto& [bunker, samples] : informationManager.bunkerMarineSamples)
    {
        const Position p = bunker->getPosition();
        if (m.x < p.x - 50 || m.x > p.x + 50 || m.y < p.y + 16 || m.y > p.y + 35)
            continue;
        for (auto& sample : samples.samples)
        {
            if (sample > 0)
                --sample;
        }
        informationManager.bunkerUnloadFrames[bunker] = Broodwar->getFrameCount() + 16;
    }
}

void freeReservedTiles(Unit unit)
{
    const auto type = unit->getType();
    const auto tile = unit->getTilePosition();
    if (type == UnitTypes::Protoss_Pylon && placementManager.reservedPylonTile.isValid() &&
        tile == placementManager.reservedPylonTile)
        placementManager.reservedPylonTile = TilePositions::None;
    if (type != UnitTypes::Terran_Barracks)
        return;
    for (auto& reserved : placementManager.reservedBarracksTiles)
    {
        if (reserved.isValid() && tile == reserved)
            reserved = TilePositions::None;
    }
}
} // namespace

void Quorvex::onStart()
{
    guarded([&] {
        if (Broodwar->isReplay())
            return;
        const bool supported = createStrategy();
        noteGameKind();
        if (!supported)
            return;
        readConfiguration();
        randomEngine();
        analyseMap();
        opponentModel.onStart();
        placementManager.onStart();
        seedIncomeHistory();
        // A second game in the same process must not learn from the first one's records.
        resultStore.reset();
        if (oneVsOne)
            resultStore.load();
        strategy->chooseOpening(oneVsOne);
        walkabilityGrid.initialize();
        roomGrid.initialize();
        workerManager.readOptimalMining();
        tacticsManager.perPlayerTallies = freeForAll;
        started = true;
    });
}

bool Quorvex::createStrategy()
{
    const auto race = Broodwar->self()->getRace();
    if (race == Races::Zerg)
        strategy = std::make_unique<ZergStrategy>();
    else if (race == Races::Terran)
        strategy = std::make_unique<TerranStrategy>();
    else if (race == Races::Protoss)
        strategy = std::make_unique<ProtossStrategy>();
    else
    {
        Broodwar->sendText("Error: This bot only plays Protoss or Terran or Zerg");
        return false;
    }
    return true;
}

void Quorvex::noteGameKind()
{
    const auto& enemies = Broodwar->enemies();
    oneVsOne = enemies.size() == 1 && Broodwar->allies().empty();
    if (oneVsOne)
        return;
    const auto gameType = Broodwar->getGameType();
    if (gameType == GameTypes::Free_For_All || gameType == GameTypes::Team_Free_For_All)
    {
        freeForAll = true;
        return;
    }
    const auto computers = std::count_if(enemies.begin(), enemies.end(),
                                         [](Player player) { return player->getType() == PlayerTypes::Computer; });
    freeForAll = computers < 2;
}

void Quorvex::readConfiguration()
{
    // Only the marker file's presence counts.
    if (std::ifstream(kDataFolder / "read" / "schnail.env"))
        configuration.schnail = true;
    configuration.load(kDataFolder / "AI" / "Configuration.txt");
    configuration.load(kDataFolder / "read" / "Configuration.txt");
}

void Quorvex::analyseMap()
{
    auto& map = Terrain::Map::Instance();
    map.Initialize(BroodwarPtr);
    map.SnapBasesToStartLocations();
    map.EnablePathUpdate();
    baseState.initialize();
    pathFinder.analyseChokepoints();
    blockKnownFalseChokepoints();
}

// The income estimate starts at zero.
void Quorvex::seedIncomeHistory()
{
    const auto self = Broodwar->self();
    std::fill(spendingManager.mineralsHistory.begin(), spendingManager.mineralsHistory.end(),
              self->gatheredMinerals());
    std::fill(spendingManager.gasHistory.begin(), spendingManager.gasHistory.end(), self->gatheredGas());
}

// One map's analysis finds a chokepoint where the ground is open; closing it keeps paths true.
void Quorvex::blockKnownFalseChokepoints()
{
    if (Broodwar->mapHash() != "fe0a18342c797203d585dc2a3241f3974b765e0b")
        return;
    std::vector<const Terrain::ChokePoint*> falseChokepoints;
    for (const auto& area : Terrain::Map::Instance().Areas())
    {
        for (const auto chokepoint : area.ChokePoints())
        {
            if (!chokepoint->Blocked() && chokepoint->GetAreas().first == &area &&
                chokepointCenter(chokepoint) == Position(1756, 1812))
                falseChokepoints.push_back(chokepoint);
        }
    }
    if (!falseChokepoints.empty())
        Terrain::Map::Instance().BlockChokePoints(falseChokepoints);
}

void Quorvex::onEnd(bool isWinner)
{
    guarded([&] {
        if (!started)
            return;
        if (oneVsOne)
        {
            strategy->onEnd(isWinner);
            resultStore.write();
        }
        workerManager.writeOptimalMining();
    });
}

void Quorvex::onFrame()
{
    guarded([&] {
        if (!started || Broodwar->isPaused() || !Broodwar->self())
            return;
        if (configuration.schnail && Broodwar->getFrameCount() == 240)
            Broodwar->sendText("glhf");
        runFrame();
    });
}

void Quorvex::runFrame()
{
    const auto frameStart = std::chrono::steady_clock::now();
    updateManagers();
    resetFrameFlags();
    strategyFrame();
    executeManagers();
    checkSurrender();
    if (!configuration.draw)
        return;
    drawDebug();

    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - frameStart;
    const int ms = static_cast<int>(elapsed.count() + 0.5);
    if (Broodwar->getFrameCount() == 0)
        frameZeroMs = ms;
    else
        maxFrameMs = std::max(maxFrameMs, ms);
    Broodwar->drawTextScreen(4, 16, "Frame duration: %d ms, max %d ms, frame zero %d ms", ms, maxFrameMs,
                             frameZeroMs);
}

void Quorvex::strategyFrame()
{
    strategy->defenceOverrides.clear();
    strategy->update();
    strategy->updatePositions();
    updateMaxed();
    strategy->updateArmyTargets();
}

// Hysteresis keeps a plan for a maxed army from flickering while supply hovers near the limit.
void Quorvex::updateMaxed()
{
    const int supplyUsed = Broodwar->self()->supplyUsed();
    if (supplyUsed >= 384)
        strategy->maxed = true;
    else if (supplyUsed < 320)
        strategy->maxed = false;
}

void Quorvex::drawDebug()
{
    drawStatus();
    baseState.drawBases();
    baseState.drawAreas();
    informationManager.draw();
    tacticsManager.drawClusters();
    microManager.drawTargets();
    placementManager.draw();
    for (auto& [worker, record] : workerManager.workers)
        record.order->draw();
}

void Quorvex::drawStatus()
{
}

void Quorvex::onSendText(std::string)
{
}

void Quorvex::onReceiveText(Player, std::string)
{
}

void Quorvex::onPlayerLeft(Player)
{
}

void Quorvex::onNukeDetect(Position)
{
}

void Quorvex::onUnitDiscover(Unit unit)
{
    guarded([&] {
        if (unit->getType().isBuilding())
            connectivityGrid.invalidate();
        if (unit->getType() == UnitTypes::Terran_Marine)
            noteMarineLeavingBunker(unit);
    });
}

void Quorvex::onUnitEvade(Unit unit)
{
    guarded([&] { informationManager.onUnitEvade(unit); });
}

void Quorvex::onUnitShow(Unit)
{
}

void Quorvex::onUnitHide(Unit)
{
}

void Quorvex::onUnitCreate(Unit unit)
{
    guarded([&] {
        const auto type = unit->getType();
        if (type.isBuilding())
            connectivityGrid.invalidate();
        if (!isOwn(unit))
            return;
        // A Zergling or Scourge egg hatches two units; the second is expected until it appears.
        if (type == UnitTypes::Zerg_Zergling)
            --trainingManager.pendingZerglings;
        else if (type == UnitTypes::Zerg_Scourge)
            --trainingManager.pendingScourge;
    });
}

void Quorvex::onUnitDestroy(Unit unit)
{
    guarded([&] {
        const auto type = unit->getType();
        informationManager.allUnits.erase(unit);
        if (isOwn(unit) && type.isBuilding())
            ++buildingManager.buildingsLost;
        if (isOwn(unit) && unit->isCompleted() && !type.isBuilding() && !type.isWorker())
        {
            ++trainingManager.unitsLost;
            trainingManager.supplyLost += type.supplyRequired();
        }
        if (isSiegeTank(type))
            trainingManager.countedSiegeTanks.erase(unit);
        workerManager.onWorkerLost(unit);
        updateMapForDestroyedUnit(unit);
        if (type.isBuilding())
            connectivityGrid.invalidate();
        freeReservedTiles(unit);
    });
}

void Quorvex::onUnitMorph(Unit unit)
{
    guarded([&] {
        const auto type = unit->getType();
        if (!type.isWorker())
            workerManager.workers.erase(unit);
        if (!isOwn(unit))
            return;
        if (type == UnitTypes::Zerg_Zergling)
            ++trainingManager.pendingZerglings;
        else if (type == UnitTypes::Zerg_Scourge)
            ++trainingManager.pendingScourge;
    });
}

void Quorvex::onUnitRenegade(Unit unit)
{
    guarded([&] { workerManager.onWorkerLost(unit); });
}

void Quorvex::onSaveGame(std::string)
{
}

void Quorvex::onUnitComplete(Unit unit)
{
    guarded([&] {
        if (!isOwn(unit))
            return;
        const auto type = unit->getType();
        if (type == UnitTypes::Terran_Siege_Tank_Siege_Mode)
            return;
        // A tank that sieges and unsieges completes again; it counts once.
        if (type == UnitTypes::Terran_Siege_Tank_Tank_Mode && !trainingManager.countedSiegeTanks.insert(unit).second)
            return;
        ++trainingManager.completedCounts[type];
    });
}
