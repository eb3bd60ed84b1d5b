/*
 * Plays one side by queueing commands, as a world rule that thinks once every kThinkPeriod frames.
 * A think clears the tally in orderedThisThink_, then follows the chosen opening and its mid game,
 * or a plain build when there is none. Commands go out through order, which notes the units used
 * and the money and supply that new units take; affordable and supplyFor subtract these, so
 * earlier calls in a think have first pick. Mineral patches, gas workers, the current step and the
 * frames of the last building and defence orders are kept from one think to the next.
 */
#include "host/script/ScriptedOpponent.h"
#include "host/rules/Construction.h"
#include "host/rules/Production.h"

#include <algorithm>
#include <stdexcept>

#include <cmath>
#include <cstdlib>
#include <map>
#include <limits>
#include <vector>

namespace host {

namespace {

namespace UnitTypes = BWAPI::UnitTypes;
namespace Commands = BWAPI::UnitCommandTypes;

// Supply is counted in half units: build more before less than four is free.
constexpr int kSupplyMargin = 8;
// In half units as well, so 200 supply as the player sees it.
constexpr int kSupplyCap = 400;
// A building order waits this long for its worker to place it before the next is given.
constexpr int kBuildPatience = 240;
// An opening step that cannot be done in this long (its building was lost, say) is left out.
constexpr int kStepPatience = 2400;
// Buildings stand this far from the start, and off the mineral line.
constexpr int kSiteRadius = 14;
constexpr int kResourceClearance = 5 * 32;
// Twelve tiles of 32 pixels. It also serves as the weight of one miner in leastMinedPatch, so it
// has to stay no smaller than the distances accepted there.
constexpr int kMiningRange = 12 * 32;

// What one order takes: a Zergling egg holds two.
int supplyEach(BWAPI::UnitType type)
{
    return type.supplyRequired() * (type.isTwoUnitsInOneEgg() ? 2 : 1);
}

// BWAPI numbers Zerg 0, Terran 1 and Protoss 2, which index the supply arrays. Other ids, such as
// None or Unknown, fall back to 0 so that the index stays within three slots.
int raceSlot(BWAPI::Race race)
{
    const int id = race.getID();
    return id >= 0 && id <= 2 ? id : 0;
}

}

bool ScriptedOpponent::knowsOpening(BWAPI::Race race, const std::string& opening)
{
    return opening.empty() || findOpening(race, opening) != nullptr;
}

// The name is checked before anything is added, so a wrong one throws and leaves the world without
// a new rule. The rule holds its own share of the script, which therefore lives on when the caller
// drops the returned pointer.
std::shared_ptr<ScriptedOpponent> ScriptedOpponent::install(World& world, int player, const std::string& opening)
{
    const Opening* chosen = opening.empty() ? nullptr : findOpening(world.player(player).race, opening);
    if (!opening.empty() && !chosen)
        throw std::invalid_argument("no opening '" + opening + "' for " + world.player(player).race.getName());
    auto script = std::make_shared<ScriptedOpponent>(player, chosen);
    world.addRule([script](World& w) { script->step(w); });
    return script;
}

// Any race but Zerg and Terran gets the Protoss plan. The last number is how many production
// buildings to put up: one Spawning Pool will do because Larvae make the Zerglings, while Barracks
// and Gateways train the soldiers themselves, so three are wanted.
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
    // Adding the player number spreads the thinking of several scripts over different frames:
    // player 1 thinks one frame before player 0.
    if ((world.frame() + player_) % kThinkPeriod != 0 || !world.validPlayer(player_))
        return;
    const auto& me = world.player(player_);
    if (me.defeated || me.leftGame)
        return;
    const Plan p = plan(world);
    orderedThisThink_.units.clear();
    orderedThisThink_.supply = orderedThisThink_.minerals = orderedThisThink_.gas = 0;
    if (opening_)
        playOpening(world, p);
    else
        playPlain(world, p);
}

// The order of calls is the order of priority, since units ordered first lower what is left for
// the later calls. Soldiers come after workers and so get the remainder.
void ScriptedOpponent::playPlain(World& world, const Plan& p)
{
    mine(world);
    keepSupply(world, p);
    buildProduction(world, p);
    trainWorkers(world, p);
    trainArmy(world, p);
    attack(world, p);
}

