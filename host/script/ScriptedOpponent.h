#pragma once
#include "host/World.h"
#include "host/script/Openings.h"

#include <BWAPI.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace host {

// A built-in opponent for any race: it mines, keeps up supply, builds production, trains army
// units and sends them at the enemy's main, so that a game has a fight without a second bot. With
// an opening it first plays that opening's build, then keeps producing, attacks in waves and comes
// back to defend its base. It plays through commands, as a bot does, and cheats in nothing.
class ScriptedOpponent
{
public:
    ScriptedOpponent(int player, const Opening* opening = nullptr) : player_(player), opening_(opening) {}

    // Adds the script to the world's frame; the world keeps it alive. `opening` "" is the plain script.
    static std::shared_ptr<ScriptedOpponent> install(World& world, int player, const std::string& opening = "");
    // Whether a player of `race` has an opening of that name; "" is the plain script.
    static bool knowsOpening(BWAPI::Race race, const std::string& opening);

    void step(World& world);

    // Where the script puts a building of `type` at `site` now; none when nothing fits.
    std::optional<BWAPI::TilePosition> siteFor(const World& world, BWAPI::UnitType type, Site site = Site::Main) const;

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
    void playPlain(World& world, const Plan& plan);
    void playOpening(World& world, const Plan& plan);
    void mine(World& world);
    void sendToGas(World& world);
    void trainWorkers(World& world, const Plan& plan, int target = kWorkerTarget);
    void keepSupply(World& world, const Plan& plan);
    void buildProduction(World& world, const Plan& plan);
    void trainArmy(World& world, const Plan& plan);
    void attack(World& world, const Plan& plan);

    // The opening's steps, one at a time; true when the step is done.
    bool followStep(World& world, const OpeningStep& step);
    bool makeUnit(World& world, BWAPI::UnitType type);
    bool startResearch(World& world, const OpeningStep& step);
    void produceArmy(World& world);
    void addProduction(World& world);
    void manBunkers(World& world); // up to four Marines in every finished Bunker
    void attackOrDefend(World& world);
    void workerRush(World& world);
    bool requirementsMet(const World& world, BWAPI::UnitType type) const;

    void build(World& world, BWAPI::UnitType type, Site site = Site::Main);
    std::optional<BWAPI::TilePosition> searchAround(const World& world, BWAPI::UnitType type, BWAPI::TilePosition centre,
                                                    int minRadius, int maxRadius, bool spaced, int level = -1) const;
    BWAPI::TilePosition naturalCentre(const World& world) const;
    BWAPI::TilePosition naturalFront(const World& world) const;
    BWAPI::TilePosition rampTop(const World& world) const;
    int count(const World& world, BWAPI::UnitType type, bool includeUnfinished = true) const;
    int countBuildings(const World& world, BWAPI::UnitType type) const; // standing, finished or not
    bool placesOwnSupply(const Plan& plan) const; // the rest of the opening places supply buildings itself
    int supplyUsed(const World& world) const;
    bool affordable(const World& world, BWAPI::UnitType type) const;
    bool supplyFor(const World& world, BWAPI::UnitType type) const; // room for one more (a pair of Zerglings)
    int builderFor(const World& world, BWAPI::UnitType workerType) const;
    int leastMinedPatch(const World& world) const;
    BWAPI::Position enemyMain(const World& world) const;
    std::optional<BWAPI::Position> threatAtHome(const World& world) const;
    void order(World& world, int unit, BWAPI::UnitCommandType type, int target = kNoUnit,
               BWAPI::Position position = BWAPI::Positions::None, int extra = 0);

    int player_;
    const Opening* opening_ = nullptr;
    std::size_t nextStep_ = 0;
    int stepSince_ = 0;          // the frame the current step began waiting
    int lastBuildFrame_ = -1000; // a building order is given time to be placed before the next
    int lastDefenceFrame_ = -1000;
    bool attacking_ = false;
    std::map<int, int> patches_; // worker to the patch it was sent to
    std::map<int, int> gasWorkers_; // worker to the refinery it was sent to
    // Orders apply later: a Larva told once is not told again, and what the orders of this think
    // will take is not spent twice.
    struct Ordered
    {
        std::set<int> units;
        int supply = 0; // half units
        int minerals = 0;
        int gas = 0;
    } orderedThisThink_;
};

}
