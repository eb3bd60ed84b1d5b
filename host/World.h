#pragma once
#include "host/Grid.h"
#include "host/MapData.h"

#include <BWAPI.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

inline constexpr int kNoUnit = -1;
inline constexpr int kNoPlayer = -1;

// A unit command as the world keeps it: handles replaced by ids, so it outlives any view.
struct Command
{
    int player = kNoPlayer;
    int unit = kNoUnit;
    BWAPI::UnitCommandType type = BWAPI::UnitCommandTypes::None;
    int target = kNoUnit;
    BWAPI::Position position = BWAPI::Positions::None;
    int extra = 0;     // unit type, tech or upgrade id, depending on the command
    int frameIssued = 0;
    int frameDue = 0;  // the frame the rules may apply it: issued + latency
};

// The whole truth about one unit. Dead units keep their record with `exists` false, so ids
// index the unit list for the whole game.
struct UnitState
{
    int id = kNoUnit;
    int player = kNoPlayer;
    BWAPI::UnitType type;
    BWAPI::UnitType initialType;
    BWAPI::Position position;
    BWAPI::Position initialPosition;
    double angle = 0;
    double velocityX = 0;
    double velocityY = 0;
    int hitPoints = 0;
    int shields = 0;
    int energy = 0;
    int resources = 0;
    int initialResources = 0;
    int createdFrame = 0;
    int killCount = 0;
    int lastAttackingPlayer = kNoPlayer;

    int groundWeaponCooldown = 0;
    int airWeaponCooldown = 0;
    int spellCooldown = 0;
    int defenseMatrixPoints = 0;
    int defenseMatrixTimer = 0;
    int ensnareTimer = 0;
    int orderTimer = 0;
    int removeTimer = 0;
    int irradiateTimer = 0;
    int lockdownTimer = 0;
    int maelstromTimer = 0;
    int plagueTimer = 0;
    int stasisTimer = 0;
    int stimTimer = 0;
    int interceptorCount = 0;
    int scarabCount = 0;
    int spiderMineCount = 0;

    std::vector<BWAPI::UnitType> trainingQueue;
    BWAPI::UnitType buildType = BWAPI::UnitTypes::None;
    int buildUnit = kNoUnit; // the building a worker constructs, or the worker constructing a building
    int remainingBuildTime = 0;
    int remainingTrainTime = 0;
    BWAPI::TechType tech = BWAPI::TechTypes::None;          // being researched
    BWAPI::UpgradeType upgrade = BWAPI::UpgradeTypes::None; // being upgraded
    int remainingResearchTime = 0;
    int remainingUpgradeTime = 0;
    int addon = kNoUnit;
    int nydusExit = kNoUnit;
    int transport = kNoUnit;
    int carrier = kNoUnit;
    int hatchery = kNoUnit; // a larva's hatchery
    int rallyUnit = kNoUnit;
    BWAPI::Position rallyPosition = BWAPI::Positions::None;
    std::vector<int> loadedUnits;
    std::vector<int> interceptors;

    BWAPI::Order order = BWAPI::Orders::Nothing;
    BWAPI::Order secondaryOrder = BWAPI::Orders::Nothing;
    int orderTarget = kNoUnit;
    BWAPI::Position orderTargetPosition = BWAPI::Positions::None;
    int target = kNoUnit;
    BWAPI::Position targetPosition = BWAPI::Positions::None;
    Command lastCommand;
    int lastCommandFrame = 0;
    Command lastAccepted; // the last command the rules carried out, to tell a new order from a repeat

    bool exists = true;
    bool completed = true;
    bool accelerating = false;
    bool attacking = false;
    bool attackFrame = false;
    bool beingGathered = false;
    bool beingHealed = false;
    bool blind = false;
    bool braking = false;
    bool burrowed = false;
    bool carryingGas = false;
    bool carryingMinerals = false;
    bool cloaked = false;
    bool constructing = false;
    bool detected = false; // seen by an enemy detector while cloaked or burrowed
    bool hallucination = false;
    bool gatheringGas = false;
    bool gatheringMinerals = false;
    bool invincible = false;
    bool lifted = false;
    bool morphing = false;
    bool moving = false;
    bool parasited = false;
    std::uint32_t parasiteWatchers = 0; // the players (by bit) whose Parasite shares this unit's sight
    bool startingAttack = false;
    bool stuck = false;
    bool underAttack = false;
    bool underDarkSwarm = false;
    bool underDisruptionWeb = false;
    bool underStorm = false;
    bool powered = true;

