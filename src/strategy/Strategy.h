#pragma once

#include <BWAPI.h>

#include <map>
#include <set>
#include <string>

namespace Terrain
{
class Area;
class ChokePoint;
} // namespace Terrain

// Where the army gathers when it defends.
enum DefenceKind
{
    AtBase = 0,
    AtChokepoint = 1,
    BlockChokepoint = 2, // hold the chokepoint bodily against cloaked units we cannot detect
    AtProxy = 3,
    AtWall = 4,
};

// The plan of one race: what to build and train, where the army defends and when it attacks.
// The module owns exactly one, for its own race, from game start to its own destruction.
class Strategy
{
public:
    const Terrain::ChokePoint* chokepoint = nullptr;  // the chokepoint out of our territory the army holds
    std::set<const Terrain::Area*> territoryAreas;     // our territory as seen from the defended base
    int defenceKind = AtBase;
    BWAPI::Position defencePosition = BWAPI::Positions::None;
    std::map<BWAPI::UnitType, BWAPI::Position> defenceOverrides; // per type; emptied every frame
    int minAttackSupply = 16;                           // half supply units
    int holdUntilFrame = 0;                             // the army never attacks before this frame
    bool maxed = false;                                 // own supply is near the maximum
    bool attacking = false;
    bool darkTemplarRaid = false;
    bool vultureRaid = false;
    bool pressAttack = false;
    int lastEnemyWorkerInsideFrame = -1;

    virtual ~Strategy() = default;

    // Once per game, after the results history is loaded.
    virtual void chooseOpening(bool oneVsOne) = 0;
    virtual std::string getModeName() = 0;
    virtual std::string getOpeningName() = 0;
    virtual std::string getLateGameStrategyName() = 0;
    // The race's work of one frame.
    virtual void update() = 0;

    // Chooses the defence position and hands it to the combat units, in formation at a chokepoint
    // or a wall when the army holds one.
    void updatePositions();
    // Hands the attack targets to the combat units.
    void updateArmyTargets();
    // Records this game's result; one-versus-one games only.
    void onEnd(bool isWinner);

    // Attacks when our army clearly outweighs the enemy's, stops when it clearly does not.
    void updateAttack();
    // An enemy worker was inside our territory within the last 50 frames.
    bool enemyWorkerInTerritory();
    // Looks for proxies at the cannon-rush frame when this opponent cannon-rushed us lately.
    void checkCannonRushHistory();

    void chooseChokepoint();
    void updateDefencePosition();

private:
    bool holdWallGaps();
    void blockChokepoint();
};
