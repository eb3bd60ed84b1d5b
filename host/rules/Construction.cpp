/*
 * Takes buildings from order to completion, and also handles add-ons, building morphs, cancelling,
 * repair and Protoss power. The public orders only check and record the work in fields such as
 * order, buildType, buildUnit and remainingBuildTime; step reads those fields on each call and
 * moves the work on. A worker's order runs through approachSite, place, progress and finish, and
 * the price is taken in place, not when the worker sets out. Builder and building point at each
 * other through buildUnit, and release undoes that link, so it has to run before a worker gets new
 * work.
 */
#include "host/rules/Construction.h"
#include "host/rules/Damage.h"
#include "host/rules/PsiField.h"
#include "host/rules/Requirements.h"
#include "host/rules/UnitGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

namespace Orders = BWAPI::Orders;
namespace UnitTypes = BWAPI::UnitTypes;

// A builder this close to the site's box starts the building.
constexpr int kSiteReach = 16;
// Town halls keep this many tiles from minerals and geysers.
constexpr int kResourceGap = 3;
// A full repair from no hit points costs this share of the unit's price.
constexpr int kRepairCostPercent = 33;

// Turns the centre of a footprint into its top left tile. A tile is 32 pixels, so half the width
// is 16 per tile: a 4 by 3 building centred at (320, 240) gives ((320 - 64) / 32, (240 - 48) /
// 32), which is tile (8, 6).
BWAPI::TilePosition siteTile(BWAPI::UnitType type, BWAPI::Position centre)
{
    return BWAPI::TilePosition((centre.x - type.tileWidth() * 16) / 32, (centre.y - type.tileHeight() * 16) / 32);
}

BWAPI::TilePosition tileOf(const UnitState& building)
{
    return siteTile(building.type, building.position);
}

// Tests two footprints for overlap, with margin widening the first one on all sides. With a margin
// of 3, a 4 wide building at x 10 reaches over columns 7 to 16, so a neighbour at x 16 in the same
// rows overlaps and one at x 17 doesn't.
bool tilesOverlap(BWAPI::TilePosition a, BWAPI::UnitType at, BWAPI::TilePosition b, BWAPI::UnitType bt, int margin = 0)
{
    return a.x - margin < b.x + bt.tileWidth() && b.x < a.x + at.tileWidth() + margin && a.y - margin < b.y + bt.tileHeight() &&
           b.y < a.y + at.tileHeight() + margin;
}

bool needsCreep(BWAPI::UnitType type)
{
    return type.requiresCreep();
}

// Multiplies before dividing, so the fraction is dropped only once, at the end: 75 percent of 50
// is 3750 / 100 = 37.
int percentOf(int value, int percent)
{
    return value * percent / 100;
}

}

// The tile must match the geyser's top left tile exactly. A geyser that has become a refinery has
// another type and is no longer found, which keeps a second refinery off it.
int Construction::geyserAt(const World& world, BWAPI::TilePosition tile)
{
    for (const auto& unit : world.units())
        if (unit.exists && unit.type == UnitTypes::Resource_Vespene_Geyser && tileOf(unit) == tile)
            return unit.id;
    return kNoUnit;
}