    bool isIdle() const;
    // Training, researching, upgrading or building an add-on: what a building does one at a time.
    bool isProducing() const;
    // A Lair, Hive, Greater Spire or colony on its way from the building it was.
    bool isMorphingBuilding() const;
    // Finished, or a building that keeps working as what it was while it morphs (larvae, cargo, supply).
    bool worksAsCompleted() const;
};

// Who a player is, and what it owns beyond its units.
struct PlayerState
{
    int id = kNoPlayer;
    std::string name;
    BWAPI::Race race = BWAPI::Races::None;
    BWAPI::PlayerType type = BWAPI::PlayerTypes::Player;
    bool randomRace = false; // chosen as Random: others learn the race only on seeing a unit
    bool neutral = false;
    BWAPI::TilePosition startLocation = BWAPI::TilePositions::None;
    std::vector<int> allies; // player ids, symmetric

    int minerals = 0;
    int gas = 0;
    int gatheredMinerals = 0;
    int gatheredGas = 0;
    int spentMinerals = 0;
    int spentGas = 0;
    int refundedMinerals = 0;
    int refundedGas = 0;
    // Supply per race in half units: Zerg, Terran, Protoss.
    int supplyTotal[3] = {0, 0, 0};
    int supplyUsed[3] = {0, 0, 0};
    std::vector<int> upgradeLevels;    // by upgrade id
    std::vector<bool> researched;      // by tech id
    std::vector<bool> researching;     // by tech id
    std::vector<bool> upgrading;       // by upgrade id

    bool leftGame = false;
    bool defeated = false;
    bool victorious = false;

    int unitsMade = 0;
    int unitsLost = 0;
    int workersMade = 0; // of unitsMade and unitsLost, the workers
    int workersLost = 0;
    int buildingsMade = 0;
    int buildingsLost = 0;
    int supplyUnitsMade = 0; // of unitsMade and unitsLost, the Overlords: supply, not army
    int supplyUnitsLost = 0;
    std::map<int, int> madeByType; // unit type id to count, units and buildings
    std::map<int, int> lostByType;
    std::map<std::string, int> refusedCommands; // by reason
    // What the player's units were told and the rules carried out, a command repeated unchanged
    // counting once: unit type id to order (or spell) name to count.
    std::map<int, std::map<std::string, int>> actionsByType;
    std::map<std::string, int> spellsCast; // by spell name, as each took effect
    std::map<std::string, int> spellHits;  // enemy units a spell caught, by spell name; a storm counts each once
    std::map<std::string, int> spellKills; // enemy units a spell's own damage killed, by spell name
    std::vector<std::string> chat; // lines this player sent

    Grid<std::uint8_t> visible;  // build tiles seen this frame, with allies' sight
    Grid<std::uint8_t> explored; // build tiles ever seen
    Grid<std::uint8_t> detected; // build tiles where this player's or allies' detectors reveal the cloaked

    bool isAlly(int other) const;
};

struct BulletState
{
    int id = kNoUnit;
    BWAPI::BulletType type = BWAPI::BulletTypes::None;
    int player = kNoPlayer;
    int source = kNoUnit;
    int target = kNoUnit;
    BWAPI::Position position = BWAPI::Positions::None;
    BWAPI::Position targetPosition = BWAPI::Positions::None;
    bool exists = true;
};

struct PlayerSetup
{
    std::string name;
    BWAPI::Race race = BWAPI::Races::Protoss;
    BWAPI::PlayerType type = BWAPI::PlayerTypes::Player;
    bool randomRace = false; // chosen as Random: others learn the race only on seeing a unit
};

// The game's state: map, players, units, bullets, commands. It knows nothing of bots or views;
// the rules that make it move are steps added with `addRule`.
class World
{
public:
    using RuleStep = std::function<void(World&)>;

    explicit World(MapData map);

    // Set-up, before startGame: players in slot order; the neutral player is added last by startGame.
    int addPlayer(const PlayerSetup& setup);
    void makeAllies(int a, int b);
    void setLatencyFrames(int frames) { latencyFrames_ = frames < 1 ? 1 : frames; }
    // Turns the start locations by `steps` before they are handed out, so a series can alternate them.
    void rotateStarts(int steps) { startRotation_ = steps; }

