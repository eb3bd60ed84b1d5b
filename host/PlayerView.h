#pragma once
#include "host/LatencyCompensation.h"
#include "host/World.h"

#include <BWAPI.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace host {

class ViewUnit;
class ViewPlayer;
class ViewBullet;

// One shape the bot drew this frame, kept for pictures of the frame.
struct Drawing
{
    enum class Kind { Text, Box, Triangle, Circle, Ellipse, Dot, Line };
    Kind kind = Kind::Dot;
    BWAPI::CoordinateType::Enum coordinates = BWAPI::CoordinateType::Map;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    BWAPI::Color color;
    bool solid = false;
    std::string text;
};

// The game as one player sees it: the BWAPI::Game a bot receives through gameInit. It owns one
// stable handle per unit, player and bullet of the world, answers from the world's state filtered
// by this player's sight, forwards commands to the world, and turns changes into unit events.
class PlayerView : public BWAPI::Game
{
public:
    PlayerView(World& world, int self);
    ~PlayerView() override;

    World& world() const { return world_; }
    int selfId() const { return self_; }

    // Frame bookkeeping the host calls: forget last frame's drawings and bring the units up to
    // date with the world, then deliver the events of what changed since the last delivery, in
    // the game's order.
    void beginFrame();
    void dispatchEvents(BWAPI::AIModule& module);

    const std::vector<Drawing>& drawings() const { return drawings_; }
    const std::vector<std::string>& printed() const { return printed_; }

    // Handles; null for ids the world does not have.
    ViewUnit* unitHandle(int id) const;
    ViewPlayer* playerHandle(int id) const;
    // The world id of a handle of this view, or kNoUnit for anything else.
    int unitIdOf(const BWAPI::UnitInterface* unit) const;
    int playerIdOf(const BWAPI::PlayerInterface* player) const;
    bool canSee(const UnitState& unit) const { return world_.isUnitVisibleTo(unit, self_); }
    bool isStatic(int unitId) const;
    // The unit's record as this player sees it: its own units with its commands in flight applied.
    const UnitState& unitState(int id) const;
    const LatencyCompensation& compensation() const;
    // Sends a command of this player's on its way, or refuses it as the game would.
    bool issue(const Command& command) const;
    // What this player has learnt of another by seeing its units: the race of one who chose Random,
    // and the level of each upgrade that shows on a unit it affects (kept once seen).
    bool hasSeenUnitsOf(int player) const;
    int knownUpgradeLevel(int player, BWAPI::UpgradeType upgrade) const;
    // Why the last refused command was refused; None once a command is accepted.
    CommandError lastError() const { return lastError_; }
    // Brings the handles and unit sets up to date with the world when it has changed. Inline:
    // every read of the bot's asks first.
    void refresh() const
    {
        if (seenRevision_ != world_.revision())
            catchUp();
    }

    // BWAPI::Game
    const BWAPI::Playerset& getPlayers() const override;
    BWAPI::Player self() const override;
    BWAPI::Player enemy() const override;
    BWAPI::Player neutral() const override;
    const BWAPI::Playerset& allies() const override;
    const BWAPI::Playerset& enemies() const override;
    BWAPI::Player getPlayer(int playerId) const override;

    const BWAPI::Unitset& getAllUnits() const override;
    const BWAPI::Unitset& getMinerals() const override;
    const BWAPI::Unitset& getGeysers() const override;
    const BWAPI::Unitset& getNeutralUnits() const override;
    const BWAPI::Unitset& getStaticMinerals() const override;
    const BWAPI::Unitset& getStaticGeysers() const override;
    const BWAPI::Unitset& getStaticNeutralUnits() const override;
    const BWAPI::Bulletset& getBullets() const override;
    BWAPI::Unit getUnit(int unitId) const override;

    BWAPI::GameType getGameType() const override;
    int getFrameCount() const override;
    int getLatencyFrames() const override;
    int getRemainingLatencyFrames() const override;
    bool isPaused() const override;
    bool isReplay() const override;
    void leaveGame() override;

