/*
 * Build and fight steps for the modes that answer an early rush, each written to be called again
 * and again and to work out its requests afresh from current unit counts. A first-call block
 * guarded by a flag cancels what the rush makes unaffordable. The same flag is later tested by
 * reenterDefensiveModes, so a mode that has been left is not chosen again there. Below that block
 * come requests ordered by supply or by finished buildings, then an exit test that sets mode back
 * to Main. Requests go to the building, training and worker managers, so settings such as
 * workerTraining or combat workers outlast the call that made them.
 */
#include "strategy/protoss/ProtossStrategy.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/BuildSteps.h"

#include <algorithm>
#include <limits>

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace steps;

namespace
{
// Border distance within which an enemy cannon still bears on our territory or army.
constexpr int kCannonRushReach = 768;

// The own unfinished cannon nearest to a visible Zergling, when one is closer than 352 pixels.
Unit cannonUnderAttack()
{
    std::vector<Unit> cannons;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (unit->getType() == Protoss_Photon_Cannon && !unit->isCompleted())
            cannons.push_back(unit);
    }
    if (cannons.empty())
        return nullptr;
    Unit nearest = nullptr;
    // Starting the best distance at the limit does two jobs: a Zergling at 352 pixels or more
    // can't replace nullptr, and each closer one narrows the search for the rest.
    int nearestDistance = 352;
    for (const Unit enemy : Broodwar->enemies().getUnits())
    {
        if (enemy->getType() != Zerg_Zergling || !enemy->isVisible())
            continue;
        for (const Unit cannon : cannons)
        {
            const int distance = cannon->getDistance(enemy);
            if (distance < nearestDistance)
            {
                nearest = cannon;
                nearestDistance = distance;
            }
        }
    }
    return nearest;
}

// An enemy inside our territory that can hurt a cannon or a worker.
bool armedEnemyInside()
{
    const auto& enemies = InformationManager::instance().enemyUnits;
    // Carrier, Reaver and Bunker are listed by name because BWAPI gives these types no ground
    // weapon of their own: their damage comes from Interceptors, Scarabs or the units inside.
    // Enemy workers do have a ground weapon, so a lone scouting worker inside the border also
    // counts as armed.
    return std::any_of(enemies.begin(), enemies.end(), [](const UnitInfo* record) {
        const UnitType type = record->type;
        return record->borderDistance == 0 &&
               (type == Protoss_Carrier || type == Protoss_Reaver ||
                type == Terran_Bunker || type.groundWeapon() != WeaponTypes::None);
    });
}

// Measures finished cannons in units of one undamaged cannon, with hit points weighing three times
// as much as shields. At 100 hit points and 100 shields a cannon gives (300 + 100) / 400 = 1.0; at
// 50 hit points and no shields it gives 0.375.
double completedCannonStrength()
{
    double strength = 0.0;
    for (const auto record : InformationManager::instance().myUnits)
    {
        if (record->type == Protoss_Photon_Cannon && record->isCompleted())
            strength += (3 * record->hitPoints + record->shields) / 400.0;
    }
    return strength;
}
} // namespace

void ProtossStrategy::defendFastPool()
{
    // Runs on the first call only. The Forge goes too, since this mode holds with Zealots and asks
    // for no cannons.
    if (!fastPoolDefended)
    {
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
        cancelAll({Protoss_Assimilator, Protoss_Citadel_of_Adun,
                   Protoss_Templar_Archives, Protoss_Stargate,
                   Protoss_Robotics_Facility, Protoss_Forge});
        fastPoolDefended = true;
        attacking = false;
    }
    if (rawSupply() >= 8)
        want(Protoss_Pylon, 1);
    if (rawSupply() >= 10)
        want(Protoss_Gateway, 1);
    trainOnly(Protoss_Zealot);
    if (done(Protoss_Gateway) > 0)
        addProducersByBudget(Protoss_Gateway);
    // Against the 4/5-pool opening the mode ends at four Zealots; for other fast pools it lasts
    // until ten.
    const int zealotsNeeded = enemyOpeningIs({EnemyOpening::Z_4_5pool}) ? 4 : 10;
    if (all(Protoss_Zealot) >= zealotsNeeded)
    {
        mode = Main;
        minAttackSupply = 16;
    }
}

