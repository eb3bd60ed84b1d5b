/*
 * Plays a build order against Zerg without storing a step index: each call runs one order from its
 * top and tests supply, unit and building counts, upgrades and a few flags to see which steps
 * apply. Seven of the nine orders first pass through readyAfterForgeExpansion and do nothing of
 * their own until the natural is secured. Progress is chained, since one building or unit being
 * planned, done or finished opens the request for the next. An order ends through leaveOpening,
 * mostly to Main. Because runOpening switches automatic supply off before each call, an order that
 * wants it must switch it on again every time.
 */
#include "strategy/protoss/ProtossStrategy.h"

#include "combat/MicroManager.h"
#include "economy/BuildingManager.h"
#include "core/util/Commands.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace BWAPI::UpgradeTypes;
using namespace BWAPI::TechTypes;
using namespace steps;

// Corsairs against the Overlords, then Dark Templar.
void ProtossStrategy::openingPvZSairDt()
{
    // Tested before the other exits, so a fast pool leads to its own defence even when the army is
    // outmatched in the same frame.
    if (enemyFastPool())
        return leaveOpening(DefendFastPool);
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
    {
        // This exit also cancels the Core; the gas exit below leaves without doing so.
        cancelAll({Protoss_Cybernetics_Core});
        return leaveOpening(Main);
    }
    // Corsairs and Dark Templar both cost gas, so without any there is nothing to lead up to.
    if (noGasAvailable())
        return leaveOpening(Main);

    if (supply() >= 8)
        pylonThenScout();
    // A Gateway needs the power of a completed Pylon, hence done and not planned.
    if (supply() >= 10 && done(Protoss_Pylon) >= 1)
    {
        want(Protoss_Gateway, 1);
        train(Protoss_Zealot);
    }
    if (supply() >= 12)
    {
        want(Protoss_Assimilator, 1);
        // The Core waits until a Zealot has at least been started; all counts units still in
        // training too.
        if (all(Protoss_Zealot) >= 1)
            want(Protoss_Cybernetics_Core, 1);
    }
    // The order stops once the Core exists. No Stargate or Templar building is requested here, so
    // those are left to the main plan.
    if (existing(Protoss_Cybernetics_Core) >= 1)
        leaveOpening(Main);
}

// One base of Zealots with their speed, out at eight.
void ProtossStrategy::openingPvZ1BaseSpeedZeal()
{
    WorkerManager::instance().keepScouting = false;
    if (enemyFastPool())
        return leaveOpening(DefendFastPool);
    // These tests stay in force after the attack below has begun, so a third lost unit hands over
    // to Main even with no Templar Archives yet.
    if (isOutmatched() || TrainingManager::instance().unitsLost >= 3 || workersLostBeyondScout() ||
        placementDelayed() || noGasAvailable())
        return leaveOpening(Main);

    // The supply gates below are cumulative and the numbers are totals, not additions: at 31
    // supply the Zealot calls for 1, 2, 3, 4 and 6 all run, in that order.
    gatewayThenGasSteps(12);
    if (supply() >= 13)
        trainFirst(Protoss_Zealot, 1);
    if (supply() >= 16)
        want(Protoss_Pylon, 2);
    if (supply() >= 17)
        trainFirst(Protoss_Zealot, 2);
    if (supply() >= 20)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 21)
        trainFirst(Protoss_Zealot, 3);
    if (supply() >= 23)
        want(Protoss_Pylon, 3);
    if (supply() >= 25)
        trainFirst(Protoss_Dragoon, 1);
    // The Citadel comes ahead of the steps at 31 and 37 supply because both Zealot speed and the
    // Templar Archives require it.
    if (supply() >= 27)
        want(Protoss_Citadel_of_Adun, 1);
    if (supply() >= 29)
    {
        want(Protoss_Gateway, 2);
        trainFirst(Protoss_Zealot, 4);
    }
    if (supply() >= 31)
    {
        want(Protoss_Pylon, 4);
        upgrade(Leg_Enhancements);
        trainFirst(Protoss_Zealot, 6);
    }
    if (supply() >= 37)
    {
        want(Protoss_Pylon, 5);
        want(Protoss_Templar_Archives, 1);
        trainFirst(Protoss_Zealot, 8);
    }
    // Zealots must be out of the Gateways to count here. The attack may start before the Archives
    // exist, but the exit needs both; if losses bring the count under eight, this block is skipped
    // and attacking is not cleared by it.
    if (finished(Protoss_Zealot) >= 8)
    {
        attacking = true;
        if (existing(Protoss_Templar_Archives) >= 1)
            leaveOpening(Main);
    }
}