    // Places the neutral units and gives each player its start location (in order, or shuffled by
    // `seed` when not zero), a town hall, four workers (Zerg: also an Overlord and three Larvae), 50 minerals.
    // A map that places units for a start location gives those instead.
    // Tests that want an empty board leave out the starting units.
    void startGame(unsigned seed = 0, bool withStartingUnits = true);

    // Changes the tests and the rules make directly.
    int createUnit(int player, BWAPI::UnitType type, BWAPI::Position position, bool completed = true);
    void killUnit(int id);
    // A unit that went into another (a Drone into an Extractor) was not lost.
    void forgetLoss(int id);
    // A unit that comes back out of another (a Drone out of a cancelled Extractor) was not made.
    void forgetMade(int id);
    // A unit that becomes a new one in place (two Templars into an Archon) is made as that.
    void countMadeUnit(int id);
    void setPosition(int id, BWAPI::Position position);
    void morphUnit(int id, BWAPI::UnitType type);
    // A finished building starts turning into `type`: unfinished until completeUnit, still working as before.
    void beginBuildingMorph(int id, BWAPI::UnitType type);
    void completeUnit(int id);
    void changeOwner(int id, int player);
    int createBullet(const BulletState& bullet);
    void sendText(int player, const std::string& text);
    void refuseCommand(const Command& command, const std::string& reason);
    // A command the rules carried out, counted for the unit's type as it was when the command came.
    void countAction(const Command& command, BWAPI::UnitType type);
    // A spell that took effect, and what it did to the caster's enemies.
    void countSpell(int player, BWAPI::TechType tech);
    // Only units of the caster's enemies count.
    void countSpellHit(int player, BWAPI::TechType tech, int victimPlayer);
    void countSpellKill(int player, BWAPI::TechType tech, int victimPlayer);

    // Commands: recorded on the unit at once, applied by the rules once latency has passed.
    void queueCommand(Command command);
    std::vector<Command>& dueCommands() { return dueCommands_; }
    // Commands issued but not yet due, in the order they were issued.
    const std::vector<Command>& pendingCommands() const { return pendingCommands_; }
    // Benchmarks replay one frame's commands many times without letting the game run on.
    void dropPendingCommands()
    {
        pendingCommands_.clear();
        touch();
    }
    // Commands go out once per turn of `latencyFrames`: one issued now takes effect this many frames on.
    int remainingLatencyFrames() const;

    void addRule(RuleStep step) { rules_.push_back(std::move(step)); }

    // The next game frame: count it, release the commands now due, run the rules, update vision.
    void step();
    void updateVision();

    const MapData& map() const { return map_; }
    // The level of ground a unit standing on the tile counts as, for sight and for shots uphill:
    // the height level, or on the upper edge of a ramp the level of the ground above.
    int groundLevel(int tileX, int tileY) const { return groundLevels_.at(tileX, tileY); }
    Grid<std::uint8_t>& creep() { return creep_; }
    const Grid<std::uint8_t>& creep() const { return creep_; }
    // Counts every change to units or vision, so views know when to rebuild their unit sets.
    // Nothing a bot can do during its own call changes it: the bot may be walking those sets.
    std::uint64_t revision() const { return revision_; }
    void touch()
    {
        ++revision_;
        ++readRevision_;
    }
    // Counts every change that can alter what a view answers about a unit: changes to the world,
    // frames and commands issued. Views keep their answers while it stands still.
    std::uint64_t readRevision() const { return readRevision_; }
    int frame() const { return frame_; }
    int latencyFrames() const { return latencyFrames_; }
    int neutralPlayer() const { return neutralPlayer_; }
    bool started() const { return started_; }

    const std::vector<UnitState>& units() const { return units_; }
    UnitState& unit(int id) { return units_.at(static_cast<std::size_t>(id)); }
    const UnitState& unit(int id) const { return units_.at(static_cast<std::size_t>(id)); }
    bool validUnit(int id) const { return id >= 0 && static_cast<std::size_t>(id) < units_.size(); }