// Answers whether the footprint fits at the tile, without looking at money or technology.
// ownUnitsMakeWay ignores the player's own mobile units, and builder is left out because it may
// stand on its own site.
bool Construction::canPlace(const World& world, int player, BWAPI::UnitType type, BWAPI::TilePosition tile, int builder,
                            bool ownUnitsMakeWay)
{
    const auto& map = world.map();
    // The map bounds come first, since the tile lookups below rely on every coordinate being
    // inside.
    if (tile.x < 0 || tile.y < 0 || tile.x + type.tileWidth() > map.width || tile.y + type.tileHeight() > map.height)
        return false;
    // A refinery is judged by the geyser alone; ground, creep and nearby units play no part.
    if (type.isRefinery())
        return geyserAt(world, tile) != kNoUnit;
    for (int y = tile.y; y < tile.y + type.tileHeight(); ++y)
        for (int x = tile.x; x < tile.x + type.tileWidth(); ++x) {
            if (!map.buildable.at(x, y))
                return false;
            const bool creep = world.creep().at(x, y) != 0;
            // A type that needs creep must have it under every tile. Of the others, Zerg types
            // such as the Hatchery may stand on it or off it, while for the other races a single
            // creep tile spoils the site.
            if (needsCreep(type) ? !creep : (creep && type.getRace() != BWAPI::Races::Zerg))
                return false;
        }
    if (type.requiresPsi() && !PsiField::isPowered(world, player, type, tile))
        return false;
    // Pixel edges are inclusive, hence the - 1: tiles 10 to 13 cover pixels 320 to 447. The
    // comparison with unit boxes below counts equal edges as contact for the same reason.
    const Box site{tile.x * 32, tile.y * 32, (tile.x + type.tileWidth()) * 32 - 1, (tile.y + type.tileHeight()) * 32 - 1};
    for (const auto& unit : world.units()) {
        if (!isOnMap(unit) || unit.id == builder || isFlying(unit))
            continue;
        // Things that stand on the tile grid are compared by tiles, and all other ground units by
        // their pixel boxes.
        if (unit.type.isBuilding() || unit.type.isResourceContainer()) {
            if (tilesOverlap(tile, type, tileOf(unit), unit.type))
                return false;
            // Only a town hall has to keep the wider gap, and only from resources.
            if (type.isResourceDepot() && unit.type.isResourceContainer() &&
                tilesOverlap(tile, type, tileOf(unit), unit.type, kResourceGap))
                return false;
            continue;
        }
        if (ownUnitsMakeWay && unit.player == player && unit.type.canMove())
            continue;
        const Box box = boxOf(unit);
        if (box.left <= site.right && box.right >= site.left && box.top <= site.bottom && box.bottom >= site.top)
            return false;
    }
    return true;
}

// Sends a worker to a site. Neither money nor room is checked here, because both can change during
// the walk; place decides on arrival.
bool Construction::build(World& world, int worker, BWAPI::UnitType type, BWAPI::TilePosition tile)
{
    auto& unit = world.unit(worker);
    if (!unit.exists || !unit.completed || !unit.type.isWorker() || !type.isBuilding() ||
        type.whatBuilds().first != unit.type ||
        Requirements::forUnit(world, unit.player, type, worker) != CommandError::None)
        return false;
    // Both releases must come before the new fields are set, since release clears buildType and
    // constructing.
    release(world, worker);
    mining_.release(world, worker);
    unit.buildType = type;
    unit.order = unit.type == UnitTypes::Protoss_Probe ? Orders::PlaceProtossBuilding : Orders::PlaceBuilding;
    unit.orderTarget = kNoUnit;
    unit.orderTargetPosition = centreOnTiles(type, tile);
    // The game counts a worker as constructing from the order on, not only once the site is laid.
    unit.constructing = true;
    movement_.moveTo(world, worker, unit.orderTargetPosition);
    return true;
}

// Returns a worker to idle and forgets its site. There is nothing to refund when a site is given
// up, because payment happens only in place. The Probe also comes through here once its building
// stands, as it isn't needed for the rest.
void Construction::dropBuildOrder(UnitState& worker)
{
    worker.order = Orders::PlayerGuard;
    worker.buildType = UnitTypes::None;
    worker.orderTargetPosition = BWAPI::Positions::None;
    worker.constructing = false;
}

void Construction::approachSite(World& world, UnitState& worker)
{
    const auto type = worker.buildType;
    const Box site = boxOf(type, worker.orderTargetPosition);
    // The distance runs from box to box, so a wide building can be started from any side without
    // reaching its centre.
    if (boxDistance(boxOf(worker), site) > kSiteReach) {
        if (worker.stuck) {
            // No way to the site: the order lapses and the worker stands idle.
            dropBuildOrder(worker);
        } else if (!movement_.isMoving(worker.id)) {
            movement_.approach(world, worker.id, worker.orderTargetPosition);
        }
        return;
    }
    // The worker stops before the building is laid, so that it doesn't carry on towards the middle
    // of the site.
    movement_.halt(world, worker.id);
    place(world, worker);
}

