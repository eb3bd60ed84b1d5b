#pragma once

#include "combat/MicroRecords.h"
#include "combat/TargetScoring.h"
#include "core/Singleton.h"
#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

struct UnitCluster;

namespace Terrain
{
class Base;
}

// Commands our units in combat. The update stage sorts our units into one list per kind; the act
// stage refreshes the threats to our bases and runs one routine per kind, in a fixed order.
class MicroManager : public Singleton<MicroManager>
{
    friend class Singleton<MicroManager>;

public:
    using UnitSet = std::set<BWAPI::Unit, UnitIdLess>;
    template <class T>
    using UnitMap = std::map<BWAPI::Unit, T, UnitIdLess>;

    UnitMap<MicroUnitRecord> unitRecords;
    std::vector<BWAPI::Unit> enemyUnits;             // visible, spell units excluded
    std::vector<BWAPI::Unit> attackableEnemyUnits;
    // While combat units are controlled, the standing of each attackable enemy in turn, read once
    // for every unit's choice of targets; empty otherwise.
    std::vector<EnemyStanding> attackableEnemyStandings;
    // While combat units are controlled, the danger readings of the known enemies made so far, one
    // per kind of unit threatened, for the other units of that kind; empty otherwise.
    std::vector<SpotDanger> spotDangers;
    bool sharingReadings = false;                    // combat units are being controlled
    UnitSet enemiesInReach;                          // attackable enemies reaching our buildings or workers
    UnitSet unitsBeingLoaded;                        // picked up by a transport this frame
    UnitSet reaversAwaitingScarabs;                  // inside a transport, wanting a Scarab

    // The unit lists, in the order their routines run.
    std::vector<BWAPI::Unit> transports;
    std::vector<BWAPI::Unit> overlords;
    std::vector<BWAPI::Unit> combatUnits;
    std::vector<BWAPI::Unit> darkTemplars;
    std::vector<BWAPI::Unit> lurkers;
    std::vector<BWAPI::Unit> siegeTanks;
    std::vector<BWAPI::Unit> corsairsAndValkyries;
    std::vector<BWAPI::Unit> mutalisks;
    std::vector<BWAPI::Unit> observers;
    std::vector<BWAPI::Unit> arbiters;
    std::vector<BWAPI::Unit> scienceVessels;
    std::vector<BWAPI::Unit> highTemplars;
    std::vector<BWAPI::Unit> defilers;
    std::vector<BWAPI::Unit> medics;
    std::vector<BWAPI::Unit> darkArchons;
    std::vector<BWAPI::Unit> comsats;
    std::vector<BWAPI::Unit> liftedBuildings;
    std::vector<BWAPI::Unit> groundUnits;            // combat units, then Lurkers, then Siege Tanks

    UnitMap<DragoonAttackRecord> dragoonAttackRecords;
    UnitMap<StallRecord> stallRecords;

    // Casts and mines ordered and not yet seen to take effect.
    std::vector<PendingAreaCast> pendingStorms;
    std::vector<PendingCast> pendingMindControls;
    std::vector<PendingAreaCast> pendingStases;
    std::vector<PendingAreaCast> pendingDarkSwarms;
    std::vector<PendingAreaCast> pendingPlagues;
    std::vector<PendingCast> pendingIrradiates;
    std::vector<PendingAreaCast> pendingEmps;
    std::vector<PendingMine> pendingMines;
    std::vector<PendingCast> pendingYamatoGuns;
    std::vector<PendingCast> pendingLockdowns;
    std::vector<PendingAreaCast> pendingScans;

    UnitMap<DropTask> dropTasks;                     // transports and drops
    UnitMap<DetectorTask> detectorTasks;             // detector tasks
    UnitMap<RoamTarget> roamTargets;                 // Corsairs and Valkyries
    UnitMap<MutaliskStrike> mutaliskStrikes;         // Mutalisk strikes
    UnitSet intruders;                               // Mutalisk strikes: enemies inside our territory
    bool mutaliskDefence = false;                    // Mutalisk strikes: defence mode
    UnitMap<ObserverTask> observerTasks;             // detector tasks
    UnitMap<SiegeApproach> siegeApproaches;          // Lurkers and Siege Tanks
    UnitMap<MineApproach> mineApproaches;            // control of combat units
    UnitMap<TargetChoice> targetChoices;             // control of combat units
    UnitMap<std::vector<BWAPI::Unit>> scourgeTargets; // control of combat units: enemy -> own Scourges
    UnitSet raidedThisCycle;                         // Dark Templar control
    int raidCycleStartFrame = 0;                     // Dark Templar control

