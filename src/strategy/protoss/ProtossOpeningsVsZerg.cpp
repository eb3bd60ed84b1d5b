#include "strategy/protoss/ProtossStrategy.h"

#include "combat/MicroManager.h"
#include "economy/BuildingManager.h"
#include "core/util/Commands.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"
#include "strategy/protoss/ProtossTypes.h"

using namespace BWAPI;
using namespace steps;
using namespace ProtossTypes;

// Corsairs against the Overlords, then Dark Templar.
void ProtossStrategy::openingPvZSairDt()
{
    if (enemyFastPool())
        return leaveOpening(DefendFastPool);
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
    {
        BuildingManager::instance().cancelAll(Core);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    firstPylonThenScout(supply());
    if (supply() >= 10 && done(Pylon) >= 1)
    {
        want(Gateway, 1);
        train(Zealot);
    }
    if (supply() >= 12)
    {
        want(Assimilator, 1);
        if (all(Zealot) >= 1)
            want(Core, 1);
    }
    if (existing(Core) >= 1)
        leaveOpening(Main);
}

// One base of Zealots with their speed, out at eight.
void ProtossStrategy::openingPvZ1BaseSpeedZeal()
{
    WorkerManager::instance().keepScouting = false;
    if (enemyFastPool())
        return leaveOpening(DefendFastPool);
    if (isOutmatched() || TrainingManager::instance().unitsLost >= 3 || workersLostBeyondScout() ||
        placementDelayed() || noGasAvailable())
        return leaveOpening(Main);

    firstPylonThenScout(supply());
    if (supply() >= 10)
        want(Gateway, 1);
    if (supply() >= 12)
        want(Assimilator, 1);
    if (supply() >= 13)
        trainFirst(Zealot, 1);
    if (supply() >= 16)
        want(Pylon, 2);
    if (supply() >= 17)
        trainFirst(Zealot, 2);
    if (supply() >= 20)
        want(Core, 1);
    if (supply() >= 21)
        trainFirst(Zealot, 3);
    if (supply() >= 23)
        want(Pylon, 3);
    if (supply() >= 25)
        trainFirst(Dragoon, 1);
    if (supply() >= 27)
        want(Citadel, 1);
    if (supply() >= 29)
    {
        want(Gateway, 2);
        trainFirst(Zealot, 4);
    }
    if (supply() >= 31)
    {
        want(Pylon, 4);
        upgrade(Legs);
        trainFirst(Zealot, 6);
    }
    if (supply() >= 37)
    {
        want(Pylon, 5);
        want(Archives, 1);
        trainFirst(Zealot, 8);
    }
    if (finished(Zealot) >= 8)
    {
        attacking = true;
        if (existing(Archives) >= 1)
            leaveOpening(Main);
    }
}

bool ProtossStrategy::readyAfterForgeExpansion()
{
    forgeFastExpand();
    if (!fastExpandDone)
        return false;
    if (workersLostBeyondScout() || placementDelayed())
    {
        leaveOpening(Main);
        return false;
    }
    return true;
}

void ProtossStrategy::gatewayForgeGasAndCore(bool withForge)
{
    want(Gateway, 1);
    if (withForge)
        want(Forge, 1);
    want(Assimilator, 1);
    if (planned(Assimilator) >= 1)
        want(Core, 1);
}

// Fast Zealot speed and weapons on two bases, then Storm and a third base.
void ProtossStrategy::openingPvZ2BaseSpeedZeal()
{
    if (!readyAfterForgeExpansion())
        return;

    gatewayForgeGasAndCore(true);
    if (!hasUpgrade(Ground, 1))
        upgrade(Ground);
    if (supply() >= 24)
    {
        want(Pylon, 3);
        setAutoSupply();
    }
    if (supply() >= 27)
    {
        want(Citadel, 1);
        if (planned(Citadel) >= 1 && done(Pylon) >= 3)
            want(Gateway, 3);
        if (planned(Gateway) >= 3)
        {
            upgrade(Legs);
            want(Assimilator, 2);
        }
    }
    if (level(Ground) >= 1 && level(Legs) >= 1 && finished(Zealot) >= 8 && !attackLaunched)
    {
        attackLaunched = true;
        attacking = true;
    }
    if (attackLaunched)
    {
        want(Archives, 1);
        if (done(Archives) >= 1)
        {
            if (all(DarkTemplar) < 1)
                train(DarkTemplar);
            if (all(HighTemplar) < 2)
                train(HighTemplar);
        }
        if (finished(HighTemplar) >= 2)
        {
            research(Storm);
            trainFirst(Dragoon, 5);
        }
        if (all(Dragoon) >= 5 && hasTech(Storm))
        {
            const bool needObservers = (enemyHasLurkerTech() || cloakedUnitsSeen()) && all(Observer) < 1;
            const bool largeEnough = planned(Nexus) >= 3 && planned(Gateway) >= 8;
            if (needObservers || largeEnough)
            {
                requestObserverTech(false);
                if (observerTechReady())
                    train(Observer);
            }
            else if (!BuildingManager::instance().expandIfFewerBases(3))
                return leaveOpening(Main);
        }
    }
    if (existing(Nexus) >= 3 && all(Observer) >= 1)
        return leaveOpening(Main);
    if (enemyHasAir())
        return leaveOpening(Main);
    if (mixEmpty(UnitTypes::Protoss_Gateway))
        train(Zealot);
    if (attackLaunched)
    {
        addProducersByBudget(UnitTypes::Protoss_Gateway);
        updateAttack();
    }
}

// Corsairs, then Dark Templar and four Gateways.
void ProtossStrategy::openingPvZTarni()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(false);
    if (supply() >= 31)
    {
        want(Assimilator, 2);
        if (planned(Assimilator) >= 2)
            want(Stargate, 1);
    }
    if (planned(Stargate) >= 1)
    {
        train(Corsair);
        want(Citadel, 1);
    }
    if (all(Corsair) >= 2)
        want(Gateway, 2);
    if (done(Citadel) >= 1)
        want(Archives, 1);
    if (done(Archives) >= 1)
        trainFirst(DarkTemplar, 2);
    if (finished(DarkTemplar) >= 2)
        want(Gateway, 4);
    if (existing(Gateway) >= 4)
        return leaveOpening(Main);
    if (mixEmpty(UnitTypes::Protoss_Gateway))
        train(Zealot);
}

