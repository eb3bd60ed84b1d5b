/*
 * Build orders are written here as short calls that put unit weights, building counts and upgrades
 * into managers shared by the whole bot, so the calls themselves return nothing to act on. A table
 * turns an opening name or a mode number into the routine to run, and the strategy base holds the
 * name and number that are looked up. In an opening frame the training mixes are cleared first,
 * then the routine fills them again. An opening ends by changing the mode number, which sends the
 * next lookup by mode to another routine.
 */
#pragma once

// Stand-ins for shared build-order words that the strategy reshaping brings to every race
// (`steps::` words beyond today's, EnemyRace, OpeningExit, RaceStrategy, StrategyTable). The Terran
// strategy is written in those words; this header goes when they land.
#include "core/Configuration.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "strategy/BuildOrderHelpers.h"
#include "strategy/BuildSteps.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpeningChoice.h"
#include "strategy/OpponentModel.h"
#include "strategy/Strategy.h"

#include <BWAPI.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace EnemyRace
{
// The values jump from 2 to 8, so they can't index a four-entry array directly; chooseOpening
// passes the race through matchupIndex first.
enum : int
{
    Zerg = 0,
    Terran = 1,
    Protoss = 2,
    Unknown = 8,
};
} // namespace EnemyRace

namespace steps
{
inline int supply()
{
    return currentSupply();
}

inline void wantFirst(BWAPI::UnitType type, int total)
{
    want(type, total, true);
}

// Returns a reference into the shared TrainingManager, so a change to the result changes what is
// trained. A producer not listed, such as a Command Center, ends up with the Barracks mix.
inline UnitMix& mixOf(BWAPI::UnitType producer)
{
    auto& training = TrainingManager::instance();
    if (producer == BWAPI::UnitTypes::Terran_Factory)
        return training.factoryMix;
    if (producer == BWAPI::UnitTypes::Terran_Starport)
        return training.starportMix;
    if (producer == BWAPI::UnitTypes::Protoss_Gateway)
        return training.gatewayMix;
    if (producer == BWAPI::UnitTypes::Protoss_Stargate)
        return training.stargateMix;
    if (producer == BWAPI::UnitTypes::Protoss_Robotics_Facility)
        return training.roboticsMix;
    if (producer == BWAPI::UnitTypes::Zerg_Larva)
        return training.larvaMix;
    return training.barracksMix;
}

// The producer comes from the unit type: a Marine is built by a Barracks, so its weight goes into
// barracksMix. The opening frame clears the mixes, so an opening has to call this again each
// frame.
inline void train(BWAPI::UnitType unit, double weight = 1.0)
{
    mixOf(unit.whatBuilds().first).setWeight(unit, weight);
}

// Order matters: weights set earlier this frame for the same producer are wiped, while a later
// train() call adds its unit beside this one.
inline void trainOnly(BWAPI::UnitType unit)
{
    auto& mix = mixOf(unit.whatBuilds().first);
    mix.weights.clear();
    mix.setWeight(unit, 1.0);
}

inline bool mixEmpty(BWAPI::UnitType producer)
{
    return !mixOf(producer).hasPositiveWeight();
}

// With 3 producers done and 2 more affordable, 5 are wanted in total. The last argument is where
// wantFirst passes true, so these buildings get that priority when armyFirst is set.
inline void addProducersByBudget(BWAPI::UnitType producer)
{
    const int total = done(producer) + mixOf(producer).affordableProducerCount();
    want(producer, total, TrainingManager::instance().armyFirst);
}

inline void upgrade(BWAPI::UpgradeType type)
{
    requestUpgrade(type);
}

inline void research(BWAPI::TechType type)
{
    requestResearch(type);
}

inline int level(BWAPI::UpgradeType type)
{
    return upgradeLevel(type);
}

// True once the research has finished; research still under way doesn't count.
inline bool researched(BWAPI::TechType type)
{
    return BWAPI::Broodwar->self()->hasResearched(type);
}

inline int made(BWAPI::UnitType type)
{
    return unitsMade(type);
}

inline int everCompleted(BWAPI::UnitType type)
{
    return unitsEverCompleted(type);
}

inline int loaded(BWAPI::UnitType type)
{
    return unitsLoaded(type);
}

inline void scoutOnce()
{
    sendScout();
}

inline void secondScoutOnce()
{
    sendSecondScout();
}
} // namespace steps

