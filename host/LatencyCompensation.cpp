/*
 * Predicts how a player's units, money and supply will look once the commands still pending have
 * taken effect, and tests new commands against that picture. rebuild starts afresh and applyFrom
 * runs through the pending list in order, where each command must pass check before apply changes
 * anything. apply works on copies in units_ and adds costs to running totals, so the world itself
 * stays untouched. The check methods read units through seen and subtract the totals, which is how
 * a later command feels the earlier ones.
 */
#include "host/LatencyCompensation.h"

#include "host/rules/Production.h"

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;
using Type = BWAPI::UnitCommandTypes::Enum::Enum;

// Gives the index into supply_, or -1 for a race without a slot, such as None or Unknown.
int raceSlot(BWAPI::Race race)
{
    const int id = race.getID();
    return id >= 0 && id <= 2 ? id : -1;
}

bool isCarried(BWAPI::UnitType type)
{
    return Production::isCarried(type);
}

// True when the order is really meant for a Larva, whether it was given to the Larva or to the
// building that produces it. A Hatchery told to become a Lair is not such a case, as a Lair is not
// built from a Larva.
bool usesLarva(const UnitState& producer, BWAPI::UnitType type)
{
    return (producer.type == UnitTypes::Zerg_Larva || producer.type.producesLarva()) &&
           type.whatBuilds().first == UnitTypes::Zerg_Larva;
}

// An upgrade beyond the end of the list counts as level 0.
int upgradeLevel(const World& world, int player, BWAPI::UpgradeType upgrade)
{
    const auto& levels = world.player(player).upgradeLevels;
    const auto id = static_cast<std::size_t>(upgrade.getID());
    return id < levels.size() ? levels[id] : 0;
}

bool flag(const std::vector<bool>& flags, int id)
{
    return id >= 0 && static_cast<std::size_t>(id) < flags.size() && flags[static_cast<std::size_t>(id)];
}

}

// Null means that no applied command has changed this unit, so the world's own state holds.
const UnitState* LatencyCompensation::unit(int id) const
{
    auto found = units_.find(id);
    return found == units_.end() ? nullptr : &found->second;
}

// The id must be valid in the world, because it falls back to world.unit without asking.
const UnitState& LatencyCompensation::seen(const World& world, int id) const
{
    const UnitState* compensated = unit(id);
    return compensated ? *compensated : world.unit(id);
}

// Copies the unit from the world on first use and returns the same copy afterwards, so the changes
// of several commands to one unit add up.
UnitState& LatencyCompensation::copy(const World& world, int id)
{
    auto found = units_.find(id);
    if (found == units_.end())
        found = units_.emplace(id, world.unit(id)).first;
    return found->second;
}

// Two Train orders to one Hatchery with Larvae 5 and 9 take 5 and then 9: apply sets buildType on
// the copy of 5, and seen shows that to the next search. A third order finds kNoUnit, which check
// reports as Unit_Busy.
int LatencyCompensation::larvaFor(const World& world, const UnitState& producer) const
{
    if (producer.type == UnitTypes::Zerg_Larva)
        return producer.buildType == UnitTypes::None ? producer.id : kNoUnit;
    // The game takes the Hatchery's Larvae in turn, skipping those already told to morph.
    for (const UnitState& larva : world.units())
        if (larva.exists && larva.type == UnitTypes::Zerg_Larva && larva.hatchery == producer.id &&
            seen(world, larva.id).buildType == UnitTypes::None)
            return larva.id;
    return kNoUnit;
}

// Adds to what pending commands will use up. Passing None for supplyOf books money alone, and a
// negative count gives supply back.
void LatencyCompensation::spend(int minerals, int gas, BWAPI::UnitType supplyOf, int count)
{
    minerals_ += minerals;
    gas_ += gas;
    const int slot = raceSlot(supplyOf.getRace());
    if (slot >= 0)
        supply_[slot] += supplyOf.supplyRequired() * count;
}

