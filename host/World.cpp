/*
 * Holds the state of a whole game and moves it on one frame at a time. Players and alliances are
 * set up first; startGame then adds the neutral player, places the units and marks the first
 * sight. From there queueCommand holds commands back for their latency, and step releases those
 * due, runs the rules and updates vision. Methods that change a unit's type, owner or completion
 * take its supply out before the change and put it back after, so the totals follow. Unit changes
 * call touch(), while queueCommand and step raise readRevision_, the number by which ViewUnit
 * knows that its remembered record is out of date.
 */
#include "host/World.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace host {

namespace {

// Given to each player except the neutral one; a scenario's own resources replace it.
constexpr int kStartingMinerals = 50;
constexpr int kStartingWorkers = 4;
constexpr int kStartingLarvae = 3;

// Judges the order alone. UnitState::isIdle adds the conditions on completion, training and
// construction.
bool isIdleOrder(BWAPI::Order order)
{
    using namespace BWAPI::Orders::Enum;
    switch (order.getID()) {
    case Nothing:
    case Stop:
    case Guard:
    case PlayerGuard:
    case Larva:
    case Critter:
    case Medic:
    case Burrowed:
    case Carrier:
    case Reaver:
        return true;
    default:
        return false;
    }
}

// Each order returned here is one isIdleOrder accepts, so a new finished unit starts out idle.
BWAPI::Order initialOrder(BWAPI::UnitType type)
{
    if (type == BWAPI::UnitTypes::Zerg_Larva)
        return BWAPI::Orders::Larva;
    // Critters can move too, so they must be caught before the test for movable units.
    if (type.isCritter())
        return BWAPI::Orders::Critter;
    if (type.canMove() && !type.isBuilding())
        return BWAPI::Orders::PlayerGuard;
    return BWAPI::Orders::Nothing;
}

// Larvae, eggs, cocoons and spells are not units a player made or lost.
bool countsAsUnit(BWAPI::UnitType type)
{
    using namespace BWAPI::UnitTypes;
    // morphUnit also relies on this to recognise hatching: a step from a type that fails this test
    // to one that passes it is a new unit.
    return type != Zerg_Larva && type != Zerg_Egg && type != Zerg_Lurker_Egg && type != Zerg_Cocoon && !type.isSpell();
}

// Overlords give supply: they are counted apart from the army.
bool isSupplyUnit(BWAPI::UnitType type)
{
    // Pylons, depots and town halls provide supply as well, so the building tests are what narrow
    // this down to overlords.
    return !type.isBuilding() && !type.isResourceDepot() && type.supplyProvided() > 0;
}

// An egg or cocoon holds the supply of what will hatch from it.
int suppliedBy(const UnitState& state)
{
    using namespace BWAPI::UnitTypes;
    // A shell with no build type set falls back on its own requirement.
    const bool shell = state.type == Zerg_Egg || state.type == Zerg_Lurker_Egg || state.type == Zerg_Cocoon;
    if (!shell || state.buildType == None)
        return state.type.supplyRequired();
    // BWAPI counts supply in halves, so a zergling needs 1. An egg with two of them holds 1 * 2 =
    // 2, one supply as the player sees it.
    return state.buildType.supplyRequired() * (state.buildType.isTwoUnitsInOneEgg() ? 2 : 1);
}

// BWAPI numbers the three playable races 0 to 2, which serve as indexes into the supply arrays.
// Other races, such as that of minerals, give -1 and have no supply slot.
int raceSlot(BWAPI::Race race)
{
    int id = race.getID();
    return id >= 0 && id <= 2 ? id : -1;
}

}

// The order isn't enough: a building that trains units may keep an idle order, so the queue is
// checked too.
bool UnitState::isIdle() const
{
    return exists && completed && trainingQueue.empty() && !constructing && isIdleOrder(order);
}

// An order to build an add-on, research or upgrade counts even while the tech and upgrade fields
// are still None.
bool UnitState::isProducing() const
{
    return !trainingQueue.empty() || tech != BWAPI::TechTypes::None || upgrade != BWAPI::UpgradeTypes::None ||
           order == BWAPI::Orders::BuildAddon || order == BWAPI::Orders::ResearchTech ||
           order == BWAPI::Orders::Upgrade;
}

// Tells a building that grows out of another from one a worker starts. A Lair comes from a
// Hatchery and qualifies; a Hatchery comes from a Drone and doesn't.
bool UnitState::isMorphingBuilding() const
{
    return morphing && !completed && type.isBuilding() && type.whatBuilds().first.isBuilding();
}

