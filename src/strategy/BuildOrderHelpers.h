#pragma once

#include <BWAPI.h>

#include <initializer_list>
#include <set>
#include <vector>

namespace Terrain
{
class Area;
}

// Questions the build orders of every race ask many times a frame; all are cheap reads of the
// managers' tallies.

// Own supply in whole units; one more once any worker died, so every step comes one supply early.
int currentSupply();
// Own workers, complete or in production; one more once any worker died.
int currentWorkerCount();

// The enemy army near us outweighs ours, air-to-air units counted only up to the enemy's air.
bool isArmyOutmatched();
// The same with our static defence counted and the enemy's air near us.
bool isOutmatched();

bool enemyHasLurkerTech();
bool isDarkTemplarThreat();

// No refinery of ours exists or is planned, and no geyser is free for one.
bool noGasAvailable();

// Keeps the tiles whose centre lies in one of the areas, in their order; returns the new end.
std::vector<BWAPI::TilePosition>::iterator keepTilesInAreas(std::vector<BWAPI::TilePosition>& tiles,
                                                           const std::set<const Terrain::Area*>& areas);

// The vocabulary of the build orders of every race. A build order restates its whole wishes each
// frame; these read and raise the managers' counts of this frame.

// Raises the type's wanted count so that n stand in total, counting completed and pending ones;
// never lowers it. The priority form also raises the count started in the priority pass.
void wantBuildings(BWAPI::UnitType type, int n);
void wantBuildingsFirst(BWAPI::UnitType type, int n);
int buildingsDone(BWAPI::UnitType type);     // completed
int buildingsPlanned(BWAPI::UnitType type);  // completed, under construction and ordered
int buildingsExisting(BWAPI::UnitType type); // completed and under construction

int unitsAll(BWAPI::UnitType type);    // completed and in production
int unitsDone(BWAPI::UnitType type);   // completed
int unitsLoaded(BWAPI::UnitType type); // inside a transport
int unitsMade(BWAPI::UnitType type);   // completed so far in the game and in production now
int unitsEverCompleted(BWAPI::UnitType type);

void requestUpgrade(BWAPI::UpgradeType type);
void requestUpgradeFirst(BWAPI::UpgradeType type);
void requestResearch(BWAPI::TechType type);
int upgradeLevel(BWAPI::UpgradeType type);

// Sends the first scout, or the second, once.
void sendScout();
void sendSecondScout();
void setWorkerTraining(bool on);
// Supply providers come by themselves this frame.
void setAutoSupply();
bool cloakedUnitsSeen();

// Guards that end or divert a build order.
bool enemyOpeningIs(std::initializer_list<int> openings);
bool enemyFastPool();       // a pool early enough to rush before our defence stands
bool enemyTerranRush();     // Barracks rushes
bool enemyProtossExpands(); // an early natural Nexus
// A worker was lost beyond the one scout we accept to lose.
bool workersLostBeyondScout();
bool placementDelayed();