// Variant for a Forge-first start: the defence is gathered at the main base instead of the
// natural. Nothing is built or trained here until the main has its Pylon. After that each call
// picks either two cannons or Zealots from a Gateway, depending on what already stands.
void ProtossStrategy::defendFastPoolFfe()
{
    auto& buildings = BuildingManager::instance();
    const Terrain::Base* main = BaseState::instance().mainBase;
    buildings.requestPylonAt(main);
    if (buildings.hasPylonAt(main))
    {
        // Cannons at the main while the Forge can still give them; Zealots once it cannot.
        if (existing(Protoss_Forge) == 0 || existing(Protoss_Photon_Cannon) >= 2 ||
            done(Protoss_Gateway) > 0)
        {
            // In the Zealot branch a Forge still on order would only take minerals from the
            // Gateway.
            cancelAll({Protoss_Forge});
            if (rawSupply() >= 10)
                want(Protoss_Gateway, 1);
            trainOnly(Protoss_Zealot);
            if (done(Protoss_Gateway) > 0)
                addProducersByBudget(Protoss_Gateway);
            if (all(Protoss_Zealot) >= 4)
            {
                mode = Main;
                minAttackSupply = 16;
                // Set on the way out rather than on entry. Without it reenterDefensiveModes could
                // send the main plan into DefendFastPool for the same rush.
                fastPoolDefended = true;
            }
        }
        else
        {
            buildings.requestCannonsAt(main, 2);
        }
    }
    attacking = false;
    // Probes help while a cannon is still warping in and can't shoot. The count passed keeps four
    // Probes out of the fight: with 12 finished ones it is 8.
    if (const Unit cannon = cannonUnderAttack())
        WorkerManager::instance().defendBuilding(cannon, finished(Protoss_Probe) - 4);
}

// Holds against Gateways built close to our base in one of two ways, tested anew on each call:
// Zealots from two Gateways when there is no Cybernetics Core or no gas, otherwise Dragoons behind
// a Shield Battery. The Zealot branch cancels the Core, so it doesn't lead over to Dragoons by
// itself.
void ProtossStrategy::defendProxyGate()
{
    // Weights left by an earlier plan would keep feeding other units into the Gateways. They are
    // cleared on every call, and the Dragoon branch fills them again through chooseGatewayMix once
    // the Battery exists.
    mixOf(Protoss_Gateway).weights.clear();
    if (!proxyGateDefended)
    {
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
        proxyGateDefended = true;
        attacking = false;
        BuildingPlacementManager::instance().storedTiles.clear();
    }
    // Tested after the first-call block, so proxyGateDefended is already set and this mode is not
    // entered again later. Returning at once keeps the proxy requests below out of the cannon-rush
    // plan.
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
    {
        mode = DefendCannonRush;
        cancelAll({Protoss_Shield_Battery});
        return;
    }
    const bool pylonDone = done(Protoss_Pylon) > 0;
    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    if (supply() >= 10 && pylonDone)
    {
        want(Protoss_Gateway, 1);
        setAutoSupply();
    }
    auto& training = TrainingManager::instance();
    if (existing(Protoss_Cybernetics_Core) == 0 || noGasAvailable())
    {
        // Zealots only: every mineral into Gateways.
        cancelAll({Protoss_Cybernetics_Core, Protoss_Assimilator});
        WorkerManager::instance().gasWorkerLimit = 0;
        if (supply() >= 10 && pylonDone)
        {
            // Probe training pauses so that minerals go to the second Gateway, and resumes
            // together with Zealots as soon as two Gateways exist.
            training.workerTraining = false;
            want(Protoss_Gateway, 2);
            if (existing(Protoss_Gateway) >= 2)
            {
                training.workerTraining = true;
                train(Protoss_Zealot);
            }
        }
        if (existing(Protoss_Gateway) >= 2 && all(Protoss_Zealot) >= 4)
            mode = Main;
        return;
    }
    // Dragoons behind a Shield Battery.
    want(Protoss_Assimilator, 1);
    if (existing(Protoss_Assimilator) >= 1)
        trainFirst(Protoss_Dragoon, 1);
    if (all(Protoss_Dragoon) >= 1)
    {
        // The same pause as in the Zealot branch, this time from the first Dragoon until the
        // Shield Battery exists.
        training.workerTraining = false;
        // The search runs once; the flag is set whatever its outcome.
        if (!shieldBatteryTileFound)
        {
            BuildingPlacementManager::instance().findShieldBatteryTile();
            shieldBatteryTileFound = true;
        }
        want(Protoss_Shield_Battery, 1);
        if (existing(Protoss_Shield_Battery) >= 1)
        {
            training.workerTraining = true;
            chooseGatewayMix();
            addProducersByBudget(Protoss_Gateway);
        }
    }
    if (finished(Protoss_Dragoon) >= 8)
    {
        BuildingPlacementManager::instance().storedTiles.clear();
        mode = Main;
    }
}