// `extra` carries an id whose meaning depends on the command: a unit type for Train, Morph and
// Build, an upgrade or a tech for Upgrade and Research. The unit is marked as used so that the
// helpers which look at the tally pass over it for the rest of the think.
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
    orderedThisThink_.units.insert(unit);
    const BWAPI::UnitType made(extra);
    // The id is read as a unit type only for these two commands, because an upgrade's id would
    // name some unrelated unit. Buildings are not added to the tally.
    if ((type == Commands::Train || type == Commands::Morph) && !made.isBuilding()) {
        orderedThisThink_.supply += supplyEach(made);
        orderedThisThink_.minerals += made.mineralPrice();
        orderedThisThink_.gas += made.gasPrice();
    }
}

// Counts in two passes: first the units of the type, with an egg holding it counted once, then the
// workers whose build order is for it. One finished Gateway and one Probe on its way therefore
// make 2 with the unfinished included, and 1 without.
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

// Picks the patch by the workers noted in patches_, not by who is mining at the moment, and
// answers kNoUnit when no patch lies near a base.
int ScriptedOpponent::leastMinedPatch(const World& world) const
{
    // Every finished base of ours mines: once the main runs dry its workers move on to another.
    std::vector<BWAPI::Position> depots;
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ && unit.type.isResourceDepot() && unit.completed && !unit.lifted)
            depots.push_back(unit.position);
    std::map<int, int> miners;
    for (const auto& [worker, patch] : patches_)
        if (world.unit(worker).exists)
            ++miners[patch];
    int best = kNoUnit;
    long bestScore = std::numeric_limits<long>::max();
    for (const auto& unit : world.units()) {
        if (!unit.exists || !unit.type.isMineralField())
            continue;
        // Without a finished depot the distance stays at its maximum and the range test below
        // turns every patch down.
        int distance = std::numeric_limits<int>::max();
        for (const auto depot : depots)
            distance = std::min(distance, depot.getApproxDistance(unit.position));
        // Fewest miners first, the nearest among equals.
        const long score = static_cast<long>(miners[unit.id]) * kMiningRange + distance;
        // In the score one miner weighs 384, more than any distance let through here: a free patch
        // 300 away scores 300 and beats one 50 away with a miner, at 434.
        if (distance < kMiningRange && score < bestScore) {
            bestScore = score;
            best = unit.id;
        }
    }
    return best;
}

void ScriptedOpponent::mine(World& world)
{
    for (const auto& unit : world.units()) {
        if (!unit.exists || unit.player != player_ || !unit.type.isWorker() || !unit.isIdle())
            continue;
        // The worker's old patch is given up first, or it would count itself as a miner there.
        patches_.erase(unit.id);
        const int patch = leastMinedPatch(world);
        if (patch == kNoUnit)
            continue;
        // Noted at once, so the next idle worker in this same loop sees one more miner on the
        // patch and the workers spread out.
        patches_[unit.id] = patch;
        order(world, unit.id, Commands::Gather, patch);
    }
}

// Orders one worker at most per think. A Zerg worker comes from a Larva, the others from a
// finished depot with nothing in its queue, so no money is tied up in waiting workers.
void ScriptedOpponent::trainWorkers(World& world, const Plan& p, int target)
{
    if (count(world, p.worker) >= target || !affordable(world, p.worker) || !supplyFor(world, p.worker))
        return;
    for (const auto& unit : world.units()) {
        if (!unit.exists || unit.player != player_ || orderedThisThink_.units.count(unit.id))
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
    // Both figures are half units: 18 in total with 12 used leaves 6, under the margin of 8, so
    // more is wanted. At the cap of 400 further supply would add nothing.
    const bool short_ = me.supplyTotal[slot] - me.supplyUsed[slot] < kSupplyMargin && me.supplyTotal[slot] < kSupplyCap;
    if (!short_ || !affordable(world, p.supply))
        return;
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ &&
            ((!unit.completed && unit.type == p.supply) || unit.buildType == p.supply))
            return; // one on the way: unfinished, in an egg or with a worker walking to its site
    if (p.supply == UnitTypes::Zerg_Overlord) {
        for (const auto& unit : world.units())
            if (unit.exists && unit.player == player_ && unit.type == UnitTypes::Zerg_Larva &&
                !orderedThisThink_.units.count(unit.id)) {
                order(world, unit.id, Commands::Morph, kNoUnit, BWAPI::Positions::None, p.supply);
                return;
            }
        return;
    }
    build(world, p.supply, Site::Main);
}