// Starts from nothing so that commands which have since left the pending list leave no trace in
// the copies or totals.
void LatencyCompensation::rebuild(const World& world, int player)
{
    units_.clear();
    minerals_ = gas_ = 0;
    supply_[0] = supply_[1] = supply_[2] = 0;
    researching_.clear();
    upgrading_.clear();
    applyFrom(world, player, 0);
}

// Handles the pending commands from index first on. Those before it must have been applied
// already, or their costs and changes are missing from the checks.
void LatencyCompensation::applyFrom(const World& world, int player, std::size_t first)
{
    const std::vector<Command>& pending = world.pendingCommands();
    for (std::size_t i = first; i < pending.size(); ++i) {
        const Command& command = pending[i];
        // The order matters: with 100 minerals and three pending Marines at 50, the first two are
        // applied and raise minerals_ to 100, and the third fails its check and is left out.
        if (command.player == player && world.validUnit(command.unit) && world.unit(command.unit).exists &&
            check(world, player, command) == CommandError::None)
            apply(world, command);
    }
    // Queueing a command marks the unit's last command at once, copies included.
    for (std::size_t i = first; i < pending.size(); ++i) {
        // Units without a copy need nothing, as seen reads them from the world, where the mark
        // already is.
        if (auto found = units_.find(pending[i].unit); found != units_.end()) {
            found->second.lastCommand = world.unit(pending[i].unit).lastCommand;
            found->second.lastCommandFrame = world.unit(pending[i].unit).lastCommandFrame;
        }
    }
}

// Expects a command that has passed check, since it does not test cost or requirements again.
// Types not listed change nothing here.
void LatencyCompensation::apply(const World& world, const Command& command)
{
    const UnitState& before = seen(world, command.unit);
    switch (command.type) {
    case Type::Train:
    case Type::Morph: {
        const BWAPI::UnitType type(command.extra);
        // A building that turns into another, such as a Hatchery into a Lair. It books no supply,
        // and completed goes false so that further orders to it are refused until the morph is
        // done.
        if (before.type.isBuilding() && !usesLarva(before, type) && command.type == Type::Morph) {
            UnitState& building = copy(world, command.unit);
            building.buildType = type;
            building.remainingBuildTime = type.buildTime();
            building.order = Orders::ZergBuildingMorph;
            building.morphing = true;
            building.completed = false;
            spend(type.mineralPrice(), type.gasPrice(), UnitTypes::None);
            return;
        }
        if (usesLarva(before, type) || !before.type.isBuilding()) {
            // An order given to a Hatchery changes the copy of one of its Larvae, not the
            // Hatchery.
            const int id = usesLarva(before, type) ? larvaFor(world, before) : command.unit;
            if (id == kNoUnit)
                return;
            UnitState& unit = copy(world, id);
            const BWAPI::UnitType was = unit.type;
            unit.buildType = type;
            unit.remainingBuildTime = type.buildTime();
            unit.order = Orders::ZergUnitMorph;
            unit.morphing = true;
            // The price is charged once even when two units hatch, but the supply counts for both:
            // a pair of Zerglings takes 1 x 2 = 2 half units.
            spend(type.mineralPrice(), type.gasPrice(), type, type.isTwoUnitsInOneEgg() ? 2 : 1);
            // The old unit's supply is handed back. A Hydralisk becoming a Lurker books 4 and
            // returns 2, so 2 more are taken; a Larva returns 0.
            spend(0, 0, was, -1);
            return;
        }
        UnitState& producer = copy(world, command.unit);
        producer.trainingQueue.push_back(type);
        // Just the front of the queue is in work, so a unit queued behind another leaves the timer
        // and order alone.
        if (producer.trainingQueue.size() == 1) {
            producer.remainingTrainTime = type.buildTime();
            producer.order = Orders::Train;
        }
        spend(type.mineralPrice(), type.gasPrice(), isCarried(type) ? UnitTypes::None : type);
        return;
    }
    case Type::Build_Addon: {
        const BWAPI::UnitType type(command.extra);
        UnitState& building = copy(world, command.unit);
        // With buildType set, checkTrain and checkAddon turn down further orders to this building
        // as Unit_Busy.
        building.buildType = type;
        building.order = Orders::BuildAddon;
        spend(type.mineralPrice(), type.gasPrice(), UnitTypes::None);
        return;
    }
    case Type::Build: {
        const BWAPI::UnitType type(command.extra);
        UnitState& worker = copy(world, command.unit);
        worker.buildType = type;
        worker.order = worker.type == UnitTypes::Protoss_Probe ? Orders::PlaceProtossBuilding : Orders::PlaceBuilding;
        // The command's position is in tiles for this type, while the order target is the centre
        // of the building's area. Nothing is spent in this case, so the commands that follow are
        // still checked against the money for the building.
        worker.orderTargetPosition = centreOnTiles(type, BWAPI::TilePosition(command.position.x, command.position.y));
        worker.constructing = true;
        return;
    }
    case Type::Research: {
        const BWAPI::TechType tech(command.extra);
        UnitState& building = copy(world, command.unit);
        building.tech = tech;
        building.remainingResearchTime = tech.researchTime();
        building.order = Orders::ResearchTech;
        // Kept per player beside the change to the building, because a tech under way must be
        // refused at other buildings as well.
        researching_.insert(tech.getID());
        spend(tech.mineralPrice(), tech.gasPrice(), UnitTypes::None);
        return;
    }
    case Type::Upgrade: {
        const BWAPI::UpgradeType upgrade(command.extra);
        // The world holds the level already finished, and time and price depend on the one being
        // started: from level 1, those of level 2 are used.
        const int level = upgradeLevel(world, command.player, upgrade) + 1;
        UnitState& building = copy(world, command.unit);
        building.upgrade = upgrade;
        building.remainingUpgradeTime = upgrade.upgradeTime(level);
        building.order = Orders::Upgrade;
        upgrading_.insert(upgrade.getID());
        spend(upgrade.mineralPrice(level), upgrade.gasPrice(level), UnitTypes::None);
        return;
    }
    default: return;
    }
}

