#pragma once

#include "strategy/EnemyOpening.h"

#include <BWAPI.h>

#include <initializer_list>
#include <set>
#include <vector>

class UnitMix;

namespace Terrain
{
class Area;
}

// The words the build orders, modes and plans of every race are written in. A build order restates
// all its wishes every frame: the wants raise this frame's counts of the managers and never lower
// them, so a lost building is simply wanted again. The supply gate stays in each step, because the
// races gate differently: Protoss and Zerg at "at least" (`supply() >= 10`), Terran at "more than"
// (`supply() > 10`).
namespace steps
{
// Supply and workers ------------------------------------------------------------------------------

// Own supply in use in whole units; one more once any worker died, so every step comes one supply early.
int supply();
// Own supply in use in whole units, without the credit for a lost worker.
int rawSupply();
// Own workers, completed or in production; one more once any worker died.
int currentWorkerCount();

// Wants ------------------------------------------------------------------------------------------

// Wants `total` buildings of the type in all, counting completed and pending ones.
void want(BWAPI::UnitType type, int total);
// The same, also started in the priority pass before the rest of the building requests.
void wantFirst(BWAPI::UnitType type, int total);
// The production mix of a producer: a Gateway, a Barracks, a Larva, ...
UnitMix& mixOf(BWAPI::UnitType producer);
// A unit that costs gas in a mix weighed by the mineral-to-gas ratio r: its weight, and the share the
// mineral unit takes beside each unit of that weight, perRatio * r - base.
struct GasUnitShare
{
    BWAPI::UnitType type;
    double weight;
    double perRatio;
    double base;
};
// Replaces the mix: the gas units by their weights, and the mineral unit with the share they leave
// over, never below none. Without a positive, finite ratio or without a gas unit, the mineral unit alone.
void mixByRatio(UnitMix& mix, double ratio, BWAPI::UnitType mineralUnit, std::initializer_list<GasUnitShare> gasUnits);
// Gives the unit a weight in the mix of the producer that trains it (a Zealot: the Gateway mix).
void train(BWAPI::UnitType unit, double weight = 1.0);
// The unit alone in its producer's mix.
void trainOnly(BWAPI::UnitType unit);
// Takes back every building of the types, finished or not.
void cancelAll(std::initializer_list<BWAPI::UnitType> types);
// No unit has a positive weight in the producer's mix this frame.
bool mixEmpty(BWAPI::UnitType producer);
// More producers of the type, as many as the income can keep busy training the producer's mix;
// started in the priority pass while the army trains first.
void addProducersByBudget(BWAPI::UnitType producer);
void upgrade(BWAPI::UpgradeType type);
void upgradeFirst(BWAPI::UpgradeType type);
void research(BWAPI::TechType type);
int level(BWAPI::UpgradeType type);   // the completed level
bool researched(BWAPI::TechType type); // completed, not merely begun

// Counts of own buildings ----------------------------------------------------------------------------

int done(BWAPI::UnitType type);     // completed
int planned(BWAPI::UnitType type);  // completed, under construction and ordered
int existing(BWAPI::UnitType type); // completed and under construction

// Counts of own units --------------------------------------------------------------------------------

int all(BWAPI::UnitType type);           // completed and in production
int finished(BWAPI::UnitType type);      // completed
int made(BWAPI::UnitType type);          // completed so far in the game and in production now
int everCompleted(BWAPI::UnitType type); // completed so far in the game
int loaded(BWAPI::UnitType type);        // inside a transport or a Bunker

// Switches -------------------------------------------------------------------------------------------

// Workers train this frame (the default) or not.
void setWorkerTraining(bool on);
// Supply providers (Pylons, Depots, Overlords) come by themselves this frame.
void setAutoSupply(bool on = true);
// Sends the first scout, or the second, once in the game.
void scoutOnce();
void secondScoutOnce();

// The enemy ------------------------------------------------------------------------------------------

int enemyRace(); // an EnemyRace value
bool enemyOpeningIs(std::initializer_list<int> openings); // EnemyOpening values
bool enemyFastPool();       // a pool early enough to rush before our defence stands
bool enemyTerranRush();     // Barracks rushes
bool enemyProtossExpands(); // an early natural Nexus
int enemyCount(BWAPI::UnitType type); // enemy records of the type this frame
bool enemyExists(BWAPI::UnitType type);
int zergAirCount(); // Mutalisks and the like, Scourge by the pair
bool enemyHasAir();
bool enemyCarrierThreat();
bool enemyHasHighTemplars(); // storms would tear up Reavers and their Shuttles
bool enemyHasLurkerTech();
bool isDarkTemplarThreat();
bool cloakedUnitsSeen();

// Our position ---------------------------------------------------------------------------------------

// The enemy army near us outweighs ours, air-to-air units counted only up to the enemy's air.
bool isArmyOutmatched();
// The same with our static defence counted and the enemy's air near us.
bool isOutmatched();
// No refinery of ours exists or is planned, and no geyser is free for one.
bool noGasAvailable();
// A worker was lost beyond the one scout we accept to lose.
bool workersLostBeyondScout();
bool placementDelayed();

// Keeps the tiles whose centre lies in one of the areas, in their order; returns the new end.
std::vector<BWAPI::TilePosition>::iterator keepTilesInAreas(std::vector<BWAPI::TilePosition>& tiles,
                                                           const std::set<const Terrain::Area*>& areas);
} // namespace steps
