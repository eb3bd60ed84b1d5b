/*
 * Spends a player's minerals, gas and supply on units, morphs, research and upgrades, and counts
 * each down frame by frame until it is done. Requests such as `train`, `morph` and `research`
 * check everything first, pay last and then leave their state on the unit or in `studies_`. `step`
 * is the clock: it walks the units for training queues, morphs and larvae, then walks `studies_`.
 * Cancelling pays the price back and undoes that same state. Creating or morphing units goes
 * through `World`, so code here copies what it needs beforehand and looks units up again by id
 * afterwards.
 */
#include "host/rules/Production.h"
#include "host/rules/Requirements.h"

#include <algorithm>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;

// Maps a race to its index in the per-race supply arrays. BWAPI numbers Zerg, Terran and Protoss 0
// to 2; any other race gives -1, which must be checked before indexing.
int raceSlot(BWAPI::Race race)
{
    const int id = race.getID();
    return id >= 0 && id <= 2 ? id : -1;
}


// How many Interceptors or Scarabs the producer may hold, counting the queued ones. Every type but
// the Carrier gets the Reaver's numbers, so call it only for those two.
int carriedLimit(const World& world, const UnitState& producer)
{
    const auto& levels = world.player(producer.player).upgradeLevels;
    // An upgrade beyond the end of the player's level list reads as level 0 instead of indexing
    // out of range.
    auto level = [&](BWAPI::UpgradeType upgrade) {
        return static_cast<std::size_t>(upgrade.getID()) < levels.size() ? levels[upgrade.getID()] : 0;
    };
    if (producer.type == UnitTypes::Protoss_Carrier)
        return level(BWAPI::UpgradeTypes::Carrier_Capacity) > 0 ? 8 : 4;
    return level(BWAPI::UpgradeTypes::Reaver_Capacity) > 0 ? 10 : 5;
}

}

// These two are kept as mere counts on their carrier: they take no supply, never wait for it, and
// no unit is created in the world for them.
bool Production::isCarried(BWAPI::UnitType type)
{
    return type == UnitTypes::Protoss_Interceptor || type == UnitTypes::Protoss_Scarab;
}

// The cap applies to the total before the used supply comes off. The result can be negative when
// providers are lost: a total of 20 with 24 used gives -4.
int Production::supplyLeft(const World& world, int player, BWAPI::Race race)
{
    const int slot = raceSlot(race);
    if (slot < 0)
        return 0;
    const auto& owner = world.player(player);
    return std::min(owner.supplyTotal[slot], kSupplyCap) - owner.supplyUsed[slot];
}

// A need of zero or less passes even when the player is already over the limit, so a morph that
// adds no supply is not held back. For a race without a slot, any positive need fails.
bool Production::hasSupplyFor(const World& world, int player, BWAPI::Race race, int needed)
{
    return needed <= 0 || needed <= supplyLeft(world, player, race);
}

// All or nothing: both amounts are compared before either is taken, so a failed payment leaves the
// player untouched. Callers make it their last check, since nothing after it hands the money back.
bool Production::pay(World& world, int player, int minerals, int gas)
{
    auto& owner = world.player(player);
    if (owner.minerals < minerals || owner.gas < gas)
        return false;
    owner.minerals -= minerals;
    owner.gas -= gas;
    return true;
}