// Survives enemy cannons near the base and then breaks them, going from Zealots to Dragoons to
// Reavers as technology allows. Each call first surveys enemy buildings and our own army, then
// makes requests, and tests the exit last, because that test needs the attack decision made just
// before it.
void ProtossStrategy::defendCannonRush()
{
    const auto& information = InformationManager::instance();
    bool inside = false;
    int nearCannons = 0;
    for (const auto record : information.enemyUnits)
    {
        const bool cannon = record->type == Protoss_Photon_Cannon;
        // A Pylon counts as an intrusion as much as a cannon, since it can power cannons later.
        // Only cannons enter the nearCannons count, and that count reaches 768 pixels past the
        // border.
        if ((cannon || record->type == Protoss_Pylon) && record->borderDistance == 0)
            inside = true;
        if (cannon && record->borderDistance <= kCannonRushReach)
            ++nearCannons;
    }
    const bool armyOut = std::any_of(information.myUnits.begin(), information.myUnits.end(), [](const UnitInfo* record) {
        return (record->type == Protoss_Zealot || record->type == Protoss_Dragoon ||
                record->type == Protoss_Reaver) &&
               record->borderDistance > kCannonRushReach;
    });

    auto& buildings = BuildingManager::instance();
    const bool noGas = noGasAvailable();
    if (!cannonRushDefended)
    {
        buildings.cancelExcess(Protoss_Nexus, 1, 1);
        cancelAll({Protoss_Citadel_of_Adun, Protoss_Templar_Archives});
        // Surplus Gateways are trimmed only when gas is available. Without gas, Zealots are the
        // whole defence and need the extra Gateways.
        if (!noGas)
            buildings.cancelExcess(Protoss_Gateway, 1, 1);
        BuildingPlacementManager::instance().storedTiles.clear();
        WorkerManager::instance().stopScouting();
        attacking = false;
        attackLaunched = false;
        cannonRushDefended = true;
    }
    auto& training = TrainingManager::instance();
    mixOf(Protoss_Gateway).weights.clear();
    mixOf(Protoss_Robotics_Facility).weights.clear();
    // A low threshold lets a small army move out against the cannons. It goes back to 16 on
    // leaving the mode.
    minAttackSupply = 4;

    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    if (supply() >= 10)
    {
        gatewaysThenScout(1);
        setAutoSupply();
    }
    if (supply() >= 12)
        want(Protoss_Assimilator, 1);
    if (supply() >= 13 && planned(Protoss_Assimilator) >= 1)
        want(Protoss_Cybernetics_Core, 1);

    const bool gatewayDone = done(Protoss_Gateway) > 0;
    const bool coreDone = done(Protoss_Cybernetics_Core) > 0;
    const bool assimilatorDone = done(Protoss_Assimilator) > 0;
    if (gatewayDone)
    {
        // Dragoons cost 50 gas, so banked gas can stand in for a missing Assimilator. With the
        // Core done, no Assimilator and 60 gas, the test is false and a Dragoon is trained; with
        // 40 gas it falls back to Zealots.
        if (!coreDone || (!assimilatorDone && Broodwar->self()->gas() < 50))
        {
            // A couple of Zealots hold until Dragoons can; gas units come next.
            if (noGas || all(Protoss_Zealot) < 2)
                train(Protoss_Zealot);
        }
        else
        {
            train(Protoss_Dragoon);
        }
    }
    // Reavers outrange the cannons; an enemy Pylon inside first needs Dragoons to guard the Robotics Facility.
    if (coreDone && assimilatorDone && (!inside || training.countInProduction(Protoss_Dragoon) >= 2))
    {
        wantFirst(Protoss_Robotics_Facility, 1);
        if (done(Protoss_Robotics_Facility) > 0)
            wantFirst(Protoss_Robotics_Support_Bay, 1);
        if (done(Protoss_Robotics_Support_Bay) > 0)
        {
            // Two Reavers come before the Observatory, so detection doesn't delay the units that
            // break the cannons.
            if (all(Protoss_Reaver) < 2)
            {
                train(Protoss_Reaver);
            }
            else
            {
                want(Protoss_Observatory, 1);
                if (done(Protoss_Observatory) > 0 && all(Protoss_Observer) < 1)
                    train(Protoss_Observer);
            }
        }
    }
    if (gatewayDone && (coreDone || noGas))
        addProducersByBudget(Protoss_Gateway);
    // updateAttack decides until the first Reaver is finished; from then on the attack is forced.
    if (finished(Protoss_Reaver) == 0)
        updateAttack();
    else
        attacking = true;

    const bool waitingForObserver = done(Protoss_Robotics_Facility) > 0 && all(Protoss_Observer) < 1;
    // A near-cannon count of zero could also mean that none has been seen yet, so the exit also
    // needs an attack under way and a unit more than 768 pixels beyond the border. Once a Robotics
    // Facility is finished, an Observer is required as well.
    if (nearCannons == 0 && attacking && armyOut && !waitingForObserver)
    {
        mode = Main;
        minAttackSupply = 16;
    }
}