// adjustSupply uses this so that a Hatchery turning into a Lair goes on providing supply although
// completed is false.
bool UnitState::worksAsCompleted() const
{
    return completed || isMorphingBuilding();
}

// A player counts as its own ally, so tests for shared sight and for enemies need no separate case
// for it.
bool PlayerState::isAlly(int other) const
{
    return other == id || std::find(allies.begin(), allies.end(), other) != allies.end();
}

// The tile is the top left one of the footprint, and 16 is half a tile in pixels. A 2 by 2
// building at tile (5, 5) gets its centre at 160 + 32 = 192 on both axes.
BWAPI::Position centreOnTiles(BWAPI::UnitType type, BWAPI::TilePosition tile)
{
    return BWAPI::Position(tile.x * 32 + type.tileWidth() * 16, tile.y * 32 + type.tileHeight() * 16);
}

namespace {

// A build tile covers 4 by 4 walk tiles, and half of the 16 must be open. Tile (3, 2) looks at
// walk columns 12 to 15 and rows 8 to 11. The tile must lie on the map.
bool isWalkableTile(const MapData& map, int x, int y)
{
    int open = 0;
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            open += map.walkable.at(x * 4 + dx, y * 4 + dy) != 0;
    return open >= 8;
}

// Ramps climb gradually in the game, so a unit on the upper edge of one already stands level with
// the ground above: it sees it, and shoots at it without the uphill miss. A ramp tile is walkable
// and not buildable; its level is that of the highest walkable tile beside it.
Grid<std::uint8_t> groundLevelsOf(const MapData& map)
{
    Grid<std::uint8_t> levels(map.width, map.height, 0);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            // Halving joins heights in pairs: 2 and 3 are both level 1.
            int level = map.groundHeight.at(x, y) / 2;
            if (map.buildable.at(x, y) == 0 && isWalkableTile(map, x, y)) {
                // A ramp tile of height 0 beside walkable ground of height 2 becomes level 1.
                // Neighbours are read from the map's heights, not from levels already raised, so
                // the rise doesn't spread down the ramp from tile to tile.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (map.groundHeight.contains(x + dx, y + dy) && isWalkableTile(map, x + dx, y + dy))
                            level = std::max(level, map.groundHeight.at(x + dx, y + dy) / 2);
            }
            levels.set(x, y, static_cast<std::uint8_t>(level));
        }
    return levels;
}

}

// The levels are worked out from map_, since the parameter has been moved from by then. This needs
// map_ to be declared ahead of groundLevels_ in the class.
World::World(MapData map)
    : map_(std::move(map)), groundLevels_(groundLevelsOf(map_)), creep_(map_.width, map_.height, 0)
{
}

// The id returned is the player's index in players_, and the sight counts are indexed by it too.
int World::addPlayer(const PlayerSetup& setup)
{
    // startGame uses this method itself for the neutral player, which works because it sets
    // started_ only near its end.
    if (started_)
        throw std::logic_error("players join before the game starts");
    PlayerState player;
    player.id = static_cast<int>(players_.size());
    player.name = setup.name;
    player.race = setup.race;
    player.type = setup.type;
    player.randomRace = setup.randomRace;
    players_.push_back(std::move(player));
    return players_.back().id;
}

// Both lists are written because isAlly looks at only one side's. Shared sight follows at the next
// updateVision, which notices the changed alliance key.
void World::makeAllies(int a, int b)
{
    player(a).allies.push_back(b);
    player(b).allies.push_back(a);
}