// False means either that the expansion is still under way or that the opening was just left.
// Callers can't tell the two apart and must return at once, or they would add requests to an
// opening that has ended.
bool ProtossStrategy::readyAfterForgeExpansion()
{
    // Runs on every call, also after completion. The flag is read right afterwards, so the frame
    // that completes the expansion already goes on to the next steps.
    forgeFastExpand();
    if (!fastExpandDone)
        return false;
    // Reached only with the expansion complete; until then, lost workers or a stalled placement do
    // not end the opening at this point.
    if (workersLostBeyondScout() || placementDelayed())
    {
        leaveOpening(Main);
        return false;
    }
    return true;
}

void ProtossStrategy::gatewayForgeGasAndCore(bool withForge)
{
    want(Protoss_Gateway, 1);
    if (withForge)
        want(Protoss_Forge, 1);
    want(Protoss_Assimilator, 1);
    // The Core follows as soon as the gas is planned rather than finished, which keeps the gas
    // request ahead of it without waiting for the building.
    if (planned(Protoss_Assimilator) >= 1)
        want(Protoss_Cybernetics_Core, 1);
}

bool ProtossStrategy::gatewayTechAfterForgeExpansion(bool withForge)
{
    if (!readyAfterForgeExpansion())
        return false;
    // Without this call no Pylons would be added automatically, since runOpening has switched that
    // off for the frame.
    setAutoSupply();
    gatewayForgeGasAndCore(withForge);
    return true;
}

// Fast Zealot speed and weapons on two bases, then Storm and a third base.
void ProtossStrategy::openingPvZ2BaseSpeedZeal()
{
    // Uses the bare readiness test instead of gatewayTechAfterForgeExpansion, because automatic
    // supply must stay off until 24 supply here.
    if (!readyAfterForgeExpansion())
        return;

    gatewayForgeGasAndCore(true);
    // The upgrade call names no level, so the guard is what limits this step to the first one.
    if (!hasUpgrade(Protoss_Ground_Weapons, 1))
        upgrade(Protoss_Ground_Weapons);
    if (supply() >= 24)
    {
        want(Protoss_Pylon, 3);
        setAutoSupply();
    }
    if (supply() >= 27)
    {
        want(Protoss_Citadel_of_Adun, 1);
        // Each step opens the next: Citadel planned and three Pylons done, then three Gateways,
        // then Zealot speed and the second gas.
        if (planned(Protoss_Citadel_of_Adun) >= 1 && done(Protoss_Pylon) >= 3)
            want(Protoss_Gateway, 3);
        if (planned(Protoss_Gateway) >= 3)
        {
            upgrade(Leg_Enhancements);
            want(Protoss_Assimilator, 2);
        }
    }
    // The latch lets this block force the attack on just once. From then on updateAttack decides
    // at the end of the function; without the latch, attacking would be set again on each frame
    // with eight Zealots alive.
    if (level(Protoss_Ground_Weapons) >= 1 && level(Leg_Enhancements) >= 1 && finished(Protoss_Zealot) >= 8 && !attackLaunched)
    {
        attackLaunched = true;
        attacking = true;
    }
    if (attackLaunched)
    {
        want(Protoss_Templar_Archives, 1);
        if (done(Protoss_Templar_Archives) >= 1)
        {
            // One Dark Templar and two High Templar are the limits, counted with those in training
            // so that none is ordered twice.
            if (all(Protoss_Dark_Templar) < 1)
                train(Protoss_Dark_Templar);
            if (all(Protoss_High_Templar) < 2)
                train(Protoss_High_Templar);
        }
        // If a High Templar dies, the Storm and Dragoon requests pause until two are finished
        // again.
        if (finished(Protoss_High_Templar) >= 2)
        {
            research(Psionic_Storm);
            trainFirst(Protoss_Dragoon, 5);
        }
        if (all(Protoss_Dragoon) >= 5 && hasTech(Psionic_Storm))
        {
            const bool needObservers = (enemyHasLurkerTech() || cloakedUnitsSeen()) && all(Protoss_Observer) < 1;
            const bool largeEnough = planned(Protoss_Nexus) >= 3 && planned(Protoss_Gateway) >= 8;
            // Observers come first when cloaked units or Lurkers call for them, or when the
            // economy is large enough. With two Nexuses, six Gateways and no such threat, the
            // other branch runs and tries for the third base; if that call returns false, the
            // opening ends.
            if (needObservers || largeEnough)
            {
                requestObserverTech(false);
                if (observerTechReady())
                    train(Protoss_Observer);
            }
            else if (!BuildingManager::instance().expandIfFewerBases(3))
                return leaveOpening(Main);
        }
    }
    if (existing(Protoss_Nexus) >= 3 && all(Protoss_Observer) >= 1)
        return leaveOpening(Main);
    // Zealots can't hit flyers, and they are what this order fills its Gateways with.
    if (enemyHasAir())
        return leaveOpening(Main);
    // Has to follow the steps above: Zealots are meant only for frames in which none of them put a
    // unit in the Gateway mix.
    if (mixEmpty(Protoss_Gateway))
        train(Protoss_Zealot);
    if (attackLaunched)
    {
        addProducersByBudget(Protoss_Gateway);
        updateAttack();
    }
}

