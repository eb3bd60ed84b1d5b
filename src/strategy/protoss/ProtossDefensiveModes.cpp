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
using namespace steps;

namespace
{
// Border distance within which an enemy cannon still bears on our territory or army.
constexpr int kCannonRushReach = 768;

void cancelAll(std::initializer_list<UnitType> types)
{
    for (const UnitType type : types)
        BuildingManager::instance().cancelAll(type);
}

UnitMix& gatewayMix()
{
    return TrainingManager::instance().gatewayMix;
}

void onlyZealots()
{
    gatewayMix().weights.clear();
    gatewayMix().setWeight(UnitTypes::Protoss_Zealot, 1.0);
}

void scoutIfNotSent()
{
    auto& workers = WorkerManager::instance();
    if (!workers.scoutSent)
        workers.scoutSent = workers.scout();
}

void secondScoutIfNotSent()
{
    auto& workers = WorkerManager::instance();
    if (!workers.secondScoutSent)
        workers.secondScoutSent = workers.scout();
}

void clearStoredTiles()
{
    BuildingPlacementManager::instance().storedTiles.clear();
}

// The own unfinished cannon nearest to a visible Zergling, when one is closer than 352 pixels.
Unit cannonUnderAttack()
{
    std::vector<Unit> cannons;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (unit->getType() == UnitTypes::Protoss_Photon_Cannon && !unit->isCompleted())
            cannons.push_back(unit);
    }
    if (cannons.empty())
        return nullptr;
    Unit nearest = nullptr;
    int nearestDistance = 352;
    for (const Unit enemy : Broodwar->enemies().getUnits())
    {
        if (enemy->getType() != UnitTypes::Zerg_Zergling || !enemy->isVisible())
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
    return std::any_of(enemies.begin(), enemies.end(), [](const UnitInfo* record) {
        const UnitType type = record->type;
        return record->borderDistance == 0 &&
               (type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver ||
                type == UnitTypes::Terran_Bunker || type.groundWeapon() != WeaponTypes::None);
    });
}

double completedCannonStrength()
{
    double strength = 0.0;
    for (const auto record : InformationManager::instance().myUnits)
    {
        if (record->type == UnitTypes::Protoss_Photon_Cannon && record->isCompleted())
            strength += (3 * record->hitPoints + record->shields) / 400.0;
    }
    return strength;
}
} // namespace

void ProtossStrategy::defendFastPool()
{
    if (!fastPoolDefended)
    {
        BuildingManager::instance().cancelExcess(UnitTypes::Protoss_Nexus, 1, 1);
        cancelAll({UnitTypes::Protoss_Assimilator, UnitTypes::Protoss_Citadel_of_Adun,
                   UnitTypes::Protoss_Templar_Archives, UnitTypes::Protoss_Stargate,
                   UnitTypes::Protoss_Robotics_Facility, UnitTypes::Protoss_Forge});
        fastPoolDefended = true;
        attacking = false;
    }
    if (rawSupply() >= 8)
        want(UnitTypes::Protoss_Pylon, 1);
    if (rawSupply() >= 10)
        want(UnitTypes::Protoss_Gateway, 1);
    onlyZealots();
    if (done(UnitTypes::Protoss_Gateway) > 0)
        addProducersByBudget(UnitTypes::Protoss_Gateway);
    const int zealotsNeeded = enemyOpeningIs({EnemyOpening::Z_4_5pool}) ? 4 : 10;
    if (all(UnitTypes::Protoss_Zealot) >= zealotsNeeded)
    {
        mode = Main;
        minAttackSupply = 16;
    }
}

void ProtossStrategy::defendFastPoolFfe()
{
    auto& buildings = BuildingManager::instance();
    const Terrain::Base* main = BaseState::instance().mainBase;
    buildings.requestPylonAt(main);
    if (buildings.hasPylonAt(main))
    {
        // Cannons at the main while the Forge can still give them; Zealots once it cannot.
        if (existing(UnitTypes::Protoss_Forge) == 0 || existing(UnitTypes::Protoss_Photon_Cannon) >= 2 ||
            done(UnitTypes::Protoss_Gateway) > 0)
        {
            buildings.cancelAll(UnitTypes::Protoss_Forge);
            if (rawSupply() >= 10)
                want(UnitTypes::Protoss_Gateway, 1);
            onlyZealots();
            if (done(UnitTypes::Protoss_Gateway) > 0)
                addProducersByBudget(UnitTypes::Protoss_Gateway);
            if (all(UnitTypes::Protoss_Zealot) >= 4)
            {
                mode = Main;
                minAttackSupply = 16;
                fastPoolDefended = true;
            }
        }
        else
        {
            buildings.requestCannonsAt(main, 2);
        }
    }
    attacking = false;
    if (const Unit cannon = cannonUnderAttack())
        WorkerManager::instance().defendBuilding(cannon, finished(UnitTypes::Protoss_Probe) - 4);
}

