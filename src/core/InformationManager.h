#pragma once

#include "core/Singleton.h"
#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Terrain
{
class Area;
class ChokePoint;
}

// Marine counts sampled under one enemy Bunker; the estimate is the largest of the last 24.
struct BunkerSamples
{
    static constexpr int kCount = 24;
    int samples[kCount] = {};
    int next = 0;  // slot the next sample goes into

    int largest() const;
};

// One record for every unit the bot has seen, the per-frame lists of own, neutral and enemy
// records, enemy counts, the highest upgrade levels ever observed, and two inferences the game
// does not show: Marines inside enemy Bunkers and the Marine range upgrade.
class InformationManager : public Singleton<InformationManager>
{
public:
    using UnitMap = std::map<BWAPI::Unit, UnitInfo, UnitIdLess>;

    UnitMap allUnits;
    std::vector<UnitInfo*> myUnits;       // rebuilt every frame in unit-id order
    std::vector<UnitInfo*> neutralUnits;
    std::vector<UnitInfo*> enemyUnits;
    std::map<BWAPI::UnitType, int> enemyUnitCounts;
    std::map<BWAPI::UnitType, int> enemyCompletedUnitCounts;
    std::set<BWAPI::UnitType> enemyTypesSeen;                       // never cleared
    std::set<std::pair<BWAPI::UnitType, BWAPI::Unit>> enemyUnitsSeen;  // once per type a unit had
    std::map<BWAPI::UnitType, int> enemySeenCounts;
    std::map<BWAPI::Player, std::map<BWAPI::UpgradeType, int>> upgradeLevels;
    std::map<int, int> bulletFrames;                                // bullet id -> frame first seen
    std::map<BWAPI::Unit, BunkerSamples, UnitIdLess> bunkerMarineSamples;
    std::map<BWAPI::Unit, int, UnitIdLess> bunkerUnloadFrames;      // no samples until this frame

    // Update stage, in frame order.
    void update();
    void recountEnemies();
    void updateUpgradeLevels();
    void updateBullets();
    void updateBunkerSamples();
    void detectMarineRangeUpgrade();

    void onUnitEvade(BWAPI::Unit unit);

    // Debug drawing of what is remembered but not seen.
    void draw() const;

    int enemyCount(BWAPI::UnitType type) const;
    bool enemyExists(BWAPI::UnitType type) const;
    bool enemyCompletedExists(BWAPI::UnitType type) const;
    bool enemyTypeSeen(BWAPI::UnitType type) const;
    int enemySeenCount(BWAPI::UnitType type) const;
    int upgradeLevel(BWAPI::Player player, BWAPI::UpgradeType upgrade) const;
    bool enemyHasUpgrade(BWAPI::UpgradeType upgrade) const;
    bool enemyHasGroundBuilding() const;
    int bunkerMarineCount(BWAPI::Unit bunker) const;

private:
    friend class Singleton<InformationManager>;
    InformationManager() = default;

    // What record areas and border distances depend on besides the position. Each change of it
    // is a new revision; a record is located again when its position or the revision changed.
    struct Territory
    {
        std::set<const Terrain::Area*> plannedAreas;
        std::set<const Terrain::ChokePoint*> borderChokepoints;
        int mapRevision = -1;

        bool operator==(const Territory&) const = default;
    };
    Territory territory;
    int territoryRevision = 0;

    // What one update reads of the game once rather than per record.
    struct Frame;

    void updateTerritory();
    void updateRecords(Frame& frame);
    static bool isStale(const UnitInfo& info, const Frame& frame);
    static bool isCoveredByDetector(const UnitInfo& info, const Frame& frame);
    static void updatePositionExpiry(UnitInfo& info, const Frame& frame);
    static void forgetPositionIfSeenEmpty(UnitInfo& info, const Frame& frame);
    void addToLists(UnitInfo& info, const Frame& frame);
};