// The price is taken when the unit joins the queue, not when its training starts, which is why
// `cancelTrain` refunds waiting entries too. Supply is checked here and again in `startNext`,
// because it may be used up while the entry waits.
bool Production::train(World& world, int producer, BWAPI::UnitType type)
{
    auto& unit = world.unit(producer);
    // Only buildings, Carriers and Reavers train; a unit that becomes another morphs instead.
    if (!unit.type.isBuilding() && !isCarried(type))
        return false;
    // The queue limit includes the entry in training at the front. A building with `buildType` set
    // is still turning into something else and cannot train.
    if (!unit.exists || !unit.completed || type.whatBuilds().first != unit.type || unit.lifted ||
        static_cast<int>(unit.trainingQueue.size()) >= kQueueSize || unit.buildType != UnitTypes::None)
        return false;
    if (isCarried(type)) {
        // Queued ones count as already held, or a full queue could overshoot the limit. A Reaver
        // without the upgrade that has 3 Scarabs and 2 queued is at 5 and is refused.
        const int queued = static_cast<int>(unit.trainingQueue.size());
        const int have = type == UnitTypes::Protoss_Interceptor ? unit.interceptorCount : unit.scarabCount;
        if (have + queued >= carriedLimit(world, unit))
            return false;
    } else if (!hasSupplyFor(world, unit.player, type.getRace(), type.supplyRequired()) ||
               Requirements::forUnit(world, unit.player, type, producer) != CommandError::None) {
        return false;
    }
    if (!pay(world, unit.player, type.mineralPrice(), type.gasPrice()))
        return false;
    unit.trainingQueue.push_back(type);
    // Only an entry that lands in an empty queue starts at once. Behind another, it is started by
    // `finishTraining` or `cancelTrain` when the front one leaves.
    if (unit.trainingQueue.size() == 1)
        startNext(world, producer);
    return true;
}

// Begins the entry at the front of the queue, or puts the producer to rest when the queue is
// empty. Expects that the previous entry has been removed and `buildUnit` cleared.
void Production::startNext(World& world, int producer)
{
    auto& unit = world.unit(producer);
    if (unit.trainingQueue.empty()) {
        unit.order = unit.type.canMove() ? Orders::PlayerGuard : Orders::Nothing;
        unit.remainingTrainTime = 0;
        unit.buildUnit = kNoUnit;
        return;
    }
    const auto type = unit.trainingQueue.front();
    // A queued unit starts only when its supply is free; until then the building waits.
    if (!isCarried(type) && !hasSupplyFor(world, unit.player, type.getRace(), type.supplyRequired())) {
        // No time left together with no `buildUnit` marks a producer that waits for supply;
        // `stepQueue` recognises that pair and tries again each frame.
        unit.remainingTrainTime = 0;
        return;
    }
    unit.remainingTrainTime = type.buildTime();
    // A Carrier or Reaver keeps the order it has when an entry starts, so building its cargo does
    // not interrupt what it is doing.
    if (unit.type != UnitTypes::Protoss_Carrier && unit.type != UnitTypes::Protoss_Reaver)
        unit.order = Orders::Train;
    if (isCarried(type))
        return;
    // The unit exists, unfinished, from the start of its training: it holds its supply meanwhile.
    const int player = unit.player;
    // Position and player are copied, and the producer is looked up again below, so that nothing
    // depends on `unit` staying valid while a unit is added to the world.
    const auto position = unit.position;
    const int trainee = world.createUnit(player, type, position, false);
    auto& building = world.unit(producer);
    // The link runs both ways: the producer finds its trainee to update, finish or cancel it, and
    // the trainee names its producer until it is completed.
    building.buildUnit = trainee;
    auto& state = world.unit(trainee);
    state.order = Orders::Nothing;
    state.buildUnit = producer;
    state.remainingBuildTime = type.buildTime();
}

// The queue must not be empty, since its front is read at once; `step` sees to that.
void Production::stepQueue(World& world, int producer)
{
    auto& unit = world.unit(producer);
    // The front entry was held up by supply. The frame in which it finally starts does not count
    // toward its training, so a build time of 300 still takes 300 further calls.
    if (unit.remainingTrainTime <= 0 && unit.buildUnit == kNoUnit && !isCarried(unit.trainingQueue.front())) {
        startNext(world, producer);
        return;
    }
    if (unit.remainingTrainTime > 0)
        --unit.remainingTrainTime;
    // The producer's timer is the one that counts; the trainee only mirrors it.
    if (world.validUnit(unit.buildUnit) && !world.unit(unit.buildUnit).completed)
        world.unit(unit.buildUnit).remainingBuildTime = unit.remainingTrainTime;
    if (unit.remainingTrainTime <= 0)
        finishTraining(world, producer);
}