// Must follow addPlayer for the real players. With seed 0 the start locations keep the map's order
// before the rotation is applied.
void World::startGame(unsigned seed, bool withStartingUnits)
{
    // Works on a copy, because startIndexOf needs the map's original order to match scenario
    // entries to their places.
    std::vector<BWAPI::TilePosition> starts = map_.startLocations;
    // Checked before the neutral player joins, since that one needs no start location.
    if (starts.size() < players_.size())
        throw std::runtime_error("not enough start locations on the map: " + std::to_string(starts.size()) +
                                 " for " + std::to_string(players_.size()) + " players");
    if (seed != 0)
        std::shuffle(starts.begin(), starts.end(), std::mt19937(seed));
    // The test for an empty list avoids a division by zero in the remainder. With 4 starts and a
    // rotation of 5, 5 % 4 = 1 puts the second start first.
    if (!starts.empty())
        std::rotate(starts.begin(), starts.begin() + startRotation_ % static_cast<int>(starts.size()), starts.end());

    // Joining last gives the neutral player the highest id, so the others' ids line up with
    // starts[i].
    PlayerSetup neutral{"Neutral", BWAPI::Races::None, BWAPI::PlayerTypes::Neutral};
    neutralPlayer_ = addPlayer(neutral);
    player(neutralPlayer_).neutral = true;
    // Sizes run to the id of Unknown plus one, so that id and those below it can be used directly
    // as indexes.
    for (PlayerState& state : players_) {
        state.upgradeLevels.assign(BWAPI::UpgradeTypes::Unknown.getID() + 1, 0);
        state.researched.assign(BWAPI::TechTypes::Unknown.getID() + 1, false);
        state.researching.assign(state.researched.size(), false);
        state.upgrading.assign(state.upgradeLevels.size(), false);
        state.visible = Grid<std::uint8_t>(map_.width, map_.height, 0);
        state.explored = Grid<std::uint8_t>(map_.width, map_.height, 0);
        state.detected = Grid<std::uint8_t>(map_.width, map_.height, 0);
    }

    for (const NeutralPlacement& placement : map_.neutrals) {
        int id = createUnit(neutralPlayer_, placement.type, centreOnTiles(placement.type, placement.tile));
        // createUnit knows nothing of amounts, so both the current and the initial value are
        // filled in here.
        unit(id).resources = unit(id).initialResources = placement.resources;
    }
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (static_cast<int>(i) == neutralPlayer_)
            continue;
        players_[i].startLocation = starts[i];
        players_[i].minerals = kStartingMinerals;
        // The standard set is the fallback for a player for whom the scenario places nothing.
        // Without starting units neither is placed.
        if (withStartingUnits && !placeScenarioUnits(static_cast<int>(i), starts[i]))
            placeStartingUnits(static_cast<int>(i), starts[i]);
        // Comes after the starting minerals, so that a scenario's bank overrides them.
        applyScenarioSettings(static_cast<int>(i), starts[i]);
    }
    // Set only now, so createUnit hasn't counted the starting units as made. The first sight is
    // then marked from everything placed above.
    started_ = true;
    updateVision();
}

void World::placeStartingUnits(int owner, BWAPI::TilePosition start)
{
    BWAPI::Race race = player(owner).race;
    BWAPI::UnitType depot = race.getResourceDepot();
    BWAPI::Position centre = centreOnTiles(depot, start);
    // The id is kept instead of a reference, because later createUnit calls can move the records
    // in units_.
    int hall = createUnit(owner, depot, centre);
    if (depot.producesCreep())
        spreadCreep(unit(hall));

    // The workers stand in a row under the town hall, as the game lays them out.
    BWAPI::UnitType worker = race.getWorker();
    // The lower edge of the hall, then the worker's upper half and one pixel so they don't touch.
    // With start.y 10, a hall 3 tiles high and dimensionUp 11, this is 320 + 96 + 11 + 1 = 428.
    int below = start.y * 32 + depot.tileHeight() * 32 + worker.dimensionUp() + 1;
    for (int i = 0; i < kStartingWorkers; ++i)
        createUnit(owner, worker, BWAPI::Position(start.x * 32 + 16 + 32 * i, below));

    if (race == BWAPI::Races::Zerg) {
        createUnit(owner, BWAPI::UnitTypes::Zerg_Overlord, centre + BWAPI::Position(0, -64));
        // The larvae stand 24 pixels apart, at -24, 0 and +24 from the hall's centre. The hatchery
        // link is what ViewUnit::getLarva searches for.
        for (int i = 0; i < kStartingLarvae; ++i) {
            int larva = createUnit(owner, BWAPI::UnitTypes::Zerg_Larva, BWAPI::Position(centre.x - 24 + 24 * i, centre.y + 40));
            unit(larva).hatchery = hall;
        }
    }
}

// Returns whether anything was placed, which decides if startGame needs the standard set. Entries
// are matched by the start's index on the map, not by player id, so a base stays at its location
// when starts are shuffled.
bool World::placeScenarioUnits(int owner, BWAPI::TilePosition start)
{
    const int startIndex = startIndexOf(start);
    bool placed = false;
    for (const UnitPlacement& placement : map_.units) {
        if (placement.player != startIndex)
            continue;
        const bool onTiles = placement.type.isBuilding();
        // Buildings go by their top left tile, other units to the middle of one tile: tile (3, 4)
        // becomes (96 + 16, 128 + 16) = (112, 144).
        const BWAPI::Position position = onTiles ? centreOnTiles(placement.type, placement.tile)
                                                 : BWAPI::Position(placement.tile) + BWAPI::Position(16, 16);
        const int id = createUnit(owner, placement.type, position);
        if (placement.type.producesCreep())
            spreadCreep(unit(id));
        placed = true;
    }
    // Larvae belong to a hatchery of their owner.
    for (UnitState& larva : units_) {
        // This is a second pass because a larva may be listed before its hatchery.
        if (larva.player != owner || larva.type != BWAPI::UnitTypes::Zerg_Larva)
            continue;
        for (const UnitState& hall : units_)
            if (hall.player == owner && hall.type.producesLarva())
                larva.hatchery = hall.id;
    }
    return placed;
}