// Corsairs, then Dark Templar and four Gateways.
void ProtossStrategy::openingPvZTarni()
{
    // False leaves the Forge request out, as this order asks for no weapons upgrade.
    if (!gatewayTechAfterForgeExpansion(false))
        return;

    if (supply() >= 31)
    {
        want(Protoss_Assimilator, 2);
        if (planned(Protoss_Assimilator) >= 2)
            want(Protoss_Stargate, 1);
    }
    // Corsairs have no upper limit in this order; their number only opens the second Gateway, at
    // two.
    if (planned(Protoss_Stargate) >= 1)
    {
        train(Protoss_Corsair);
        want(Protoss_Citadel_of_Adun, 1);
    }
    if (all(Protoss_Corsair) >= 2)
        want(Protoss_Gateway, 2);
    // The Archives require a finished Citadel. From here the chain is Archives done, two Dark
    // Templar, both of them finished, four Gateways, and then the exit.
    if (done(Protoss_Citadel_of_Adun) >= 1)
        want(Protoss_Templar_Archives, 1);
    if (done(Protoss_Templar_Archives) >= 1)
        trainFirst(Protoss_Dark_Templar, 2);
    if (finished(Protoss_Dark_Templar) >= 2)
        want(Protoss_Gateway, 4);
    if (existing(Protoss_Gateway) >= 4)
        return leaveOpening(Main);
    if (mixEmpty(Protoss_Gateway))
        train(Protoss_Zealot);
}