// Takes the finished entry off the queue first, so that `startNext` at the end sees the following
// one and can begin it in the same frame.
void Production::finishTraining(World& world, int producer)
{
    auto& unit = world.unit(producer);
    const auto type = unit.trainingQueue.front();
    unit.trainingQueue.erase(unit.trainingQueue.begin());
    if (type == UnitTypes::Protoss_Interceptor)
        ++unit.interceptorCount;
    else if (type == UnitTypes::Protoss_Scarab)
        ++unit.scarabCount;
    else if (world.validUnit(unit.buildUnit)) {
        const int trainee = unit.buildUnit;
        // Places the trainee straight below the producer with their boxes just clear of each
        // other. With the producer at y 100, 40 pixels down to its edge and 10 up to the
        // trainee's, the exit is at y 151.
        const BWAPI::Position exit(unit.position.x,
                                   unit.position.y + unit.type.dimensionDown() + type.dimensionUp() + 1);
        unit.buildUnit = kNoUnit;
        world.setPosition(trainee, exit);
        world.completeUnit(trainee);
        auto& state = world.unit(trainee);
        state.buildUnit = kNoUnit;
        state.remainingBuildTime = 0;
    }
    startNext(world, producer);
}

// Refunds the full price of one entry. A slot outside the queue means the last one: with three
// entries, -1 cancels slot 2.
bool Production::cancelTrain(World& world, int producer, int slot)
{
    auto& unit = world.unit(producer);
    if (unit.trainingQueue.empty())
        return false;
    if (slot < 0 || slot >= static_cast<int>(unit.trainingQueue.size()))
        slot = static_cast<int>(unit.trainingQueue.size()) - 1;
    const auto type = unit.trainingQueue[static_cast<std::size_t>(slot)];
    world.player(unit.player).minerals += type.mineralPrice();
    world.player(unit.player).gas += type.gasPrice();
    unit.trainingQueue.erase(unit.trainingQueue.begin() + slot);
    // Only the front entry has a running timer and perhaps a trainee in the world; the ones behind
    // it vanish with their place in the queue.
    if (slot == 0) {
        if (world.validUnit(unit.buildUnit) && !isCarried(type)) {
            const int trainee = unit.buildUnit;
            world.killUnit(trainee);
            // A cancelled trainee was never in the game: not a loss.
            world.forgetLoss(trainee);
        }
        unit.buildUnit = kNoUnit;
        startNext(world, producer);
    }
    return true;
}

// Turns a unit into an egg or cocoon under the same id, with `buildType` naming what comes out.
// Buildings are refused here.
bool Production::morph(World& world, int id, BWAPI::UnitType type)
{
    auto& unit = world.unit(id);
    if (!unit.exists || !unit.completed || type.whatBuilds().first != unit.type || unit.buildType != UnitTypes::None ||
        type.isBuilding())
        return false;
    const int count = type.isTwoUnitsInOneEgg() ? 2 : 1;
    // Only the extra supply is asked for, because the unit's own is already counted. Two Zerglings
    // from a Larva need 1 * 2 - 0 = 2 in BWAPI's doubled units; a Lurker needs 4 - 2 = 2 beyond
    // its Hydralisk.
    const int supply = type.supplyRequired() * count - unit.type.supplyRequired();
    if (!hasSupplyFor(world, unit.player, type.getRace(), supply) ||
        Requirements::forUnit(world, unit.player, type, id) != CommandError::None)
        return false;
    if (!pay(world, unit.player, type.mineralPrice(), type.gasPrice()))
        return false;
    // The egg is the default for what a Larva becomes; Lurkers and whatever comes from a Mutalisk
    // have shells of their own.
    BWAPI::UnitType shell = UnitTypes::Zerg_Egg;
    if (type == UnitTypes::Zerg_Lurker)
        shell = UnitTypes::Zerg_Lurker_Egg;
    else if (unit.type == UnitTypes::Zerg_Mutalisk)
        shell = UnitTypes::Zerg_Cocoon;
    // Set first: the egg holds the supply of what will hatch from it.
    unit.buildType = type;
    world.morphUnit(id, shell);
    auto& state = world.unit(id);
    state.remainingBuildTime = type.buildTime();
    state.order = Orders::ZergUnitMorph;
    state.morphing = true;
    state.hatchery = kNoUnit;
    return true;
}