// Looks in the map's unshuffled list. A start that isn't there gives the list's size, one past the
// last index.
int World::startIndexOf(BWAPI::TilePosition start) const
{
    const auto& order = map_.startLocations;
    return static_cast<int>(std::find(order.begin(), order.end(), start) - order.begin());
}

// Needs the arrays startGame has sized. If several entries concern the same player and item, the
// last one stands.
void World::applyScenarioSettings(int owner, BWAPI::TilePosition start)
{
    const int startIndex = startIndexOf(start);
    PlayerState& state = player(owner);
    for (const TechPlacement& tech : map_.techs)
        if (tech.player == startIndex)
            state.researched[static_cast<std::size_t>(tech.tech.getID())] = true;
    for (const UpgradePlacement& upgrade : map_.upgrades)
        if (upgrade.player == startIndex)
            state.upgradeLevels[static_cast<std::size_t>(upgrade.upgrade.getID())] = upgrade.level;
    for (const ResourcePlacement& bank : map_.resources) {
        if (bank.player != startIndex)
            continue;
        state.minerals = bank.minerals;
        state.gas = bank.gas;
    }
}

void World::spreadCreep(const UnitState& hatchery)
{
    // Creep lies on buildable ground within ten tiles of the hatchery's centre.
    constexpr int kCreepRadius = 10 * 32;
    BWAPI::TilePosition centre(hatchery.position);
    // Walks a square of 21 by 21 tiles; the distance test below cuts it to a circle.
    for (int y = centre.y - 10; y <= centre.y + 10; ++y)
        for (int x = centre.x - 10; x <= centre.x + 10; ++x) {
            // Distance runs from the middle of the tile to the hatchery's exact centre. A tile
            // exactly 320 pixels away is still included.
            int dx = x * 32 + 16 - hatchery.position.x;
            int dy = y * 32 + 16 - hatchery.position.y;
            if (dx * dx + dy * dy <= kCreepRadius * kCreepRadius && map_.buildable.at(x, y))
                creep_.set(x, y, 1);
        }
}

// Appends a record and returns its index as the id. The append can move the records, so no
// reference to a unit may be kept across this call.
int World::createUnit(int owner, BWAPI::UnitType type, BWAPI::Position position, bool completed)
{
    touch();
    UnitState state;
    state.id = static_cast<int>(units_.size());
    state.player = owner;
    state.type = state.initialType = type;
    state.position = state.initialPosition = position;
    // An unfinished unit starts with a tenth of its hit points, but at least 1: 1500 gives 150,
    // while 5 would round down to 0.
    state.hitPoints = completed ? type.maxHitPoints() : std::max(1, type.maxHitPoints() / 10);
    state.shields = completed ? type.maxShields() : 0;
    state.energy = type.isSpellcaster() ? 50 : 0;
    state.completed = completed;
    state.order = completed ? initialOrder(type) : BWAPI::Orders::IncompleteBuilding;
    state.createdFrame = frame_;
    units_.push_back(std::move(state));

    if (started_)
        countMade(owner, type);
    // Reads the stored record, since the local one has been moved from.
    adjustSupply(units_.back(), +1);
    return units_.back().id;
}

// Marks the unit dead but leaves its record in place, so ids of other units don't shift.
void World::killUnit(int id)
{
    touch();
    UnitState& state = unit(id);
    // A second call for the same unit ends here, so its supply and its loss are counted once.
    if (!state.exists)
        return;
    // Must come before exists is cleared, because adjustSupply ignores units that don't exist.
    adjustSupply(state, -1);
    state.exists = false;
    state.order = BWAPI::Orders::Die;
    // Takes the unit off its transport's list, so that the transport doesn't report a dead
    // passenger.
    if (validUnit(state.transport)) {
        auto& loaded = unit(state.transport).loadedUnits;
        loaded.erase(std::remove(loaded.begin(), loaded.end(), id), loaded.end());
    }
    countLost(state.player, state.type);
}

