#pragma once

#include "core/Configuration.h"
#include "strategy/OpeningChoice.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The openings and modes of one race, each named once with the routine that runs it. The opening
// choice, the opening dispatch and the mode names all read it, so they cannot disagree.
template <class Race>
struct StrategyTable
{
    using Routine = std::function<void(Race&)>;

    struct Opening
    {
        std::string_view name; // the matchup is in the name: "PvZ_sairdt" plays against Zerg
        Routine run;
    };

    struct Mode
    {
        int value;
        std::string_view name;
        Routine run;
    };

    std::string_view openingOutsideOneVsOne;
    std::array<std::string Configuration::*, 4> configured; // against Zerg, Terran, Protoss, an unknown race
    std::vector<Opening> openings; // within a matchup, in the order the opening choice sees them
    std::vector<Mode> modes;

    std::string chooseOpening(bool oneVsOne) const
    {
        std::vector<std::string_view> names;
        names.reserve(openings.size());
        for (const auto& opening : openings)
            names.push_back(opening.name);
        return chooseTableOpening(oneVsOne, openingOutsideOneVsOne, configured, names);
    }

    // An unknown name, or one whose routine is not written yet, runs nothing.
    void runOpening(Race& race, std::string_view name) const
    {
        for (const auto& opening : openings)
        {
            if (opening.name == name && opening.run)
                return opening.run(race);
        }
    }

    std::string modeName(int value) const
    {
        const auto found = findMode(value);
        return found ? std::string(found->name) : "?";
    }

    // An unknown mode runs nothing.
    void runMode(Race& race, int value) const
    {
        const auto found = findMode(value);
        if (found && found->run)
            found->run(race);
    }

private:
    const Mode* findMode(int value) const
    {
        for (const auto& mode : modes)
        {
            if (mode.value == value)
                return &mode;
        }
        return nullptr;
    }
};