void ScriptedOpponent::buildProduction(World& world, const Plan& p)
{
    const auto& me = world.player(player_);
    // Buildings under way and workers walking to a site are in the count, so the same building is
    // not ordered twice while its worker travels.
    if (count(world, p.production) >= p.productionWanted || me.minerals < p.production.mineralPrice())
        return;
    if (p.production.requiresPsi() && count(world, UnitTypes::Protoss_Pylon, false) == 0)
        return;
    build(world, p.production, Site::Main);
}

void ScriptedOpponent::trainArmy(World& world, const Plan& p)
{
    const bool fromLarva = p.soldier.whatBuilds().first == UnitTypes::Zerg_Larva;
    // Larvae exist before the Pool does, so its completion has to be asked for; for the other
    // races the producer itself is tested in the loop.
    if (fromLarva && count(world, p.production, false) == 0)
        return;
    for (const auto& unit : world.units()) {
        // Asked again for each unit because every order raises the tally: with 120 minerals two
        // Marines at 50 go through, and the third finds 20 left and ends the loop.
        if (!affordable(world, p.soldier) || !supplyFor(world, p.soldier))
            return;
        if (!unit.exists || unit.player != player_ || orderedThisThink_.units.count(unit.id))
            continue;
        const bool producer = fromLarva ? unit.type == UnitTypes::Zerg_Larva
                                        : unit.type == p.production && unit.completed && unit.trainingQueue.size() < 2;
        if (!producer)
            continue;
        order(world, unit.id, fromLarva ? Commands::Morph : Commands::Train, kNoUnit, BWAPI::Positions::None,
              p.soldier);
    }
}

// A start location is the top-left tile of a depot of 4 by 3 tiles, 128 by 96 pixels, so adding 64
// and 48 gives its centre. The first player who is neither neutral nor an ally and has a start
// location is taken; with none the answer is None, which the attacking methods test for before
// they send anyone.
BWAPI::Position ScriptedOpponent::enemyMain(const World& world) const
{
    for (const auto& other : world.players())
        if (!other.neutral && !world.player(player_).isAlly(other.id) && other.startLocation != BWAPI::TilePositions::None)
            return BWAPI::Position(other.startLocation) + BWAPI::Position(64, 48);
    return BWAPI::Positions::None;
}

// The first attack waits until kAttackSize soldiers stand idle. From then on attacking_ stays set,
// so later soldiers are sent as soon as they are idle, in whatever number.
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

// Takes the first worker that fits, not the nearest to the site. Workers with a load are left to
// deliver it, and those with a building to place or assigned to gas are left to their task.
int ScriptedOpponent::builderFor(const World& world, BWAPI::UnitType workerType) const
{
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ && unit.type == workerType && unit.completed &&
            !unit.carryingMinerals && !unit.carryingGas && unit.buildType == UnitTypes::None &&
            !gasWorkers_.count(unit.id) && (unit.gatheringMinerals || unit.isIdle()))
            return unit.id;
    return kNoUnit;
}

// Tries square rings of tiles outwards from the centre and returns the first tile that passes, so
// the site found lies on the nearest ring with room. Radius 0 is the centre itself and radius 1
// the 8 tiles round it. With `spaced` the building also keeps off the resources and needs room
// beside it; a `level` of 0 or more binds its whole footprint to that ground height.
std::optional<BWAPI::TilePosition> ScriptedOpponent::searchAround(const World& world, BWAPI::UnitType type,
                                                                  BWAPI::TilePosition centre, int minRadius,
                                                                  int maxRadius, bool spaced, int level) const
{
    const auto& map = world.map();
    auto onLevel = [&](BWAPI::TilePosition tile) {
        if (level < 0)
            return true;
        for (int y = tile.y; y < tile.y + type.tileHeight(); ++y)
            for (int x = tile.x; x < tile.x + type.tileWidth(); ++x)
                if (!map.groundHeight.contains(x, y) || map.groundHeight.at(x, y) != level)
                    return false;
        return true;
    };
    for (int radius = minRadius; radius <= maxRadius; ++radius)
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                // Inner tiles belong to smaller rings, which were tried before or lie under
                // minRadius.
                if (std::max(std::abs(dx), std::abs(dy)) != radius)
                    continue;
                const BWAPI::TilePosition tile(centre.x + dx, centre.y + dy);
                const auto middle = centreOnTiles(type, tile);
                bool clear = true;
                if (spaced && !type.isResourceDepot())
                    for (const auto& unit : world.units())
                        if (unit.exists && unit.type.isResourceContainer() &&
                            middle.getApproxDistance(unit.position) < kResourceClearance) {
                            clear = false;
                            break;
                        }
                // A free tile all round keeps paths open between buildings.
                const bool room = !spaced || (Construction::canPlace(world, player_, type, tile + BWAPI::TilePosition(1, 1)) &&
                                              Construction::canPlace(world, player_, type, tile - BWAPI::TilePosition(1, 1)));
                if (clear && onLevel(tile) && Construction::canPlace(world, player_, type, tile) && room)
                    return tile;
            }
    return std::nullopt;
}

