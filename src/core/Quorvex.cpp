/*
 * Turns the host's callbacks into work for the manager singletons and for the strategy of the
 * bot's race. onStart prepares the map, the managers and the strategy in a fixed order and sets
 * started as its last step; until then onFrame and onEnd do nothing. Each running frame goes
 * through runFrame: managers take in the game state, the strategy decides, the managers act, and
 * the debug overlay is drawn if it is switched on. Between frames the unit events keep counters,
 * unit records and tile reservations in step with the game. Callbacks that do work run it inside
 * guarded.
 */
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
#include "strategy/protoss/ProtossStrategy.h"
#include "strategy/ResultStore.h"
#include "strategy/terran/TerranStrategy.h"
#include "strategy/zerg/ZergStrategy.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <filesystem>
#include <fstream>

using namespace BWAPI;

namespace
{
// Bound once at library load. A renewed manager is rebuilt in the same storage, so these
// references also serve the next game.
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

// A relative path, so it is resolved against the working directory of the host process.
const std::filesystem::path kDataFolder = "bwapi-data";

// The host must never see an exception: a failing step ends that call and the game goes on.
template <class Step>
void guarded(Step&& step)
{
    // Nothing is rolled back: changes made before the exception stay, and the rest of the step is
    // skipped. When a step of onStart throws, started stays unset and no frame work follows.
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
    // The test box reaches 50 pixels to each side of the Bunker's position and from 16 to 35
    // pixels below it. For a Bunker at (1000, 800), a Marine at (1040, 830) matches, while one at
    // (1040, 840) is too low, as 840 > 835.
    const Position m = marine->getPosition();
    for (auto& [bunker, samples] : informationManager.bunkerMarineSamples)
    {
        const Position p = bunker->getPosition();
        if (m.x < p.x - 50 || m.x > p.x + 50 || m.y < p.y + 16 || m.y > p.y + 35)
            continue;
        // One Marine fewer is inside, so each stored sample drops by one, but not below zero.
        for (auto& sample : samples.samples)
        {
            if (sample > 0)
                --sample;
        }
        // The stored frame lies 16 frames ahead of the current one. The loop goes on afterwards,
        // so a Marine between two close Bunkers is noted for both.
        informationManager.bunkerUnloadFrames[bunker] = Broodwar->getFrameCount() + 16;
    }
}

void freeReservedTiles(Unit unit)
{
    const auto type = unit->getType();
    const auto tile = unit->getTilePosition();
    // TilePositions::None marks an empty reservation and is not a valid tile, so isValid limits
    // the comparison to reservations that are really held.
    if (type == UnitTypes::Protoss_Pylon && placementManager.reservedPylonTile.isValid() &&
        tile == placementManager.reservedPylonTile)
        placementManager.reservedPylonTile = TilePositions::None;
    if (type != UnitTypes::Terran_Barracks)
        return;
    // A matching slot is emptied in place, not removed, so the other reservations keep their
    // positions in the container.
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
        // Leaving here keeps started false, which also turns off onFrame and onEnd for a replay.
        if (Broodwar->isReplay())
            return;
        // The library may stay loaded from one game to the next.
        renewSingletons();
        // The result is kept rather than acted on at once, so that noteGameKind sets its flags
        // even when the race is not supported.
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
        // Past results are loaded before the opening is chosen, so they are available to that
        // choice. onEnd writes the store under the same oneVsOne condition.
        if (oneVsOne)
            resultStore.load();
        strategy->chooseOpening(oneVsOne);
        // Needs the finished terrain map, so it has to stay after analyseMap.
        walkabilityGrid.initialize(Terrain::Map::Instance());
        roomGrid.initialize();
        workerManager.readOptimalMining();
        tacticsManager.perPlayerTallies = freeForAll;
        started = true;
    });
}

// On an unsupported race the strategy pointer stays null and false is returned. onStart then stops
// before setting started, which matters because strategyFrame uses the pointer without testing it.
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
    // An ally on the bot's side rules out oneVsOne even when there is a single enemy.
    oneVsOne = enemies.size() == 1 && Broodwar->allies().empty();
    if (oneVsOne)
        return;
    const auto gameType = Broodwar->getGameType();
    if (gameType == GameTypes::Free_For_All || gameType == GameTypes::Team_Free_For_All)
    {
        freeForAll = true;
        return;
    }
    // Other game types are judged by their computer opponents. Three enemies with one computer
    // among them count as a free-for-all (1 < 2); with two computers they do not. An empty enemy
    // list gives 0 and so counts as one too.
    const auto computers = std::count_if(enemies.begin(), enemies.end(),
                                         [](Player player) { return player->getType() == PlayerTypes::Computer; });
    freeForAll = computers < 2;
}