// Answers whether the command could be carried out after the pending ones. The tests run in a
// fixed order, from the unit's existence and owner to the details of the type, and the first
// failure is the one reported.
CommandError LatencyCompensation::check(const World& world, int player, const Command& command) const
{
    if (!world.validUnit(command.unit) || !world.unit(command.unit).exists)
        return CommandError::Unit_Does_Not_Exist;
    // Read through seen, so a unit that a pending command has made busy is already busy here.
    const UnitState& unit = seen(world, command.unit);
    if (unit.player != player)
        return CommandError::Unit_Not_Owned;
    if (!Requirements::takesOrders(unit.type))
        return CommandError::Incompatible_UnitType;
    switch (command.type) {
    case Type::Train: {
        const BWAPI::UnitType type(command.extra);
        if (usesLarva(unit, type)) {
            const int larva = larvaFor(world, unit);
            // No free Larva counts as busy. Otherwise the Larva is checked in place of the
            // building that got the order.
            return larva == kNoUnit ? CommandError::Unit_Busy : checkUnitMorph(world, player, seen(world, larva), type);
        }
        return checkTrain(world, player, unit, type);
    }
    case Type::Morph: {
        const BWAPI::UnitType type(command.extra);
        if (usesLarva(unit, type)) {
            const int larva = larvaFor(world, unit);
            return larva == kNoUnit ? CommandError::Unit_Busy : checkUnitMorph(world, player, seen(world, larva), type);
        }
        return unit.type.isBuilding() ? checkBuildingMorph(world, player, unit, BWAPI::UnitType(command.extra))
                                      : checkUnitMorph(world, player, unit, BWAPI::UnitType(command.extra));
    }
    case Type::Build_Addon: return checkAddon(world, player, unit, BWAPI::UnitType(command.extra));
    case Type::Build: return checkBuild(world, player, unit, BWAPI::UnitType(command.extra));
    case Type::Research: return checkResearch(world, player, unit, BWAPI::TechType(command.extra));
    case Type::Upgrade: return checkUpgrade(world, player, unit, BWAPI::UpgradeType(command.extra));
    case Type::Lift: return unit.isProducing() ? CommandError::Unit_Busy : CommandError::None;
    // Types without a case of their own, such as moves, pass once the unit exists, belongs to the
    // player and takes orders.
    default: return CommandError::None;
    }
}