// Takes back a loss that killUnit counted. A living unit has none to take back and is left alone.
void World::forgetLoss(int id)
{
    const UnitState& state = unit(id);
    if (!state.exists)
        countLost(state.player, state.type, -1);
}

// Uses the unit's present type, so call it before a morph changes which tally would be reduced.
void World::forgetMade(int id)
{
    const UnitState& state = unit(id);
    countMade(state.player, state.type, -1);
}

void World::countMadeUnit(int id)
{
    const UnitState& state = unit(id);
    countMade(state.player, state.type);
}

// A sign of -1 undoes an earlier count. The neutral player and types that don't count as units are
// ignored.
void World::countMade(int owner, BWAPI::UnitType type, int sign)
{
    PlayerState& state = player(owner);
    if (state.neutral || !countsAsUnit(type))
        return;
    (type.isBuilding() ? state.buildingsMade : state.unitsMade) += sign;
    state.workersMade += type.isWorker() ? sign : 0;
    state.supplyUnitsMade += isSupplyUnit(type) ? sign : 0;
    state.madeByType[type.getID()] += sign;
    // A type back at zero is removed, so the map holds no empty entries.
    if (state.madeByType[type.getID()] == 0)
        state.madeByType.erase(type.getID());
}

// The counterpart of countMade with the same exclusions, so that made and lost figures can be
// compared.
void World::countLost(int owner, BWAPI::UnitType type, int sign)
{
    PlayerState& state = player(owner);
    if (state.neutral || !countsAsUnit(type))
        return;
    (type.isBuilding() ? state.buildingsLost : state.unitsLost) += sign;
    state.workersLost += type.isWorker() ? sign : 0;
    state.supplyUnitsLost += isSupplyUnit(type) ? sign : 0;
    state.lostByType[type.getID()] += sign;
    if (state.lostByType[type.getID()] == 0)
        state.lostByType.erase(type.getID());
}

// Sight isn't moved here; updateVision sees the new position when it compares stamps.
void World::setPosition(int id, BWAPI::Position position)
{
    touch();
    unit(id).position = position;
}

void World::morphUnit(int id, BWAPI::UnitType type)
{
    touch();
    UnitState& state = unit(id);
    // Has to run under the old type. An egg with two zerglings gives back 2, and as a zergling the
    // unit then takes 1.
    adjustSupply(state, -1);
    // A building from a worker or a geyser, and what hatches from an egg or cocoon, are made here;
    // a building that becomes another (Hatchery to Lair) is not made again.
    const bool newBuilding = type.isBuilding() && (!state.type.isBuilding() || state.type.isResourceContainer());
    // A larva turning into an egg doesn't count, but the egg turning into a unit does, so each
    // hatching is counted once.
    const bool hatched = !countsAsUnit(state.type) && countsAsUnit(type) && !type.isBuilding();
    if (newBuilding || hatched)
        countMade(state.player, type);
    state.type = type;
    adjustSupply(state, +1);
}

// Type and flags change between the two supply steps, so the second already sees a morphing
// building and keeps its supply provided. Nothing is counted as made.
void World::beginBuildingMorph(int id, BWAPI::UnitType type)
{
    touch();
    UnitState& state = unit(id);
    adjustSupply(state, -1);
    state.type = type;
    state.completed = false;
    state.morphing = true;
    adjustSupply(state, +1);
}

void World::completeUnit(int id)
{
    touch();
    UnitState& state = unit(id);
    // Without this a repeated call would restore a damaged unit to full health.
    if (state.completed)
        return;
    // An unfinished provider adds nothing to the total yet. For a Supply Depot the first call
    // leaves supplyTotal alone, and the second, with completed set, adds 16 in half units.
    adjustSupply(state, -1);
    state.completed = true;
    state.hitPoints = state.type.maxHitPoints();
    state.shields = state.type.maxShields();
    state.order = initialOrder(state.type);
    adjustSupply(state, +1);
}

// Moves the supply from one player to the other. The made and lost tallies stay where they were.
void World::changeOwner(int id, int newOwner)
{
    touch();
    UnitState& state = unit(id);
    adjustSupply(state, -1);
    state.player = newOwner;
    adjustSupply(state, +1);
}

// Returns the slot's index as the bullet's id; the id in the argument is ignored.
int World::createBullet(const BulletState& bullet)
{
    touch();
    // The game keeps a fixed table of bullets and reuses the slots of those that are gone.
    for (auto& slot : bullets_)
        if (!slot.exists) {
            // Saved first, because copying the new bullet overwrites the slot's own id.
            const int id = slot.id;
            slot = bullet;
            slot.id = id;
            slot.exists = true;
            return id;
        }
    bullets_.push_back(bullet);
    bullets_.back().id = static_cast<int>(bullets_.size()) - 1;
    return bullets_.back().id;
}