// The schnail flag set here makes onFrame send its greeting.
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
    // Initialize has to run first: blockKnownFalseChokepoints at the end walks the areas and
    // chokepoints of this same map object.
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
    // The gathered totals are cumulative and include the resources a player starts with. Filling
    // every entry with the current total, not with zero, keeps that starting amount from looking
    // like income.
    std::fill(spendingManager.mineralsHistory.begin(), spendingManager.mineralsHistory.end(),
              self->gatheredMinerals());
    std::fill(spendingManager.gasHistory.begin(), spendingManager.gasHistory.end(), self->gatheredGas());
}

// One map's analysis finds a chokepoint where the ground is open; closing it keeps paths true.
void Quorvex::blockKnownFalseChokepoints()
{
    // The coordinates below mean something on this one map only, so every other map leaves here.
    if (Broodwar->mapHash() != "fe0a18342c797203d585dc2a3241f3974b765e0b")
        return;
    std::vector<const Terrain::ChokePoint*> falseChokepoints;
    for (const auto& area : Terrain::Map::Instance().Areas())
    {
        for (const auto chokepoint : area.ChokePoints())
        {
            // A chokepoint joins two areas and can be listed by both. Accepting it only from the
            // first of its areas puts it into the vector once. One that is already blocked is
            // passed over.
            if (!chokepoint->Blocked() && chokepoint->GetAreas().first == &area &&
                chokepointCenter(chokepoint) == Position(1756, 1812))
                falseChokepoints.push_back(chokepoint);
        }
    }
    // Blocking waits until the walk is over, so the map is not altered while its areas and
    // chokepoints are being iterated.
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
            // Runs before the store is written, so anything the strategy adds to it at the end of
            // the game is written too.
            strategy->onEnd(isWinner);
            resultStore.write();
        }
        // Written after every started game, not just one against one; onStart reads it back with
        // readOptimalMining.
        workerManager.writeOptimalMining();
    });
}

void Quorvex::onFrame()
{
    guarded([&] {
        if (!started || Broodwar->isPaused() || !Broodwar->self())
            return;
        // Frame 240 is about ten seconds into the game at the fastest speed.
        if (configuration.schnail && Broodwar->getFrameCount() == 240)
            Broodwar->sendText("glhf");
        runFrame();
    });
}

void Quorvex::runFrame()
{
    const auto frameStart = std::chrono::steady_clock::now();
    // The order of the next four calls matters: the strategy decides on what the managers have
    // just updated, and the managers then carry out this frame's decisions instead of the last
    // frame's.
    updateManagers();
    resetFrameFlags();
    strategyFrame();
    executeManagers();
    checkSurrender();
    // Without drawing, the duration fields are not updated and keep their zeros.
    if (!configuration.draw)
        return;
    drawDebug();

    // Taken after drawDebug, so the shown duration includes the cost of the overlay itself, apart
    // from this last line of text.
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - frameStart;
    // Adding 0.5 before the cast rounds to the nearest millisecond: 41.6 becomes 42.1 and then 42.
    const int ms = static_cast<int>(elapsed.count() + 0.5);
    // Frame 0 is kept apart so that its long duration does not hide the maximum of the later
    // frames.
    if (Broodwar->getFrameCount() == 0)
        frameZeroMs = ms;
    else
        maxFrameMs = std::max(maxFrameMs, ms);
    Broodwar->drawTextScreen(4, 16, "Frame duration: %d ms, max %d ms, frame zero %d ms", ms, maxFrameMs,
                             frameZeroMs);
}

void Quorvex::strategyFrame()
{
    // Cleared before update, so an override lasts for one frame unless the strategy sets it again.
    strategy->defenceOverrides.clear();
    strategy->update();
    strategy->updatePositions();
    // Placed between the strategy's update and its army targets, so the targets are chosen with
    // this frame's maxed flag.
    updateMaxed();
    strategy->updateArmyTargets();
}