// Lays the building, or drops the order when money, room or technology is lacking by now. Each
// race differs in what happens to the worker: an SCV stays to build, a Probe is set free, and a
// Drone is used up.
void Construction::place(World& world, UnitState& worker)
{
    const auto type = worker.buildType;
    const auto tile = siteTile(type, worker.orderTargetPosition);
    auto& owner = world.player(worker.player);
    const int workerId = worker.id;
    const auto workerType = worker.type;
    const bool affordable = owner.minerals >= type.mineralPrice() && owner.gas >= type.gasPrice();
    // The player's own mobile units don't block the site at this point.
    if (!affordable || !canPlace(world, worker.player, type, tile, workerId, true) ||
        Requirements::forUnit(world, worker.player, type, workerId) != CommandError::None) {
        dropBuildOrder(worker);
        return;
    }
    // Payment follows all the checks, so a failed attempt costs nothing.
    owner.minerals -= type.mineralPrice();
    owner.gas -= type.gasPrice();
    const BWAPI::Position centre = centreOnTiles(type, tile);
    int building = kNoUnit;
    if (type.isRefinery()) {
        // The geyser itself becomes the refinery and keeps its id.
        building = geyserAt(world, tile);
        world.changeOwner(building, worker.player);
        world.morphUnit(building, type);
        auto& state = world.unit(building);
        state.completed = false;
        // A tenth of the full hit points, at least 1, is also the starting value progress uses: a
        // Refinery with 750 begins at 75.
        state.hitPoints = std::max(1, type.maxHitPoints() / 10);
        state.order = Orders::IncompleteBuilding;
    } else if (workerType == UnitTypes::Zerg_Drone) {
        // The Drone turns into the building, so worker and building share one id from here on.
        // Later steps compare the ids to tell this case apart.
        building = workerId;
        world.setPosition(workerId, centre);
        // Unfinished before the morph counts its supply: the building adds to the cap only once it finishes.
        world.unit(workerId).completed = false;
        world.morphUnit(workerId, type);
        auto& state = world.unit(workerId);
        state.morphing = true;
        state.order = Orders::ZergBuildingMorph;
    } else {
        building = world.createUnit(worker.player, type, centre, false);
    }
    if (type.isRefinery() && workerType == UnitTypes::Zerg_Drone) {
        // The Drone goes into the Extractor: a morph, not a loss.
        world.killUnit(workerId);
        world.forgetLoss(workerId);
    }
    auto& state = world.unit(building);
    // buildType together with a positive remainingBuildTime is what makes step call progress for
    // the building.
    state.remainingBuildTime = type.buildTime();
    state.buildType = type;
    state.constructing = true;
    auto& builder = world.unit(workerId);
    // When a Drone has become the building, clearing its buildType would erase the value just set.
    if (builder.id != building)
        builder.buildType = UnitTypes::None;
    // The link is set on both sides, because progress lets a Terran building rise only if its
    // builder also points back at it.
    if (builder.exists && builder.type == UnitTypes::Terran_SCV) {
        builder.order = Orders::ConstructingBuilding;
        builder.orderTarget = building;
        builder.constructing = true;
        builder.buildUnit = building;
        state.buildUnit = workerId;
    } else if (builder.exists && builder.id != building) {
        dropBuildOrder(builder);
    }
}