void ProtossStrategy::defendProxyGate()
{
    gatewayMix().weights.clear();
    if (!proxyGateDefended)
    {
        BuildingManager::instance().cancelExcess(UnitTypes::Protoss_Nexus, 1, 1);
        proxyGateDefended = true;
        attacking = false;
        clearStoredTiles();
    }
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
    {
        mode = DefendCannonRush;
        BuildingManager::instance().cancelAll(UnitTypes::Protoss_Shield_Battery);
        return;
    }
    const bool pylonDone = done(UnitTypes::Protoss_Pylon) > 0;
    if (supply() >= 8)
        want(UnitTypes::Protoss_Pylon, 1);
    if (supply() >= 10 && pylonDone)
    {
        want(UnitTypes::Protoss_Gateway, 1);
        BuildingManager::instance().autoSupply = true;
    }
    auto& training = TrainingManager::instance();
    if (existing(UnitTypes::Protoss_Cybernetics_Core) == 0 || noGasAvailable())
    {
        // Zealots only: every mineral into Gateways.
        cancelAll({UnitTypes::Protoss_Cybernetics_Core, UnitTypes::Protoss_Assimilator});
        WorkerManager::instance().gasWorkerLimit = 0;
        if (supply() >= 10 && pylonDone)
        {
            training.workerTraining = false;
            want(UnitTypes::Protoss_Gateway, 2);
            if (existing(UnitTypes::Protoss_Gateway) >= 2)
            {
                training.workerTraining = true;
                gatewayMix().setWeight(UnitTypes::Protoss_Zealot, 1.0);
            }
        }
        if (existing(UnitTypes::Protoss_Gateway) >= 2 && all(UnitTypes::Protoss_Zealot) >= 4)
            mode = Main;
        return;
    }
    // Dragoons behind a Shield Battery.
    want(UnitTypes::Protoss_Assimilator, 1);
    if (existing(UnitTypes::Protoss_Assimilator) >= 1)
        trainFirst(UnitTypes::Protoss_Dragoon, 1);
    if (all(UnitTypes::Protoss_Dragoon) >= 1)
    {
        training.workerTraining = false;
        if (!shieldBatteryTileFound)
        {
            BuildingPlacementManager::instance().findShieldBatteryTile();
            shieldBatteryTileFound = true;
        }
        want(UnitTypes::Protoss_Shield_Battery, 1);
        if (existing(UnitTypes::Protoss_Shield_Battery) >= 1)
        {
            training.workerTraining = true;
            chooseGatewayMix();
            addProducersByBudget(UnitTypes::Protoss_Gateway);
        }
    }
    if (finished(UnitTypes::Protoss_Dragoon) >= 8)
    {
        clearStoredTiles();
        mode = Main;
    }
}

