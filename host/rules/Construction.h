#pragma once
#include "host/World.h"
#include "host/rules/Creep.h"
#include "host/rules/Mining.h"
#include "host/rules/Movement.h"

#include <BWAPI.h>

#include <map>

namespace host {

// Buildings, per race. An SCV walks to the site and builds for the whole build time (another SCV
// may resume by right click); a Probe warps the building in and is free at once; a Drone becomes
// the building. Also add-ons, building morphs (Lair, Sunken Colony...), cancels, repair and creep.
class Construction
{
public:
    // The game refunds three quarters of a cancelled building's price.
    static constexpr int kCancelRefundPercent = 75;

    Construction(Movement& movement, Mining& mining) : movement_(movement), mining_(mining) {}

    // The Build command: the worker heads for the site; the price is paid when it is placed.
    bool build(World& world, int worker, BWAPI::UnitType type, BWAPI::TilePosition tile);
    bool buildAddon(World& world, int building, BWAPI::UnitType type);
    // An SCV's right click on an unfinished Terran building whose builder left.
    bool resume(World& world, int worker, int building);
    bool morphBuilding(World& world, int building, BWAPI::UnitType type);
    // An SCV mends a mechanical unit or a Terran building at the rate it was built, for a third
    // of its price over its full hit points, paid as the points come back.
    bool repair(World& world, int worker, int target);
    bool cancel(World& world, int building);
    // The worker turned to something else: a Terran building it was raising waits for another.
    void release(World& world, int worker);

    // Whether `type` may stand at `tile` for `player`; `builder` is not in the way of its own site,
    // and with `ownUnitsMakeWay` neither are the player's own walking units (they are pushed aside).
    static bool canPlace(const World& world, int player, BWAPI::UnitType type, BWAPI::TilePosition tile,
                         int builder = kNoUnit, bool ownUnitsMakeWay = false);

    void step(World& world);

private:
    void approachSite(World& world, UnitState& worker);
    // The worker gives up its build order and stands idle.
    static void dropBuildOrder(UnitState& worker);
    void place(World& world, UnitState& worker);
    void progress(World& world, UnitState& building);
    void stepRepair(World& world, UnitState& worker);
    // Restores one frame's worth of the patient's hit points, paid for; false when the player
    // cannot pay for them.
    bool mend(World& world, const UnitState& worker, UnitState& patient);
    static void stopRepair(UnitState& worker);
    void finish(World& world, UnitState& building);
    // Protoss buildings work only inside a Pylon's field.
    void updatePower(World& world);
    static int geyserAt(const World& world, BWAPI::TilePosition tile);

    // One SCV's work on its patient: what it restored so far and what that cost.
    struct Repair
    {
        int patient = kNoUnit;
        long long restored = 0; // hit points in 1/256
        int carry = 0;          // restored 1/256 points not yet shown as a whole point
        int mineralsPaid = 0;
        int gasPaid = 0;
    };

    Movement& movement_;
    Mining& mining_;
    Creep creep_;
    std::map<int, Repair> repairs_; // by SCV id
};

}