// Starts an add-on at once, with no walk, so the price is checked and taken here. The parent must
// be finished, landed, without an add-on and with an empty training queue.
bool Construction::buildAddon(World& world, int building, BWAPI::UnitType type)
{
    auto& parent = world.unit(building);
    if (!parent.exists || !parent.completed || !type.isAddon() || type.whatBuilds().first != parent.type ||
        parent.addon != kNoUnit || parent.lifted || !parent.trainingQueue.empty() ||
        Requirements::forUnit(world, parent.player, type, building) != CommandError::None)
        return false;
    const auto tile = addonSite(parent.type, type, tileOf(parent));
    auto& owner = world.player(parent.player);
    if (owner.minerals < type.mineralPrice() || owner.gas < type.gasPrice() ||
        !canPlace(world, parent.player, type, tile))
        return false;
    owner.minerals -= type.mineralPrice();
    owner.gas -= type.gasPrice();
    const int addon = world.createUnit(parent.player, type, centreOnTiles(type, tile), false);
    auto& state = world.unit(addon);
    state.remainingBuildTime = type.buildTime();
    state.buildType = type;
    state.constructing = true;
    state.buildUnit = building; // the building raises its add-on; no SCV works at it
    auto& builder = world.unit(building);
    // addon is the lasting tie between the two, while buildUnit only marks the work and is cleared
    // when it ends. progress waits as long as addon doesn't name this add-on.
    builder.addon = addon;
    builder.buildUnit = addon;
    builder.order = Orders::BuildAddon;
    return true;
}

// Puts a new SCV on an unfinished Terran building. Both ids must be valid, since they are read
// right away. No price is taken, as place has already charged it.
bool Construction::resume(World& world, int worker, int building)
{
    auto& target = world.unit(building);
    auto& unit = world.unit(worker);
    if (!target.exists || target.completed || target.player != unit.player || unit.type != UnitTypes::Terran_SCV ||
        target.type.getRace() != BWAPI::Races::Terran || !target.type.isBuilding() ||
        (world.validUnit(target.buildUnit) && world.unit(target.buildUnit).exists))
        return false;
    release(world, worker);
    mining_.release(world, worker);
    unit.order = Orders::ConstructingBuilding;
    unit.orderTarget = building;
    unit.constructing = true;
    unit.buildUnit = building;
    target.buildUnit = worker;
    movement_.moveTo(world, worker, target.position);
    return true;
}

// Turns a finished, idle building into its next form. Training, research, an upgrade or work
// already under way each block it, and the price is taken immediately.
bool Construction::morphBuilding(World& world, int building, BWAPI::UnitType type)
{
    auto& unit = world.unit(building);
    if (!unit.exists || !unit.completed || !unit.type.isBuilding() || type.whatBuilds().first != unit.type ||
        unit.buildType != UnitTypes::None || !unit.trainingQueue.empty() || unit.tech != BWAPI::TechTypes::None ||
        unit.upgrade != BWAPI::UpgradeTypes::None ||
        Requirements::forUnit(world, unit.player, type, building) != CommandError::None)
        return false;
    auto& owner = world.player(unit.player);
    if (owner.minerals < type.mineralPrice() || owner.gas < type.gasPrice())
        return false;
    owner.minerals -= type.mineralPrice();
    owner.gas -= type.gasPrice();
    // Unfinished while it morphs; a Lair or Hive meanwhile keeps working as the Hatchery it was.
    world.beginBuildingMorph(building, type);
    auto& state = world.unit(building);
    state.buildType = type;
    state.remainingBuildTime = type.buildTime();
    state.order = Orders::ZergBuildingMorph;
    return true;
}