// Corsairs with air and ground weapons, Zealot speed, then Storm, Dragoons and Observers on three bases.
void ProtossStrategy::openingPvZNeoTarni()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(true);
    if (planned(Core) >= 1)
        want(Assimilator, 2);
    if (done(Core) >= 1 && planned(Assimilator) >= 2)
        want(Stargate, 1);
    if (planned(Stargate) >= 1)
    {
        if (!hasUpgrade(Ground, 1))
            upgrade(Ground);
        if (hasUpgrade(Ground, 1) && !hasUpgrade(Air, 1))
            upgrade(Air);
    }
    if (hasUpgrade(Air, 1) && done(Stargate) >= 1 && all(Corsair) < 6)
        train(Corsair);
    if (all(Corsair) >= 1)
    {
        want(Citadel, 1);
        want(Gateway, 2);
    }
    if (done(Citadel) >= 1 && !hasUpgrade(Legs, 1))
        upgrade(Legs);
    if (done(Citadel) >= 1 && hasUpgrade(Legs, 1))
        want(Archives, 1);
    if (level(Ground) >= 1 && planned(Archives) >= 1 && !attackLaunched)
    {
        attackLaunched = true;
        attacking = true;
    }
    bool dragoons = false;
    bool templars = false;
    if (attackLaunched && done(Archives) >= 1)
    {
        if (!hasTech(Storm))
            research(Storm);
        if (hasTech(Storm) && !hasUpgrade(Ground, 2))
            upgrade(Ground);
        want(Gateway, 6);
        templars = all(HighTemplar) < 2;
        if (all(HighTemplar) >= 2)
        {
            want(Robo, 1);
            upgrade(Range);
            if (done(Robo) >= 1 && hasUpgrade(Range, 1))
                want(Observatory, 1);
            dragoons = existing(Robo) >= 1 && hasUpgrade(Range, 1);
            if (done(Observatory) >= 1 && all(Observer) < 1)
                train(Observer);
            if (existing(Observatory) >= 1 && hasUpgrade(Range, 1) &&
                !BuildingManager::instance().expandIfFewerBases(3))
                return leaveOpening(Main);
        }
    }
    if (planned(Stargate) >= 1)
        gatewayMixByIncome(dragoons, templars, false);
    const bool basesTaken = planned(Nexus) >= 3 || BaseState::instance().nextExpansions.empty();
    if (basesTaken && all(Observer) >= 1 && level(Ground) >= 2)
    {
        openingTechReady = true;
        leaveOpening(Main);
    }
}