void World::sendText(int sender, const std::string& text)
{
    // No touch: chat changes no unit set, and bots send it while walking those sets.
    player(sender).chat.push_back(text);
}

// Counts refusals by reason for the player. A command with an invalid player is dropped without a
// trace.
void World::refuseCommand(const Command& command, const std::string& reason)
{
    if (validPlayer(command.player))
        player(command.player).refusedCommands[reason] += 1;
}

namespace {

// Unit, player and frames are left out, so the same order given again later still compares equal.
bool sameOrder(const Command& a, const Command& b)
{
    return a.type == b.type && a.target == b.target && a.position == b.position && a.extra == b.extra;
}

// For the tech commands extra holds the tech's id, so those are tallied under the spell's name and
// the rest under the command's.
std::string actionName(const Command& command)
{
    namespace Types = BWAPI::UnitCommandTypes;
    const bool spell = command.type == Types::Use_Tech || command.type == Types::Use_Tech_Position ||
                       command.type == Types::Use_Tech_Unit;
    return spell ? BWAPI::TechType(command.extra).getName() : command.type.getName();
}

}

void World::countAction(const Command& command, BWAPI::UnitType type)
{
    if (!validPlayer(command.player) || !validUnit(command.unit))
        return;
    Command& last = unit(command.unit).lastAccepted;
    // Compared before the stored order is overwritten. The orders A, A, B, A count as three
    // actions, because only a direct repeat is skipped.
    const bool repeat = sameOrder(last, command);
    last = command;
    if (!repeat)
        player(command.player).actionsByType[type.getID()][actionName(command)] += 1;
}

void World::countSpell(int owner, BWAPI::TechType tech)
{
    if (validPlayer(owner))
        player(owner).spellsCast[tech.getName()] += 1;
}

// False for a player and itself, for allies, when either side is neutral, and for invalid ids.
// Spell hits and kills on such victims therefore don't count.
bool World::areEnemies(int a, int b) const
{
    return validPlayer(a) && validPlayer(b) && a != b && !player(a).isAlly(b) && !player(a).neutral &&
           !player(b).neutral;
}

void World::countSpellHit(int owner, BWAPI::TechType tech, int victimPlayer)
{
    if (areEnemies(owner, victimPlayer))
        player(owner).spellHits[tech.getName()] += 1;
}

void World::countSpellKill(int owner, BWAPI::TechType tech, int victimPlayer)
{
    if (areEnemies(owner, victimPlayer))
        player(owner).spellKills[tech.getName()] += 1;
}

// Adds or removes one unit's share. A change to type, owner or completion must sit between a call
// with -1 and one with +1, or the totals drift.
void World::adjustSupply(const UnitState& state, int sign)
{
    if (!state.exists)
        return;
    int slot = raceSlot(state.type.getRace());
    if (slot < 0)
        return;
    PlayerState& owner = player(state.player);
    // Supply is used from the moment a unit exists, finished or not; what it provides counts only
    // once it works as completed.
    owner.supplyUsed[slot] += sign * suppliedBy(state);
    if (state.worksAsCompleted())
        owner.supplyTotal[slot] += sign * state.type.supplyProvided();
}

// With a latency of 4, frame 10 gives 4 - 2 = 2 and frame 12 gives 4. The result lies between 1
// and the latency, so a command isn't due in the frame it is issued.
int World::remainingLatencyFrames() const
{
    return latencyFrames_ - frame_ % latencyFrames_;
}

void World::queueCommand(Command command)
{
    command.frameIssued = frame_;
    command.frameDue = frame_ + remainingLatencyFrames();
    // The unit remembers the command at once, before it takes effect, and this is what
    // ViewUnit::getLastCommand reports.
    if (validUnit(command.unit)) {
        unit(command.unit).lastCommand = command;
        unit(command.unit).lastCommandFrame = frame_;
    }
    pendingCommands_.push_back(command);
    ++readRevision_;
}

// The frame number goes up first, so commands due in the new frame are released in it. Vision
// comes last, to show what the rules have changed.
void World::step()
{
    ++frame_;
    ++readRevision_;
    // The rules see only the commands whose latency has passed, in the order they were issued.
    dueCommands_.clear();
    // The partition must be stable, or commands due in the same frame could swap places. Those
    // still waiting keep their order as well.
    auto notDue = std::stable_partition(pendingCommands_.begin(), pendingCommands_.end(),
                                        [this](const Command& command) { return command.frameDue <= frame_; });
    dueCommands_.assign(pendingCommands_.begin(), notDue);
    pendingCommands_.erase(pendingCommands_.begin(), notDue);

    for (RuleStep& rule : rules_)
        rule(*this);
    updateVision();
}