bool Production::cancelMorph(World& world, int id)
{
    auto& unit = world.unit(id);
    if (!unit.exists || unit.type.isBuilding() || unit.buildType == UnitTypes::None)
        return false;
    // An egg or cocoon given up hands back its whole price, as a cancelled trainee does; only
    // buildings keep a quarter.
    const auto type = unit.buildType;
    world.player(unit.player).minerals += type.mineralPrice();
    world.player(unit.player).gas += type.gasPrice();
    // What the unit was before is not stored but read from the type it was becoming: a Lurker Egg
    // goes back to a Hydralisk, a Cocoon to a Mutalisk, an Egg to a Larva.
    const auto previous = type.whatBuilds().first;
    world.morphUnit(id, previous);
    auto& state = world.unit(id);
    state.buildType = UnitTypes::None;
    state.remainingBuildTime = 0;
    state.morphing = false;
    state.order = previous == UnitTypes::Zerg_Larva ? Orders::Larva : Orders::PlayerGuard;
    return true;
}

namespace {

// Anything but a Dark Templar yields the Archon, so the answer alone does not prove that the unit
// can merge.
BWAPI::UnitType archonOf(BWAPI::UnitType templar)
{
    return templar == UnitTypes::Protoss_Dark_Templar ? UnitTypes::Protoss_Dark_Archon : UnitTypes::Protoss_Archon;
}

}

// Both must be distinct, living units of one type and one player, outside transports and not
// already forming something. Comparing the Archon's `whatBuilds` with the unit's type weeds out
// others: a Zealot maps to Archon, whose maker is the High Templar, and fails.
bool Production::canWarpArchon(const World& world, int templar, int partner)
{
    if (!world.validUnit(templar) || !world.validUnit(partner) || templar == partner)
        return false;
    const auto& first = world.unit(templar);
    const auto& second = world.unit(partner);
    return first.exists && second.exists && first.type == second.type && first.player == second.player &&
           archonOf(first.type).whatBuilds().first == first.type && first.buildType == UnitTypes::None &&
           second.buildType == UnitTypes::None && first.transport == kNoUnit && second.transport == kNoUnit;
}

// The first Templar becomes the Archon and keeps its id, while the partner is removed without
// counting as a loss. Nothing is checked here, so `canWarpArchon` must have agreed beforehand.
void Production::warpArchon(World& world, int templar, int partner)
{
    const auto archon = archonOf(world.unit(templar).type);
    world.killUnit(partner);
    world.forgetLoss(partner);
    world.morphUnit(templar, archon);
    // The Archon is a unit of its own, made as it forms, so that its loss is matched.
    world.countMadeUnit(templar);
    auto& state = world.unit(templar);
    // The unit already has its final type, so `stepMorph` finds `type` and `buildType` equal and,
    // when time runs out, only clears the morph state without resetting hit points, shields or
    // energy.
    state.buildType = archon;
    state.remainingBuildTime = archon.buildTime();
    state.order = Orders::ArchonWarp;
    state.hitPoints = archon.maxHitPoints();
    state.shields = archon.maxShields();
    state.energy = 0;
}

// Counts down an egg, cocoon or forming Archon and finishes it on the frame that reaches zero. The
// caller passes only units with time remaining.
void Production::stepMorph(World& world, UnitState& unit)
{
    if (--unit.remainingBuildTime > 0)
        return;
    // Copied now because morphing and creating units below may leave `unit` unfit for use.
    const int id = unit.id;
    const auto type = unit.buildType;
    const auto position = unit.position;
    const int player = unit.player;
    // The shell gives up the supply it held as it becomes the unit.
    if (unit.type != type) {
        world.morphUnit(id, type);
        auto& state = world.unit(id);
        state.hitPoints = type.maxHitPoints();
        state.shields = type.maxShields();
        state.energy = type.isSpellcaster() ? 50 : 0;
    }
    auto& hatched = world.unit(id);
    hatched.buildType = UnitTypes::None;
    hatched.remainingBuildTime = 0;
    hatched.morphing = false;
    hatched.order = Orders::PlayerGuard;
    // The second of a pair appears 8 pixels right and down, so the two do not share one spot: from
    // an egg at (100, 200) it stands at (108, 208). Its supply was already asked for in `morph`.
    if (type.isTwoUnitsInOneEgg())
        world.createUnit(player, type, position + BWAPI::Position(8, 8));
}