// With 150 minerals in the bank and 100 already promised, a price of 75 fails because 50 are left.
// When both are short, minerals are reported.
CommandError LatencyCompensation::checkMoney(const World& world, int player, int minerals, int gas) const
{
    const PlayerState& owner = world.player(player);
    if (owner.minerals - minerals_ < minerals)
        return CommandError::Insufficient_Minerals;
    if (owner.gas - gas_ < gas)
        return CommandError::Insufficient_Gas;
    return CommandError::None;
}

CommandError LatencyCompensation::checkSupply(const World& world, int player, BWAPI::UnitType type, int count,
                                              int freed) const
{
    const int needed = type.supplyRequired() * count - freed;
    // Something that needs no additional supply passes even when the player is over the limit, for
    // example an Overlord, or a Mutalisk becoming a Guardian with 4 - 4 = 0.
    if (needed <= 0)
        return CommandError::None;
    // Both sides are in half units. What the pending commands take comes off what the world still
    // has left.
    const int left = Production::supplyLeft(world, player, type.getRace()) - supplyTaken(raceSlot(type.getRace()));
    return needed > left ? CommandError::Insufficient_Supply : CommandError::None;
}

CommandError LatencyCompensation::checkTrain(const World& world, int player, const UnitState& producer,
                                             BWAPI::UnitType type) const
{
    // A producer that is not a building is accepted just for carried types.
    if (type.whatBuilds().first != producer.type || (!producer.type.isBuilding() && !isCarried(type)))
        return CommandError::Incompatible_UnitType;
    if (!producer.completed || producer.lifted)
        return CommandError::Incompatible_State;
    // The queue length includes units added by pending commands. A set buildType means that an
    // addon or a morph is on its way.
    if (static_cast<int>(producer.trainingQueue.size()) >= Production::kQueueSize || producer.buildType != UnitTypes::None)
        return CommandError::Unit_Busy;
    if (CommandError missing = Requirements::forUnit(world, player, type, producer.id); missing != CommandError::None)
        return missing;
    if (CommandError money = checkMoney(world, player, type.mineralPrice(), type.gasPrice()); money != CommandError::None)
        return money;
    // Carried types need no supply, so the money check was their last.
    return isCarried(type) ? CommandError::None : checkSupply(world, player, type, 1, 0);
}

CommandError LatencyCompensation::checkUnitMorph(const World& world, int player, const UnitState& unit,
                                                 BWAPI::UnitType type) const
{
    if (type.whatBuilds().first != unit.type || type.isBuilding())
        return CommandError::Incompatible_UnitType;
    if (!unit.completed || unit.buildType != UnitTypes::None)
        return CommandError::Unit_Busy;
    if (CommandError missing = Requirements::forUnit(world, player, type, unit.id); missing != CommandError::None)
        return missing;
    if (CommandError money = checkMoney(world, player, type.mineralPrice(), type.gasPrice()); money != CommandError::None)
        return money;
    // The unit's own supply is freed by the morph, matching the way apply books it.
    return checkSupply(world, player, type, type.isTwoUnitsInOneEgg() ? 2 : 1, unit.type.supplyRequired());
}

