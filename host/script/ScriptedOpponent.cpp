#include "host/script/ScriptedOpponent.h"
#include "host/rules/Construction.h"

#include <cstdlib>
#include <map>
#include <limits>

namespace host {

namespace {

namespace UnitTypes = BWAPI::UnitTypes;
namespace Commands = BWAPI::UnitCommandTypes;

// Supply is counted in half units: build more before less than four is free.
constexpr int kSupplyMargin = 8;
constexpr int kSupplyCap = 400;
// A building order waits this long for its worker to place it before the next is given.
constexpr int kBuildPatience = 240;
// Buildings stand this far from the start, and off the mineral line.
constexpr int kSiteRadius = 14;
constexpr int kResourceClearance = 5 * 32;
constexpr int kMiningRange = 12 * 32;

int raceSlot(BWAPI::Race race)
{
    const int id = race.getID();
    return id >= 0 && id <= 2 ? id : 0;
}

}

bool ScriptedOpponent::knowsOpening(BWAPI::Race, const std::string& opening)
{
    return opening.empty();
}

std::shared_ptr<ScriptedOpponent> ScriptedOpponent::install(World& world, int player, const std::string&)
{
    auto script = std::make_shared<ScriptedOpponent>(player);
    world.addRule([script](World& w) { script->step(w); });
    return script;
}

ScriptedOpponent::Plan ScriptedOpponent::plan(const World& world) const
{
    const auto race = world.player(player_).race;
    if (race == BWAPI::Races::Zerg)
        return {UnitTypes::Zerg_Drone, UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Overlord,
                UnitTypes::Zerg_Spawning_Pool, UnitTypes::Zerg_Zergling, 1};
    if (race == BWAPI::Races::Terran)
        return {UnitTypes::Terran_SCV, UnitTypes::Terran_Command_Center, UnitTypes::Terran_Supply_Depot,
                UnitTypes::Terran_Barracks, UnitTypes::Terran_Marine, 3};
    return {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Gateway,
            UnitTypes::Protoss_Zealot, 3};
}

void ScriptedOpponent::step(World& world)
{
    if ((world.frame() + player_) % kThinkPeriod != 0 || !world.validPlayer(player_))
        return;
    const auto& me = world.player(player_);
    if (me.defeated || me.leftGame)
        return;
    const Plan p = plan(world);
    mine(world);
    keepSupply(world, p);
    buildProduction(world, p);
    trainWorkers(world, p);
    trainArmy(world, p);
    attack(world, p);
}

void ScriptedOpponent::order(World& world, int unit, BWAPI::UnitCommandType type, int target,
                             BWAPI::Position position, int extra)
{
    Command command;
    command.player = player_;
    command.unit = unit;
    command.type = type;
    command.target = target;
    command.position = position;
    command.extra = extra;
    world.queueCommand(command);
}

int ScriptedOpponent::count(const World& world, BWAPI::UnitType type, bool includeUnfinished) const
{
    int n = 0;
    for (const auto& unit : world.units()) {
        if (!unit.exists || unit.player != player_)
            continue;
        const bool isType = unit.type == type || (unit.buildType == type && unit.type == UnitTypes::Zerg_Egg);
        if (isType && (includeUnfinished || unit.completed))
            ++n;
    }
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ && includeUnfinished && unit.buildType == type &&
            unit.type.isWorker())
            ++n; // on its way to build one
    return n;
}

int ScriptedOpponent::leastMinedPatch(const World& world, BWAPI::Position from) const
{
    std::map<int, int> miners;
    for (const auto& [worker, patch] : patches_)
        if (world.unit(worker).exists)
            ++miners[patch];
    int best = kNoUnit;
    long bestScore = std::numeric_limits<long>::max();
    for (const auto& unit : world.units()) {
        if (!unit.exists || !unit.type.isMineralField())
            continue;
        const int distance = from.getApproxDistance(unit.position);
        // Fewest miners first, the nearest among equals.
        const long score = static_cast<long>(miners[unit.id]) * kMiningRange + distance;
        if (distance < kMiningRange && score < bestScore) {
            bestScore = score;
            best = unit.id;
        }
    }
    return best;
}

void ScriptedOpponent::mine(World& world)
{
    const auto home = BWAPI::Position(world.player(player_).startLocation) + BWAPI::Position(64, 48);
    for (const auto& unit : world.units()) {
        if (!unit.exists || unit.player != player_ || !unit.type.isWorker() || !unit.isIdle())
            continue;
        patches_.erase(unit.id);
        const int patch = leastMinedPatch(world, home);
        if (patch == kNoUnit)
            continue;
        patches_[unit.id] = patch;
        order(world, unit.id, Commands::Gather, patch);
    }
}

void ScriptedOpponent::trainWorkers(World& world, const Plan& p)
{
    const auto& me = world.player(player_);
    if (count(world, p.worker) >= kWorkerTarget || me.minerals < p.worker.mineralPrice())
        return;
    for (const auto& unit : world.units()) {
        if (!unit.exists || unit.player != player_)
            continue;
        if (p.worker == UnitTypes::Zerg_Drone ? unit.type == UnitTypes::Zerg_Larva
                                              : unit.type == p.depot && unit.completed && unit.trainingQueue.empty()) {
            order(world, unit.id, p.worker == UnitTypes::Zerg_Drone ? Commands::Morph : Commands::Train, kNoUnit,
                  BWAPI::Positions::None, p.worker);
            return;
        }
    }
}

