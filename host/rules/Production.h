#pragma once
#include "host/World.h"

#include <BWAPI.h>

#include <map>
#include <vector>

namespace host {

// Training queues of five, Larvae and eggs, unit morphs (Lurker, Guardian, Devourer, Archon),
// Interceptors and Scarabs, research and upgrades. Prices are paid when an order is accepted and
// given back in full when it is cancelled; supply is checked against the cap of 200.
class Production
{
public:
    static constexpr int kQueueSize = 5;
    static constexpr int kLarvaFrames = 342;
    static constexpr int kMaxLarvae = 3;
    static constexpr int kSupplyCap = 400; // half units

    bool train(World& world, int producer, BWAPI::UnitType type);
    bool cancelTrain(World& world, int producer, int slot);
    // Larva, Hydralisk and Mutalisk morphs.
    bool morph(World& world, int unit, BWAPI::UnitType type);
    bool cancelMorph(World& world, int unit);
    // Two Templars that have met become an Archon (or Dark Archon) in the first one's place.
    static bool canWarpArchon(const World& world, int templar, int partner);
    static void warpArchon(World& world, int templar, int partner);
    bool research(World& world, int building, BWAPI::TechType tech);
    bool upgrade(World& world, int building, BWAPI::UpgradeType upgrade);
    bool cancelResearch(World& world, int building);
    bool cancelUpgrade(World& world, int building);

    // Interceptors and Scarabs: made inside their Carrier or Reaver, never on the map.
    static bool isCarried(BWAPI::UnitType type);
    static int supplyLeft(const World& world, int player, BWAPI::Race race);
    // Whether `needed` half units of supply are free; what needs none is made even over the cap,
    // as an Overlord must be once Overlords were lost.
    static bool hasSupplyFor(const World& world, int player, BWAPI::Race race, int needed);

    void step(World& world);

private:
    // What a building researches or upgrades now.
    struct Study
    {
        BWAPI::TechType tech = BWAPI::TechTypes::None;
        BWAPI::UpgradeType upgrade = BWAPI::UpgradeTypes::None;
        int remaining = 0;
    };

    void stepQueue(World& world, int producer);
    void startNext(World& world, int producer);
    void finishTraining(World& world, int producer);
    void stepMorph(World& world, UnitState& unit);
    void stepLarvae(World& world, const UnitState& hatchery);
    void stepStudy(World& world, int building, Study& study);
    static void endStudy(UnitState& building);
    bool pay(World& world, int player, int minerals, int gas);

    std::map<int, int> larvaTimers_; // by hatchery id
    std::map<int, Study> studies_;   // by building id
};

}