// Answers a Dragoon attack from four Gateways by hurrying to two Dark Templar, then returns to the
// main plan with a raid ordered. The first call may decide against it and go straight back to
// Main; the flag is set before that return, so the decision is final for reenterDefensiveModes.
void ProtossStrategy::defendFourGateGoon()
{
    const auto& information = InformationManager::instance();
    const bool observerSeen = information.enemyExists(Protoss_Observatory) ||
                              information.enemyExists(Protoss_Observer);
    auto& training = TrainingManager::instance();
    if (!fourGateGoonDefended)
    {
        fourGateGoonDefended = true;
        // Dark Templar only pay when the enemy cannot see them and we are not already past them.
        const bool techInPlace = done(Protoss_Gateway) >= 2 && done(Protoss_Robotics_Facility) > 0 &&
                                 planned(Protoss_Robotics_Support_Bay) >= 1;
        if (techInPlace || observerSeen || Broodwar->getFrameCount() > 9000 ||
            training.countInProduction(Protoss_Dark_Templar) > 0)
        {
            mode = Main;
            return;
        }
        // The numbers are two here, where the fast-pool, proxy and cannon-rush modes use one: this
        // plan can live with an expansion.
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 2, 2);
        cancelAll({Protoss_Robotics_Facility, Protoss_Robotics_Support_Bay,
                   Protoss_Observatory, Protoss_Stargate});
    }
    mixOf(Protoss_Gateway).weights.clear();
    mixOf(Protoss_Robotics_Facility).weights.clear();
    mixOf(Protoss_Stargate).weights.clear();

    want(Protoss_Gateway, 1);
    // Each building waits only until the one before it is planned, not finished, so the chain is
    // queued early. The Citadel is no longer requested once the Archives exist, so losing it then
    // costs nothing.
    if (planned(Protoss_Gateway) >= 1)
        wantFirst(Protoss_Assimilator, 1);
    if (planned(Protoss_Assimilator) >= 1)
        wantFirst(Protoss_Cybernetics_Core, 1);
    if (planned(Protoss_Cybernetics_Core) >= 1)
        wantFirst(Protoss_Gateway, 2);
    if (planned(Protoss_Gateway) >= 2 && existing(Protoss_Templar_Archives) == 0)
        wantFirst(Protoss_Citadel_of_Adun, 1);
    if (planned(Protoss_Citadel_of_Adun) >= 1)
        wantFirst(Protoss_Templar_Archives, 1);

    if (done(Protoss_Gateway) > 0)
    {
        // Dark Templar from the Archives' completion; the normal mix before and after the first two.
        if (existing(Protoss_Templar_Archives) == 0 || templarArchivesRemainingTime() >= 750 ||
            all(Protoss_Dark_Templar) > 1)
        {
            // While the Archives still need 750 frames or more, Gateways go on producing the
            // normal mix. Below that the weights stay cleared from above, which keeps Gateways and
            // minerals for the two Dark Templar.
            chooseGatewayMix();
            addProducersByBudget(Protoss_Gateway);
        }
        else
        {
            train(Protoss_Dark_Templar);
        }
    }
    updateAttack();
    if (all(Protoss_Dark_Templar) >= 2 && finished(Protoss_Dark_Templar) >= 1)
    {
        darkTemplarRaid = true;
        mode = Main;
    }
}

