/*
 * Turns the state of the game into production weights and yes-or-no answers for the Terran plans.
 * The mixes start from the ratio of spare minerals to spare gas and balance a unit that costs no
 * gas against those that do. That ratio reads the Starport mix, and for the Barracks the Factory
 * mix too, so callers have to fill those first. The questions compare enemy counts with our own
 * units and technology and keep no state of their own.
 */
#include "strategy/terran/TerranMixes.h"

#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"
#include "strategy/Strategy.h"
#include "strategy/terran/TerranTypes.h"

#include <initializer_list>

using namespace BWAPI;
using namespace steps;
using namespace TerranTypes;

namespace
{
int enemyTotal(std::initializer_list<UnitType> types)
{
    int total = 0;
    for (const UnitType type : types)
        total += enemyCount(type);
    return total;
}

int enemySupply(std::initializer_list<UnitType> types)
{
    int total = 0;
    for (const UnitType type : types)
        total += enemyCount(type) * type.supplyRequired();
    return total;
}
} // namespace

namespace terran
{
// Takes the bank plus income and subtracts planned spending. With 200 minerals banked, 900 coming
// in and 500 spoken for, 600 remain; with 100 + 300 - 200 = 200 gas, the ratio is 3.
double spareResourceRatio(bool afterFactories)
{
    const auto& training = TrainingManager::instance();
    const auto& spending = SpendingManager::instance();
    ResourceRates spent = training.starportMix.resourceRates(done(Starport));
    spent += spending.projectedWorkerSpending(Races::None);
    if (afterFactories)
        spent += training.factoryMix.resourceRates(done(Factory));
    const Player self = Broodwar->self();
    const double minerals = self->minerals() + static_cast<int>(spending.mineralIncome) - spent.minerals;
    const double gas = static_cast<int>(spending.gasIncome) + self->gas() - spent.gas;
    // Short of either, the weighing means nothing: two debts would give a positive ratio.
    if (minerals <= 0.0 || gas <= 0.0)
        return 0.0;
    return minerals / gas;
}

// The coefficients make the mix spend minerals and gas at the ratio, from each unit's price and
// build time (Marine 50/0 in 360 frames, Firebat 50/25 in 360, Medic 50/25 in 450, Ghost 25/75 in 750).
void barracksMix(bool firebats, bool ghosts, bool medics)
{
    // The last two numbers of each entry give the Marine weight that balances one unit of it:
    // ratio times the first, minus the second. A Firebat at ratio 4 gives 0.5 * 4 - 1 = 1, one
    // Marine for each Firebat, which is 100 minerals to 25 gas.
    mixByRatio(mixOf(Barracks), spareResourceRatio(true), Marine,
               {{Firebat, firebats ? 1.0 : 0.0, 0.5, 1.0},
                {Ghost, ghosts ? 0.5 : 0.0, 0.72, 0.24},
                {Medic, medics ? 1.0 : 0.0, 0.4, 0.8}});
}

void factoryMix(bool tanks, bool goliaths)
{
    auto& mix = mixOf(Factory);
    mix.weights.clear();
    const double ratio = spareResourceRatio(false);
    // Without a usable ratio, or with neither gas unit wanted, the Factories make Vultures, which
    // cost minerals alone.
    if (ratio <= 0.0 || !(tanks || goliaths))
    {
        mix.setWeight(Vulture, 1.0);
        return;
    }
    const double t = tanks ? 1.0 : 0.0;
    const double l = goliaths ? 0.625 : 0.0;
    // Weights are shares of Factory time, so prices are set against build times. At ratio 3 with
    // Tanks alone this gives 0.8 * 3 - 1.2 = 1.2 Vultures to 1.0 Tank.
    const double vulture = (0.8 * ratio - 1.2) * t + (0.5 * ratio - 1) * l;
    // Below ratio 1.5 the Tank term turns negative: gas is plentiful enough that no Vultures are
    // needed, and a weight must not fall under 0.
    mix.setWeight(Vulture, vulture > 0.0 ? vulture : 0.0);
    mix.setWeight(Tank, t);
    mix.setWeight(Goliath, l);
}

void addBarracks()
{
    addProducersByBudget(Barracks);
}

void addFactories()
{
    addProducersByBudget(Factory);
    // Against a proxy rush the first Vultures come before any Machine Shop.
    if (enemyOpeningIs({EnemyOpening::T_proxyrax}) && made(Vulture) < 2)
        return;
    // One Machine Shop per finished Factory; an army-first state moves the request to the front.
    if (TrainingManager::instance().armyFirst)
        wantFirst(MachineShop, done(Factory));
    else
        want(MachineShop, done(Factory));
}

int tanksProduced()
{
    // A sieged Tank is a separate unit type in BWAPI, so both forms have to be added.
    return made(Tank) + made(SiegedTank);
}

bool enemyHasLurkers()
{
    return enemyHasLurkerTech() || enemyExists(UnitTypes::Zerg_Lurker) || enemyExists(UnitTypes::Zerg_Lurker_Egg);
}

// Lurker technology alone asks for Tanks until three have been made, whatever became of them. A
// Lurker or its egg looks at the Tanks we have now, so losses can raise the need again.
bool needTanksVsLurkers()
{
    if (enemyHasLurkerTech() && tanksProduced() < 3)
        return true;
    if (enemyExists(UnitTypes::Zerg_Lurker) || enemyExists(UnitTypes::Zerg_Lurker_Egg))
        return all(Tank) + all(SiegedTank) <= 2;
    return false;
}

// Compares supply, not unit counts, and a tie counts as a need. BWAPI counts supply in halves:
// three Mutalisks weigh 12, so three Goliaths at 4 each still give true and the fourth ends it.
bool needAntiAir(bool mechMode)
{
    int ours = 0;
    for (const UnitType type : {Marine, Goliath, Wraith, Valkyrie, Battlecruiser})
    {
        if (type == Marine && mechMode)
            continue;
        ours += type.supplyRequired() * all(type);
    }
    // Dropships and Shuttles are included although they carry no weapon.
    const int theirs = enemySupply(
        {UnitTypes::Terran_Wraith, UnitTypes::Terran_Dropship, UnitTypes::Terran_Battlecruiser,
         UnitTypes::Terran_Valkyrie, UnitTypes::Protoss_Shuttle, UnitTypes::Protoss_Scout, UnitTypes::Protoss_Carrier,
         UnitTypes::Protoss_Arbiter, UnitTypes::Protoss_Corsair, UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Scourge,
         UnitTypes::Zerg_Guardian, UnitTypes::Zerg_Devourer});
    if (theirs > 0 && theirs >= ours)
        return true;
    if (ours != 0)
        return false;
    // With no anti-air at all, a lifted building is reason enough.
    for (const UnitInfo* record : InformationManager::instance().enemyUnits)
    {
        if (record->type.isBuilding() && record->flying)
            return true;
    }
    return false;
}

int enemyIrradiateTargets()
{
    return enemyTotal({UnitTypes::Zerg_Devourer, UnitTypes::Zerg_Guardian, UnitTypes::Zerg_Mutalisk,
                       UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Defiler, UnitTypes::Zerg_Ultralisk});
}

int enemyEmpTargets()
{
    return enemyTotal({UnitTypes::Protoss_Arbiter, UnitTypes::Protoss_High_Templar, UnitTypes::Protoss_Archon,
                       UnitTypes::Protoss_Dark_Archon});
}

// Lockdown works on mechanical units; buildings and workers are left out as not worth the energy.
int enemyLockdownTargets()
{
    int targets = 0;
    for (const UnitInfo* record : InformationManager::instance().enemyUnits)
    {
        if (record->type.isMechanical() && !record->type.isBuilding() && !record->type.isWorker())
            ++targets;
    }
    return targets;
}

// Tests for Zerg air alone, so enemy Wraiths or Corsairs do not make it true.
bool enemyHasAirTech()
{
    return enemyExists(UnitTypes::Zerg_Spire) || enemyExists(UnitTypes::Zerg_Greater_Spire) ||
           enemyExists(UnitTypes::Zerg_Scourge) || enemyExists(UnitTypes::Zerg_Mutalisk);
}

bool safeToMoveOut(const Strategy& strategy)
{
    // Expanding counts as moving out.
    if (!strategy.attacking && BuildingManager::instance().buildingRequests[CommandCenter].wanted == 0)
        return false;
    if (isOutmatched())
        return false;
    // Leaving home against cloaked units needs a finished Comsat Station or Vessel; a planned one
    // is not enough.
    if (!cloakedUnitsSeen())
        return true;
    return done(Comsat) >= 1 || finished(Vessel) >= 1;
}

bool needsDetection()
{
    const auto& model = OpponentModel::instance();
    const bool need = cloakedUnitsSeen() || enemyHasLurkerTech() || isDarkTemplarThreat() ||
                      enemyExists(UnitTypes::Terran_Control_Tower) || model.buildSiteBlocked;
    if (!need)
        return false;
    // Against Terran a planned Comsat Station settles the need. Against the others it lasts until
    // a Vessel has been completed, which keeps detectionTech working towards one.
    const int coverage = enemyRace() == EnemyRace::Terran ? planned(Comsat) : everCompleted(Vessel);
    return coverage < 1;
}
} // namespace terran