// Corsairs with air and ground weapons, Zealot speed, then Storm, Dragoons and Observers on three bases.
void ProtossStrategy::openingPvZNeoTarni()
{
    if (!gatewayTechAfterForgeExpansion(true))
        return;

    if (planned(Protoss_Cybernetics_Core) >= 1)
        want(Protoss_Assimilator, 2);
    // A Stargate can't be placed before the Core is finished, so being planned isn't enough for
    // the Core as it is for the gas.
    if (done(Protoss_Cybernetics_Core) >= 1 && planned(Protoss_Assimilator) >= 2)
        want(Protoss_Stargate, 1);
    if (planned(Protoss_Stargate) >= 1)
    {
        if (!hasUpgrade(Protoss_Ground_Weapons, 1))
            upgrade(Protoss_Ground_Weapons);
        // Air weapons wait for the first level of ground weapons, so the two don't compete for the
        // same gas, and the Corsairs below wait for air weapons in turn.
        if (hasUpgrade(Protoss_Ground_Weapons, 1) && !hasUpgrade(Protoss_Air_Weapons, 1))
            upgrade(Protoss_Air_Weapons);
    }
    if (hasUpgrade(Protoss_Air_Weapons, 1) && done(Protoss_Stargate) >= 1 && all(Protoss_Corsair) < 6)
        train(Protoss_Corsair);
    if (all(Protoss_Corsair) >= 1)
    {
        want(Protoss_Citadel_of_Adun, 1);
        want(Protoss_Gateway, 2);
    }
    if (done(Protoss_Citadel_of_Adun) >= 1 && !hasUpgrade(Leg_Enhancements, 1))
        upgrade(Leg_Enhancements);
    // The Archives wait for Zealot speed, which puts the speed first in line for the gas.
    if (done(Protoss_Citadel_of_Adun) >= 1 && hasUpgrade(Leg_Enhancements, 1))
        want(Protoss_Templar_Archives, 1);
    if (level(Protoss_Ground_Weapons) >= 1 && planned(Protoss_Templar_Archives) >= 1 && !attackLaunched)
    {
        attackLaunched = true;
        attacking = true;
    }
    // Both flags stay false until the Archives are done after the launch, so the mix at the end
    // consists of Zealots alone up to then.
    bool dragoons = false;
    bool templars = false;
    if (attackLaunched && done(Protoss_Templar_Archives) >= 1)
    {
        if (!hasTech(Psionic_Storm))
            research(Psionic_Storm);
        // The second weapons level needs the Templar Archives, and it also waits for Storm here.
        if (hasTech(Psionic_Storm) && !hasUpgrade(Protoss_Ground_Weapons, 2))
            upgrade(Protoss_Ground_Weapons);
        want(Protoss_Gateway, 6);
        // Once two High Templar exist, the flag goes false and the block below opens. Losing one
        // reverses that: Templar are wanted again, and Dragoons drop out of the mix for as long as
        // it lasts.
        templars = all(Protoss_High_Templar) < 2;
        if (all(Protoss_High_Templar) >= 2)
        {
            want(Protoss_Robotics_Facility, 1);
            upgrade(Singularity_Charge);
            if (done(Protoss_Robotics_Facility) >= 1 && hasUpgrade(Singularity_Charge, 1))
                want(Protoss_Observatory, 1);
            dragoons = existing(Protoss_Robotics_Facility) >= 1 && hasUpgrade(Singularity_Charge, 1);
            if (done(Protoss_Observatory) >= 1 && all(Protoss_Observer) < 1)
                train(Protoss_Observer);
            if (existing(Protoss_Observatory) >= 1 && hasUpgrade(Singularity_Charge, 1) &&
                !BuildingManager::instance().expandIfFewerBases(3))
                return leaveOpening(Main);
        }
    }
    // Before a Stargate is planned this function leaves the Gateway mix alone.
    if (planned(Protoss_Stargate) >= 1)
        gatewayMixByIncome(dragoons, templars, false);
    // With no expansion left to take, the base condition counts as met; otherwise the order could
    // not end this way on a map that has run out of free bases.
    const bool basesTaken = planned(Protoss_Nexus) >= 3 || BaseState::instance().nextExpansions.empty();
    if (basesTaken && all(Protoss_Observer) >= 1 && level(Protoss_Ground_Weapons) >= 2)
    {
        // Read by dragoonsWanted, which then allows Dragoons in the main plan whatever the enemy
        // has.
        openingTechReady = true;
        leaveOpening(Main);
    }
}