BWAPI::TilePosition ScriptedOpponent::naturalCentre(const World& world) const
{
    // The mineral line nearest the main that is not the main's own.
    const auto home = BWAPI::Position(world.player(player_).startLocation) + BWAPI::Position(64, 48);
    const auto enemy = enemyMain(world);
    const UnitState* nearest = nullptr;
    for (const auto& unit : world.units()) {
        if (!unit.exists || !unit.type.isMineralField() || home.getApproxDistance(unit.position) < kMiningRange + 64)
            continue;
        // Patches nearer to the enemy than to home are left out, so that the enemy's own line is
        // not taken for the natural.
        if (enemy != BWAPI::Positions::None && enemy.getApproxDistance(unit.position) < home.getApproxDistance(unit.position))
            continue;
        if (!nearest || home.getApproxDistance(unit.position) < home.getApproxDistance(nearest->position))
            nearest = &unit;
    }
    if (!nearest)
        return world.player(player_).startLocation;
    int x = 0, y = 0, n = 0;
    for (const auto& unit : world.units())
        if (unit.exists && unit.type.isResourceContainer() && unit.position.getApproxDistance(nearest->position) < 10 * 32) {
            x += unit.position.x;
            y += unit.position.y;
            ++n;
        }
    // The mean of the resources within ten tiles of the patch. The patch itself is among them, so
    // n is at least 1 and the division holds.
    return BWAPI::TilePosition(BWAPI::Position(x / n, y / n));
}

BWAPI::TilePosition ScriptedOpponent::naturalFront(const World& world) const
{
    // Players guard a natural on the side its attackers come from, towards the middle of the map, in
    // front of the depot rather than behind the minerals: walk from the resources that way over open
    // ground of the base's own level.
    constexpr int kFrontDistance = 9;
    const auto& map = world.map();
    const BWAPI::TilePosition resources = naturalCentre(world);
    if (!map.groundHeight.contains(resources.x, resources.y))
        return resources;
    const int level = map.groundHeight.at(resources.x, resources.y);
    const double dx = map.width / 2.0 - resources.x;
    const double dy = map.height / 2.0 - resources.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length < 1.0)
        return resources;
    BWAPI::TilePosition front = resources;
    for (int step = 1; step <= kFrontDistance; ++step) {
        // Each point is worked out from the start of the line, so rounding does not add up: with
        // dx 30, dy 40 and length 50, step 5 lands 3 right and 4 down, and step 9 lands 5 right
        // and 7 down.
        const BWAPI::TilePosition next(resources.x + static_cast<int>(std::lround(dx * step / length)),
                                       resources.y + static_cast<int>(std::lround(dy * step / length)));
        // The walkable grid is four times as fine as the tile grid, so * 4 + 2 picks a cell at the
        // middle of the tile.
        const bool open = map.groundHeight.contains(next.x, next.y) && map.groundHeight.at(next.x, next.y) == level &&
                          map.walkable.contains(next.x * 4 + 2, next.y * 4 + 2) && map.walkable.at(next.x * 4 + 2, next.y * 4 + 2);
        if (!open)
            break;
        front = next;
    }
    return front;
}

BWAPI::TilePosition ScriptedOpponent::rampTop(const World& world) const
{
    // The walkable tile of the main's level nearest the start that has a lower walkable tile beside it.
    const auto& map = world.map();
    const auto start = world.player(player_).startLocation;
    const int level = map.groundHeight.at(start.x, start.y);
    auto walkable = [&](int x, int y) { return map.walkable.contains(x * 4 + 2, y * 4 + 2) && map.walkable.at(x * 4 + 2, y * 4 + 2); };
    // Where no edge is found within 30 tiles the start itself is the answer.
    BWAPI::TilePosition best = start;
    int bestDistance = std::numeric_limits<int>::max();
    for (int y = start.y - 30; y <= start.y + 30; ++y)
        for (int x = start.x - 30; x <= start.x + 30; ++x) {
            if (!map.groundHeight.contains(x, y) || map.groundHeight.at(x, y) != level || !walkable(x, y))
                continue;
            bool edge = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                edge = edge || (map.groundHeight.contains(x + dx, y + dy) && map.groundHeight.at(x + dx, y + dy) < level &&
                                walkable(x + dx, y + dy));
            const int distance = (x - start.x) * (x - start.x) + (y - start.y) * (y - start.y);
            if (edge && distance < bestDistance) {
                bestDistance = distance;
                best = BWAPI::TilePosition(x, y);
            }
        }
    return best;
}