CommandError LatencyCompensation::checkBuildingMorph(const World& world, int player, const UnitState& unit,
                                                     BWAPI::UnitType type) const
{
    if (type.whatBuilds().first != unit.type || !type.isBuilding())
        return CommandError::Incompatible_UnitType;
    // A pending morph has already cleared completed and set buildType on the copy, so a second one
    // stops here.
    if (!unit.completed || unit.buildType != UnitTypes::None || unit.isProducing())
        return CommandError::Unit_Busy;
    if (CommandError missing = Requirements::forUnit(world, player, type, unit.id); missing != CommandError::None)
        return missing;
    return checkMoney(world, player, type.mineralPrice(), type.gasPrice());
}

CommandError LatencyCompensation::checkAddon(const World& world, int player, const UnitState& unit,
                                             BWAPI::UnitType type) const
{
    if (!type.isAddon() || type.whatBuilds().first != unit.type)
        return CommandError::Incompatible_UnitType;
    // A building has room for one addon, and it must stand on the ground to get it.
    if (!unit.completed || unit.lifted || unit.addon != kNoUnit)
        return CommandError::Incompatible_State;
    if (unit.isProducing() || unit.buildType != UnitTypes::None)
        return CommandError::Unit_Busy;
    if (CommandError missing = Requirements::forUnit(world, player, type, unit.id); missing != CommandError::None)
        return missing;
    return checkMoney(world, player, type.mineralPrice(), type.gasPrice());
}

// A worker that already has a building on order is not refused: the new Build passes, and apply
// overwrites the earlier one in the copy. The building site is not looked at here.
CommandError LatencyCompensation::checkBuild(const World& world, int player, const UnitState& unit,
                                             BWAPI::UnitType type) const
{
    if (!type.isBuilding() || type.whatBuilds().first != unit.type)
        return CommandError::Incompatible_UnitType;
    if (!unit.completed)
        return CommandError::Incompatible_State;
    if (CommandError missing = Requirements::forUnit(world, player, type, unit.id); missing != CommandError::None)
        return missing;
    return checkMoney(world, player, type.mineralPrice(), type.gasPrice());
}

CommandError LatencyCompensation::checkResearch(const World& world, int player, const UnitState& unit,
                                                BWAPI::TechType tech) const
{
    if (!Requirements::studiesAt(unit.type, tech.whatResearches()))
        return CommandError::Incompatible_UnitType;
    const PlayerState& owner = world.player(player);
    if (flag(owner.researched, tech.getID()))
        return CommandError::Already_Researched;
    // The world's flag covers research that has begun; apply notes pending research in
    // researching_.
    if (flag(owner.researching, tech.getID()) || isResearching(tech))
        return CommandError::Currently_Researching;
    if (!unit.completed || unit.isProducing())
        return CommandError::Unit_Busy;
    if (CommandError missing = Requirements::forTech(world, player, tech); missing != CommandError::None)
        return missing;
    return checkMoney(world, player, tech.mineralPrice(), tech.gasPrice());
}

CommandError LatencyCompensation::checkUpgrade(const World& world, int player, const UnitState& unit,
                                               BWAPI::UpgradeType upgrade) const
{
    if (!Requirements::studiesAt(unit.type, upgrade.whatUpgrades()))
        return CommandError::Incompatible_UnitType;
    const int level = upgradeLevel(world, player, upgrade) + 1;
    // An upgrade with 3 levels allows levels 1 to 3. At level 3 the next would be 4, which is
    // refused before asking whether it is under way.
    if (level > upgrade.maxRepeats())
        return CommandError::Fully_Upgraded;
    if (flag(world.player(player).upgrading, upgrade.getID()) || isUpgrading(upgrade))
        return CommandError::Currently_Upgrading;
    if (!unit.completed || unit.isProducing())
        return CommandError::Unit_Busy;
    // The level is passed on because the requirements, like the price below, are asked for the
    // level to be started.
    if (CommandError missing = Requirements::forUpgrade(world, player, upgrade, level); missing != CommandError::None)
        return missing;
    return checkMoney(world, player, upgrade.mineralPrice(level), upgrade.gasPrice(level));
}

}