    // Strategy flags.
    int highTemplarsToKeep = -1;       // merged into Archons beyond this + 2; reset to 0 every frame
    bool mergeAllHighTemplars = false; // reset every frame
    int wantedDarkArchons = 0;
    bool useBunkers = true;
    bool floatBuildings = false;
    bool overlordToCentreRequested = false;
    bool overlordToCentreSent = false;

    UnitSet baseThreats;      // enemies threatening our territory, with hysteresis
    UnitSet enemiesNearMain;  // near our main base or our reserved proxy spots, with hysteresis
    UnitSet workerScouts;     // enemy workers scouting alone or in pairs

    // The attack group against forward static defence.
    std::vector<BWAPI::Unit> attackGroupEnemies;
    BWAPI::Position attackGroupPosition = BWAPI::Positions::None;
    UnitSet attackGroupUnits;
    UnitSet attackGroupReserve;  // kept out of the defences' reach

    // Update stage: the unit lists of this frame.
    void collectUnits();
    // Act stage: the base threats, then every routine in order.
    void update();
    // The threat sets of the act stage, before the routines read them.
    void updateThreats();
    void drawTargets() const;

    bool noMemberThreatensBase(const UnitCluster& cluster) const;

    // Army readiness and static-defence tests.
    bool canBreakStaticDefence() const;
    bool canBreakStaticDefenceWith(const UnitSet& units) const;
    void updateAttackGroup();
    void clearAttackGroup();
    BWAPI::Position commonAttackPosition() const;

    // Pending casts and their expiry.
    void expireSpellMemory();
    std::vector<BWAPI::Position> getStormPositions() const;
    std::vector<BWAPI::Position> getScanPositions() const;

    // Control of combat units.
    void controlCombatUnits();
    void findNearbyUnits(std::vector<BWAPI::Unit>& enemies, std::vector<BWAPI::Unit>& friends, BWAPI::Unit unit);
    void moveToDefencePosition(BWAPI::Unit unit, BWAPI::Position position);
    BWAPI::Unit siegedTankInReach(BWAPI::Unit unit);
    bool castYamatoGun(BWAPI::Unit battlecruiser);
    bool castLockdown(BWAPI::Unit ghost);
    void layMine(BWAPI::Unit vulture, BWAPI::Position position);

    // Target selection.
    TargetDecision chooseTarget(BWAPI::Unit unit);
    EngagementDecision engageableTargets(BWAPI::Unit unit);
    EngagementDecision engageableTargets(BWAPI::Unit unit, const MicroUnitRecord& record);
    EnemyStanding standingOf(BWAPI::Unit enemy) const;
    void listAttackableEnemyStandings();
    std::pair<bool, bool> movementFlags(BWAPI::Unit unit); // (mayFallBack, mayAdvance)
    bool isEngageable(BWAPI::Unit unit, BWAPI::Unit enemy);
    BWAPI::Unit chooseBestTarget(BWAPI::Unit unit, const std::vector<BWAPI::Unit>& candidates);
    BWAPI::Unit chooseReaverTarget(BWAPI::Unit reaver, const std::vector<BWAPI::Unit>& candidates);
    UnitMap<AttackSpot> attackSpots(BWAPI::Unit unit, const std::vector<BWAPI::Unit>& candidates);
    BWAPI::Unit preferRepairer(BWAPI::Unit unit, BWAPI::Unit target);

    // Path moves, group moves and Shield Batteries.
    void moveAlongPath(BWAPI::Unit unit, BWAPI::Position target);
    void moveToGroupPosition(BWAPI::Unit unit, BWAPI::Position target);
    bool useShieldBattery(BWAPI::Unit unit);
    bool rechargeAtBattery(BWAPI::Unit unit, BWAPI::Unit battery);

    // Lurkers and Siege Tanks.
    void controlLurkers();
    void controlSiegeTanks();
    TargetDecision chooseLurkerTarget(BWAPI::Unit lurker);

    // Safe moves over the threat grid.
    bool moveSafely(BWAPI::Unit unit, BWAPI::Position target);
    bool moveSafelyOrDirectly(BWAPI::Unit unit, BWAPI::Position target);
    bool moveAlongSafePath(BWAPI::Unit unit, BWAPI::Position target);