// The tests run from strongest to weakest: allies see a unit even when it is loaded or burrowed, a
// transport then hides it from the rest, and burrowing leaves it to detectors. Cloaking isn't
// considered here; isUnitDetectedBy covers it.
bool World::isUnitVisibleTo(const UnitState& state, int viewer) const
{
    if (!state.exists || !validPlayer(viewer))
        return false;
    const PlayerState& watcher = player(viewer);
    if (watcher.isAlly(state.player))
        return true;
    if (state.transport != kNoUnit)
        return false;
    BWAPI::TilePosition tile(state.position);
    // A burrowed unit leaves no shimmer: only a detector shows it.
    if (state.burrowed)
        return watcher.detected.at(tile.x, tile.y) != 0;
    // A lifted building is judged like other units, by the one tile under its centre.
    if (state.type.isBuilding() && !state.lifted)
        return isFootprintVisible(state, watcher);
    return watcher.visible.at(tile.x, tile.y) != 0;
}

// A building shows whole as soon as any tile it stands on is in sight.
bool World::isFootprintVisible(const UnitState& state, const PlayerState& watcher) const
{
    // Turns the centre back into the top left tile, the reverse of centreOnTiles. The loop checks
    // bounds because a footprint may reach past the map's edge.
    int left = (state.position.x - state.type.tileWidth() * 16) / 32;
    int top = (state.position.y - state.type.tileHeight() * 16) / 32;
    for (int y = top; y < top + state.type.tileHeight(); ++y)
        for (int x = left; x < left + state.type.tileWidth(); ++x)
            if (watcher.visible.contains(x, y) && watcher.visible.at(x, y) != 0)
                return true;
    return false;
}

bool World::isUnitDetectedBy(const UnitState& state, int viewer) const
{
    if (!state.exists || !validPlayer(viewer))
        return false;
    const PlayerState& watcher = player(viewer);
    // A unit that is neither cloaked nor burrowed counts as detected even in the fog, so this says
    // nothing about visibility.
    if (watcher.isAlly(state.player) || !(state.cloaked || state.burrowed))
        return true;
    BWAPI::TilePosition tile(state.position);
    return watcher.detected.at(tile.x, tile.y) != 0;
}

bool World::isUnitTargetableBy(const UnitState& state, int viewer) const
{
    return isUnitVisibleTo(state, viewer) && isUnitDetectedBy(state, viewer);
}

// Gathers what a unit's sight depends on, so that comparing two stamps shows whether its marks
// must change.
World::SightStamp World::sightStampOf(const UnitState& state) const
{
    // A dead unit gives an inactive stamp. This differs from its last active one, so updateVision
    // takes its marks away.
    if (!state.exists)
        return {};
    // Optical Flare leaves a unit seeing little more than the ground it stands on (our estimate).
    constexpr int kBlindSight = 32;
    return SightStamp{true,
                      state.player,
                      state.position,
                      state.blind ? kBlindSight : state.type.sightRange(),
                      !state.type.isFlyer() && !state.lifted,
                      state.type.isDetector() && state.completed && !state.blind,
                      state.parasiteWatchers};
}

// Calls visit for each tile in sight. The tiles must depend only on the stamp and the fixed
// terrain, so that removing a stamp reaches exactly those tiles it was added to.
template <typename Visit>
void World::forSightTiles(const SightStamp& stamp, bool detection, Visit visit) const
{
    // A ground unit does not see up a cliff: tiles on a higher level than its own stay dark.
    // Detectors reveal the cloaked and burrowed within their sight, cliffs or not.
    const int range = stamp.range;
    const BWAPI::TilePosition centre(stamp.position);
    const bool levelled = stamp.onGround && !detection;
    // This level includes the raise for ramps, while the tiles looked at use the plain height. A
    // unit on a ramp's upper edge at level 1 therefore sees ground of height 2.
    const int ownLevel = groundLevel(centre.x, centre.y);
    // The extra tile allows for a unit that isn't at a tile's corner: a range of 224 gives 8. The
    // box is then clamped to the map.
    const int reach = range / 32 + 1;
    const int top = std::max(0, centre.y - reach), bottom = std::min(map_.height - 1, centre.y + reach);
    const int left = std::max(0, centre.x - reach), right = std::min(map_.width - 1, centre.x + reach);
    for (int y = top; y <= bottom; ++y) {
        const int dy = y * 32 + 16 - stamp.position.y;
        for (int x = left; x <= right; ++x) {
            const int dx = x * 32 + 16 - stamp.position.x;
            // Squares are compared, which avoids a root. The tile's centre decides, and a centre
            // exactly at the range counts as seen.
            if (dx * dx + dy * dy > range * range)
                continue;
            if (levelled && map_.groundHeight.at(x, y) / 2 > ownLevel)
                continue;
            visit(x, y);
        }
    }
}