    int mapWidth() const override;
    int mapHeight() const override;
    std::string mapFileName() const override;
    std::string mapPathName() const override;
    std::string mapName() const override;
    std::string mapHash() const override;
    bool isWalkable(int walkX, int walkY) const override;
    int getGroundHeight(int tileX, int tileY) const override;
    bool isBuildable(int tileX, int tileY, bool includeBuildings = false) const override;
    bool isVisible(int tileX, int tileY) const override;
    bool isExplored(int tileX, int tileY) const override;
    bool hasCreep(int tileX, int tileY) const override;
    bool hasPower(int tileX, int tileY, BWAPI::UnitType type = BWAPI::UnitTypes::None) const override;
    const std::vector<BWAPI::TilePosition>& getStartLocations() const override;
    bool canBuildHere(BWAPI::TilePosition position, BWAPI::UnitType type, BWAPI::Unit builder = nullptr,
                      bool checkExplored = false) override;

    void vPrintf(const char* format, va_list args) override;
    void vSendTextEx(bool toAllies, const char* format, va_list args) override;

    void drawText(BWAPI::CoordinateType::Enum ctype, int x, int y, const char* text) override;
    void drawBox(BWAPI::CoordinateType::Enum ctype, int left, int top, int right, int bottom, BWAPI::Color color,
                 bool isSolid = false) override;
    void drawTriangle(BWAPI::CoordinateType::Enum ctype, int ax, int ay, int bx, int by, int cx, int cy,
                      BWAPI::Color color, bool isSolid = false) override;
    void drawCircle(BWAPI::CoordinateType::Enum ctype, int x, int y, int radius, BWAPI::Color color,
                    bool isSolid = false) override;
    void drawEllipse(BWAPI::CoordinateType::Enum ctype, int x, int y, int xrad, int yrad, BWAPI::Color color,
                     bool isSolid = false) override;
    void drawDot(BWAPI::CoordinateType::Enum ctype, int x, int y, BWAPI::Color color) override;
    void drawLine(BWAPI::CoordinateType::Enum ctype, int x1, int y1, int x2, int y2, BWAPI::Color color) override;

private:
    // What this view last told the bot about one unit.
    struct Seen
    {
        bool accessible = false;
        bool completed = false;
        BWAPI::UnitType type;
        BWAPI::UnitType buildType; // what an egg or cocoon was becoming
        int player = kNoPlayer;
    };

    void catchUp() const;
    void syncHandles() const;
    void learnFromSight() const;
    void rebuildSets() const;
    void rebuildUnitSets() const;
    bool footprintFree(BWAPI::TilePosition position, BWAPI::UnitType type, int builder) const;

    World& world_;
    int self_;

    mutable std::vector<std::unique_ptr<ViewUnit>> units_;
    mutable std::vector<std::unique_ptr<ViewPlayer>> players_;
    mutable std::vector<std::unique_ptr<ViewBullet>> bullets_;
    mutable std::uint64_t seenRevision_ = ~std::uint64_t(0);
    mutable std::vector<bool> unitsSeen_;                   // by player
    mutable std::vector<std::vector<int>> upgradesSeen_;    // by player, then upgrade id
    mutable LatencyCompensation compensation_;
    mutable std::uint64_t compensatedRevision_ = ~std::uint64_t(0);
    mutable std::size_t compensatedCommands_ = 0;
    mutable CommandError lastError_ = CommandError::None; // kept from the units' handles, which are const
    mutable std::vector<int> staticNeutrals_; // ids of the neutral units present at game start
    mutable bool staticsTaken_ = false;

    mutable BWAPI::Playerset playerSet_, allySet_, enemySet_;
    mutable BWAPI::Unitset allUnits_, minerals_, geysers_, neutralUnits_;
    mutable BWAPI::Unitset staticMinerals_, staticGeysers_, staticNeutralUnits_;
    mutable BWAPI::Bulletset bulletSet_;
    // Per unit handle what its set membership rests on (owner and type, or -1 when out of sight):
    // the unit sets are filled again only when this changes.
    mutable std::vector<int> unitSetKey_;
    mutable std::deque<BWAPI::Unitset> unitsByPlayer_; // a deque: growing keeps references good

    std::vector<Seen> seen_;
    std::size_t unitsAtLastDispatch_ = 0; // ids from here on were created since: ids count up
    std::vector<std::size_t> chatDelivered_; // per player: lines already delivered
    std::vector<bool> leftDelivered_;
    std::vector<Drawing> drawings_;
    std::vector<std::string> printed_;

    friend class ViewPlayer;
};

}