void ProtossStrategy::defendThreeHatchLingFfe()
{
    auto& workers = WorkerManager::instance();
    if (!threeHatchLingDefended)
    {
        threeHatchLingDefended = true;
        cancelAll({Protoss_Robotics_Facility, Protoss_Robotics_Support_Bay,
                   Protoss_Observatory, Protoss_Stargate, Protoss_Citadel_of_Adun,
                   Protoss_Templar_Archives});
    }
    // Probes join the cannons while the Zerglings outweigh them.
    if (TacticsManager::instance().enemyNearOffence > 6 * completedCannonStrength())
    {
        const Position gatherAt = chokepoint ? chokepointCenter(chokepoint) : Positions::Unknown;
        // At least four Probes stay out of the fight and at most ten join: 12 Probes give 8, 20
        // give 10.
        workers.setCombatWorkersNear(std::min(all(Protoss_Probe) - 4, 10), gatherAt);
    }
    else
    {
        workers.releaseCombatWorkers();
    }

    if (supply() >= 8)
    {
        want(Protoss_Pylon, 1);
        if (existing(Protoss_Pylon) >= 1)
            scoutOnce();
    }
    if (done(Protoss_Pylon) > 0)
    {
        setAutoSupply();
        if (supply() >= 10)
        {
            want(Protoss_Forge, 1);
            if (Broodwar->getStartLocations().size() >= 4 && existing(Protoss_Forge) >= 1)
                secondScoutOnce();
        }
        if (done(Protoss_Forge) > 0)
            cannonsAtNatural(4);
        if (planned(Protoss_Photon_Cannon) >= 4)
            want(Protoss_Gateway, 1);
    }
    if (existing(Protoss_Pylon) >= 1 && existing(Protoss_Photon_Cannon) >= 4 &&
        existing(Protoss_Gateway) >= 1)
    {
        addProducersByBudget(Protoss_Gateway);
        train(Protoss_Zealot);
        // Four finished cannons and no armed enemy inside end the mode. Probes are released first,
        // because combat duty set here would otherwise outlast it.
        if (done(Protoss_Photon_Cannon) >= 4 && !armedEnemyInside())
        {
            workers.releaseCombatWorkers();
            mode = Main;
            return;
        }
    }
    const auto& bases = BaseState::instance();
    // With the natural no longer among the planned bases there is nothing left to hold there, so
    // the mode ends even without four cannons.
    if (!bases.plannedBases.contains(bases.naturalBase))
    {
        workers.releaseCombatWorkers();
        mode = Main;
    }
}