// A building does one thing at a time: a study under way, a filled queue or an add-on being built
// refuses the request. The player's `researching` flag also keeps a second building from starting
// the same tech.
bool Production::research(World& world, int building, BWAPI::TechType tech)
{
    auto& unit = world.unit(building);
    auto& owner = world.player(unit.player);
    const auto id = static_cast<std::size_t>(tech.getID());
    if (!unit.exists || !unit.completed || !Requirements::studiesAt(unit.type, tech.whatResearches()) ||
        studies_.count(building) != 0 || !unit.trainingQueue.empty() || unit.order == Orders::BuildAddon ||
        id >= owner.researched.size() || owner.researched[id] || owner.researching[id] ||
        Requirements::forTech(world, unit.player, tech) != CommandError::None)
        return false;
    if (!pay(world, unit.player, tech.mineralPrice(), tech.gasPrice()))
        return false;
    world.player(unit.player).researching[id] = true;
    // The entry in `studies_` holds the time that counts; the fields set on the unit below show it
    // and are refreshed by `stepStudy`.
    studies_[building] = Study{tech, BWAPI::UpgradeTypes::None, tech.researchTime()};
    unit.order = Orders::ResearchTech;
    unit.tech = tech;
    unit.remainingResearchTime = tech.researchTime();
    return true;
}

bool Production::upgrade(World& world, int building, BWAPI::UpgradeType upgrade)
{
    auto& unit = world.unit(building);
    auto& owner = world.player(unit.player);
    const auto id = static_cast<std::size_t>(upgrade.getID());
    if (!unit.exists || !unit.completed || !Requirements::studiesAt(unit.type, upgrade.whatUpgrades()) ||
        studies_.count(building) != 0 || !unit.trainingQueue.empty() || id >= owner.upgradeLevels.size() ||
        owner.upgrading[id])
        return false;
    // Levels are bought one at a time, and price and time depend on the one being bought: a player
    // at level 1 pays for and waits out level 2. The stored level rises only on completion.
    const int level = owner.upgradeLevels[id] + 1;
    if (level > upgrade.maxRepeats() ||
        Requirements::forUpgrade(world, unit.player, upgrade, level) != CommandError::None)
        return false;
    if (!pay(world, unit.player, upgrade.mineralPrice(level), upgrade.gasPrice(level)))
        return false;
    world.player(unit.player).upgrading[id] = true;
    studies_[building] = Study{BWAPI::TechTypes::None, upgrade, upgrade.upgradeTime(level)};
    unit.order = Orders::Upgrade;
    unit.upgrade = upgrade;
    unit.remainingUpgradeTime = upgrade.upgradeTime(level);
    return true;
}

// Refunds the whole price. An entry whose tech is None is an upgrade, which `cancelUpgrade`
// handles.
bool Production::cancelResearch(World& world, int building)
{
    auto found = studies_.find(building);
    if (found == studies_.end() || found->second.tech == BWAPI::TechTypes::None)
        return false;
    auto& unit = world.unit(building);
    auto& owner = world.player(unit.player);
    // Copied before the entry is erased, which invalidates `found`.
    const auto tech = found->second.tech;
    owner.minerals += tech.mineralPrice();
    owner.gas += tech.gasPrice();
    owner.researching[static_cast<std::size_t>(tech.getID())] = false;
    studies_.erase(found);
    endStudy(unit);
    return true;
}

bool Production::cancelUpgrade(World& world, int building)
{
    auto found = studies_.find(building);
    if (found == studies_.end() || found->second.upgrade == BWAPI::UpgradeTypes::None)
        return false;
    auto& unit = world.unit(building);
    auto& owner = world.player(unit.player);
    const auto upgrade = found->second.upgrade;
    const auto id = static_cast<std::size_t>(upgrade.getID());
    // The stored level has not risen while the upgrade ran, so adding one gives the very level
    // that was paid for.
    const int level = owner.upgradeLevels[id] + 1;
    owner.minerals += upgrade.mineralPrice(level);
    owner.gas += upgrade.gasPrice(level);
    owner.upgrading[id] = false;
    studies_.erase(found);
    endStudy(unit);
    return true;
}

