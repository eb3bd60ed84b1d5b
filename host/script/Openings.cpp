/*
 * Holds the table of scripted openings and finds one by name and race. Each row is put together
 * from steps, the army to make afterwards and the numbers of the mid game. The table is built on
 * the first request and stays in place, so the pointers handed out by findOpening remain good
 * while the program runs.
 */
#include "host/script/Openings.h"

namespace host {

namespace {

namespace U = BWAPI::UnitTypes;
namespace R = BWAPI::Races;

// Fills the first three fields in their declared order and leaves tech and upgrade at None, which
// is how a reader of the step tells a unit or building from research.
OpeningStep at(int supply, BWAPI::UnitType type, Site site = Site::Main)
{
    return {supply, type, site};
}

// The fields are filled by position, so the site and the tech have to be given, if only as
// defaults, to reach the upgrade at the end.
OpeningStep upgrade(int supply, BWAPI::UpgradeType type)
{
    return {supply, BWAPI::UnitTypes::None, Site::Main, BWAPI::TechTypes::None, type};
}

// Supply counts are the usual ones of each build ("9 pool": the Pool at nine supply).
std::vector<Opening> makeOpenings()
{
    const auto speed = BWAPI::UpgradeTypes::Metabolic_Boost;
    const auto range = BWAPI::UpgradeTypes::Singularity_Charge;
    // After the name and race come the steps, the army, the worker count, the wave size and the
    // worker rush flag: 9pool keeps 12 workers and attacks with 10. A repeated type is a further
    // one, so three Zergling steps are three eggs and six Zerglings. A later step may ask for less
    // supply than the one before, as 12hatch does with 12 and then 11, because the Drone that
    // becomes the Hatchery gives its supply back.
    return {
        {"4pool", R::Zerg, {at(4, U::Zerg_Spawning_Pool), at(4, U::Zerg_Zergling), at(4, U::Zerg_Zergling),
                            at(4, U::Zerg_Zergling)},
         {U::Zerg_Zergling}, 6, 6, false},
        {"9pool", R::Zerg, {at(9, U::Zerg_Spawning_Pool), at(9, U::Zerg_Zergling), at(9, U::Zerg_Zergling),
                            at(9, U::Zerg_Zergling)},
         {U::Zerg_Zergling}, 12, 10, false},
        {"9poolspeed", R::Zerg, {at(9, U::Zerg_Spawning_Pool), at(9, U::Zerg_Extractor), at(9, U::Zerg_Zergling),
                                 at(9, U::Zerg_Zergling), upgrade(9, speed)},
         {U::Zerg_Zergling}, 10, 12, false},
        {"12hatch", R::Zerg, {at(12, U::Zerg_Hatchery, Site::Natural), at(11, U::Zerg_Spawning_Pool),
                              at(11, U::Zerg_Extractor)},
         {U::Zerg_Zergling, U::Zerg_Hydralisk}, 20, 12, false},
        {"12pool", R::Zerg, {at(12, U::Zerg_Spawning_Pool), at(11, U::Zerg_Hatchery, Site::Natural),
                             at(11, U::Zerg_Extractor)},
         {U::Zerg_Zergling, U::Zerg_Hydralisk}, 20, 12, false},
        {"mutas", R::Zerg, {at(12, U::Zerg_Hatchery, Site::Natural), at(11, U::Zerg_Spawning_Pool),
                            at(11, U::Zerg_Extractor), at(14, U::Zerg_Lair), at(16, U::Zerg_Spire)},
         {U::Zerg_Mutalisk, U::Zerg_Zergling}, 20, 8, false},

        {"bbs", R::Terran, {at(8, U::Terran_Barracks), at(9, U::Terran_Barracks), at(9, U::Terran_Supply_Depot)},
         {U::Terran_Marine}, 10, 8, false},
        {"proxyrax", R::Terran, {at(8, U::Terran_Barracks, Site::Proxy), at(9, U::Terran_Barracks, Site::Proxy)},
         {U::Terran_Marine}, 10, 6, false},
        {"2rax", R::Terran, {at(11, U::Terran_Barracks), at(13, U::Terran_Barracks)},
         {U::Terran_Marine}, 16, 10, false},
        {"1fact", R::Terran, {at(11, U::Terran_Barracks), at(12, U::Terran_Refinery), at(15, U::Terran_Factory)},
         {U::Terran_Vulture, U::Terran_Marine}, 18, 8, false},
        {"1raxfe", R::Terran, {at(11, U::Terran_Barracks), at(15, U::Terran_Command_Center, Site::Natural),
                               at(15, U::Terran_Bunker, Site::Natural)},
         {U::Terran_Marine}, 22, 12, false},
        {"wallin", R::Terran, {at(9, U::Terran_Supply_Depot, Site::Ramp), at(11, U::Terran_Barracks, Site::Ramp),
                               at(13, U::Terran_Supply_Depot, Site::Ramp)},
         {U::Terran_Marine}, 18, 12, false},

        {"2gate", R::Protoss, {at(8, U::Protoss_Pylon), at(10, U::Protoss_Gateway), at(12, U::Protoss_Gateway)},
         {U::Protoss_Zealot}, 14, 6, false},
        {"proxygate", R::Protoss, {at(8, U::Protoss_Pylon, Site::Proxy), at(9, U::Protoss_Gateway, Site::Proxy),
                                   at(9, U::Protoss_Gateway, Site::Proxy)},
         {U::Protoss_Zealot}, 10, 4, false},
        {"1gatecore", R::Protoss, {at(8, U::Protoss_Pylon), at(10, U::Protoss_Gateway), at(11, U::Protoss_Assimilator),
                                   at(13, U::Protoss_Cybernetics_Core)},
         {U::Protoss_Dragoon, U::Protoss_Zealot}, 18, 8, false},
        {"4gategoon", R::Protoss, {at(8, U::Protoss_Pylon), at(10, U::Protoss_Gateway), at(11, U::Protoss_Assimilator),
                                   at(13, U::Protoss_Cybernetics_Core), upgrade(15, range), at(18, U::Protoss_Gateway),
                                   at(19, U::Protoss_Gateway), at(20, U::Protoss_Gateway)},
         {U::Protoss_Dragoon}, 20, 10, false},
        {"ffe", R::Protoss, {at(8, U::Protoss_Pylon, Site::Natural), at(9, U::Protoss_Forge, Site::Natural),
                             at(11, U::Protoss_Photon_Cannon, Site::Natural),
                             at(12, U::Protoss_Nexus, Site::Natural), at(14, U::Protoss_Gateway, Site::Natural)},
         {U::Protoss_Zealot}, 22, 10, false},
        {"cannonrush", R::Protoss, {at(8, U::Protoss_Pylon), at(9, U::Protoss_Forge), at(10, U::Protoss_Pylon, Site::EnemyMain),
                                    at(10, U::Protoss_Photon_Cannon, Site::EnemyMain),
                                    at(10, U::Protoss_Photon_Cannon, Site::EnemyMain)},
         {U::Protoss_Zealot}, 12, 6, false},
        {"dtrush", R::Protoss, {at(8, U::Protoss_Pylon), at(10, U::Protoss_Gateway), at(11, U::Protoss_Assimilator),
                                at(13, U::Protoss_Cybernetics_Core), at(15, U::Protoss_Citadel_of_Adun),
                                at(16, U::Protoss_Gateway), at(17, U::Protoss_Templar_Archives)},
         {U::Protoss_Dark_Templar, U::Protoss_Zealot}, 18, 2, false},

        {"workerrush", R::None, {}, {}, 4, 1, true},
    };
}

}

// Built once and not changed afterwards. Callers get a reference to the one table; a copy returned
// by value would leave the pointers of findOpening dangling.
const std::vector<Opening>& openings()
{
    static const std::vector<Opening> all = makeOpenings();
    return all;
}

// The name must match exactly, and the first fitting row wins. A row for Races::None fits whatever
// race is asked for: workerrush is found for Zerg, while 2gate is not, being a Protoss row. The
// result points into the table and is not the caller's to free.
const Opening* findOpening(BWAPI::Race race, const std::string& name)
{
    for (const Opening& opening : openings())
        if (opening.name == name && (opening.race == race || opening.race == BWAPI::Races::None))
            return &opening;
    return nullptr;
}

}