std::optional<BWAPI::TilePosition> ScriptedOpponent::siteFor(const World& world, BWAPI::UnitType type, Site site) const
{
    const auto start = world.player(player_).startLocation;
    if (type.isRefinery()) {
        for (const auto& unit : world.units())
            if (unit.exists && unit.type == UnitTypes::Resource_Vespene_Geyser &&
                unit.position.getApproxDistance(BWAPI::Position(start)) < kMiningRange) {
                // A geyser is 4 by 2 tiles and its position is its centre: at pixel (320, 160) the
                // division gives tile (10, 5), and the top-left tile is (8, 4).
                const BWAPI::TilePosition tile(unit.position.x / 32 - 2, unit.position.y / 32 - 1);
                if (Construction::canPlace(world, player_, type, tile))
                    return tile;
            }
        return std::nullopt;
    }
    switch (site) {
    case Site::Natural: {
        // The depot takes the resources; a Bunker, Cannons and the rest guard the front of the base.
        const auto centre = type.isResourceDepot() ? naturalCentre(world) : naturalFront(world);
        const int nearest = type.isResourceDepot() ? 3 : 0;
        if (auto spaced = searchAround(world, type, centre, nearest, 12, true))
            return spaced;
        return searchAround(world, type, centre, nearest, 12, false);
    }
    case Site::Proxy: {
        const auto enemy = BWAPI::TilePosition(enemyMain(world));
        // Two thirds of the way, in whole tiles: from x 10 to x 100 this is 10 + 60 = 70.
        const BWAPI::TilePosition proxy(start.x + (enemy.x - start.x) * 2 / 3, start.y + (enemy.y - start.y) * 2 / 3);
        return searchAround(world, type, proxy, 0, kSiteRadius, true);
    }
    case Site::EnemyMain:
        return searchAround(world, type, BWAPI::TilePosition(enemyMain(world)), 3, kSiteRadius, false);
    case Site::Ramp: {
        const auto top = rampTop(world);
        // The level of the top tile is handed on so that the wall stays on the high ground instead
        // of slipping down the ramp.
        return searchAround(world, type, top, 0, 6, false, world.map().groundHeight.at(top.x, top.y));
    }
    case Site::Main: break;
    }
    // A crowded main takes buildings side by side.
    if (auto spaced = searchAround(world, type, start, 3, kSiteRadius, true))
        return spaced;
    return searchAround(world, type, start, 3, kSiteRadius, false);
}

void ScriptedOpponent::build(World& world, BWAPI::UnitType type, Site site)
{
    // Building orders are at least 240 frames apart. The clock starts only when an order goes out,
    // so a think without a free worker or a site costs no waiting.
    if (world.frame() - lastBuildFrame_ < kBuildPatience)
        return;
    const int worker = builderFor(world, type.whatBuilds().first);
    const auto tile = siteFor(world, type, site);
    if (worker == kNoUnit || !tile)
        return;
    lastBuildFrame_ = world.frame();
    // For Build the position carries tile numbers, not pixels, and `extra` the building's type.
    order(world, worker, Commands::Build, kNoUnit, BWAPI::Position(tile->x, tile->y), type);
}

int ScriptedOpponent::countBuildings(const World& world, BWAPI::UnitType type) const
{
    int n = 0;
    for (const auto& unit : world.units())
        n += unit.exists && unit.player == player_ && unit.type == type ? 1 : 0;
    return n;
}

// Looks from the current step onwards. While a Pylon or Depot step is still to come, playOpening
// leaves supply to the opening, so that keepSupply does not spend the money or the builder early;
// after the last such step keepSupply takes over.
bool ScriptedOpponent::placesOwnSupply(const Plan& p) const
{
    for (std::size_t i = nextStep_; i < opening_->steps.size(); ++i)
        if (opening_->steps[i].type == p.supply)
            return true;
    return false;
}