void ScriptedOpponent::keepSupply(World& world, const Plan& p)
{
    const auto& me = world.player(player_);
    const int slot = raceSlot(me.race);
    const bool short_ = me.supplyTotal[slot] - me.supplyUsed[slot] < kSupplyMargin && me.supplyTotal[slot] < kSupplyCap;
    if (!short_ || me.minerals < p.supply.mineralPrice())
        return;
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ && !unit.completed &&
            (unit.type == p.supply || unit.buildType == p.supply))
            return; // one on the way
    if (p.supply == UnitTypes::Zerg_Overlord) {
        for (const auto& unit : world.units())
            if (unit.exists && unit.player == player_ && unit.type == UnitTypes::Zerg_Larva) {
                order(world, unit.id, Commands::Morph, kNoUnit, BWAPI::Positions::None, p.supply);
                return;
            }
        return;
    }
    build(world, p.supply);
}

void ScriptedOpponent::buildProduction(World& world, const Plan& p)
{
    const auto& me = world.player(player_);
    if (count(world, p.production) >= p.productionWanted || me.minerals < p.production.mineralPrice())
        return;
    if (p.production.requiresPsi() && count(world, UnitTypes::Protoss_Pylon, false) == 0)
        return;
    build(world, p.production);
}

void ScriptedOpponent::trainArmy(World& world, const Plan& p)
{
    auto& me = world.player(player_);
    const int slot = raceSlot(me.race);
    int minerals = me.minerals;
    int supply = std::min(me.supplyTotal[slot], kSupplyCap) - me.supplyUsed[slot];
    const bool fromLarva = p.soldier.whatBuilds().first == UnitTypes::Zerg_Larva;
    if (fromLarva && count(world, p.production, false) == 0)
        return;
    for (const auto& unit : world.units()) {
        if (minerals < p.soldier.mineralPrice() || supply < p.soldier.supplyRequired())
            return;
        if (!unit.exists || unit.player != player_)
            continue;
        const bool producer = fromLarva ? unit.type == UnitTypes::Zerg_Larva
                                        : unit.type == p.production && unit.completed && unit.trainingQueue.size() < 2;
        if (!producer)
            continue;
        order(world, unit.id, fromLarva ? Commands::Morph : Commands::Train, kNoUnit, BWAPI::Positions::None,
              p.soldier);
        minerals -= p.soldier.mineralPrice();
        supply -= p.soldier.supplyRequired();
    }
}

BWAPI::Position ScriptedOpponent::enemyMain(const World& world) const
{
    for (const auto& other : world.players())
        if (!other.neutral && !world.player(player_).isAlly(other.id) && other.startLocation != BWAPI::TilePositions::None)
            return BWAPI::Position(other.startLocation) + BWAPI::Position(64, 48);
    return BWAPI::Positions::None;
}

void ScriptedOpponent::attack(World& world, const Plan& p)
{
    std::vector<int> idle;
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ && unit.completed && unit.type == p.soldier && unit.isIdle())
            idle.push_back(unit.id);
    if (!attacking_ && static_cast<int>(idle.size()) < kAttackSize)
        return;
    const auto target = enemyMain(world);
    if (target == BWAPI::Positions::None)
        return;
    attacking_ = true;
    for (int id : idle)
        order(world, id, Commands::Attack_Move, kNoUnit, target);
}

int ScriptedOpponent::builderFor(const World& world, BWAPI::UnitType workerType) const
{
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ && unit.type == workerType && unit.completed &&
            !unit.carryingMinerals && !unit.carryingGas &&
            (unit.gatheringMinerals || unit.isIdle()))
            return unit.id;
    return kNoUnit;
}

std::optional<BWAPI::TilePosition> ScriptedOpponent::siteFor(const World& world, BWAPI::UnitType type) const
{
    const auto start = world.player(player_).startLocation;
    for (int radius = 3; radius <= kSiteRadius; ++radius)
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != radius)
                    continue;
                const BWAPI::TilePosition tile(start.x + dx, start.y + dy);
                const auto centre = centreOnTiles(type, tile);
                bool clear = true;
                for (const auto& unit : world.units())
                    if (unit.exists && unit.type.isResourceContainer() &&
                        centre.getApproxDistance(unit.position) < kResourceClearance) {
                        clear = false;
                        break;
                    }
                // A free tile all round keeps paths open between buildings.
                if (clear && Construction::canPlace(world, player_, type, tile) &&
                    Construction::canPlace(world, player_, type, tile + BWAPI::TilePosition(1, 1)) &&
                    Construction::canPlace(world, player_, type, tile - BWAPI::TilePosition(1, 1)))
                    return tile;
            }
    return std::nullopt;
}

void ScriptedOpponent::build(World& world, BWAPI::UnitType type)
{
    if (world.frame() - lastBuildFrame_ < kBuildPatience)
        return;
    const int worker = builderFor(world, type.whatBuilds().first);
    const auto site = siteFor(world, type);
    if (worker == kNoUnit || !site)
        return;
    lastBuildFrame_ = world.frame();
    order(world, worker, Commands::Build, kNoUnit, BWAPI::Position(site->x, site->y), type);
}

}