// Adds a stamp with +1 or removes it with -1 for each player who shares the unit's sight. A stamp
// may be removed only if it was added under the same alliances, or the counts go wrong.
void World::applySightStamp(const SightStamp& stamp, int sign)
{
    if (!stamp.active)
        return;
    for (PlayerState& watcher : players_) {
        const bool ally = watcher.isAlly(stamp.player);
        // A Parasite shares the unit's sight with the caster's player, not its detection.
        const bool parasite = watcher.id < 32 && (stamp.parasiteWatchers >> watcher.id & 1u) != 0;
        if (watcher.neutral || (!ally && !parasite))
            continue;
        auto& seen = seenCounts_[static_cast<std::size_t>(watcher.id)];
        forSightTiles(stamp, false, [&](int x, int y) {
            // Counting lets views overlap: with two units on a tile, losing one leaves 1 and the
            // tile stays visible. At 0 it goes dark, but explored is kept.
            const int count = seen.at(x, y) + sign;
            seen.set(x, y, static_cast<std::uint16_t>(count));
            watcher.visible.set(x, y, count > 0 ? 1 : 0);
            if (count > 0)
                watcher.explored.set(x, y, 1);
        });
        if (!stamp.detects || !ally)
            continue;
        auto& detecting = detectedCounts_[static_cast<std::size_t>(watcher.id)];
        // Detection has counts of its own, because its tiles differ from those of sight when
        // cliffs are in the way.
        forSightTiles(stamp, true, [&](int x, int y) {
            const int count = detecting.at(x, y) + sign;
            detecting.set(x, y, static_cast<std::uint16_t>(count));
            watcher.detected.set(x, y, count > 0 ? 1 : 0);
        });
    }
}

// Boils players, neutrality and ally lists down to one number, so that a change of sides shows by
// comparing it with the last one.
std::uint64_t World::allianceKey() const
{
    std::uint64_t key = 1469598103934665603ull;
    auto mix = [&key](std::uint64_t value) { key = (key ^ value) * 1099511628211ull; };
    mix(players_.size());
    for (const PlayerState& player : players_) {
        mix(static_cast<std::uint64_t>(player.neutral));
        for (int ally : player.allies)
            mix(static_cast<std::uint64_t>(ally));
        // Marks the end of a player's list. Without it, an ally listed by one player could mix in
        // like the same ally listed by the next.
        mix(~0ull);
    }
    return key;
}

// Clears counts and stamps together; either one alone would leave marks that no longer match. The
// explored tiles are kept.
void World::resetSight()
{
    seenCounts_.assign(players_.size(), Grid<std::uint16_t>(map_.width, map_.height, 0));
    detectedCounts_.assign(players_.size(), Grid<std::uint16_t>(map_.width, map_.height, 0));
    for (PlayerState& watcher : players_) {
        watcher.visible.fill(0);
        watcher.detected.fill(0);
    }
    // Inactive stamps make updateVision add each living unit again, with nothing to remove first.
    sightStamps_.assign(sightStamps_.size(), SightStamp{});
}

void World::updateVision()
{
    // Sight changes only where a unit moved or changed since it was last marked; a change of
    // sides marks everything afresh.
    const std::uint64_t alliances = allianceKey();
    // The size test also covers the first call, when no counts exist yet.
    if (alliances != lastAllianceKey_ || seenCounts_.size() != players_.size()) {
        lastAllianceKey_ = alliances;
        resetSight();
        touch();
    }
    // New units get inactive stamps, so their first sight takes the same path as a change.
    if (sightStamps_.size() < units_.size())
        sightStamps_.resize(units_.size());
    for (const UnitState& state : units_) {
        auto& marked = sightStamps_[static_cast<std::size_t>(state.id)];
        const SightStamp now = sightStampOf(state);
        if (now.sameAs(marked))
            continue;
        // The old stamp is removed exactly as it was added, then the new one is added and
        // remembered for next time.
        applySightStamp(marked, -1);
        applySightStamp(now, +1);
        marked = now;
        touch();
    }
}

}