void ProtossStrategy::defendCannonRush()
{
    const auto& information = InformationManager::instance();
    bool inside = false;
    int nearCannons = 0;
    for (const auto record : information.enemyUnits)
    {
        const bool cannon = record->type == UnitTypes::Protoss_Photon_Cannon;
        if ((cannon || record->type == UnitTypes::Protoss_Pylon) && record->borderDistance == 0)
            inside = true;
        if (cannon && record->borderDistance <= kCannonRushReach)
            ++nearCannons;
    }
    const bool armyOut = std::any_of(information.myUnits.begin(), information.myUnits.end(), [](const UnitInfo* record) {
        return (record->type == UnitTypes::Protoss_Zealot || record->type == UnitTypes::Protoss_Dragoon ||
                record->type == UnitTypes::Protoss_Reaver) &&
               record->borderDistance > kCannonRushReach;
    });

    auto& buildings = BuildingManager::instance();
    const bool noGas = noGasAvailable();
    if (!cannonRushDefended)
    {
        buildings.cancelExcess(UnitTypes::Protoss_Nexus, 1, 1);
        cancelAll({UnitTypes::Protoss_Citadel_of_Adun, UnitTypes::Protoss_Templar_Archives});
        if (!noGas)
            buildings.cancelExcess(UnitTypes::Protoss_Gateway, 1, 1);
        clearStoredTiles();
        WorkerManager::instance().stopScouting();
        attacking = false;
        attackLaunched = false;
        cannonRushDefended = true;
    }
    auto& training = TrainingManager::instance();
    gatewayMix().weights.clear();
    training.roboticsMix.weights.clear();
    minAttackSupply = 4;

    if (supply() >= 8)
        want(UnitTypes::Protoss_Pylon, 1);
    if (supply() >= 10)
    {
        want(UnitTypes::Protoss_Gateway, 1);
        if (existing(UnitTypes::Protoss_Gateway) >= 1)
            scoutIfNotSent();
        buildings.autoSupply = true;
    }
    if (supply() >= 12)
        want(UnitTypes::Protoss_Assimilator, 1);
    if (supply() >= 13 && planned(UnitTypes::Protoss_Assimilator) >= 1)
        want(UnitTypes::Protoss_Cybernetics_Core, 1);

    const bool gatewayDone = done(UnitTypes::Protoss_Gateway) > 0;
    const bool coreDone = done(UnitTypes::Protoss_Cybernetics_Core) > 0;
    const bool assimilatorDone = done(UnitTypes::Protoss_Assimilator) > 0;
    if (gatewayDone)
    {
        if (!coreDone || (!assimilatorDone && Broodwar->self()->gas() < 50))
        {
            // A couple of Zealots hold until Dragoons can; gas units come next.
            if (noGas || all(UnitTypes::Protoss_Zealot) < 2)
                gatewayMix().setWeight(UnitTypes::Protoss_Zealot, 1.0);
        }
        else
        {
            gatewayMix().setWeight(UnitTypes::Protoss_Dragoon, 1.0);
        }
    }
    // Reavers outrange the cannons; an enemy Pylon inside first needs Dragoons to guard the Robotics Facility.
    if (coreDone && assimilatorDone && (!inside || training.countInProduction(UnitTypes::Protoss_Dragoon) >= 2))
    {
        wantFirst(UnitTypes::Protoss_Robotics_Facility, 1);
        if (done(UnitTypes::Protoss_Robotics_Facility) > 0)
            wantFirst(UnitTypes::Protoss_Robotics_Support_Bay, 1);
        if (done(UnitTypes::Protoss_Robotics_Support_Bay) > 0)
        {
            if (all(UnitTypes::Protoss_Reaver) < 2)
            {
                training.roboticsMix.setWeight(UnitTypes::Protoss_Reaver, 1.0);
            }
            else
            {
                want(UnitTypes::Protoss_Observatory, 1);
                if (done(UnitTypes::Protoss_Observatory) > 0 && all(UnitTypes::Protoss_Observer) < 1)
                    training.roboticsMix.setWeight(UnitTypes::Protoss_Observer, 1.0);
            }
        }
    }
    if (gatewayDone && (coreDone || noGas))
        addProducersByBudget(UnitTypes::Protoss_Gateway);
    if (finished(UnitTypes::Protoss_Reaver) == 0)
        updateAttack();
    else
        attacking = true;

    const bool waitingForObserver = done(UnitTypes::Protoss_Robotics_Facility) > 0 && all(UnitTypes::Protoss_Observer) < 1;
    if (nearCannons == 0 && attacking && armyOut && !waitingForObserver)
    {
        mode = Main;
        minAttackSupply = 16;
    }
}

