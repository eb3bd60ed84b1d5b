/*
 * Maps a race to its basic unit types through one constant row for each playable race; the getters
 * pick a field of the row that row() finds from the race id.
 */
#include "BWAPI/Race.h"

#include <array>

namespace BWAPI {

namespace {
struct RaceRow {
    UnitType worker;
    UnitType resourceDepot;
    UnitType refinery;
    UnitType transport;
    UnitType supplyProvider;
};

const RaceRow& row(const Race& race)
{
    static constexpr RaceRow kNone{UnitTypes::None, UnitTypes::None, UnitTypes::None, UnitTypes::None,
                                   UnitTypes::None};
    // Order follows the race ids: 0 Zerg, 1 Terran, 2 Protoss. Moving a row would hand its units
    // to another race.
    static constexpr std::array<RaceRow, 3> kPlayable{{
        {UnitTypes::Zerg_Drone, UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Extractor, UnitTypes::Zerg_Overlord,
         UnitTypes::Zerg_Overlord},
        {UnitTypes::Terran_SCV, UnitTypes::Terran_Command_Center, UnitTypes::Terran_Refinery,
         UnitTypes::Terran_Dropship, UnitTypes::Terran_Supply_Depot},
        {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Assimilator,
         UnitTypes::Protoss_Shuttle, UnitTypes::Protoss_Pylon},
    }};
    const int id = race.getID();
    // Ids outside 0 to 2 get the row of None values, so the getters need no check of their own.
    return id >= 0 && id < static_cast<int>(kPlayable.size()) ? kPlayable[id] : kNone;
}
} // namespace

UnitType Race::getWorker() const { return row(*this).worker; }
UnitType Race::getResourceDepot() const { return row(*this).resourceDepot; }
UnitType Race::getCenter() const { return getResourceDepot(); }
UnitType Race::getRefinery() const { return row(*this).refinery; }
UnitType Race::getTransport() const { return row(*this).transport; }
UnitType Race::getSupplyProvider() const { return row(*this).supplyProvider; }

} // namespace BWAPI