int ScriptedOpponent::supplyUsed(const World& world) const
{
    const auto& me = world.player(player_);
    return me.supplyUsed[raceSlot(me.race)];
}

bool ScriptedOpponent::supplyFor(const World& world, BWAPI::UnitType type) const
{
    // What this think has already ordered is taken off: with 2 half units left and a Zergling egg
    // ordered, 0 remain and the next egg is refused.
    return supplyEach(type) <= Production::supplyLeft(world, player_, world.player(player_).race) - orderedThisThink_.supply;
}

bool ScriptedOpponent::affordable(const World& world, BWAPI::UnitType type) const
{
    const auto& me = world.player(player_);
    return me.minerals - orderedThisThink_.minerals >= type.mineralPrice() &&
           me.gas - orderedThisThink_.gas >= type.gasPrice();
}

// Looks at required buildings alone and wants them finished. A Lair stands in for a Hatchery,
// because the morph has taken the Hatchery's place.
bool ScriptedOpponent::requirementsMet(const World& world, BWAPI::UnitType type) const
{
    for (const auto& [required, number] : type.requiredUnits())
        if (required != UnitTypes::Zerg_Larva && required.isBuilding() && count(world, required, false) == 0 &&
            !(required == UnitTypes::Zerg_Hatchery && count(world, UnitTypes::Zerg_Lair, false) > 0))
            return false;
    return true;
}

// Below the step's supply the script trains workers; at it, the step is tried on each think until
// it is done or its patience runs out; after the last step the mid game begins. attackOrDefend
// comes last so that it can leave out the units already given orders.
void ScriptedOpponent::playOpening(World& world, const Plan& p)
{
    if (opening_->workerRush) {
        trainWorkers(world, p, kWorkerTarget);
        workerRush(world);
        return;
    }
    mine(world);
    sendToGas(world);
    if (nextStep_ < opening_->steps.size()) {
        const OpeningStep& next = opening_->steps[nextStep_];
        // Steps give whole supply and the player's figure is in halves: a step at 9 waits for 18.
        if (supplyUsed(world) < next.supply * 2) {
            // The step's patience runs from when its supply is reached, not from the game's start.
            stepSince_ = world.frame();
            trainWorkers(world, p, next.supply);
            if (!placesOwnSupply(p))
                keepSupply(world, p);
        } else if (followStep(world, next) || world.frame() - stepSince_ > kStepPatience) {
            ++nextStep_;
            stepSince_ = world.frame();
        } else if (!next.type.isBuilding() && !supplyFor(world, next.type) && !placesOwnSupply(p)) {
            keepSupply(world, p); // the step's unit waits for room
        }
    } else {
        keepSupply(world, p);
        trainWorkers(world, p, opening_->workers);
        produceArmy(world);
        addProduction(world);
    }
    attackOrDefend(world);
}

// True means the opening may go on. For research, a unit or a Lair it is enough that the order was
// given; a building must stand on its site, though it need not be finished.
bool ScriptedOpponent::followStep(World& world, const OpeningStep& step)
{
    if (step.upgrade != BWAPI::UpgradeTypes::None || step.tech != BWAPI::TechTypes::None)
        return startResearch(world, step);
    const BWAPI::UnitType type = step.type;
    if (!type.isBuilding())
        return makeUnit(world, type);
    if (type.whatBuilds().first.isBuilding()) {
        // A Lair: the Hatchery itself changes.
        for (const auto& unit : world.units())
            if (unit.exists && unit.player == player_ && unit.type == type.whatBuilds().first && unit.completed &&
                affordable(world, type) && requirementsMet(world, type)) {
                order(world, unit.id, Commands::Morph, kNoUnit, BWAPI::Positions::None, type);
                return true;
            }
        return false;
    }
    // Done when the building stands; a worker that gave up its site is replaced.
    int wanted = type.isResourceDepot() ? 1 : 0;
    // Adds up how often the type occurs up to this step: the second Gateway of 2gate wants 2. A
    // depot begins at 1 for the one owned at the start, so the first Hatchery step of 12hatch
    // wants 2.
    for (std::size_t i = 0; i <= nextStep_; ++i)
        wanted += opening_->steps[i].type == type ? 1 : 0;
    const int standing = countBuildings(world, type);
    if (standing >= wanted)
        return true;
    // The first difference is the number on their way. With 2 wanted, 1 standing and 1 worker
    // walking, 1 < 1 fails and no second worker is sent.
    if (count(world, type) - standing < wanted - standing && affordable(world, type) && requirementsMet(world, type))
        build(world, type, step.site);
    return false;
}