void ProtossStrategy::defendFourGateGoon()
{
    const auto& information = InformationManager::instance();
    const bool observerSeen = information.enemyExists(UnitTypes::Protoss_Observatory) ||
                              information.enemyExists(UnitTypes::Protoss_Observer);
    auto& training = TrainingManager::instance();
    if (!fourGateGoonDefended)
    {
        fourGateGoonDefended = true;
        // Dark Templar only pay when the enemy cannot see them and we are not already past them.
        const bool techInPlace = done(UnitTypes::Protoss_Gateway) >= 2 && done(UnitTypes::Protoss_Robotics_Facility) > 0 &&
                                 planned(UnitTypes::Protoss_Robotics_Support_Bay) >= 1;
        if (techInPlace || observerSeen || Broodwar->getFrameCount() > 9000 ||
            training.countInProduction(UnitTypes::Protoss_Dark_Templar) > 0)
        {
            mode = Main;
            return;
        }
        BuildingManager::instance().cancelExcess(UnitTypes::Protoss_Nexus, 2, 2);
        cancelAll({UnitTypes::Protoss_Robotics_Facility, UnitTypes::Protoss_Robotics_Support_Bay,
                   UnitTypes::Protoss_Observatory, UnitTypes::Protoss_Stargate});
    }
    gatewayMix().weights.clear();
    training.roboticsMix.weights.clear();
    training.stargateMix.weights.clear();

    want(UnitTypes::Protoss_Gateway, 1);
    if (planned(UnitTypes::Protoss_Gateway) >= 1)
        wantFirst(UnitTypes::Protoss_Assimilator, 1);
    if (planned(UnitTypes::Protoss_Assimilator) >= 1)
        wantFirst(UnitTypes::Protoss_Cybernetics_Core, 1);
    if (planned(UnitTypes::Protoss_Cybernetics_Core) >= 1)
        wantFirst(UnitTypes::Protoss_Gateway, 2);
    if (planned(UnitTypes::Protoss_Gateway) >= 2 && existing(UnitTypes::Protoss_Templar_Archives) == 0)
        wantFirst(UnitTypes::Protoss_Citadel_of_Adun, 1);
    if (planned(UnitTypes::Protoss_Citadel_of_Adun) >= 1)
        wantFirst(UnitTypes::Protoss_Templar_Archives, 1);

    if (done(UnitTypes::Protoss_Gateway) > 0)
    {
        // Dark Templar from the Archives' completion; the normal mix before and after the first two.
        if (existing(UnitTypes::Protoss_Templar_Archives) == 0 || templarArchivesRemainingTime() >= 750 ||
            all(UnitTypes::Protoss_Dark_Templar) > 1)
        {
            chooseGatewayMix();
            addProducersByBudget(UnitTypes::Protoss_Gateway);
        }
        else
        {
            gatewayMix().setWeight(UnitTypes::Protoss_Dark_Templar, 1.0);
        }
    }
    updateAttack();
    if (all(UnitTypes::Protoss_Dark_Templar) >= 2 && finished(UnitTypes::Protoss_Dark_Templar) >= 1)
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
        cancelAll({UnitTypes::Protoss_Robotics_Facility, UnitTypes::Protoss_Robotics_Support_Bay,
                   UnitTypes::Protoss_Observatory, UnitTypes::Protoss_Stargate, UnitTypes::Protoss_Citadel_of_Adun,
                   UnitTypes::Protoss_Templar_Archives});
    }
    // Probes join the cannons while the Zerglings outweigh them.
    if (TacticsManager::instance().enemyNearOffence > 6 * completedCannonStrength())
    {
        const Position gatherAt = chokepoint ? chokepointCenter(chokepoint) : Positions::Unknown;
        workers.setCombatWorkersNear(std::min(all(UnitTypes::Protoss_Probe) - 4, 10), gatherAt);
    }
    else
    {
        workers.releaseCombatWorkers();
    }

    if (supply() >= 8)
    {
        want(UnitTypes::Protoss_Pylon, 1);
        if (existing(UnitTypes::Protoss_Pylon) >= 1)
            scoutIfNotSent();
    }
    if (done(UnitTypes::Protoss_Pylon) > 0)
    {
        BuildingManager::instance().autoSupply = true;
        if (supply() >= 10)
        {
            want(UnitTypes::Protoss_Forge, 1);
            if (Broodwar->getStartLocations().size() >= 4 && existing(UnitTypes::Protoss_Forge) >= 1)
                secondScoutIfNotSent();
        }
        if (done(UnitTypes::Protoss_Forge) > 0)
            cannonsAtNatural(4);
        if (planned(UnitTypes::Protoss_Photon_Cannon) >= 4)
            want(UnitTypes::Protoss_Gateway, 1);
    }
    if (existing(UnitTypes::Protoss_Pylon) >= 1 && existing(UnitTypes::Protoss_Photon_Cannon) >= 4 &&
        existing(UnitTypes::Protoss_Gateway) >= 1)
    {
        addProducersByBudget(UnitTypes::Protoss_Gateway);
        gatewayMix().setWeight(UnitTypes::Protoss_Zealot, 1.0);
        if (done(UnitTypes::Protoss_Photon_Cannon) >= 4 && !armedEnemyInside())
        {
            workers.releaseCombatWorkers();
            mode = Main;
            return;
        }
    }
    const auto& bases = BaseState::instance();
    if (!bases.plannedBases.contains(bases.naturalBase))
    {
        workers.releaseCombatWorkers();
        mode = Main;
    }
}
