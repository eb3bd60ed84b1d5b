/*
 * Answers a bot's questions about one player, hiding what the viewing player could not know. Three
 * sources are combined: the world's player record, the view's memory of what it learnt by sight,
 * and the view's own commands still in flight. revealed() decides whether private figures are
 * given at all, and ownSpending() adjusts them so that a bot sees the effect of its orders before
 * the world carries them out. Unit counts go through the world's units directly, while getUnits()
 * hands out a set the view maintains.
 */
#include "host/ViewPlayer.h"

#include "host/PlayerView.h"

#include <algorithm>

namespace host {

namespace {

constexpr int kMaxSupply = 400; // 200 as the game shows it, in half units

// The first four cases are BWAPI's group types, matched by property. Any other type must match
// exactly, so a tank in siege mode is not counted under tank mode.
bool typeMatches(BWAPI::UnitType wanted, BWAPI::UnitType type)
{
    if (wanted == BWAPI::UnitTypes::AllUnits)
        return true;
    if (wanted == BWAPI::UnitTypes::Men)
        return !type.isBuilding();
    if (wanted == BWAPI::UnitTypes::Buildings)
        return type.isBuilding();
    if (wanted == BWAPI::UnitTypes::Factories)
        return type.isBuilding() && type.canProduce();
    return wanted == type;
}

}

const PlayerState& ViewPlayer::state() const
{
    return view_.world().player(id_);
}

const LatencyCompensation& ViewPlayer::ownSpending() const
{
    // A reference is returned, so the empty record must outlive the call; being static, it is also
    // shared by all the other players' handles.
    static const LatencyCompensation none;
    return id_ == view_.selfId() ? view_.compensation() : none;
}

bool ViewPlayer::revealed() const
{
    // Goes by alliance, not identity: an ally's bank and research are readable too.
    return view_.world().player(view_.selfId()).isAlly(id_);
}

std::string ViewPlayer::getName() const { return state().name; }

const BWAPI::Unitset& ViewPlayer::getUnits() const
{
    // The sets are brought up to date lazily, so without this the bot could get units from before
    // the latest world change.
    view_.refresh();
    return view_.unitsByPlayer_.at(static_cast<std::size_t>(id_));
}

BWAPI::Race ViewPlayer::getRace() const
{
    // A player who chose Random keeps the race hidden until a unit of theirs has been seen; a race
    // chosen openly is reported at once.
    if (state().randomRace && !revealed() && !view_.hasSeenUnitsOf(id_))
        return BWAPI::Races::Unknown;
    return state().race;
}
BWAPI::PlayerType ViewPlayer::getType() const { return state().type; }

bool ViewPlayer::isAlly(const BWAPI::PlayerInterface* player) const
{
    // A handle the view cannot resolve to a player is neither ally nor enemy.
    int other = view_.playerIdOf(player);
    return other != kNoPlayer && state().isAlly(other);
}

bool ViewPlayer::isEnemy(const BWAPI::PlayerInterface* player) const
{
    int other = view_.playerIdOf(player);
    return other != kNoPlayer && view_.world().areEnemies(id_, other);
}

bool ViewPlayer::isNeutral() const { return state().neutral; }
BWAPI::TilePosition ViewPlayer::getStartLocation() const { return state().startLocation; }
bool ViewPlayer::isVictorious() const { return state().victorious; }
bool ViewPlayer::isDefeated() const { return state().defeated; }
bool ViewPlayer::leftGame() const { return state().leftGame; }

BWAPI::Color ViewPlayer::getColor() const
{
    static const BWAPI::Color palette[] = {BWAPI::Colors::Red,    BWAPI::Colors::Blue,   BWAPI::Colors::Teal,
                                           BWAPI::Colors::Purple, BWAPI::Colors::Orange, BWAPI::Colors::Brown,
                                           BWAPI::Colors::White,  BWAPI::Colors::Yellow};
    // Colours repeat after eight players: id 10 gives index 2, Teal.
    return state().neutral ? BWAPI::Colors::Cyan : palette[id_ % 8];
}

// With 300 minerals in the world and 100 committed by commands in flight, the bot reads 200 and
// will not spend the same minerals twice. For an ally nothing is subtracted.
int ViewPlayer::minerals() const { return revealed() ? state().minerals - ownSpending().mineralsSpent() : 0; }
int ViewPlayer::gas() const { return revealed() ? state().gas - ownSpending().gasSpent() : 0; }
int ViewPlayer::gatheredMinerals() const { return revealed() ? state().gatheredMinerals : 0; }
int ViewPlayer::gatheredGas() const { return revealed() ? state().gatheredGas : 0; }
int ViewPlayer::spentMinerals() const { return revealed() ? state().spentMinerals : 0; }
int ViewPlayer::spentGas() const { return revealed() ? state().spentGas : 0; }
int ViewPlayer::refundedMinerals() const { return revealed() ? state().refundedMinerals : 0; }
int ViewPlayer::refundedGas() const { return revealed() ? state().refundedGas : 0; }

int ViewPlayer::supplyTotal(BWAPI::Race race) const
{
    // None stands for the player's own race. Supply is kept in slots 0 to 2 for the three playable
    // races; any other race id yields 0 instead of indexing outside them.
    int slot = (race == BWAPI::Races::None ? state().race : race).getID();
    if (!revealed() || slot < 0 || slot > 2)
        return 0;
    // Surplus providers do not lift the limit: 420 half units are reported as 400.
    return std::min(state().supplyTotal[slot], kMaxSupply);
}

int ViewPlayer::supplyUsed(BWAPI::Race race) const
{
    int slot = (race == BWAPI::Races::None ? state().race : race).getID();
    if (!revealed() || slot < 0 || slot > 2)
        return 0;
    return state().supplyUsed[slot] + ownSpending().supplyTaken(slot);
}

int ViewPlayer::countUnits(BWAPI::UnitType type, bool wantCompleted, bool wantIncomplete) const
{
    int count = 0;
    // Sight is checked per unit, so an opponent's count covers what is visible now, not what was
    // seen earlier. The completed flag picks which of the two wishes applies; passing both as true
    // counts either kind.
    for (const UnitState& unit : view_.world().units())
        if (unit.player == id_ && view_.canSee(unit) && typeMatches(type, unit.type) &&
            (unit.completed ? wantCompleted : wantIncomplete))
            ++count;
    return count;
}

int ViewPlayer::allUnitCount(BWAPI::UnitType type) const { return countUnits(type, true, true); }
int ViewPlayer::completedUnitCount(BWAPI::UnitType type) const { return countUnits(type, true, false); }
int ViewPlayer::incompleteUnitCount(BWAPI::UnitType type) const { return countUnits(type, false, true); }

int ViewPlayer::deadUnitCount(BWAPI::UnitType type) const
{
    if (!revealed())
        return 0;
    int count = 0;
    // Dead units keep their records in the world with `exists` cleared, which is what makes them
    // countable. Sight plays no part here, hence the revealed() check above.
    for (const UnitState& unit : view_.world().units())
        if (unit.player == id_ && !unit.exists && typeMatches(type, unit.type))
            ++count;
    return count;
}

int ViewPlayer::killedUnitCount(BWAPI::UnitType) const { return 0; }

int ViewPlayer::getUpgradeLevel(BWAPI::UpgradeType upgrade) const
{
    // For opponents this is the level learnt from units seen, which may lag behind the real one.
    if (!revealed())
        return view_.knownUpgradeLevel(id_, upgrade);
    const auto& levels = state().upgradeLevels;
    int id = upgrade.getID();
    // Ids outside the table read as level 0.
    return id >= 0 && id < static_cast<int>(levels.size()) ? levels[id] : 0;
}

bool ViewPlayer::hasResearched(BWAPI::TechType tech) const
{
    const auto& done = state().researched;
    int id = tech.getID();
    return revealed() && id >= 0 && id < static_cast<int>(done.size()) && done[id];
}

bool ViewPlayer::isResearching(BWAPI::TechType tech) const
{
    const auto& busy = state().researching;
    int id = tech.getID();
    // A research order still in flight already counts as under way, so the bot does not order it
    // again while waiting for the world to act.
    return revealed() && ((id >= 0 && id < static_cast<int>(busy.size()) && busy[id]) || ownSpending().isResearching(tech));
}

bool ViewPlayer::isUpgrading(BWAPI::UpgradeType upgrade) const
{
    const auto& busy = state().upgrading;
    int id = upgrade.getID();
    return revealed() && ((id >= 0 && id < static_cast<int>(busy.size()) && busy[id]) || ownSpending().isUpgrading(upgrade));
}

int ViewPlayer::getMaxUpgradeLevel(BWAPI::UpgradeType upgrade) const { return upgrade.maxRepeats(); }
bool ViewPlayer::isResearchAvailable(BWAPI::TechType) const { return true; }
bool ViewPlayer::isUnitAvailable(BWAPI::UnitType) const { return true; }

}
