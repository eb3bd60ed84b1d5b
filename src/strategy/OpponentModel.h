#pragma once

#include "core/Singleton.h"
#include "strategy/EnemyOpening.h"
#include "strategy/UnitTimingTracker.h"

#include <BWAPI.h>

#include <string>

struct UnitInfo;

// What the bot believes about its opponent: race, recognised opening and latched observations.
class OpponentModel : public Singleton<OpponentModel>
{
    friend class Singleton<OpponentModel>;

public:
    int initialEnemyRace = kUnknownRace; // race known from the player list at start
    int enemyRace = kUnknownRace;        // 0 Zerg, 1 Terran, 2 Protoss, 8 while not known
    bool cloakedUnitsSeen = false;
    int firstDarkTemplarFrame = -1;
    BWAPI::Position firstDarkTemplarPosition = BWAPI::Positions::None;
    int firstMutaliskFrame = -1;
    BWAPI::Position firstMutaliskPosition = BWAPI::Positions::None;
    int lurkerFrame = -1; // frame enemy Lurkers are, or are expected to be, out
    bool buildSiteBlocked = false;
    bool proxyPylonSeen = false;
    int enemyOpening = 0; // an EnemyOpening value, 0 while none is recognised
    bool empSeen = false;
    bool enemyMainScouted = false;
    bool naturalScouted = false;
    int naturalCheckFrame = -1;
    bool advancedUnitSeen = false;
    UnitTimingTracker marineTimings{BWAPI::UnitTypes::Terran_Barracks};
    UnitTimingTracker zealotTimings{BWAPI::UnitTypes::Protoss_Gateway};
    UnitTimingTracker dragoonTimings{BWAPI::UnitTypes::Protoss_Gateway};
    bool proxyBarracksDecided = false;
    bool scoutingTimeUp = false; // the enemy main and natural have had their look; set with naturalScouted

    static constexpr int kUnknownRace = EnemyRace::Unknown;

    // Forgets any earlier game of the process, then takes the enemy race from the player list when
    // all enemies share one playable race.
    void onStart();
    void update();
    // The text of an EnemyOpening value; unnamed values give "<race>_unknown".
    std::string enemyOpeningName(int opening) const;

private:
    OpponentModel() = default;

    void reset();
    void updateLatchedSightings();
    void applyUnitRules(BWAPI::Unit unit);
    void recogniseOpeningFromUnit(BWAPI::Unit unit, int startFrame);
    void applyRecordRules(const UnitInfo& record);
    void applyArrivalTimeRules();
    void applyScoutingRules();
    void applyCountRules();
    void applyWorkerRushRule();
    void applyProtossCountRules();
    void applyTerranCountRules();
    void applyWallInRule();
    void recognise(int opening, std::initializer_list<int> replaceable);
};

// Where enemy buildings stand relative to the start bases; all false off the map.
bool isOutsideMainAreas(BWAPI::Position position);
bool isInEnemyMainArea(BWAPI::Position position);
bool isNearEnemyMainChokepoint(int range, BWAPI::Position position);
bool isNearEnemyNatural(BWAPI::Position position);
bool isHatcheryAwayFromStart(BWAPI::Unit unit);