bool ScriptedOpponent::makeUnit(World& world, BWAPI::UnitType type)
{
    if (!affordable(world, type) || !requirementsMet(world, type) || !supplyFor(world, type))
        return false;
    const BWAPI::UnitType producer = type.whatBuilds().first;
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ && unit.type == producer && unit.completed &&
            !orderedThisThink_.units.count(unit.id) && (producer == UnitTypes::Zerg_Larva || unit.trainingQueue.empty())) {
            order(world, unit.id, producer == UnitTypes::Zerg_Larva ? Commands::Morph : Commands::Train, kNoUnit,
                  BWAPI::Positions::None, type);
            return true;
        }
    return false;
}

bool ScriptedOpponent::startResearch(World& world, const OpeningStep& step)
{
    const auto& me = world.player(player_);
    const bool upgrade = step.upgrade != BWAPI::UpgradeTypes::None;
    const BWAPI::UnitType where = upgrade ? step.upgrade.whatUpgrades() : step.tech.whatResearches();
    const int minerals = upgrade ? step.upgrade.mineralPrice() : step.tech.mineralPrice();
    const int gas = upgrade ? step.upgrade.gasPrice() : step.tech.gasPrice();
    if (me.minerals < minerals || me.gas < gas)
        return false;
    // A building already at work on an upgrade or a tech is passed over; if all are busy the step
    // is tried again on a later think.
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == player_ && unit.type == where && unit.completed &&
            unit.upgrade == BWAPI::UpgradeTypes::None && unit.tech == BWAPI::TechTypes::None) {
            order(world, unit.id, upgrade ? Commands::Upgrade : Commands::Research, kNoUnit, BWAPI::Positions::None,
                  upgrade ? step.upgrade.getID() : step.tech.getID());
            return true;
        }
    return false;
}

void ScriptedOpponent::sendToGas(World& world)
{
    constexpr int kWorkersPerRefinery = 3;
    // Pairs with a dead worker or a lost refinery are removed first, so that the loop below fills
    // the place again.
    for (auto it = gasWorkers_.begin(); it != gasWorkers_.end();)
        it = world.unit(it->first).exists && world.unit(it->second).exists ? std::next(it) : gasWorkers_.erase(it);
    for (const auto& refinery : world.units()) {
        if (!refinery.exists || refinery.player != player_ || !refinery.type.isRefinery() || !refinery.completed)
            continue;
        int assigned = 0;
        for (const auto& [worker, target] : gasWorkers_)
            assigned += target == refinery.id ? 1 : 0;
        for (; assigned < kWorkersPerRefinery; ++assigned) {
            const int worker = builderFor(world, world.player(player_).race.getWorker());
            if (worker == kNoUnit || gasWorkers_.count(worker))
                return;
            // Noted before the next round, because builderFor skips workers in gasWorkers_ and
            // could otherwise pick the same one again.
            gasWorkers_[worker] = refinery.id;
            patches_.erase(worker);
            order(world, worker, Commands::Gather, refinery.id);
        }
    }
}

void ScriptedOpponent::produceArmy(World& world)
{
    // Money is spent when an order is applied: one order per type and think.
    for (BWAPI::UnitType type : opening_->army)
        makeUnit(world, type);
}

void ScriptedOpponent::addProduction(World& world)
{
    // A bank that keeps growing means production is short: one more producer of the main army unit.
    constexpr int kSpareMinerals = 400;
    if (opening_->army.empty() || world.player(player_).minerals < kSpareMinerals)
        return;
    // Larvae cannot be built, so for Zerg another Hatchery is the way to more of them.
    BWAPI::UnitType producer = opening_->army.front().whatBuilds().first;
    if (producer == UnitTypes::Zerg_Larva)
        producer = UnitTypes::Zerg_Hatchery;
    if (producer.isBuilding() && requirementsMet(world, producer))
        build(world, producer, Site::Main);
}