    const std::vector<PlayerState>& players() const { return players_; }
    PlayerState& player(int id) { return players_.at(static_cast<std::size_t>(id)); }
    const PlayerState& player(int id) const { return players_.at(static_cast<std::size_t>(id)); }
    bool validPlayer(int id) const { return id >= 0 && static_cast<std::size_t>(id) < players_.size(); }
    // Two players at war: neither neutral nor allied.
    bool areEnemies(int a, int b) const;

    const std::vector<BulletState>& bullets() const { return bullets_; }
    std::vector<BulletState>& bullets() { return bullets_; }

    // Whether `viewer` sees the unit now: its own and allies' units always, others when their tile (for
    // a landed building, any tile it stands on) is in sight and they are not inside a Bunker or transport. A cloaked unit in sight is seen, as a
    // shimmer, even when no detector reveals it; a burrowed one only when detected.
    bool isUnitVisibleTo(const UnitState& unit, int viewer) const;
    // Whether `viewer`'s detectors or scans reveal the unit: always for units that are not hidden.
    bool isUnitDetectedBy(const UnitState& unit, int viewer) const;
    // Seen and detected: only such a unit may be attacked or targeted by a spell.
    bool isUnitTargetableBy(const UnitState& unit, int viewer) const;

private:
    void placeStartingUnits(int player, BWAPI::TilePosition start);
    // The index in the map's order of the start location; scenario lines name players by it.
    int startIndexOf(BWAPI::TilePosition start) const;
    // The techs, upgrade levels and bank a scenario map gives the player at this start location.
    void applyScenarioSettings(int owner, BWAPI::TilePosition start);
    bool placeScenarioUnits(int player, BWAPI::TilePosition start);
    bool isFootprintVisible(const UnitState& building, const PlayerState& watcher) const;
    // What one unit adds to its side's sight: kept per unit, so that a frame re-marks only the units
    // that moved or changed rather than every unit.
    struct SightStamp
    {
        bool active = false;
        int player = kNoPlayer;
        BWAPI::Position position = BWAPI::Positions::None;
        int range = 0;
        bool onGround = false;
        bool detects = false;
        std::uint32_t parasiteWatchers = 0;
        // Sight is worked out again when a unit changes tile, not at every step within one.
        bool sameAs(const SightStamp& other) const
        {
            return active == other.active && player == other.player && range == other.range &&
                   onGround == other.onGround && detects == other.detects &&
                   parasiteWatchers == other.parasiteWatchers &&
                   BWAPI::TilePosition(position) == BWAPI::TilePosition(other.position);
        }
    };
    SightStamp sightStampOf(const UnitState& unit) const;
    // Adds (+1) or takes away (-1) a unit's sight and detection for every player it shares sight with.
    void applySightStamp(const SightStamp& stamp, int sign);
    template <typename Visit>
    void forSightTiles(const SightStamp& stamp, bool detection, Visit visit) const;
    std::uint64_t allianceKey() const;
    void resetSight();
    void spreadCreep(const UnitState& hatchery);
    void adjustSupply(const UnitState& unit, int sign);
    void countMade(int player, BWAPI::UnitType type, int sign = 1);
    void countLost(int player, BWAPI::UnitType type, int sign = 1);

    MapData map_;
    Grid<std::uint8_t> groundLevels_; // groundLevel per build tile
    Grid<std::uint8_t> creep_;
    std::uint64_t revision_ = 0;
    std::uint64_t readRevision_ = 0;
    std::vector<SightStamp> sightStamps_; // by unit id, as last marked
    std::vector<Grid<std::uint16_t>> seenCounts_;     // by player: how many units see each tile
    std::vector<Grid<std::uint16_t>> detectedCounts_; // by player: how many detectors reveal each tile
    std::uint64_t lastAllianceKey_ = 0;
    std::vector<PlayerState> players_;
    std::vector<UnitState> units_;
    std::vector<BulletState> bullets_;
    std::vector<Command> pendingCommands_;
    std::vector<Command> dueCommands_;
    std::vector<RuleStep> rules_;
    int frame_ = 0;
    int latencyFrames_ = 2;
    int startRotation_ = 0;
    int neutralPlayer_ = kNoPlayer;
    bool started_ = false;
};

// Pixel centre of a unit of `type` whose top-left build tile is `tile`.
BWAPI::Position centreOnTiles(BWAPI::UnitType type, BWAPI::TilePosition tile);

}