// Four Gateways, a Corsair, and two Archons merged from High Templar.
void ProtossStrategy::openingPvZ4Gate2Archon()
{
    if (!gatewayTechAfterForgeExpansion(true))
        return;

    if (supply() >= 25 && planned(Protoss_Cybernetics_Core) >= 1)
        want(Protoss_Assimilator, 2);
    if (done(Protoss_Cybernetics_Core) >= 1)
    {
        // One Dragoon opens the Stargate, which opens the Citadel. The Corsair then opens weapons,
        // weapons and the finished Citadel open the Archives, and those open four Gateways.
        trainFirst(Protoss_Dragoon, 1);
        if (all(Protoss_Dragoon) >= 1)
            want(Protoss_Stargate, 1);
        if (planned(Protoss_Stargate) >= 1)
            want(Protoss_Citadel_of_Adun, 1);
        if (planned(Protoss_Citadel_of_Adun) >= 1 && done(Protoss_Stargate) >= 1 && all(Protoss_Corsair) < 1)
            train(Protoss_Corsair);
        if (all(Protoss_Corsair) >= 1)
            upgrade(Protoss_Ground_Weapons);
        if (hasUpgrade(Protoss_Ground_Weapons, 1) && done(Protoss_Citadel_of_Adun) >= 1)
            want(Protoss_Templar_Archives, 1);
        if (planned(Protoss_Templar_Archives) >= 1)
            want(Protoss_Gateway, 4);
        // Templar come from the first four Gateways only; a fifth means the plan moved on.
        if (done(Protoss_Gateway) == 4 && all(Protoss_High_Templar) + 2 * all(Protoss_Archon) < 4)
            train(Protoss_High_Templar);
        // Two High Templar make one Archon, which is why an Archon counts double in the sum above:
        // one Archon and two Templar give 4, and training stops.
        if (all(Protoss_Archon) < 2)
            MicroManager::instance().mergeAllHighTemplars = true;
        if (all(Protoss_Archon) >= 2)
        {
            upgrade(Leg_Enhancements);
            if (hasUpgrade(Leg_Enhancements, 1) && level(Protoss_Ground_Weapons) >= 1)
            {
                attacking = true;
                return leaveOpening(Main);
            }
        }
    }
    if (mixEmpty(Protoss_Gateway))
        train(Protoss_Zealot);
}

// Five Gateways of Dragoons with Range.
void ProtossStrategy::openingPvZ5GateGoon()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    want(Protoss_Gateway, 1);
    want(Protoss_Assimilator, 1);
    // Unlike the shared helper, this order also waits for the finished Gateway, which the Core
    // requires.
    if (planned(Protoss_Assimilator) >= 1 && done(Protoss_Gateway) >= 1)
        want(Protoss_Cybernetics_Core, 1);
    if (done(Protoss_Cybernetics_Core) >= 1 && all(Protoss_Zealot) >= 1)
    {
        upgrade(Singularity_Charge);
        if (hasUpgrade(Singularity_Charge, 1))
        {
            trainFirst(Protoss_Dragoon, 1);
            if (all(Protoss_Dragoon) >= 1)
                gatewayMixByIncome(true, false, false);
            want(Protoss_Assimilator, 2);
        }
    }
    // The third Pylon must be done before the step from one Gateway to five.
    if (planned(Protoss_Assimilator) >= 2)
        want(Protoss_Pylon, 3);
    if (planned(Protoss_Assimilator) >= 2 && done(Protoss_Pylon) >= 3)
        want(Protoss_Gateway, 5);
    // Leaves without setting attacking, so going out is left to the main plan.
    if (existing(Protoss_Gateway) >= 5)
    {
        openingTechReady = true;
        leaveOpening(Main);
    }
}

