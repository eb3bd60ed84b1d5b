#pragma once
#include "host/World.h"

#include <BWAPI.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace host {

// A built-in opponent for any race: it mines, keeps up supply, builds production, trains basic
// army units and sends them at the enemy's main, so that a game has a fight without a second bot.
// It plays through commands, as a bot does, and cheats in nothing.
class ScriptedOpponent
{
public:
    ScriptedOpponent(int player) : player_(player) {}

    // Adds the script to the world's frame; the world keeps it alive.
    static std::shared_ptr<ScriptedOpponent> install(World& world, int player, const std::string& opening = "");
    // Whether a player of `race` has an opening of that name; "" is the plain script.
    static bool knowsOpening(BWAPI::Race race, const std::string& opening);

    void step(World& world);

private:
    // The script thinks every so many frames, as a player's hands would.
    static constexpr int kThinkPeriod = 8;
    static constexpr int kWorkerTarget = 16;
    static constexpr int kAttackSize = 10;

    struct Plan
    {
        BWAPI::UnitType worker;
        BWAPI::UnitType depot;
        BWAPI::UnitType supply;
        BWAPI::UnitType production;
        BWAPI::UnitType soldier;
        int productionWanted;
    };

    Plan plan(const World& world) const;
    void mine(World& world);
    void trainWorkers(World& world, const Plan& plan);
    void keepSupply(World& world, const Plan& plan);
    void buildProduction(World& world, const Plan& plan);
    void trainArmy(World& world, const Plan& plan);
    void attack(World& world, const Plan& plan);

    void build(World& world, BWAPI::UnitType type);
    std::optional<BWAPI::TilePosition> siteFor(const World& world, BWAPI::UnitType type) const;
    int count(const World& world, BWAPI::UnitType type, bool includeUnfinished = true) const;
    int builderFor(const World& world, BWAPI::UnitType workerType) const;
    int leastMinedPatch(const World& world, BWAPI::Position from) const;
    BWAPI::Position enemyMain(const World& world) const;
    void order(World& world, int unit, BWAPI::UnitCommandType type, int target = kNoUnit,
               BWAPI::Position position = BWAPI::Positions::None, int extra = 0);

    int player_;
    int lastBuildFrame_ = -1000; // a building order is given time to be placed before the next
    bool attacking_ = false;
    std::map<int, int> patches_; // worker to the patch it was sent to
};

}