// Hysteresis keeps a plan for a maxed army from flickering while supply hovers near the limit.
void Quorvex::updateMaxed()
{
    // BWAPI counts supply in half units, so 384 is 192 supply and 320 is 160. At 390 the flag is
    // set, at 350 it keeps its former value, and at 318 it is cleared.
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
    // The order is used without a test, so every worker record must hold one.
    for (auto& [worker, record] : workerManager.workers)
        record.order->draw();
}

namespace
{
// One line of the overlay; texts that come from files never reach the host as a format.
template <class... Values>
void drawStatusLine(int y, const char* format, Values... values)
{
    // This first call only measures: it returns the length without the terminator. The values go
    // through C variable arguments, so callers pass numbers and C strings, not std::string
    // objects.
    const int length = std::snprintf(nullptr, 0, format, values...);
    if (length < 0)
        return;
    // The extra character makes room for the terminator that snprintf writes, and pop_back removes
    // it again. A text of 7 characters needs a buffer of 8 and ends as a string of 7.
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(line.data(), line.size(), format, values...);
    line.pop_back();
    Broodwar->drawTextScreen(4, y, "%s", line.c_str());
}

const char* raceName(int race)
{
    // Ids below zero or above Unknown are shown as Unknown, so a plain integer such as the
    // opponent model's enemyRace can be passed in without a check.
    return Race::nameOf(race < 0 || race > Races::Enum::Unknown ? Races::Enum::Unknown : race).c_str();
}

std::string gameTime(int frame)
{
    // The game runs 23.8 frames to the second at its fastest speed.
    const int seconds = static_cast<int>(frame / 23.80952380952381);
    char text[32];
    // Seconds are padded to two digits. Frame 1810 lasts 76.02 seconds, which is cut to 76 and
    // shown as 1:16.
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

void drawMixLine(int y, Race race)
{
    // Shows the weights of one producer chosen by race: Gateway, Factory or larva. For another
    // race nothing is drawn and the line stays empty.
    auto weight = [](const UnitMix& mix, UnitType type) { return mix.getWeight(type); };
    if (race == Races::Protoss)
    {
        const auto& mix = trainingManager.gatewayMix;
        drawStatusLine(y, "Gateway distribution: Z %.2f, D %.2f, Ht %.2f, Dt %.2f",
                       weight(mix, UnitTypes::Protoss_Zealot), weight(mix, UnitTypes::Protoss_Dragoon),
                       weight(mix, UnitTypes::Protoss_High_Templar), weight(mix, UnitTypes::Protoss_Dark_Templar));
    }
    else if (race == Races::Terran)
    {
        const auto& mix = trainingManager.factoryMix;
        drawStatusLine(y, "Factory distribution: V %.2f, S %.2f, G %.2f", weight(mix, UnitTypes::Terran_Vulture),
                       weight(mix, UnitTypes::Terran_Siege_Tank_Tank_Mode), weight(mix, UnitTypes::Terran_Goliath));
    }
    else if (race == Races::Zerg)
    {
        const auto& mix = trainingManager.larvaMix;
        drawStatusLine(y, "Larva distribution: D %.2f, O %.2f, Z %.2f, H %.2f, M %.2f S %.2f Df %.2f U %.2f",
                       weight(mix, UnitTypes::Zerg_Drone), weight(mix, UnitTypes::Zerg_Overlord),
                       weight(mix, UnitTypes::Zerg_Zergling), weight(mix, UnitTypes::Zerg_Hydralisk),
                       weight(mix, UnitTypes::Zerg_Mutalisk), weight(mix, UnitTypes::Zerg_Scourge),
                       weight(mix, UnitTypes::Zerg_Defiler), weight(mix, UnitTypes::Zerg_Ultralisk));
    }
}
} // namespace

void Quorvex::drawStatus()
{
    const int frame = Broodwar->getFrameCount();
    const Race ownRace = Broodwar->self()->getRace();
    // The temporary string from gameTime lives until the end of this statement, and drawStatusLine
    // has finished with its characters by then.
    drawStatusLine(26, "Time %s (frame %d)", gameTime(frame).c_str(), frame);
    drawStatusLine(36, "Playing: %s vs %s on %s%s", raceName(ownRace.getID()), raceName(opponentModel.enemyRace),
                   Broodwar->mapFileName().c_str(), baseState.islandMap ? " (island map)" : "");

    const double minerals = spendingManager.mineralIncome;
    const double gas = spendingManager.gasIncome;
    // The division is done in double, so no gas income prints inf, or nan when minerals are zero
    // as well, and does not stop the frame.
    drawStatusLine(46, "Income: %d/%d ratio=%.1f", static_cast<int>(minerals), static_cast<int>(gas), minerals / gas);
    ResourceRates army;
    // Sums the army spending of all three races, not just that of the bot's own race.
    for (const Race race : {Races::Protoss, Races::Terran, Races::Zerg})
    {
        const ResourceRates rates = spendingManager.projectedArmySpending(race);
        army.minerals += rates.minerals;
        army.gas += rates.gas;
        army.supply += rates.supply;
    }
    drawStatusLine(56, "Training: %.1f/%.1f/%.1f ratio=%.1f", army.minerals, army.gas, army.supply,
                   army.minerals / army.gas);
    const ResourceRates workers = spendingManager.projectedWorkerSpending(Races::None);
    drawStatusLine(66, "Worker training: %.1f/%.1f/%.1f", workers.minerals, workers.gas, workers.supply);
    const Cost remainder = spendingManager.projectedRemainder();
    drawStatusLine(76, "Remainder: %d/%d", remainder.first, remainder.second);
    drawStatusLine(86, "Spendable: %d/%d", spendingManager.spendableMinerals, spendingManager.spendableGas);

    // Supplies are held in half units.
    drawStatusLine(96, "Worker/Army supply: %g/%g opponent: %g/%g", tacticsManager.ownWorkerSupply * 0.5,
                   tacticsManager.ownArmySupply * 0.5, tacticsManager.enemyWorkerSupply * 0.5,
                   tacticsManager.enemyArmySupply * 0.5);
    drawStatusLine(106, "Enemy defense and offense supply: %g/%g", tacticsManager.enemyArmyAndDefence * 0.5,
                   tacticsManager.enemyNearOffence * 0.5);
    drawStatusLine(116, "Average #workers/mineral: %.1f, #mining bases: %d", workerManager.averageWorkersPerPatch(),
                   baseState.controlledMiningBaseCount());
    drawMixLine(126, ownRace);

    if (strategy)
    {
        drawStatusLine(136, "Mode: %s", strategy->getModeName().c_str());
        drawStatusLine(146, "Opening: %s", strategy->getOpeningName().c_str());
        drawStatusLine(156, "Late game strategy: %s", strategy->getLateGameStrategyName().c_str());
    }
    drawStatusLine(166, "Enemy opening: %s", opponentModel.enemyOpeningName(opponentModel.enemyOpening).c_str());
    drawStatusLine(176, "Lost workers/units: %d/%d", workerManager.lostWorkers, trainingManager.unitsLost);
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
        // Applies to buildings of any player, since each of them can change where ground units can
        // walk.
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
        // Stands after the invalidation on purpose: the connectivity grid cares about every
        // player's buildings, the counters below only about the bot's own units.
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
        // Only finished fighting and support units count here. Buildings have their own counter
        // above, and unfinished units and workers are left out.
        if (isOwn(unit) && unit->isCompleted() && !type.isBuilding() && !type.isWorker())
        {
            ++trainingManager.unitsLost;
            // Also in half units: a Zealot adds 4.
            trainingManager.supplyLost += type.supplyRequired();
        }
        if (isSiegeTank(type))
            trainingManager.countedSiegeTanks.erase(unit);
        // Called for every destroyed unit, whatever its type or owner, so onWorkerLost has to cope
        // with units that are not workers.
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
        // A Drone that becomes a building stays the same unit object, so its worker record has to
        // be removed here. Erasing a unit that has no record does nothing, which is why no owner
        // test is needed first.
        if (!type.isWorker())
            workerManager.workers.erase(unit);
        if (!isOwn(unit))
            return;
        // The hatching egg raises the count to 1 through this event, and the second Zergling
        // brings it back to 0 through onUnitCreate. Scourge pair up in the same way, so both
        // events must keep matching conditions.
        if (type == UnitTypes::Zerg_Zergling)
            ++trainingManager.pendingZerglings;
        else if (type == UnitTypes::Zerg_Scourge)
            ++trainingManager.pendingScourge;
    });
}

void Quorvex::onUnitRenegade(Unit unit)
{
    // A unit that changes owner is handled like a destroyed one as far as the worker records go.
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
        // Counts completions, not living units: onUnitDestroy does not lower it.
        ++trainingManager.completedCounts[type];
    });
}