// Clears only what the building shows. The entry in `studies_` and the player's flags are left to
// the callers.
void Production::endStudy(UnitState& building)
{
    building.order = Orders::Nothing;
    building.tech = BWAPI::TechTypes::None;
    building.upgrade = BWAPI::UpgradeTypes::None;
    building.remainingResearchTime = 0;
    building.remainingUpgradeTime = 0;
}

// Leaves a finished entry in `studies_` with no time remaining; `step` is iterating over the map
// and erases it itself.
void Production::stepStudy(World& world, int building, Study& study)
{
    auto& unit = world.unit(building);
    --study.remaining;
    (study.tech != BWAPI::TechTypes::None ? unit.remainingResearchTime : unit.remainingUpgradeTime) =
        std::max(study.remaining, 0);
    if (study.remaining > 0)
        return;
    auto& owner = world.player(unit.player);
    if (study.tech != BWAPI::TechTypes::None) {
        owner.researching[static_cast<std::size_t>(study.tech.getID())] = false;
        owner.researched[static_cast<std::size_t>(study.tech.getID())] = true;
    } else {
        owner.upgrading[static_cast<std::size_t>(study.upgrade.getID())] = false;
        owner.upgradeLevels[static_cast<std::size_t>(study.upgrade.getID())] += 1;
    }
    endStudy(unit);
}

void Production::stepLarvae(World& world, const UnitState& hatchery)
{
    // The Hatchery's larva timer runs on with three Larvae: the one that falls due then is lost,
    // and a Larva taken from a full Hatchery comes back within the period, not a whole one later.
    int& timer = larvaTimers_[hatchery.id];
    if (++timer < kLarvaFrames)
        return;
    timer = 0;
    int larvae = 0;
    // A Larva belongs to a Hatchery by its `hatchery` id, so those of neighbouring Hatcheries are
    // not counted.
    for (const auto& unit : world.units())
        if (unit.exists && unit.type == UnitTypes::Zerg_Larva && unit.hatchery == hatchery.id)
            ++larvae;
    if (larvae >= kMaxLarvae)
        return;
    // The count picks the place in a row below the centre: 24 pixels left, the middle, then 24
    // right. A Hatchery at (500, 300) with one Larva puts the next at (500, 340).
    const BWAPI::Position spot(hatchery.position.x - 24 + 24 * larvae, hatchery.position.y + 40);
    // Read before the unit is created, because `hatchery` refers to a unit inside the world.
    const int owner = hatchery.player;
    const int hatcheryId = hatchery.id;
    const int larva = world.createUnit(owner, UnitTypes::Zerg_Larva, spot);
    world.unit(larva).hatchery = hatcheryId;
}

// Advances all production by one frame; calling it more than once per frame would speed everything
// up.
void Production::step(World& world)
{
    // Goes by index and asks for the size each time, since training, hatching and larvae can add
    // units during the walk.
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        const int id = static_cast<int>(i);
        auto& unit = world.unit(id);
        if (!unit.exists)
            continue;
        // A queue without power simply stands still: its timer and entries stay as they are until
        // power returns.
        if (!unit.trainingQueue.empty() && unit.powered)
            stepQueue(world, id);
        else if (!unit.type.isBuilding() && unit.buildType != UnitTypes::None && unit.remainingBuildTime > 0)
            stepMorph(world, unit);
        // Looked up afresh, as the steps above may have created or changed units.
        if (world.unit(id).type.producesLarva() && world.unit(id).worksAsCompleted())
            stepLarvae(world, world.unit(id));
    }
    for (auto it = studies_.begin(); it != studies_.end();) {
        if (!world.unit(it->first).exists) {
            // Research dies with its building; the player may start it again elsewhere.
            auto& owner = world.player(world.unit(it->first).player);
            if (it->second.tech != BWAPI::TechTypes::None)
                owner.researching[static_cast<std::size_t>(it->second.tech.getID())] = false;
            else
                owner.upgrading[static_cast<std::size_t>(it->second.upgrade.getID())] = false;
            it = studies_.erase(it);
            continue;
        }
        stepStudy(world, it->first, it->second);
        // The iterator moves on through the result of `erase` or to the next entry, so removing a
        // finished study does not break the loop.
        it = it->second.remaining <= 0 ? studies_.erase(it) : std::next(it);
    }
}

}
