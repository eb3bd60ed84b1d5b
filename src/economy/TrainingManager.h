#pragma once

#include "core/Singleton.h"
#include "core/UnitInfo.h"
#include "economy/SpendingManager.h"
#include "economy/UnitMix.h"

#include <BWAPI.h>

#include <array>
#include <map>
#include <set>

// Own units of one type, recounted every frame.
struct UnitCount
{
    int completed = 0;
    int all = 0;    // with incomplete ones and those in eggs, cocoons and morphing larvae
    int loaded = 0; // inside a transport or bunker
};

// Trains workers and army units from the unit mixes, and keeps the own unit counts.
class TrainingManager : public Singleton<TrainingManager>
{
    friend class Singleton<TrainingManager>;

public:
    std::map<BWAPI::UnitType, UnitCount> unitCounts;
    std::map<BWAPI::UnitType, int> completedCounts; // since game start, never lower
    int unitsLost = 0;                              // completed non-building, non-worker units
    int supplyLost = 0;                             // their supply, half units
    std::set<BWAPI::Unit, UnitIdLess> countedSiegeTanks; // already in completedCounts
    UnitMix gatewayMix{BWAPI::UnitTypes::Protoss_Gateway};
    UnitMix stargateMix{BWAPI::UnitTypes::Protoss_Stargate};
    UnitMix roboticsMix{BWAPI::UnitTypes::Protoss_Robotics_Facility};
    UnitMix barracksMix{BWAPI::UnitTypes::Terran_Barracks};
    UnitMix factoryMix{BWAPI::UnitTypes::Terran_Factory};
    UnitMix starportMix{BWAPI::UnitTypes::Terran_Starport};
    UnitMix larvaMix{BWAPI::UnitTypes::Zerg_Larva};
    // Every production mix, of every race.
    std::array<UnitMix*, 7> mixes()
    {
        return {&gatewayMix, &stargateMix, &roboticsMix, &barracksMix, &factoryMix, &starportMix, &larvaMix};
    }
    bool armyFirst = false;      // army training before the normal building pass
    bool workerTraining = true;  // reset every frame
    bool workersLate = false;    // worker training at the end of the act stage; reset every frame
    bool autoOverlords = false;  // set every frame
    int wantedLurkers = 0;       // -1: every Hydralisk
    int pendingZerglings = 0;    // second Zerglings of hatching eggs not yet created
    int pendingScourge = 0;

    // Update stage.
    void countUnits();
    // Act stage.
    void trainWorkers();
    void trainArmy();

    // Units of the type completed since game start; 0 when none.
    int extraCount(BWAPI::UnitType type) const;
    // Units of the type completed so far plus those still in production.
    int countInProduction(BWAPI::UnitType type);
    // Own workers, complete or not.
    int ownWorkerCount() const;
    // Workers stop at three per patch and refinery, and at 70.
    bool hasEnoughWorkers() const;

    bool isProducerIdle(BWAPI::Unit unit) const;
    // Charges the type's price; true when it was affordable and the supply is there.
    bool tryTrain(BWAPI::UnitType type);
    void morphLurkers();
    // Gives every idle producer of the mix a unit; adds what busy and refused producers hold back to reserve.
    void trainFromMix(const UnitMix& mix, Cost& reserve);

private:
    TrainingManager() = default;

    void trainInterceptors();
    void trainScarabs();
    // The mix's price weighted over its positive weights.
    static Cost averagePrice(const UnitMix& mix);
    static double trainingProgress(BWAPI::Unit producer);
};