    // Transports and drops.
    void controlTransports();
    void pruneDropTasks();
    void startDrop(BWAPI::UnitType cargo);
    bool loadCargo(BWAPI::Unit transport, BWAPI::UnitType type, bool anyDistance);
    void pickUp(BWAPI::Unit transport, BWAPI::Unit passenger);
    BWAPI::Position siegedTankTarget(BWAPI::Position position);
    bool canScarabHit(BWAPI::Unit unit);
    BWAPI::Unit nearestGroundUnit(BWAPI::Position position);
    BWAPI::Unit nearestGroundUnitWithinBorder(int maxBorderDistance, BWAPI::Position position);

    // Detector tasks of Overlords and Observers.
    void controlOverlords();
    void controlObservers();
    void pruneTasks();
    void watchBase(const Terrain::Base* base);
    void watchBlockedBuildSite();
    BWAPI::Position detectionTarget(BWAPI::Unit detector);

    // Corsairs and Valkyries.
    void controlCorsairsValkyries();
    void pruneRoamTargets();

    // Mutalisk strikes.
    void controlMutalisks();

    // Dark Templar control and raids.
    void controlDarkTemplars();
    BWAPI::Unit findThreateningSpiderMine(BWAPI::Unit unit);
    bool raid(BWAPI::Unit darkTemplar, const RaidSurroundings& surroundings);

    // Spellcaster control and area spells.
    void controlArbiters();
    void controlScienceVessels();
    void controlHighTemplars();
    void controlDefilers();
    void controlMedics();
    void controlDarkArchons();
    BWAPI::Unit nearestArmyUnit(BWAPI::Unit unit);
    bool castIrradiate(BWAPI::Unit scienceVessel);
    bool castPsionicStorm(BWAPI::Unit highTemplar);
    bool castStasisField(BWAPI::Unit arbiter);
    bool castDarkSwarm(BWAPI::Unit defiler);
    bool castPlague(BWAPI::Unit defiler);
    bool castEmpShockwave(BWAPI::Unit scienceVessel);

    // Comsat scans.
    void controlComsats();
    bool scanUndetected(BWAPI::Unit comsat);

    // Lifted buildings.
    void controlLiftedBuildings();

private:
    MicroManager() = default;

    void clearUnitLists();
    // Puts the unit on its list; true when it is one that keeps a record.
    bool listOwnUnit(const UnitInfo& info, const std::vector<BWAPI::Unit>& combatWorkers);
    void eraseStaleRecords();
    void collectEnemyUnits();
    void collectEnemiesInReach();
    void updateBaseThreats();
    void updateEnemiesNearMain();
    void updateWorkerScouts();
    void runRoutines();
};

// Pixels from a record to the nearest reserved proxy Pylon or Barracks spot; INT_MAX when none.
int distanceToReservedBuildSpots(const UnitInfo& info);

// In our planned territory's areas, or within 320 px of a chokepoint on its border.
bool isInsideOwnTerritory(BWAPI::Unit unit);

// Is the point within twice the radius (approximate distance) of some listed position?
bool isNearAny(const std::vector<BWAPI::Position>& positions, int radius, BWAPI::Position point);

// The footprint centre of the first worker build order blocked by something unseen; None when none.
BWAPI::Position blockedBuildSite();
// A known enemy depot or, rarely, a free base, drawn at random; None when there is no candidate.
BWAPI::Position weightedEnemyBasePosition();
// Enough Comsat energy to sweep an enemy base while keeping some for hidden units.
bool hasEnergyForBaseSweep(BWAPI::Unit comsat);
// The point 128 px from the start along the ground path to the goal; the start when there is no path.
BWAPI::Position pointAlongGroundPath(BWAPI::Position start, BWAPI::Position goal);

// Corsairs and Valkyries: each unit's group is every unit reached through links of at most 32 px.
std::map<BWAPI::Unit, int, UnitIdLess> chainedGroupSizes(const std::vector<BWAPI::Unit>& units);
// The air target the unit kills fastest among those in reach, else the nearest one reachable
// from threat-free cells; null when none.
BWAPI::Unit chooseAirTarget(BWAPI::Unit unit, const std::vector<BWAPI::Unit>& enemies);
