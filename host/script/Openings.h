#pragma once
#include <BWAPI.h>

#include <string>
#include <vector>

namespace host {

// Where a scripted player puts a building.
enum class Site {
    Main,      // around its start
    Natural,   // at the nearest other base
    Proxy,     // most of the way to the enemy's start
    EnemyMain, // inside the enemy's main
    Ramp,      // on the main's edge facing the enemy: a wall
};

// One step of an opening: train workers up to `supply` (whole units), then make `type` at `site`,
// or research `tech` or start `upgrade`.
struct OpeningStep
{
    int supply = 0;
    BWAPI::UnitType type = BWAPI::UnitTypes::None;
    Site site = Site::Main;
    BWAPI::TechType tech = BWAPI::TechTypes::None;
    BWAPI::UpgradeType upgrade = BWAPI::UpgradeTypes::None;
};

// A real opening as a player of that race plays it, then what its mid game keeps making.
struct Opening
{
    std::string name;
    BWAPI::Race race; // Races::None: any race
    std::vector<OpeningStep> steps;
    std::vector<BWAPI::UnitType> army; // produced after the opening, first the most wanted
    int workers = 16;                  // the mid game's worker count
    int wave = 8;                      // army units that make an attack
    bool workerRush = false;           // the workers themselves attack at once
};

const std::vector<Opening>& openings();
// Null when the race has no opening of that name.
const Opening* findOpening(BWAPI::Race race, const std::string& name);

}
