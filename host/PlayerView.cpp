/*
 * Shows one player's side of the world to a bot through the BWAPI game calls. catchUp brings the
 * cached handles, the knowledge of opponents and the player, unit and bullet sets into line with
 * the world, and the getters refresh before they answer from them. Each frame beginFrame comes
 * first, then dispatchEvents compares every unit with what was noted at the last dispatch and
 * calls the bot's module. Commands go the other way: issue checks them against a state that
 * already includes the commands still pending, then queues them in the world.
 */
#include "host/PlayerView.h"

#include "host/ViewBullet.h"
#include "host/ViewPlayer.h"
#include "host/ViewUnit.h"
#include "host/rules/PsiField.h"

#include <cstdio>
#include <filesystem>

namespace host {

namespace {

constexpr std::size_t kPrintedLinesKept = 1000;

// The types in which a unit is enclosed while it turns into another. Morphing buildings are not
// among them, so hatched is false for those.
bool isShell(BWAPI::UnitType type)
{
    return type == BWAPI::UnitTypes::Zerg_Egg || type == BWAPI::UnitTypes::Zerg_Lurker_Egg ||
           type == BWAPI::UnitTypes::Zerg_Cocoon;
}

// A unit hatched from an egg or cocoon is new and complete, as the game reports it; a morph given up
// turns back into what it was without completing anything.
bool hatched(BWAPI::UnitType was, BWAPI::UnitType wasBecoming, BWAPI::UnitType now)
{
    // An egg with build type Zergling that is now a Zergling has hatched. A Lurker egg that is a
    // Hydralisk again has not, since it was becoming a Lurker.
    return isShell(was) && now == wasBecoming && now != was;
}

// Formats in two passes, the first only to learn the length. For "%d" with 42 the length is 2, the
// buffer gets 3 characters to hold the closing zero, and the last resize cuts it back to 2. Empty
// output and a formatting error both give an empty string.
std::string format(const char* pattern, va_list args)
{
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass needs its own copy and args is
    // left for the second one.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), pattern, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool isMineralField(BWAPI::UnitType type)
{
    return type == BWAPI::UnitTypes::Resource_Mineral_Field || type == BWAPI::UnitTypes::Resource_Mineral_Field_Type_2 ||
           type == BWAPI::UnitTypes::Resource_Mineral_Field_Type_3;
}

// The tile box a unit of `type` covers when centred on `position`.
struct TileBox
{
    int left, top, right, bottom; // inclusive

    bool overlaps(const TileBox& other) const
    {
        // The edges are inclusive, so columns 4-5 and 5-6 overlap while 4-5 and 6-7 merely touch
        // and do not.
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
};

// The position is the centre in pixels and a tile is 32 pixels, so half the width is 16 pixels for
// each tile. A type 4 tiles wide centred at x = 384 starts at (384 - 64) / 32 = 10 and covers
// columns 10 to 13.
TileBox tileBoxOf(BWAPI::UnitType type, BWAPI::Position position)
{
    int left = (position.x - type.tileWidth() * 16) / 32;
    int top = (position.y - type.tileHeight() * 16) / 32;
    return {left, top, left + type.tileWidth() - 1, top + type.tileHeight() - 1};
}

}

PlayerView::PlayerView(World& world, int self) : world_(world), self_(self) {}

PlayerView::~PlayerView() = default;

// A handle's index is the id it stands for, so handles are only appended and never removed or
// reordered. Each one is allocated on its own, which keeps a pointer held by the bot good when the
// vectors grow.
void PlayerView::syncHandles() const
{
    while (players_.size() < world_.players().size())
        players_.push_back(std::make_unique<ViewPlayer>(*this, static_cast<int>(players_.size())));
    while (units_.size() < world_.units().size())
        units_.push_back(std::make_unique<ViewUnit>(*this, static_cast<int>(units_.size())));
    while (bullets_.size() < world_.bullets().size())
        bullets_.push_back(std::make_unique<ViewBullet>(*this, static_cast<int>(bullets_.size())));
}

// The order matters: the handles must exist before their access is set, learnFromSight reads that
// access, and the sets are built from it last.
void PlayerView::catchUp() const
{
    seenRevision_ = world_.revision();
    syncHandles();
    // Taken once, at the first catch-up after the world has started. The ids stay in the list
    // whatever happens to the units later.
    if (!staticsTaken_ && world_.started()) {
        staticsTaken_ = true;
        for (const UnitState& unit : world_.units())
            if (unit.player == world_.neutralPlayer())
                staticNeutrals_.push_back(unit.id);
    }
    for (const UnitState& unit : world_.units())
        units_[static_cast<std::size_t>(unit.id)]->setAccessible(canSee(unit), world_.frame());
    learnFromSight();
    rebuildSets();
}

// Remembers which opponents have had a unit in sight and the upgrade levels that showed on their
// units. Knowledge stays as it was last seen: if an enemy goes from level 1 to 2 while none of the
// units using that upgrade are accessible, the bot still reads 1 until one is.
void PlayerView::learnFromSight() const
{
    // For each unit type, the upgrades that show on it.
    static const std::vector<std::vector<BWAPI::UpgradeType>> upgradesOn = [] {
        // One slot for each type id up to that of Unknown, so an id can be used directly as the
        // index.
        std::vector<std::vector<BWAPI::UpgradeType>> table(BWAPI::UnitTypes::Unknown.getID() + 1);
        for (BWAPI::UpgradeType upgrade : BWAPI::UpgradeTypes::allUpgradeTypes())
            for (BWAPI::UnitType user : upgrade.whatUses())
                if (user.getID() >= 0 && static_cast<std::size_t>(user.getID()) < table.size())
                    table[static_cast<std::size_t>(user.getID())].push_back(upgrade);
        return table;
    }();
    const std::size_t players = world_.players().size();
    // resize keeps the existing entries, so what was learned in earlier frames survives and only
    // added players start as unseen.
    unitsSeen_.resize(players, false);
    upgradesSeen_.resize(players);
    const PlayerState& me = world_.player(self_);
    for (const UnitState& unit : world_.units()) {
        if (!units_[static_cast<std::size_t>(unit.id)]->accessible() || me.isAlly(unit.player) ||
            world_.player(unit.player).neutral)
            continue;
        const auto owner = static_cast<std::size_t>(unit.player);
        // Set before the look at the type, so the sighting counts even for a unit that shows no
        // upgrades.
        unitsSeen_[owner] = true;
        const PlayerState& state = world_.player(unit.player);
        auto& known = upgradesSeen_[owner];
        known.resize(state.upgradeLevels.size(), 0);
        const auto typeId = static_cast<std::size_t>(unit.type.getID());
        if (typeId >= upgradesOn.size())
            continue;
        for (BWAPI::UpgradeType upgrade : upgradesOn[typeId]) {
            const auto id = static_cast<std::size_t>(upgrade.getID());
            if (id < known.size())
                known[id] = state.upgradeLevels[id];
        }
    }
}

// Once true it stays true, even when all the units seen are gone again. An id outside the list
// gives false.
bool PlayerView::hasSeenUnitsOf(int player) const
{
    refresh();
    return player >= 0 && static_cast<std::size_t>(player) < unitsSeen_.size() &&
           unitsSeen_[static_cast<std::size_t>(player)];
}

// The answer is the level last seen, not the current one. 0 can mean that there is no upgrade or
// that nothing has shown it yet, and it is also given for ids out of range.
int PlayerView::knownUpgradeLevel(int player, BWAPI::UpgradeType upgrade) const
{
    refresh();
    if (player < 0 || static_cast<std::size_t>(player) >= upgradesSeen_.size())
        return 0;
    const auto& known = upgradesSeen_[static_cast<std::size_t>(player)];
    const int id = upgrade.getID();
    return id >= 0 && static_cast<std::size_t>(id) < known.size() ? known[static_cast<std::size_t>(id)] : 0;
}

void PlayerView::rebuildSets() const
{
    playerSet_.clear();
    allySet_.clear();
    enemySet_.clear();
    const PlayerState& me = world_.player(self_);
    for (const PlayerState& player : world_.players()) {
        BWAPI::Player handle = players_[static_cast<std::size_t>(player.id)].get();
        playerSet_.insert(handle);
        // The player itself and the neutral player appear only in playerSet_, never as ally or
        // enemy.
        if (player.id == self_ || player.neutral)
            continue;
        (me.isAlly(player.id) ? allySet_ : enemySet_).insert(handle);
    }
    rebuildUnitSets();
    // Filled once and then left alone, so these sets keep their units after they are gone. Sorting
    // goes by initialType, which means a later change of type has no influence on where a unit
    // belongs.
    if (staticNeutralUnits_.empty()) {
        for (int id : staticNeutrals_) {
            BWAPI::Unit handle = units_[static_cast<std::size_t>(id)].get();
            staticNeutralUnits_.insert(handle);
            BWAPI::UnitType type = world_.unit(id).initialType;
            if (isMineralField(type))
                staticMinerals_.insert(handle);
            else if (type == BWAPI::UnitTypes::Resource_Vespene_Geyser)
                staticGeysers_.insert(handle);
        }
    }

    bulletSet_.clear();
    for (const auto& bullet : bullets_)
        if (bullet->exists())
            bulletSet_.insert(bullet.get());
}

// Rebuilds the unit sets only when membership could have changed. The key holds the owner and type
// of every accessible unit; if it equals the last one, the sets are left untouched, and so are the
// iterators a bot may hold into them. Changes of position or health alone do not cause a rebuild.
void PlayerView::rebuildUnitSets() const
{
    std::vector<int> key;
    key.reserve(units_.size() + 1);
    // The number of players is part of the key, so that unitsByPlayer_ is resized when it changes
    // even if no unit did.
    key.push_back(static_cast<int>(world_.players().size()));
    for (const auto& handle : units_) {
        const UnitState& unit = world_.unit(handle->getID());
        // Owner and type share one number: player 1 with type 37 gives 65536 + 37 = 65573.
        // Inaccessible units are -1, so coming into or going out of sight changes the key.
        key.push_back(handle->accessible() ? unit.player << 16 | unit.type.getID() : -1);
    }
    if (key == unitSetKey_)
        return;
    unitSetKey_ = std::move(key);

    allUnits_.clear();
    minerals_.clear();
    geysers_.clear();
    neutralUnits_.clear();
    // Cleared in place, so that a reference the bot keeps to a player's units stays good.
    if (unitsByPlayer_.size() != world_.players().size())
        unitsByPlayer_.resize(world_.players().size());
    for (BWAPI::Unitset& units : unitsByPlayer_)
        units.clear();
    for (const auto& handle : units_) {
        if (!handle->accessible())
            continue;
        const UnitState& unit = world_.unit(handle->getID());
        // Handles come in id order: each goes in at the end.
        allUnits_.insert(allUnits_.end(), handle.get());
        auto& owned = unitsByPlayer_[static_cast<std::size_t>(unit.player)];
        owned.insert(owned.end(), handle.get());
        if (unit.player != world_.neutralPlayer())
            continue;
        neutralUnits_.insert(handle.get());
        if (isMineralField(unit.type))
            minerals_.insert(handle.get());
        else if (unit.type == BWAPI::UnitTypes::Resource_Vespene_Geyser)
            geysers_.insert(handle.get());
    }

}

bool PlayerView::isStatic(int unitId) const
{
    refresh();
    return std::find(staticNeutrals_.begin(), staticNeutrals_.end(), unitId) != staticNeutrals_.end();
}

// Refreshing first makes sure that a unit just created has its handle. The view owns the result,
// and an id out of range, such as a negative one, gives null.
ViewUnit* PlayerView::unitHandle(int id) const
{
    refresh();
    return id >= 0 && static_cast<std::size_t>(id) < units_.size() ? units_[static_cast<std::size_t>(id)].get()
                                                                    : nullptr;
}

ViewPlayer* PlayerView::playerHandle(int id) const
{
    refresh();
    return id >= 0 && static_cast<std::size_t>(id) < players_.size() ? players_[static_cast<std::size_t>(id)].get()
                                                                      : nullptr;
}

int PlayerView::unitIdOf(const BWAPI::UnitInterface* unit) const
{
    // Only handles of this view count: anything else the bot passes is treated as no unit.
    if (!unit)
        return kNoUnit;
    int id = unit->getID();
    // Another view has handles with the same ids, so the pointer itself has to match and not just
    // the number.
    return unitHandle(id) == unit ? id : kNoUnit;
}

int PlayerView::playerIdOf(const BWAPI::PlayerInterface* player) const
{
    if (!player)
        return kNoPlayer;
    int id = player->getID();
    return playerHandle(id) == player ? id : kNoPlayer;
}

// Keeps the state that pending commands lead to, and does as little work as it can to extend it.
// With 3 commands applied and 5 pending in the same revision, only those from index 3 on are
// applied; with nothing new the kept result is returned as it is.
const LatencyCompensation& PlayerView::compensation() const
{
    refresh();
    const std::size_t pending = world_.pendingCommands().size();
    // After a new revision the kept state is based on an old world, and a shorter queue means that
    // commands already applied have gone. Neither can be patched, so both start over.
    if (compensatedRevision_ != world_.revision() || pending < compensatedCommands_) {
        compensatedRevision_ = world_.revision();
        compensatedCommands_ = pending;
        compensation_.rebuild(world_, self_);
    } else if (pending > compensatedCommands_) {
        // Within a frame commands are only added: apply just the new ones, in order.
        compensation_.applyFrom(world_, self_, compensatedCommands_);
        compensatedCommands_ = pending;
    }
    return compensation_;
}

// Prefers the compensated state and falls back on the world's for units that have none. The
// reference may lead into compensation_, which later calls update, so it is not one to keep.
const UnitState& PlayerView::unitState(int id) const
{
    const UnitState* compensated = compensation().unit(id);
    return compensated ? *compensated : world_.unit(id);
}

// The check uses the compensated state, so a second command in the same frame is judged as if the
// first had already been given. A refusal is noted in the world with its reason and returns false;
// lastError_ is set either way, to None on success.
bool PlayerView::issue(const Command& command) const
{
    lastError_ = compensation().check(world_, self_, command);
    if (lastError_ != CommandError::None) {
        world_.refuseCommand(command, errorName(lastError_));
        return false;
    }
    world_.queueCommand(command);
    return true;
}

void PlayerView::beginFrame()
{
    // Dropped at the start of a frame, so the list holds only what was drawn since then and can
    // still be read after the bot has finished.
    drawings_.clear();
    // The game brings what the bot reads up to date before handing it the frame.
    refresh();
    for (const auto& unit : units_)
        unit->readAhead();
}

// Players leaving and chat come first, then the unit events. All changes are collected and noted
// before the first unit handler runs, so nothing a handler does can alter the list being
// delivered. A unit that came and went between two dispatches causes no event.
void PlayerView::dispatchEvents(BWAPI::AIModule& module)
{
    refresh();
    chatDelivered_.resize(world_.players().size(), 0);
    leftDelivered_.resize(world_.players().size(), false);
    for (const PlayerState& player : world_.players()) {
        if (player.id == self_)
            continue;
        auto index = static_cast<std::size_t>(player.id);
        if (player.leftGame && !leftDelivered_[index]) {
            // Marked before the call, so each departure is reported once.
            leftDelivered_[index] = true;
            module.onPlayerLeft(playerHandle(player.id));
        }
        for (; chatDelivered_[index] < player.chat.size(); ++chatDelivered_[index])
            module.onReceiveText(playerHandle(player.id), player.chat[chatDelivered_[index]]);
    }

    // The game reports each kind of change for all units before the next kind, in this order.
    enum Kind { Discover, Show, Create, Morph, Complete, Renegade, Hide, Evade, Destroy, KindCount };
    std::vector<int> events[KindCount];
    seen_.resize(world_.units().size());
    for (const UnitState& unit : world_.units()) {
        Seen& was = seen_[static_cast<std::size_t>(unit.id)];
        bool now = units_[static_cast<std::size_t>(unit.id)]->accessible();
        if (!was.accessible && now) {
            // Ids follow the order of creation, so if there were 40 units at the last dispatch,
            // ids from 40 on are new. An older unit that walks into sight gets Discover and Show
            // but no Create.
            bool createdSinceLastLook = static_cast<std::size_t>(unit.id) >= unitsAtLastDispatch_;
            events[Discover].push_back(unit.id);
            events[Show].push_back(unit.id);
            if (createdSinceLastLook)
                events[Create].push_back(unit.id);
            // An older unit that was completed out of sight gets no Complete when it appears, only
            // one that is itself new.
            if (createdSinceLastLook && unit.completed)
                events[Complete].push_back(unit.id);
        } else if (was.accessible && now) {
            if (unit.type != was.type)
                events[Morph].push_back(unit.id);
            // A hatched unit needs its own test, since it may have counted as completed before as
            // well, and then the flag alone shows no change.
            if ((unit.completed && !was.completed) || hatched(was.type, was.buildType, unit.type))
                events[Complete].push_back(unit.id);
            if (unit.player != was.player)
                events[Renegade].push_back(unit.id);
        } else if (was.accessible && !now) {
            events[Hide].push_back(unit.id);
            // A unit that still exists has only gone out of sight. One that dies while already out
            // of sight has no event, because it was not accessible before either.
            events[unit.exists ? Evade : Destroy].push_back(unit.id);
        }
        // Noted for inaccessible units too, so the next dispatch compares with the latest state
        // and not with the last sighting.
        was = {now, unit.completed, unit.type, unit.buildType, unit.player};
    }
    unitsAtLastDispatch_ = world_.units().size();

    // The outer loop runs over the kinds: if units 3 and 7 appear together, the bot gets Discover
    // for 3 and 7, then Show for 3 and 7.
    for (int kind = 0; kind < KindCount; ++kind)
        for (int id : events[kind]) {
            BWAPI::Unit handle = unitHandle(id);
            switch (kind) {
            case Discover: module.onUnitDiscover(handle); break;
            case Show: module.onUnitShow(handle); break;
            case Create: module.onUnitCreate(handle); break;
            case Morph: module.onUnitMorph(handle); break;
            case Complete: module.onUnitComplete(handle); break;
            case Renegade: module.onUnitRenegade(handle); break;
            case Hide: module.onUnitHide(handle); break;
            case Evade: module.onUnitEvade(handle); break;
            case Destroy: module.onUnitDestroy(handle); break;
            }
        }
}

// The sets are returned by reference and refilled in place, so a caller that keeps the reference
// sees later changes and must copy the set to keep a moment's state.
const BWAPI::Playerset& PlayerView::getPlayers() const { refresh(); return playerSet_; }
BWAPI::Player PlayerView::self() const { return playerHandle(self_); }

BWAPI::Player PlayerView::enemy() const
{
    refresh();
    // With several enemies this is whichever comes first in the set, and with none it is null.
    return enemySet_.empty() ? nullptr : *enemySet_.begin();
}

BWAPI::Player PlayerView::neutral() const { return playerHandle(world_.neutralPlayer()); }
const BWAPI::Playerset& PlayerView::allies() const { refresh(); return allySet_; }
const BWAPI::Playerset& PlayerView::enemies() const { refresh(); return enemySet_; }
BWAPI::Player PlayerView::getPlayer(int playerId) const { return playerHandle(playerId); }

const BWAPI::Unitset& PlayerView::getAllUnits() const { refresh(); return allUnits_; }
const BWAPI::Unitset& PlayerView::getMinerals() const { refresh(); return minerals_; }
const BWAPI::Unitset& PlayerView::getGeysers() const { refresh(); return geysers_; }
const BWAPI::Unitset& PlayerView::getNeutralUnits() const { refresh(); return neutralUnits_; }
const BWAPI::Unitset& PlayerView::getStaticMinerals() const { refresh(); return staticMinerals_; }
const BWAPI::Unitset& PlayerView::getStaticGeysers() const { refresh(); return staticGeysers_; }
const BWAPI::Unitset& PlayerView::getStaticNeutralUnits() const { refresh(); return staticNeutralUnits_; }
const BWAPI::Bulletset& PlayerView::getBullets() const { refresh(); return bulletSet_; }
BWAPI::Unit PlayerView::getUnit(int unitId) const { return unitHandle(unitId); }

BWAPI::GameType PlayerView::getGameType() const { return BWAPI::GameTypes::Melee; }
int PlayerView::getFrameCount() const { return world_.frame(); }
int PlayerView::getLatencyFrames() const { return world_.latencyFrames(); }
int PlayerView::getRemainingLatencyFrames() const { return world_.remainingLatencyFrames(); }
bool PlayerView::isPaused() const { return false; }
bool PlayerView::isReplay() const { return false; }

void PlayerView::leaveGame()
{
    // The views' unit sets stay as they are: the bot may be walking one of them.
    world_.player(self_).leftGame = true;
}

int PlayerView::mapWidth() const { return world_.map().width; }
int PlayerView::mapHeight() const { return world_.map().height; }
std::string PlayerView::mapFileName() const { return world_.map().fileName; }
std::string PlayerView::mapPathName() const { return world_.map().fileName; }
std::string PlayerView::mapName() const { return std::filesystem::path(world_.map().fileName).stem().string(); }
std::string PlayerView::mapHash() const { return world_.map().hash; }

// Walk cells are four to a tile in each direction, so tile column 10 covers walk columns 40 to 43.
bool PlayerView::isWalkable(int walkX, int walkY) const { return world_.map().walkable.at(walkX, walkY) != 0; }
int PlayerView::getGroundHeight(int tileX, int tileY) const { return world_.map().groundHeight.at(tileX, tileY); }

// Terrain decides first. Buildings count only on request and only when this player can see them,
// so the answer does not give away a hidden one. Lifted buildings leave their tiles free.
bool PlayerView::isBuildable(int tileX, int tileY, bool includeBuildings) const
{
    if (!world_.map().buildable.at(tileX, tileY))
        return false;
    if (!includeBuildings)
        return true;
    for (const UnitState& unit : world_.units())
        if (unit.exists && unit.type.isBuilding() && !unit.lifted && canSee(unit) &&
            tileBoxOf(unit.type, unit.position).overlaps({tileX, tileY, tileX, tileY}))
            return false;
    return true;
}

bool PlayerView::isVisible(int tileX, int tileY) const { return world_.player(self_).visible.at(tileX, tileY) != 0; }
bool PlayerView::isExplored(int tileX, int tileY) const { return world_.player(self_).explored.at(tileX, tileY) != 0; }
bool PlayerView::hasCreep(int tileX, int tileY) const { return world_.creep().at(tileX, tileY) != 0; }

bool PlayerView::hasPower(int tileX, int tileY, BWAPI::UnitType type) const
{
    // A tile asked about without a type is judged as the corner of a Photon Cannon's 2 x 2 footprint.
    if (type == BWAPI::UnitTypes::None)
        type = BWAPI::UnitTypes::Protoss_Photon_Cannon;
    return PsiField::isPowered(world_, self_, type, BWAPI::TilePosition(tileX, tileY));
}

const std::vector<BWAPI::TilePosition>& PlayerView::getStartLocations() const { return world_.map().startLocations; }

// Tests the tiles against every unit on the ground that the player can see, not just buildings.
// The builder is left out because it may stand on the site itself, and units out of sight are
// ignored, so the site can still turn out to be taken.
bool PlayerView::footprintFree(BWAPI::TilePosition position, BWAPI::UnitType type, int builder) const
{
    TileBox footprint{position.x, position.y, position.x + type.tileWidth() - 1, position.y + type.tileHeight() - 1};
    // A town hall keeps three tiles away from resources, as the game requires.
    TileBox margin = footprint;
    // A 4 x 3 depot at tile 10,10 covers columns 10-13 and rows 10-12, which makes the margin
    // columns 7-16 and rows 7-15. A mineral field ending at column 6 is far enough away, one
    // reaching column 7 is not.
    if (type.isResourceDepot())
        margin = {footprint.left - 3, footprint.top - 3, footprint.right + 3, footprint.bottom + 3};
    for (const UnitState& unit : world_.units()) {
        if (!unit.exists || unit.id == builder || unit.type.isFlyer() || unit.lifted || !canSee(unit))
            continue;
        TileBox box = tileBoxOf(unit.type, unit.position);
        bool isResource = isMineralField(unit.type) || unit.type == BWAPI::UnitTypes::Resource_Vespene_Geyser;
        // Only resources are held to the wider margin; anything else may stand right next to the
        // building.
        if (box.overlaps(isResource ? margin : footprint))
            return false;
    }
    return true;
}

bool PlayerView::canBuildHere(BWAPI::TilePosition position, BWAPI::UnitType type, BWAPI::Unit builder,
                              bool checkExplored)
{
    if (!type.isBuilding())
        return false;
    // A refinery goes exactly on a geyser, so the top-left tiles must be equal and being one tile
    // off is refused. It is decided before the general tests because footprintFree would count the
    // geyser as an obstacle.
    if (type.isRefinery()) {
        for (const UnitState& unit : world_.units())
            if (unit.exists && unit.type == BWAPI::UnitTypes::Resource_Vespene_Geyser &&
                tileBoxOf(unit.type, unit.position).left == position.x &&
                tileBoxOf(unit.type, unit.position).top == position.y)
                return true;
        return false;
    }
    for (int y = position.y; y < position.y + type.tileHeight(); ++y)
        for (int x = position.x; x < position.x + type.tileWidth(); ++x) {
            if (!isBuildable(x, y) || (checkExplored && !isExplored(x, y)))
                return false;
            // Creep has to match both ways: a building that needs it is refused without it, and
            // one that does not is refused on it. Resource depots are exempt from both.
            if (type.requiresCreep() != hasCreep(x, y) && !type.isResourceDepot())
                return false;
        }
    // Power is asked for once, for the whole building at its top-left tile, and not tile by tile
    // as above.
    if (type.requiresPsi() && !hasPower(position.x, position.y, type))
        return false;
    return footprintFree(position, type, unitIdOf(builder));
}

void PlayerView::vPrintf(const char* pattern, va_list args)
{
    // At 1000 lines the oldest 500 go at once, so the costly shift of the vector happens once in
    // 500 lines and not on each one.
    if (printed_.size() >= kPrintedLinesKept)
        printed_.erase(printed_.begin(), printed_.begin() + kPrintedLinesKept / 2);
    printed_.push_back(format(pattern, args));
}

// The flag is left unnamed because it has no effect: the text goes to the world in the same way
// for either value.
void PlayerView::vSendTextEx(bool, const char* pattern, va_list args)
{
    world_.sendText(self_, format(pattern, args));
}

void PlayerView::drawText(BWAPI::CoordinateType::Enum ctype, int x, int y, const char* text)
{
    Drawing drawing;
    drawing.kind = Drawing::Kind::Text;
    drawing.coordinates = ctype;
    drawing.x1 = x;
    drawing.y1 = y;
    // A null text is stored as an empty string, since a std::string must not be assigned from a
    // null pointer.
    drawing.text = text ? text : "";
    drawings_.push_back(std::move(drawing));
}

void PlayerView::drawBox(BWAPI::CoordinateType::Enum ctype, int left, int top, int right, int bottom,
                         BWAPI::Color color, bool isSolid)
{
    // The values follow the order of Drawing's fields: kind, coordinates, three pairs of numbers,
    // colour, solid flag and text. Pairs a shape does not need are 0, so a field added in the
    // middle would shift all the shapes below.
    drawings_.push_back({Drawing::Kind::Box, ctype, left, top, right, bottom, 0, 0, color, isSolid, {}});
}

void PlayerView::drawTriangle(BWAPI::CoordinateType::Enum ctype, int ax, int ay, int bx, int by, int cx, int cy,
                              BWAPI::Color color, bool isSolid)
{
    drawings_.push_back({Drawing::Kind::Triangle, ctype, ax, ay, bx, by, cx, cy, color, isSolid, {}});
}

// The second pair holds radii and not a point, laid out as for an ellipse: a circle at 100,80 with
// radius 12 is stored as 100, 80, 12, 12.
void PlayerView::drawCircle(BWAPI::CoordinateType::Enum ctype, int x, int y, int radius, BWAPI::Color color,
                            bool isSolid)
{
    drawings_.push_back({Drawing::Kind::Circle, ctype, x, y, radius, radius, 0, 0, color, isSolid, {}});
}

void PlayerView::drawEllipse(BWAPI::CoordinateType::Enum ctype, int x, int y, int xrad, int yrad, BWAPI::Color color,
                             bool isSolid)
{
    drawings_.push_back({Drawing::Kind::Ellipse, ctype, x, y, xrad, yrad, 0, 0, color, isSolid, {}});
}

// A dot uses the first pair alone and, like a line, has no solid form, so that flag is false.
void PlayerView::drawDot(BWAPI::CoordinateType::Enum ctype, int x, int y, BWAPI::Color color)
{
    drawings_.push_back({Drawing::Kind::Dot, ctype, x, y, 0, 0, 0, 0, color, false, {}});
}

void PlayerView::drawLine(BWAPI::CoordinateType::Enum ctype, int x1, int y1, int x2, int y2, BWAPI::Color color)
{
    drawings_.push_back({Drawing::Kind::Line, ctype, x1, y1, x2, y2, 0, 0, color, false, {}});
}

}
