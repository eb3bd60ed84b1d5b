#pragma once

#include "core/Singleton.h"

#include <BWAPI.h>

#include <string>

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
    bool proxyBarracksDecided = false;
    bool scoutingTimeUp = false; // the scouting timer for the enemy main has run out

    static constexpr int kUnknownRace = 8;

    // Takes the enemy race from the player list when all enemies share one playable race.
    void onStart();
    void update();
    // The text of an EnemyOpening value; unnamed values give "<race>_unknown".
    std::string enemyOpeningName(int opening) const;

private:
    OpponentModel() = default;
};