// What an opening drops as it hands over to a mode.
struct OpeningExit
{
    bool clearTiles = false;     // the building tiles its searches stored: later buildings go anywhere
    bool releaseWorkers = false; // the workers it held a chokepoint with go back to mining
};
inline constexpr OpeningExit kClearTiles{.clearTiles = true};

class RaceStrategy : public Strategy
{
public:
    int mode = 0;
    std::string opening;
    bool attackLaunched = false; // the opening reached its attack point and now decides attacks normally

    std::string getOpeningName() override { return opening; }

protected:
    // The mode changes at once, but the calling routine keeps running, so an opening should return
    // right after this call. With the default exit, stored tiles and held workers stay as they
    // are.
    void leaveOpening(int nextMode, OpeningExit exit = {})
    {
        if (exit.releaseWorkers)
            WorkerManager::instance().releaseCombatWorkers();
        if (exit.clearTiles)
            BuildingPlacementManager::instance().storedTiles.clear();
        mode = nextMode;
    }

    // Must run before the opening's routine: it would erase weights set earlier in the frame, and
    // without it last frame's units would stay in the mixes.
    void startOpeningFrame()
    {
        auto& training = TrainingManager::instance();
        training.workersLate = true;
        training.armyFirst = false;
        for (UnitMix* mix : {&training.gatewayMix, &training.stargateMix, &training.roboticsMix, &training.barracksMix,
                             &training.factoryMix, &training.starportMix, &training.larvaMix})
            mix->weights.clear();
    }

    // Openings can call this every frame. After the first call it does nothing, so it doesn't
    // overwrite what updateAttack decides later.
    void launchAttack()
    {
        if (attackLaunched)
            return;
        attackLaunched = true;
        attacking = true;
    }

    void decideAttackOnceLaunched()
    {
        if (attackLaunched)
            updateAttack();
    }
};

template <class Race>
struct StrategyTable
{
    using Routine = std::function<void(Race&)>;

    struct Opening
    {
        std::string_view name; // the matchup letter is the name's third: "TvZ_2rax" plays against Zerg
        Routine run;
    };

    struct Mode
    {
        int value;
        std::string_view name;
        Routine run;
    };

    std::string_view openingOutsideOneVsOne;
    // Pointers to Configuration members, not copies, so the setting is read when the opening is
    // chosen.
    std::array<std::string Configuration::*, 4> configured;
    std::vector<Opening> openings;
    std::vector<Mode> modes;

    std::string chooseOpening(bool oneVsOne) const
    {
        if (!oneVsOne)
            return std::string(openingOutsideOneVsOne);
        // These letters and the configured array share one order. Index 0 means 'Z' here and must
        // mean the Zerg setting there, or a matchup would read another one's setting.
        constexpr char kMatchupLetters[] = "ZTPU";
        const int matchup = matchupIndex(OpponentModel::instance().enemyRace);
        MatchupOpenings candidates{&(Configuration::instance().*configured[matchup]), {}};
        for (const auto& opening : openings)
        {
            // The length check comes first so that a short name is skipped instead of read past
            // its end.
            if (opening.name.size() > 2 && opening.name[2] == kMatchupLetters[matchup])
                candidates.candidates.emplace_back(opening.name);
        }
        return chooseMatchupOpening(candidates);
    }

    // The name must match a row exactly; with no match nothing runs and nothing is reported.
    void runOpening(Race& race, std::string_view name) const
    {
        for (const auto& opening : openings)
        {
            if (opening.name == name)
                return opening.run(race);
        }
    }

    std::string modeName(int value) const
    {
        for (const auto& mode : modes)
        {
            if (mode.value == value)
                return std::string(mode.name);
        }
        return "?";
    }

    // Rows are found by their value, not their position, so modes can be listed in any order.
    void runMode(Race& race, int value) const
    {
        for (const auto& mode : modes)
        {
            if (mode.value == value)
                return mode.run(race);
        }
    }
};