// Stops unfinished work and pays back part of the price of what was being made. What remains
// depends on how the work began: a morphing building returns to its former type, a refinery to a
// geyser, a Drone's building to a Drone, and anything else is removed.
bool Construction::cancel(World& world, int building)
{
    auto& unit = world.unit(building);
    // An empty buildType means nothing is in progress, so a finished building can't be cancelled
    // for a refund.
    if (!unit.exists || unit.buildType == UnitTypes::None || !unit.type.isBuilding())
        return false;
    const auto type = unit.buildType;
    auto& owner = world.player(unit.player);
    owner.minerals += percentOf(type.mineralPrice(), kCancelRefundPercent);
    owner.gas += percentOf(type.gasPrice(), kCancelRefundPercent);
    // This frees an SCV. For an add-on buildUnit names the parent building, which release ignores
    // because it is no worker.
    release(world, unit.buildUnit);
    unit.buildType = UnitTypes::None;
    unit.remainingBuildTime = 0;
    unit.constructing = false;
    const auto previous = type.whatBuilds().first;
    if (unit.isMorphingBuilding()) {
        // A cancelled building morph: back to what it was, finished as it was.
        world.morphUnit(building, previous);
        world.completeUnit(building);
        world.unit(building).morphing = false;
        world.unit(building).order = Orders::Nothing;
        return true;
    }
    world.unit(building).morphing = false;
    if (type.isRefinery()) {
        // Position and player are saved first, because the geyser is about to go to the neutral
        // player while the Drone must return to the old owner.
        const auto position = unit.position;
        const int player = unit.player;
        world.morphUnit(building, UnitTypes::Resource_Vespene_Geyser);
        world.changeOwner(building, world.neutralPlayer());
        world.unit(building).completed = true;
        world.unit(building).order = Orders::Nothing;
        // The Drone that became the Extractor comes back out of it.
        if (type == UnitTypes::Zerg_Extractor) {
            // The Drone appears below the geyser. Adding the lower half of one, the upper half of
            // the other and one pixel keeps their boxes from meeting.
            const int drone = world.createUnit(
                player, UnitTypes::Zerg_Drone,
                position + BWAPI::Position(0, type.dimensionDown() + UnitTypes::Zerg_Drone.dimensionUp() + 1));
            // The Drone existed before, so it mustn't count as newly made.
            world.forgetMade(drone);
        }
    } else if (type.getRace() == BWAPI::Races::Zerg && previous == UnitTypes::Zerg_Drone) {
        world.morphUnit(building, UnitTypes::Zerg_Drone);
        world.completeUnit(building);
        world.unit(building).completed = true;
        world.unit(building).order = Orders::PlayerGuard;
    } else {
        // A cancelled building isn't a loss in battle, so the loss is taken out of the record
        // again.
        world.killUnit(building);
        world.forgetLoss(building);
    }
    return true;
}

// Breaks the tie between a worker and its building from both ends. An invalid id or a unit that is
// no worker is ignored, so callers may pass whatever buildUnit holds.
void Construction::release(World& world, int worker)
{
    if (!world.validUnit(worker))
        return;
    auto& unit = world.unit(worker);
    if (!unit.type.isWorker())
        return;
    // The building's side is cleared only if it still names this worker; otherwise another SCV
    // that has taken over would lose its place.
    if (world.validUnit(unit.buildUnit) && world.unit(unit.buildUnit).buildUnit == worker)
        world.unit(unit.buildUnit).buildUnit = kNoUnit;
    unit.buildUnit = kNoUnit;
    unit.constructing = false;
    unit.buildType = UnitTypes::None;
}

// Refreshes the powered flag of units that need psi and leaves all others untouched.
void Construction::updatePower(World& world)
{
    for (std::size_t id = 0; id < world.units().size(); ++id) {
        auto& unit = world.unit(static_cast<int>(id));
        if (unit.exists && unit.type.requiresPsi())
            unit.powered = PsiField::isPowered(world, unit.player, unit.type, tileOf(unit));
    }
}

void Construction::step(World& world)
{
    // Power changes only when Pylons rise or fall; a few frames' delay is harmless.
    constexpr int kPowerPeriod = 8;
    // Runs on frames 0, 8, 16 and so on.
    if (world.frame() % kPowerPeriod == 0)
        updatePower(world);
    creep_.step(world);
    // Placing a building can add units during this loop, so it goes by id and reads the size again
    // on each pass.
    for (std::size_t id = 0; id < world.units().size(); ++id) {
        auto& unit = world.unit(static_cast<int>(id));
        if (!unit.exists)
            continue;
        // Worker orders are tested before building progress, and a unit takes at most one of these
        // paths per step.
        if (unit.order == Orders::PlaceBuilding || unit.order == Orders::PlaceProtossBuilding)
            approachSite(world, unit);
        else if (unit.order == Orders::Repair || unit.order == Orders::MoveToRepair)
            stepRepair(world, unit);
        else if (unit.type.isBuilding() && unit.buildType != UnitTypes::None && unit.remainingBuildTime > 0)
            progress(world, unit);
    }
}

