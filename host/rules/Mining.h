#pragma once
#include "host/World.h"
#include "host/rules/Movement.h"

#include <vector>

namespace host {

// The gather cycle. Minerals: walk to the patch, wait while another worker mines it, mine,
// carry 8 to the nearest completed depot, go back. Gas: the same through a completed refinery,
// one worker inside at a time, 8 a trip (2 once the geyser is dry).
class Mining
{
public:
    // Frames a worker spends at a patch and inside a refinery, as in the game.
    static constexpr int kMineralFrames = 80;
    static constexpr int kGasFrames = 37;
    static constexpr int kCargo = 8;
    static constexpr int kDepletedGasCargo = 2;

    explicit Mining(Movement& movement) : movement_(movement) {}

    // Gather and Return_Cargo commands. Answers false when the target cannot be gathered.
    bool gather(World& world, int worker, int resource);
    bool returnCargo(World& world, int worker);
    // The worker was given another job: it lets go of its patch or leaves the refinery.
    void release(World& world, int worker);

    void step(World& world);

private:
    struct Harvest
    {
        int resource = kNoUnit; // patch or refinery this trip works
        int timer = 0;          // frames left at the patch or inside the refinery
        int cargo = kCargo;     // what the worker carries: less from a dry geyser or a last patch
        int pause = 0;          // frames the worker stands before it sets off again
    };

    Harvest& harvest(int id);
    void stepWorker(World& world, UnitState& worker, Harvest& h);
    void approach(World& world, UnitState& worker, Harvest& h);
    void work(World& world, UnitState& worker, Harvest& h);
    void deliver(World& world, UnitState& worker, Harvest& h);
    void turnRound(World& world, UnitState& worker, Harvest& h);
    // Touching the site, or stopped just short of it.
    bool arrived(const UnitState& worker, const UnitState& site) const;
    // Walks to where the worker's box meets the site's, braking into it.
    void headFor(World& world, const UnitState& worker, const UnitState& site);
    int freePatchNear(const World& world, const UnitState& patch) const;
    int nearestDepot(const World& world, const UnitState& worker) const;
    int nearbyPatch(const World& world, BWAPI::Position around) const;
    void setOrder(UnitState& worker, BWAPI::Order order, int target);

    Movement& movement_;
    std::vector<Harvest> harvests_;
    std::vector<int> occupant_; // by resource id: the worker mining it now, or kNoUnit
};

}