// Four Gateways, a Corsair, and two Archons merged from High Templar.
void ProtossStrategy::openingPvZ4Gate2Archon()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(true);
    if (supply() >= 25 && planned(Core) >= 1)
        want(Assimilator, 2);
    if (done(Core) >= 1)
    {
        trainFirst(Dragoon, 1);
        if (all(Dragoon) >= 1)
            want(Stargate, 1);
        if (planned(Stargate) >= 1)
            want(Citadel, 1);
        if (planned(Citadel) >= 1 && done(Stargate) >= 1 && all(Corsair) < 1)
            train(Corsair);
        if (all(Corsair) >= 1)
            upgrade(Ground);
        if (hasUpgrade(Ground, 1) && done(Citadel) >= 1)
            want(Archives, 1);
        if (planned(Archives) >= 1)
            want(Gateway, 4);
        // Templar come from the first four Gateways only; a fifth means the plan moved on.
        if (done(Gateway) == 4 && all(HighTemplar) + 2 * all(Archon) < 4)
            train(HighTemplar);
        if (all(Archon) < 2)
            MicroManager::instance().mergeAllHighTemplars = true;
        if (all(Archon) >= 2)
        {
            upgrade(Legs);
            if (hasUpgrade(Legs, 1) && level(Ground) >= 1)
            {
                attacking = true;
                return leaveOpening(Main);
            }
        }
    }
    if (mixEmpty(UnitTypes::Protoss_Gateway))
        train(Zealot);
}

// Five Gateways of Dragoons with Range.
void ProtossStrategy::openingPvZ5GateGoon()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    want(Gateway, 1);
    want(Assimilator, 1);
    if (planned(Assimilator) >= 1 && done(Gateway) >= 1)
        want(Core, 1);
    if (done(Core) >= 1 && all(Zealot) >= 1)
    {
        upgrade(Range);
        if (hasUpgrade(Range, 1))
        {
            trainFirst(Dragoon, 1);
            if (all(Dragoon) >= 1)
                gatewayMixByIncome(true, false, false);
            want(Assimilator, 2);
        }
    }
    if (planned(Assimilator) >= 2)
        want(Pylon, 3);
    if (planned(Assimilator) >= 2 && done(Pylon) >= 3)
        want(Gateway, 5);
    if (existing(Gateway) >= 5)
    {
        openingTechReady = true;
        leaveOpening(Main);
    }
}

// A Stargate of Corsairs behind Dragoons with Range and weapons.
void ProtossStrategy::openingPvZSairGoon()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(true);
    if (done(Core) >= 1)
    {
        want(Stargate, 1);
        if (planned(Stargate) >= 1)
        {
            // The first Dragoon goes before everything; from then on the income decides.
            if (made(Dragoon) == 0)
                trainInProduction(Dragoon, 1);
            else
                gatewayMixByIncome(true, false, false);
        }
        if (done(Stargate) >= 1)
            train(Corsair);
    }
    if (supply() >= 25 && made(Dragoon) >= 1)
    {
        setWorkerTraining(false);
        want(Assimilator, 2);
        if (planned(Assimilator) >= 2)
            want(Pylon, 3);
        if (planned(Assimilator) >= 2 && done(Pylon) >= 3)
            want(Gateway, 3);
        if (planned(Gateway) >= 3)
        {
            setWorkerTraining(true);
            upgrade(Range);
        }
        if (hasUpgrade(Range, 1))
            upgrade(Ground);
        if (hasUpgrade(Range, 1) && hasUpgrade(Ground, 1) && done(Gateway) >= 3)
            addProducersByBudget(UnitTypes::Protoss_Gateway);
    }
    if (finished(Dragoon) >= 6 && level(Range) >= 1 && level(Ground) >= 1)
    {
        openingTechReady = true;
        attacking = true;
        leaveOpening(Main);
    }
}

// Corsairs, then a Shuttle with a Reaver and their speed.
void ProtossStrategy::openingPvZSairReaver()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(true);
    if (planned(Core) >= 1)
    {
        want(Assimilator, 2);
        if (planned(Assimilator) >= 2)
            want(Stargate, 1);
        if (planned(Stargate) >= 1)
        {
            train(Corsair);
            if (all(Corsair) >= 1)
                want(Robo, 1);
        }
        if (done(Robo) >= 1)
        {
            want(Bay, 1);
            if (all(Shuttle) < 1)
                train(Shuttle);
        }
        if (done(Robo) >= 1 && done(Bay) >= 1 && all(Shuttle) >= 1)
        {
            if (!hasUpgrade(Air, 1))
                upgrade(Air);
            else if (!hasUpgrade(Gravitic, 1))
                upgrade(Gravitic);
            if (all(Reaver) < 1)
                train(Reaver);
        }
        if (all(Shuttle) >= 1)
            want(Gateway, 3);
        const bool techDone = done(Stargate) >= 1 && done(Robo) >= 1 && done(Bay) >= 1;
        if (techDone && finished(Shuttle) >= 1 && finished(Reaver) >= 1 && hasUpgrade(Air, 1) &&
            hasUpgrade(Gravitic, 1))
        {
            attacking = true;
            leaveOpening(Main);
        }
    }
    train(Zealot);
}
