/*
 * Answers a bot's questions about one unit as a single player may see it, and passes that player's
 * orders on. Most getters ask state() for the world's record, and a null record becomes a harmless
 * default, usually through readOr. rememberState decides between record and null from the
 * accessible flag and the frame of loss that setAccessible keeps, and stores the choice with the
 * world's read revision. Records name other units and players by id, so answers about those go
 * through the view to become BWAPI handles. issueCommand goes the other way: it checks sight and
 * ownership, turns handles back into ids and hands the command to the view.
 */
#include "host/ViewUnit.h"

#include "host/PlayerView.h"
#include "host/ViewPlayer.h"

namespace host {

namespace {

// Reads one field through a pointer to member. T is deduced from both the field and the fallback,
// so the two must have exactly the same type: a double field needs 0.0, not 0.
template <typename T>
T readOr(const UnitState* state, T UnitState::*field, T fallback)
{
    return state ? state->*field : fallback;
}

}

// Only references to the view and its world are held, so both must outlive this object.
ViewUnit::ViewUnit(const PlayerView& view, int id) : world_(view.world()), view_(view), id_(id) {}

// Records the new accessibility and, on the change from seen to unseen, the frame it happened in.
// The remembered record is left alone here; state() replaces it when the world's revision differs.
void ViewUnit::setAccessible(bool accessible, int frame)
{
    // Only the step from true to false sets the frame. If sight was lost in frame 100, another
    // call with false in frame 101 leaves lostFrame_ at 100, so the grace frame isn't prolonged.
    if (accessible_ && !accessible)
        lostFrame_ = frame;
    accessible_ = accessible;
}

// Runs from const getters, which is why the two fields it writes are mutable. The record is kept
// as a pointer, not a copy, so it may be used only while the revision stays the same.
void ViewUnit::rememberState() const
{
    // The refresh comes first because the view may call setAccessible during it, and the next line
    // depends on both values that call sets.
    view_.refresh();
    // With sight lost in frame 100, frame 100 still gets the record because 100 > 100 is false,
    // and frame 101 gets null. A unit not yet seen has lostFrame_ -1, so even frame 0 gives null.
    readState_ = !accessible_ && world_.frame() > lostFrame_ ? nullptr : &view_.unitState(id_);
    readRevision_ = world_.readRevision();
}

// Falls back on the world's own record when state() is null and the view calls the unit static.
// Callers must take only initial values from the result, since its current values would show what
// the fog hides.
const UnitState* ViewUnit::initialState() const
{
    const UnitState* known = state();
    // A readable record wins; for a unit that isn't static, null is returned as it is.
    if (known || !view_.isStatic(id_))
        return known;
    return &view_.world().unit(id_);
}

// Getters without a record pass kNoUnit straight in, so the view's lookup has to deal with that id
// as well as real ones.
BWAPI::Unit ViewUnit::handle(int id) const
{
    return view_.unitHandle(id);
}

// Ids for which the view gives no handle are left out, so the set can be smaller than the list.
BWAPI::Unitset ViewUnit::handles(const std::vector<int>& ids) const
{
    BWAPI::Unitset set;
    for (int id : ids)
        if (BWAPI::Unit unit = handle(id))
            set.insert(unit);
    return set;
}

// Stricter than having a record: in the frame of loss the other getters still answer, but this is
// already false. state() is asked first because it may bring accessible_ up to date.
bool ViewUnit::exists() const
{
    return state() && accessible_;
}

// A unit without a readable record is reported as belonging to the neutral player, not as having
// no owner.
BWAPI::Player ViewUnit::getPlayer() const
{
    const UnitState* known = state();
    return view_.playerHandle(known ? known->player : view_.world().neutralPlayer());
}

BWAPI::UnitType ViewUnit::getType() const { return readOr(state(), &UnitState::type, BWAPI::UnitType(BWAPI::UnitTypes::Unknown)); }
BWAPI::UnitType ViewUnit::getInitialType() const { return readOr(initialState(), &UnitState::initialType, BWAPI::UnitType(BWAPI::UnitTypes::Unknown)); }
BWAPI::Position ViewUnit::getPosition() const { return readOr(state(), &UnitState::position, BWAPI::Positions::Unknown); }
BWAPI::Position ViewUnit::getInitialPosition() const { return readOr(initialState(), &UnitState::initialPosition, BWAPI::Positions::Unknown); }

// Undoes centreOnTiles, using the size of the initial type because the unit may have morphed
// since. A 4 by 3 tile building placed at tile (10, 20) has its centre at (384, 688); (384 - 64) /
// 32 gives 10 and (688 - 48) / 32 gives 20.
BWAPI::TilePosition ViewUnit::getInitialTilePosition() const
{
    const UnitState* known = initialState();
    if (!known)
        return BWAPI::TilePositions::Unknown;
    BWAPI::UnitType type = known->initialType;
    return BWAPI::TilePosition((known->initialPosition.x - type.tileWidth() * 16) / 32,
                               (known->initialPosition.y - type.tileHeight() * 16) / 32);
}

double ViewUnit::getAngle() const { return readOr(state(), &UnitState::angle, 0.0); }
double ViewUnit::getVelocityX() const { return readOr(state(), &UnitState::velocityX, 0.0); }
double ViewUnit::getVelocityY() const { return readOr(state(), &UnitState::velocityY, 0.0); }
int ViewUnit::getHitPoints() const { return readOr(state(), &UnitState::hitPoints, 0); }
int ViewUnit::getShields() const { return readOr(state(), &UnitState::shields, 0); }
int ViewUnit::getEnergy() const { return readOr(state(), &UnitState::energy, 0); }
int ViewUnit::getResources() const { return readOr(state(), &UnitState::resources, 0); }
// Goes through initialState, so a static mineral field in the fog still shows its first amount
// while getResources answers 0.
int ViewUnit::getInitialResources() const { return readOr(initialState(), &UnitState::initialResources, 0); }

// The full hit points of the initial type, not what the unit had when created: a building started
// incomplete begins with about a tenth of this.
int ViewUnit::getInitialHitPoints() const
{
    const UnitState* known = initialState();
    return known ? known->initialType.maxHitPoints() : 0;
}

int ViewUnit::getKillCount() const { return readOr(state(), &UnitState::killCount, 0); }
// Zero is also the answer for a unit that can't be read, so a caller must check exists() before
// taking it to mean that the weapon is ready. The same holds for the cooldowns and timers below.
int ViewUnit::getGroundWeaponCooldown() const { return readOr(state(), &UnitState::groundWeaponCooldown, 0); }
int ViewUnit::getAirWeaponCooldown() const { return readOr(state(), &UnitState::airWeaponCooldown, 0); }
int ViewUnit::getSpellCooldown() const { return readOr(state(), &UnitState::spellCooldown, 0); }
int ViewUnit::getDefenseMatrixPoints() const { return readOr(state(), &UnitState::defenseMatrixPoints, 0); }
int ViewUnit::getDefenseMatrixTimer() const { return readOr(state(), &UnitState::defenseMatrixTimer, 0); }
int ViewUnit::getEnsnareTimer() const { return readOr(state(), &UnitState::ensnareTimer, 0); }
int ViewUnit::getIrradiateTimer() const { return readOr(state(), &UnitState::irradiateTimer, 0); }
int ViewUnit::getLockdownTimer() const { return readOr(state(), &UnitState::lockdownTimer, 0); }
int ViewUnit::getMaelstromTimer() const { return readOr(state(), &UnitState::maelstromTimer, 0); }
int ViewUnit::getOrderTimer() const { return readOr(state(), &UnitState::orderTimer, 0); }
int ViewUnit::getPlagueTimer() const { return readOr(state(), &UnitState::plagueTimer, 0); }
int ViewUnit::getRemoveTimer() const { return readOr(state(), &UnitState::removeTimer, 0); }
int ViewUnit::getStasisTimer() const { return readOr(state(), &UnitState::stasisTimer, 0); }
int ViewUnit::getStimTimer() const { return readOr(state(), &UnitState::stimTimer, 0); }
int ViewUnit::getInterceptorCount() const { return readOr(state(), &UnitState::interceptorCount, 0); }
int ViewUnit::getScarabCount() const { return readOr(state(), &UnitState::scarabCount, 0); }
int ViewUnit::getSpiderMineCount() const { return readOr(state(), &UnitState::spiderMineCount, 0); }

// The queue is copied out, so the caller's list stays usable after the record changes.
std::vector<BWAPI::UnitType> ViewUnit::getTrainingQueue() const
{
    const UnitState* known = state();
    return known ? known->trainingQueue : std::vector<BWAPI::UnitType>{};
}

// The None given for an unreadable unit is the same value isResearching compares with, so such a
// unit counts as not researching. getUpgrade and isUpgrading pair up in the same way.
BWAPI::TechType ViewUnit::getTech() const { return readOr(state(), &UnitState::tech, BWAPI::TechType(BWAPI::TechTypes::None)); }
BWAPI::UpgradeType ViewUnit::getUpgrade() const { return readOr(state(), &UnitState::upgrade, BWAPI::UpgradeType(BWAPI::UpgradeTypes::None)); }
int ViewUnit::getRemainingBuildTime() const { return readOr(state(), &UnitState::remainingBuildTime, 0); }
int ViewUnit::getRemainingTrainTime() const { return readOr(state(), &UnitState::remainingTrainTime, 0); }
int ViewUnit::getRemainingResearchTime() const { return readOr(state(), &UnitState::remainingResearchTime, 0); }
int ViewUnit::getRemainingUpgradeTime() const { return readOr(state(), &UnitState::remainingUpgradeTime, 0); }
BWAPI::UnitType ViewUnit::getBuildType() const { return readOr(state(), &UnitState::buildType, BWAPI::UnitType(BWAPI::UnitTypes::None)); }
BWAPI::Unit ViewUnit::getBuildUnit() const { return handle(readOr(state(), &UnitState::buildUnit, kNoUnit)); }
BWAPI::Unit ViewUnit::getAddon() const { return handle(readOr(state(), &UnitState::addon, kNoUnit)); }
BWAPI::Unit ViewUnit::getNydusExit() const { return handle(readOr(state(), &UnitState::nydusExit, kNoUnit)); }
BWAPI::Unit ViewUnit::getTransport() const { return handle(readOr(state(), &UnitState::transport, kNoUnit)); }
BWAPI::Unit ViewUnit::getCarrier() const { return handle(readOr(state(), &UnitState::carrier, kNoUnit)); }
BWAPI::Unit ViewUnit::getHatchery() const { return handle(readOr(state(), &UnitState::hatchery, kNoUnit)); }
BWAPI::Unit ViewUnit::getRallyUnit() const { return handle(readOr(state(), &UnitState::rallyUnit, kNoUnit)); }
// The fallback is None, where getPosition gives Unknown, so an unreadable unit looks like one
// without a rally point.
BWAPI::Position ViewUnit::getRallyPosition() const { return readOr(state(), &UnitState::rallyPosition, BWAPI::Positions::None); }

BWAPI::Unitset ViewUnit::getLoadedUnits() const
{
    const UnitState* known = state();
    return known ? handles(known->loadedUnits) : BWAPI::Unitset{};
}

BWAPI::Unitset ViewUnit::getInterceptors() const
{
    const UnitState* known = state();
    return known ? handles(known->interceptors) : BWAPI::Unitset{};
}

// The link is stored on the larva, not the hatchery, so the larvae are found by walking all the
// world's units. That costs more than the other getters.
BWAPI::Unitset ViewUnit::getLarva() const
{
    BWAPI::Unitset larvae;
    if (!state())
        return larvae;
    // Dead units keep their place in the world's list, so exists has to be tested as well as the
    // link and the type.
    for (const UnitState& unit : view_.world().units())
        if (unit.exists && unit.hatchery == id_ && unit.type == BWAPI::UnitTypes::Zerg_Larva)
            larvae.insert(handle(unit.id));
    return larvae;
}

BWAPI::Order ViewUnit::getOrder() const { return readOr(state(), &UnitState::order, BWAPI::Order(BWAPI::Orders::Unknown)); }
BWAPI::Unit ViewUnit::getOrderTarget() const { return handle(readOr(state(), &UnitState::orderTarget, kNoUnit)); }
BWAPI::Position ViewUnit::getOrderTargetPosition() const { return readOr(state(), &UnitState::orderTargetPosition, BWAPI::Positions::None); }
BWAPI::Order ViewUnit::getSecondaryOrder() const { return readOr(state(), &UnitState::secondaryOrder, BWAPI::Order(BWAPI::Orders::Unknown)); }
BWAPI::Unit ViewUnit::getTarget() const { return handle(readOr(state(), &UnitState::target, kNoUnit)); }
BWAPI::Position ViewUnit::getTargetPosition() const { return readOr(state(), &UnitState::targetPosition, BWAPI::Positions::None); }

// Rebuilds a BWAPI command from the stored ids. The world stores the command when it is queued, so
// it shows here before its latency has passed.
BWAPI::UnitCommand ViewUnit::getLastCommand() const
{
    const UnitState* known = state();
    // A unit that has had no command is told apart by kNoUnit in the stored command and gets the
    // default UnitCommand.
    if (!known || known->lastCommand.unit == kNoUnit)
        return BWAPI::UnitCommand();
    const Command& last = known->lastCommand;
    return BWAPI::UnitCommand(handle(last.unit), last.type, handle(last.target), last.position.x, last.position.y,
                              last.extra);
}

int ViewUnit::getLastCommandFrame() const { return readOr(state(), &UnitState::lastCommandFrame, 0); }

BWAPI::Player ViewUnit::getLastAttackingPlayer() const
{
    return view_.playerHandle(readOr(state(), &UnitState::lastAttackingPlayer, kNoPlayer));
}

bool ViewUnit::isAccelerating() const { return readOr(state(), &UnitState::accelerating, false); }
bool ViewUnit::isAttacking() const { return readOr(state(), &UnitState::attacking, false); }
bool ViewUnit::isAttackFrame() const { return readOr(state(), &UnitState::attackFrame, false); }

// An unfinished unit counts only if it is a building or is morphing; one that is merely
// incomplete, such as a unit in training, answers false.
bool ViewUnit::isBeingConstructed() const
{
    const UnitState* known = state();
    return known && !known->completed && (known->type.isBuilding() || known->morphing);
}

bool ViewUnit::isBeingGathered() const { return readOr(state(), &UnitState::beingGathered, false); }
bool ViewUnit::isBeingHealed() const { return readOr(state(), &UnitState::beingHealed, false); }
bool ViewUnit::isBlind() const { return readOr(state(), &UnitState::blind, false); }
bool ViewUnit::isBraking() const { return readOr(state(), &UnitState::braking, false); }
bool ViewUnit::isBurrowed() const { return readOr(state(), &UnitState::burrowed, false); }
bool ViewUnit::isCarryingGas() const { return readOr(state(), &UnitState::carryingGas, false); }
bool ViewUnit::isCarryingMinerals() const { return readOr(state(), &UnitState::carryingMinerals, false); }
bool ViewUnit::isCloaked() const { return readOr(state(), &UnitState::cloaked, false); }
bool ViewUnit::isCompleted() const { return readOr(state(), &UnitState::completed, false); }
bool ViewUnit::isConstructing() const { return readOr(state(), &UnitState::constructing, false); }

// The world answers for this view's own player. A unit that died this frame can still have a
// record here, yet the world's test on exists makes the answer false.
bool ViewUnit::isDetected() const
{
    const UnitState* known = state();
    if (!known)
        return false;
    return view_.world().isUnitDetectedBy(*known, view_.selfId());
}

bool ViewUnit::isGatheringGas() const { return readOr(state(), &UnitState::gatheringGas, false); }
bool ViewUnit::isGatheringMinerals() const { return readOr(state(), &UnitState::gatheringMinerals, false); }
bool ViewUnit::isHallucination() const { return readOr(state(), &UnitState::hallucination, false); }

bool ViewUnit::isIdle() const
{
    const UnitState* known = state();
    return known && known->isIdle();
}

// True for any unit with a readable record; no field of the record is looked at.
bool ViewUnit::isInterruptible() const { return state() != nullptr; }
bool ViewUnit::isInvincible() const { return readOr(state(), &UnitState::invincible, false); }
bool ViewUnit::isLifted() const { return readOr(state(), &UnitState::lifted, false); }
// Comes from the transport id. The fallback equals the value compared with, so an unreadable unit
// counts as not loaded.
bool ViewUnit::isLoaded() const { return readOr(state(), &UnitState::transport, kNoUnit) != kNoUnit; }
bool ViewUnit::isMorphing() const { return readOr(state(), &UnitState::morphing, false); }
bool ViewUnit::isMoving() const { return readOr(state(), &UnitState::moving, false); }
bool ViewUnit::isParasited() const { return readOr(state(), &UnitState::parasited, false); }
bool ViewUnit::isPowered() const { return readOr(state(), &UnitState::powered, false); }
bool ViewUnit::isResearching() const { return getTech() != BWAPI::TechTypes::None; }
bool ViewUnit::isSelected() const { return false; }
bool ViewUnit::isStartingAttack() const { return readOr(state(), &UnitState::startingAttack, false); }
bool ViewUnit::isStuck() const { return readOr(state(), &UnitState::stuck, false); }

bool ViewUnit::isTraining() const
{
    const UnitState* known = state();
    return known && !known->trainingQueue.empty();
}

bool ViewUnit::isUnderAttack() const { return readOr(state(), &UnitState::underAttack, false); }
bool ViewUnit::isUnderDarkSwarm() const { return readOr(state(), &UnitState::underDarkSwarm, false); }
bool ViewUnit::isUnderDisruptionWeb() const { return readOr(state(), &UnitState::underDisruptionWeb, false); }
bool ViewUnit::isUnderStorm() const { return readOr(state(), &UnitState::underStorm, false); }
bool ViewUnit::isUpgrading() const { return getUpgrade() != BWAPI::UpgradeTypes::None; }

// A null player means this view's own. The record is needed first, so a bot can't learn what
// others see of a unit it can't read itself.
bool ViewUnit::isVisible(BWAPI::Player player) const
{
    const UnitState* known = state();
    if (!known)
        return false;
    int viewer = player ? view_.playerIdOf(player) : view_.selfId();
    return view_.world().isUnitVisibleTo(*known, viewer);
}

// Returns false and has the world tally the reason if the unit can't be commanded; otherwise the
// result is whatever the view's issue returns.
bool ViewUnit::issueCommand(BWAPI::UnitCommand command)
{
    const UnitState* known = state();
    Command queued;
    queued.player = view_.selfId();
    queued.unit = id_;
    // state() has already run, so accessible_ is current. In the frame of loss the record is still
    // there but the flag is false, and the refusal is Unit_Does_Not_Exist; a visible unit of
    // another player gives Unit_Not_Owned.
    if (!known || !accessible_ || known->player != view_.selfId()) {
        view_.world().refuseCommand(queued, errorName(known && accessible_ ? CommandError::Unit_Not_Owned
                                                                            : CommandError::Unit_Does_Not_Exist));
        return false;
    }
    queued.type = command.type;
    // The target travels as an id, because the world's commands hold no BWAPI handles.
    queued.target = view_.unitIdOf(command.target);
    queued.position = BWAPI::Position(command.x, command.y);
    queued.extra = command.extra;
    return view_.issue(queued);
}

}