// Sends an SCV to repair an ally's finished mechanical unit or Terran building. Money isn't
// checked here, since mend charges for the work frame by frame.
bool Construction::repair(World& world, int worker, int target)
{
    if (!world.validUnit(target) || worker == target)
        return false;
    auto& unit = world.unit(worker);
    const auto& patient = world.unit(target);
    if (unit.type != UnitTypes::Terran_SCV || !patient.exists || !patient.completed ||
        !world.player(unit.player).isAlly(patient.player) ||
        !(patient.type.isMechanical() || (patient.type.getRace() == BWAPI::Races::Terran && patient.type.isBuilding())))
        return false;
    release(world, worker);
    mining_.release(world, worker);
    // The old tally goes, so cost and progress start from zero even when the same patient is
    // chosen again.
    repairs_.erase(worker);
    unit.order = Orders::MoveToRepair;
    unit.orderTarget = target;
    unit.target = target;
    movement_.moveTo(world, worker, patient.position);
    return true;
}

void Construction::stopRepair(UnitState& worker)
{
    worker.order = Orders::PlayerGuard;
    worker.orderTarget = kNoUnit;
    worker.target = kNoUnit;
}

// Runs once per step for each repairing worker. It ends the job when the patient is gone or whole,
// follows it when it has moved out of reach, and otherwise mends.
void Construction::stepRepair(World& world, UnitState& worker)
{
    if (!world.validUnit(worker.orderTarget) || !world.unit(worker.orderTarget).exists ||
        world.unit(worker.orderTarget).hitPoints >= world.unit(worker.orderTarget).type.maxHitPoints()) {
        movement_.halt(world, worker.id);
        stopRepair(worker);
        return;
    }
    auto& patient = world.unit(worker.orderTarget);
    if (boxDistance(worker, patient) > kSiteReach) {
        if (!movement_.isMoving(worker.id))
            movement_.approach(world, worker.id, patient.position);
        return;
    }
    movement_.halt(world, worker.id);
    worker.order = Orders::Repair;
    if (!mend(world, worker, patient))
        stopRepair(worker);
}

// Does one frame of repair and charges for it. Amounts are kept in fixed point, because a frame
// often restores less than a whole hit point. Returns false when the player can't pay.
bool Construction::mend(World& world, const UnitState& worker, UnitState& patient)
{
    auto& work = repairs_[worker.id];
    // The tally belongs to one patient; another patient starts a new one.
    if (work.patient != patient.id)
        work = Repair{patient.id};
    // A full repair takes the unit's build time and costs a third of its price.
    const long long full = static_cast<long long>(patient.type.maxHitPoints()) * kFixedPoint;
    // A unit with 400 hit points and a build time of 400 frames gets exactly one hit point per
    // frame. The inner limit prevents division by zero, and the outer one keeps progress above
    // zero.
    const int perFrame = static_cast<int>(std::max(full / std::max(patient.type.buildTime(), 1), 1LL));
    const long long restored = work.restored + perFrame;
    // Gives the total owed so far, rounded up, so that even the first bit of repair costs
    // something. At a price of 100 with half the hit points restored, the share is 16.5 and 17 is
    // owed.
    auto owed = [&](int price) {
        const long long share = price * kRepairCostPercent * restored;
        const long long whole = 100 * full;
        return static_cast<int>((share + whole - 1) / whole);
    };
    // Only the difference from what was already paid is charged, so rounding up doesn't add up
    // over many frames.
    const int minerals = owed(patient.type.mineralPrice()) - work.mineralsPaid;
    const int gas = owed(patient.type.gasPrice()) - work.gasPaid;
    auto& owner = world.player(worker.player);
    // Both resources are tested before either is taken, so a shortage of one leaves the other
    // unspent and the patient unhealed.
    if (owner.minerals < minerals || owner.gas < gas)
        return false;
    owner.minerals -= minerals;
    owner.gas -= gas;
    work.mineralsPaid += minerals;
    work.gasPaid += gas;
    work.restored = restored;
    // The part below one hit point waits for later frames. At one and a half per frame, the first
    // frame heals 1 and keeps a half, and the second heals 2.
    work.carry += perFrame;
    patient.hitPoints = std::min(patient.type.maxHitPoints(), patient.hitPoints + work.carry / kFixedPoint);
    work.carry %= kFixedPoint;
    return true;
}