std::optional<BWAPI::Position> ScriptedOpponent::threatAtHome(const World& world) const
{
    constexpr int kHomeRadius = 20 * 32;
    const auto home = BWAPI::Position(world.player(player_).startLocation) + BWAPI::Position(64, 48);
    // Only what the army could fight calls it home: an undetected Observer or a Shuttle out of reach
    // would hold it there for good.
    const bool armyHitsAir = std::any_of(opening_->army.begin(), opening_->army.end(), [](BWAPI::UnitType type) {
        return type.airWeapon() != BWAPI::WeaponTypes::None;
    });
    for (const auto& unit : world.units())
        if (unit.exists && world.areEnemies(player_, unit.player) && world.isUnitTargetableBy(unit, player_) &&
            (armyHitsAir || !(unit.type.isFlyer() || unit.lifted)) && home.getApproxDistance(unit.position) < kHomeRadius)
            return unit.position;
    return std::nullopt;
}

void ScriptedOpponent::manBunkers(World& world)
{
    constexpr int kBunkerSlots = 4;
    for (const auto& bunker : world.units()) {
        if (!bunker.exists || bunker.player != player_ || bunker.type != UnitTypes::Terran_Bunker || !bunker.completed)
            continue;
        // Of the four places, those filled and those spoken for are taken off: one Marine inside
        // and two on their way leave room for one.
        int room = kBunkerSlots - static_cast<int>(bunker.loadedUnits.size());
        for (const auto& unit : world.units())
            if (unit.exists && unit.player == player_ && unit.orderTarget == bunker.id && unit.transport == kNoUnit)
                --room; // already on its way in
        for (const auto& unit : world.units()) {
            if (room <= 0)
                break;
            if (!unit.exists || unit.player != player_ || unit.type != UnitTypes::Terran_Marine || !unit.completed ||
                unit.transport != kNoUnit || !unit.isIdle() || orderedThisThink_.units.count(unit.id))
                continue;
            order(world, unit.id, Commands::Right_Click_Unit, bunker.id);
            --room;
        }
    }
}

void ScriptedOpponent::attackOrDefend(World& world)
{
    constexpr int kDefencePeriod = 96;
    // Has to run before the army is gathered, since the gathering skips units ordered in this
    // think and would otherwise send the Bunker's Marines elsewhere.
    manBunkers(world);
    std::vector<int> army;
    std::vector<int> idle;
    for (const auto& unit : world.units()) {
        // A Bunker's Marines hold it; those on their way there are spoken for.
        if (!unit.exists || unit.player != player_ || !unit.completed || unit.type.isWorker() ||
            unit.type.isBuilding() || !unit.type.canAttack() || unit.transport != kNoUnit ||
            orderedThisThink_.units.count(unit.id))
            continue;
        army.push_back(unit.id);
        if (unit.isIdle())
            idle.push_back(unit.id);
    }
    if (const auto threat = threatAtHome(world)) {
        // Back home to fight whatever came into the base.
        if (world.frame() - lastDefenceFrame_ >= kDefencePeriod) {
            lastDefenceFrame_ = world.frame();
            for (int id : army)
                order(world, id, Commands::Attack_Move, kNoUnit, *threat);
        }
        // Left even when no order went out, so no wave departs while a threat is at home.
        return;
    }
    const auto target = enemyMain(world);
    // Only idle units count towards the wave, so those still out fighting do not bring the next
    // one forward.
    if (static_cast<int>(idle.size()) < opening_->wave || target == BWAPI::Positions::None)
        return;
    for (int id : idle)
        order(world, id, Commands::Attack_Move, kNoUnit, target);
}

void ScriptedOpponent::workerRush(World& world)
{
    // Workers fight only when told whom to hit: walk to the enemy's main, then strike the nearest.
    constexpr int kStrikeRange = 10 * 32;
    const auto target = enemyMain(world);
    if (target == BWAPI::Positions::None)
        return;
    for (const auto& worker : world.units()) {
        if (!worker.exists || worker.player != player_ || !worker.type.isWorker() || !worker.completed ||
            worker.order == BWAPI::Orders::AttackUnit)
            continue;
        int victim = kNoUnit;
        int nearest = kStrikeRange;
        for (const auto& unit : world.units())
            if (unit.exists && world.areEnemies(player_, unit.player) && world.isUnitVisibleTo(unit, player_) &&
                worker.position.getApproxDistance(unit.position) < nearest && !unit.type.isFlyer()) {
                nearest = worker.position.getApproxDistance(unit.position);
                victim = unit.id;
            }
        // A victim within range comes before the walk, and a worker already walking is not told
        // again.
        if (victim != kNoUnit)
            order(world, worker.id, Commands::Attack_Unit, victim);
        else if (worker.order != BWAPI::Orders::Move)
            order(world, worker.id, Commands::Move, kNoUnit, target);
    }
}

}