// A Stargate of Corsairs behind Dragoons with Range and weapons.
void ProtossStrategy::openingPvZSairGoon()
{
    if (!gatewayTechAfterForgeExpansion(true))
        return;

    if (done(Protoss_Cybernetics_Core) >= 1)
    {
        want(Protoss_Stargate, 1);
        if (planned(Protoss_Stargate) >= 1)
        {
            // The first Dragoon goes before everything; from then on the income decides.
            if (made(Protoss_Dragoon) == 0)
                trainInProduction(Protoss_Dragoon, 1);
            else
                gatewayMixByIncome(true, false, false);
        }
        if (done(Protoss_Stargate) >= 1)
            train(Protoss_Corsair);
    }
    if (supply() >= 25 && made(Protoss_Dragoon) >= 1)
    {
        // Probes pause so that their minerals go to the gas, Pylon and Gateways. The later call
        // with true overrides this one in the same frame once three Gateways are planned, so the
        // order of the two matters.
        setWorkerTraining(false);
        want(Protoss_Assimilator, 2);
        if (planned(Protoss_Assimilator) >= 2)
            want(Protoss_Pylon, 3);
        if (planned(Protoss_Assimilator) >= 2 && done(Protoss_Pylon) >= 3)
            want(Protoss_Gateway, 3);
        if (planned(Protoss_Gateway) >= 3)
        {
            setWorkerTraining(true);
            upgrade(Singularity_Charge);
        }
        // Range comes before weapons, and both before any Gateways beyond the third.
        if (hasUpgrade(Singularity_Charge, 1))
            upgrade(Protoss_Ground_Weapons);
        if (hasUpgrade(Singularity_Charge, 1) && hasUpgrade(Protoss_Ground_Weapons, 1) && done(Protoss_Gateway) >= 3)
            addProducersByBudget(Protoss_Gateway);
    }
    if (finished(Protoss_Dragoon) >= 6 && level(Singularity_Charge) >= 1 && level(Protoss_Ground_Weapons) >= 1)
    {
        openingTechReady = true;
        attacking = true;
        leaveOpening(Main);
    }
}

// Corsairs, then a Shuttle with a Reaver and their speed.
void ProtossStrategy::openingPvZSairReaver()
{
    if (!gatewayTechAfterForgeExpansion(true))
        return;

    if (planned(Protoss_Cybernetics_Core) >= 1)
    {
        want(Protoss_Assimilator, 2);
        if (planned(Protoss_Assimilator) >= 2)
            want(Protoss_Stargate, 1);
        if (planned(Protoss_Stargate) >= 1)
        {
            train(Protoss_Corsair);
            // The first Corsair, even one still in training, opens the Robotics Facility.
            if (all(Protoss_Corsair) >= 1)
                want(Protoss_Robotics_Facility, 1);
        }
        if (done(Protoss_Robotics_Facility) >= 1)
        {
            want(Protoss_Robotics_Support_Bay, 1);
            if (all(Protoss_Shuttle) < 1)
                train(Protoss_Shuttle);
        }
        // The Reaver waits until its Shuttle has at least been started, so the transport is never
        // behind it.
        if (done(Protoss_Robotics_Facility) >= 1 && done(Protoss_Robotics_Support_Bay) >= 1 && all(Protoss_Shuttle) >= 1)
        {
            // These upgrades are researched in different buildings, so the chain is there to spend
            // on one at a time.
            if (!hasUpgrade(Protoss_Air_Weapons, 1))
                upgrade(Protoss_Air_Weapons);
            else if (!hasUpgrade(Gravitic_Drive, 1))
                upgrade(Gravitic_Drive);
            if (all(Protoss_Reaver) < 1)
                train(Protoss_Reaver);
        }
        if (all(Protoss_Shuttle) >= 1)
            want(Protoss_Gateway, 3);
        const bool techDone = done(Protoss_Stargate) >= 1 && done(Protoss_Robotics_Facility) >= 1 && done(Protoss_Robotics_Support_Bay) >= 1;
        // Both units must be finished, not just started, before the drop counts as ready.
        if (techDone && finished(Protoss_Shuttle) >= 1 && finished(Protoss_Reaver) >= 1 && hasUpgrade(Protoss_Air_Weapons, 1) &&
            hasUpgrade(Gravitic_Drive, 1))
        {
            attacking = true;
            leaveOpening(Main);
        }
    }
    // Stands outside the Core block, so Gateways make Zealots from the start; nothing else in this
    // function uses them.
    train(Protoss_Zealot);
}
