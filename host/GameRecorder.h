#pragma once
#include "host/World.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace host {

// A research or upgrade level finished, and when.
struct Completion
{
    std::string name;
    int level = 1; // upgrades: the level reached; techs: 1
    int frame = 0;
};

// What one player did over the game that the world does not keep: when each type first appeared,
// when research finished, how long supply held production up, what transports carried and what
// detection revealed.
struct PlayerRecord
{
    std::map<int, int> firstStarted;   // unit type id to frame
    std::map<int, int> firstCompleted; // unit type id to frame
    std::vector<Completion> upgrades;
    std::vector<Completion> techs;
    int supplyBlockedFrames = 0; // supply full while a producer stood idle
    int unitsLoaded = 0;         // passengers that went aboard a transport or into a Bunker
    int unitsUnloaded = 0;       // passengers set down alive again
    int cloakedRevealed = 0;     // enemy cloaked or burrowed units this player's detection showed, each once
};

// Watches the world once a frame, after the rules.
class GameRecorder
{
public:
    // Adds the recorder to the world's frame and looks at the world as it stands.
    static std::shared_ptr<GameRecorder> install(World& world);

    void observe(const World& world);
    const PlayerRecord& record(int player) const;

private:
    struct Known
    {
        std::vector<int> upgradeLevels;
        std::vector<bool> researched;
    };

    void noteUnits(const World& world);
    void noteCarried(const UnitState& unit, const World& world);
    void noteRevealed(const UnitState& unit, const World& world);
    void noteResearch(const PlayerState& player, int frame);
    static bool supplyBlocked(const World& world, const PlayerState& player);

    std::vector<PlayerRecord> records_;
    std::vector<Known> known_;
    std::vector<int> transportOf_;          // by unit id, as last seen
    std::vector<std::set<int>> revealed_;   // by player: the hidden enemy units its detection showed
};

}