// Advances a building by one frame once its race's condition is met. Protoss and Zerg buildings,
// and those already completed that are morphing, need no builder and just count down.
void Construction::progress(World& world, UnitState& building)
{
    if (building.type.isAddon() && !building.completed) {
        // An add-on rises while the building that started it stays attached.
        if (!world.validUnit(building.buildUnit) || world.unit(building.buildUnit).addon != building.id)
            return;
    } else if (building.type.getRace() == BWAPI::Races::Terran && !building.completed) {
        // A Terran building rises only while its SCV stands at it and works.
        if (!world.validUnit(building.buildUnit))
            return;
        auto& builder = world.unit(building.buildUnit);
        // An SCV that has died, taken another order or gone to another building loses its claim
        // here, which opens the building to resume.
        if (!builder.exists || builder.order != Orders::ConstructingBuilding || builder.buildUnit != building.id) {
            building.buildUnit = kNoUnit;
            return;
        }
        // The builder may have been moved away; the countdown waits until it is back in reach.
        if (boxDistance(builder, building) > kSiteReach) {
            if (!movement_.isMoving(builder.id))
                movement_.approach(world, builder.id, building.position);
            return;
        }
        movement_.halt(world, builder.id);
    }
    const int total = std::max(building.buildType.buildTime(), 1);
    --building.remainingBuildTime;
    if (!building.completed) {
        // Hit points grow from a tenth to the full value in step with elapsed time, and shields
        // from zero. With 500 hit points and 50 of 100 frames done, that is 50 + 450 * 50 / 100 =
        // 275.
        const int start = std::max(1, building.type.maxHitPoints() / 10);
        const int done = total - building.remainingBuildTime;
        building.hitPoints = std::min(building.type.maxHitPoints(),
                                      start + (building.type.maxHitPoints() - start) * done / total);
        building.shields = building.type.maxShields() * done / total;
    }
    if (building.remainingBuildTime <= 0)
        finish(world, building);
}

void Construction::finish(World& world, UnitState& building)
{
    const int id = building.id;
    // The builder's id is saved because buildUnit is cleared a few lines down, before the builder
    // is released.
    const int builder = building.buildUnit;
    building.buildType = UnitTypes::None;
    building.remainingBuildTime = 0;
    building.constructing = false;
    building.buildUnit = kNoUnit;
    // Completed before the morph flag drops, so that the supply it gives is counted once.
    if (!building.completed)
        world.completeUnit(id);
    else
        world.unit(id).order = Orders::Nothing;
    world.unit(id).morphing = false;
    if (world.validUnit(builder)) {
        auto& worker = world.unit(builder);
        // buildUnit may name an SCV or the parent of an add-on. The SCV goes back to guarding,
        // while the parent becomes idle and keeps its addon link. The check on the way back leaves
        // alone a worker that has moved on to other work.
        if (worker.type.isWorker() && worker.buildUnit == id) {
            release(world, builder);
            worker.order = Orders::PlayerGuard;
            worker.orderTarget = kNoUnit;
        } else if (worker.addon == id) {
            worker.buildUnit = kNoUnit;
            worker.order = Orders::Nothing;
        }
    }
    Creep::spread(world, world.unit(id));
}

}
