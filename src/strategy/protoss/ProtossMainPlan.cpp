/*
 * Steers the game outside the special modes: runMain judges the threats, then plans defence and
 * technology, economy and production, and finally whether a defensive mode must take over.
 * Technology works as a ladder, where a step that is not ready returns early and holds back the
 * ones after it, so the order of the tests is the order of priority. Several steps come as a pair,
 * one method requesting buildings and research and another telling whether they are complete; the
 * two have to agree on their exceptions. All of it is repeated on each call, so a lost building is
 * asked for again when its step still needs it.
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
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <random>

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace BWAPI::UpgradeTypes;
using namespace BWAPI::TechTypes;
using namespace steps;

namespace
{
constexpr int kArbiters = 1;
constexpr int kCarriers = 2;

// Planned cannons count like existing ones, so callers don't see a shortage that has already been
// ordered.
int cannonsAt(const Terrain::Base* base)
{
    const auto& request = BuildingManager::instance().defenceRequests[base];
    return request.cannonsExisting + request.cannonsPlanned;
}

// The largest maximum altitude of any area: how much open ground the map gives a fleet.
int largestAreaAltitude()
{
    int largest = 0;
    for (const auto& area : Terrain::Map::Instance().Areas())
        largest = std::max(largest, static_cast<int>(area.MaxAltitude()));
    return largest;
}

// What the main plan weighs at the start of every frame.
struct MainPlanTests
{
    bool weak = false;
    bool outmatched = false;
    bool antiAirShort = false;
    bool defensive = false;
    bool naturalHasCannons = false;
    bool airThreat = false;
    // Narrower than detectionNeeded: it needs cloaked units seen or finished Templar Archives,
    // while detectionNeeded also reacts to signs such as Lurker technology or a Control Tower.
    bool cloakThreat = false;
    bool detectionNeeded = false;
};
} // namespace

int ProtossStrategy::chooseLateGameStrategy(int largestAltitude)
{
    constexpr int kNarrow = 384;
    constexpr int kWide = 512;
    if (largestAltitude <= kNarrow)
        return kCarriers;
    if (largestAltitude >= kWide)
        return kArbiters;
    // In between, carriers grow less likely the more open the map.
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    // For an altitude of 448 the draw must exceed (448 - 384) / 128 = 0.5, an even chance of
    // Carriers; for 480 it must exceed 0.75, leaving one in four.
    return draw(randomEngine()) * (kWide - kNarrow) + kNarrow > largestAltitude ? kCarriers : kArbiters;
}

void ProtossStrategy::runMain()
{
    const auto& information = InformationManager::instance();
    const auto& model = OpponentModel::instance();
    const auto& bases = BaseState::instance();

    MainPlanTests tests;
    tests.weak = armyWeak();
    tests.outmatched = isArmyOutmatched();
    tests.antiAirShort = antiAirShort();
    tests.defensive = tests.weak || tests.antiAirShort || tests.outmatched ||
                      (enemyExists(Protoss_Dark_Templar) && !hasDetector());
    // The order matters: the null test protects the cannon lookup. An enclosed natural counts as
    // having no cannons of its own.
    tests.naturalHasCannons = bases.naturalBase && !bases.naturalEnclosed && cannonsAt(bases.naturalBase) >= 1;
    tests.airThreat = enemyExists(Terran_Wraith) || enemyExists(Zerg_Spire) ||
                      enemyExists(Zerg_Greater_Spire) || enemyExists(Protoss_Shuttle) ||
                      enemyExists(Terran_Dropship) || zergAirCount() > 0;
    tests.cloakThreat = model.cloakedUnitsSeen || information.enemyCompletedExists(Protoss_Templar_Archives);
    tests.detectionNeeded = isDarkTemplarThreat() || model.cloakedUnitsSeen || enemyHasLurkerTech() ||
                            enemyExists(Terran_Control_Tower);

    // Assigned on each call, not just switched on, so the priority falls away as soon as the
    // danger has passed.
    TrainingManager::instance().armyFirst = tests.weak || tests.outmatched || tests.antiAirShort ||
                                            TacticsManager::instance().isEnemyArmyAheadOfProduction();
    // Losing the last Gateway brings the plan back to this point, and the Assimilator and Core are
    // not requested here until one is finished.
    if (done(Protoss_Gateway) == 0)
    {
        want(Protoss_Gateway, 1);
    }
    else
    {
        want(Protoss_Assimilator, 1);
        if (existing(Protoss_Assimilator) >= 1)
            want(Protoss_Cybernetics_Core, 1);
    }
    planDefenceAndTechnology(tests.airThreat, tests.cloakThreat, tests.detectionNeeded, tests.naturalHasCannons);
    planEconomyAndProduction(tests.defensive);
    // Comes last, so this call completes its normal plan and a newly chosen mode applies
    // afterwards.
    reenterDefensiveModes();
}

// Requests the first cannons when a threat has no answer yet, and returns true while they are
// short so that the caller holds back other technology. An air threat keeps the cannon count under
// watch; cloaking and detection stop mattering here once another answer exists or is near.
bool ProtossStrategy::staticDefenceNeeded(bool airThreat, bool cloakThreat, bool detectionNeeded,
                                          bool naturalHasCannons)
{
    const bool cloakAnswered = !cloakThreat || darkTemplarDefenceStarted || naturalHasCannons ||
                               all(Protoss_Observer) >= 1 || done(Protoss_Robotics_Facility) > 0;
    // A finished Assimilator and Core count as an answer because they open the way to Observers,
    // which the caller then requests.
    const bool detectionAnswered = !detectionNeeded || naturalHasCannons ||
                                   (done(Protoss_Assimilator) > 0 &&
                                    done(Protoss_Cybernetics_Core) > 0);
    if (!airThreat && cloakAnswered && detectionAnswered)
        return false;

    const auto& bases = BaseState::instance();
    // Stays null when several bases are held and the main is not among them, or when none is held.
    // Cannons are then requested without naming a base.
    const Terrain::Base* base = nullptr;
    if (bases.controlledBases.size() == 1)
        base = *bases.controlledBases.begin();
    else if (bases.controlledBases.contains(bases.mainBase))
        base = bases.mainBase;
    // The first cannon can start before the Forge is even placed; once it is, two.
    const int wanted = planned(Protoss_Forge) == 0 ? 1 : 2;
    bool need = false;
    if (base)
    {
        const bool toNatural = bases.naturalBase && !bases.naturalEnclosed &&
                               bases.plannedBases.contains(bases.naturalBase) && defenceKind != AtBase;
        const Terrain::Base* target = toNatural ? bases.naturalBase : base;
        // Counted where the cannons go: counting elsewhere would hold the plan back for good.
        need = cannonsAt(target) < wanted;
        auto& buildings = BuildingManager::instance();
        if (need)
        {
            // Cannons need a Pylon's power, so they are requested only once the base has one;
            // until then repeated calls ask for the Pylon.
            buildings.requestPylonAt(target);
            if (buildings.hasPylonAt(target))
                buildings.requestCannonsAt(target, 2);
        }
    }
    else
    {
        need = planned(Protoss_Photon_Cannon) < wanted;
        if (need)
            wantFirst(Protoss_Photon_Cannon, 2);
    }
    if (need)
    {
        wantFirst(Protoss_Forge, 1);
        forgeReserve();
    }
    // The shortage was measured before the requests, so the call that orders the cannons still
    // returns true.
    return need;
}

// Works down a list of needs and stops at the first one unmet: static defence, the Core, Observer
// technology, a Forge, an answer to Carriers. Late technology is reached only when none of these
// is outstanding.
void ProtossStrategy::planDefenceAndTechnology(bool airThreat, bool cloakThreat, bool detectionNeeded,
                                               bool naturalHasCannons)
{
    if (staticDefenceNeeded(airThreat, cloakThreat, detectionNeeded, naturalHasCannons))
        return;
    if (detectionNeeded && done(Protoss_Cybernetics_Core) == 0)
    {
        wantFirst(Protoss_Assimilator, 1);
        if (existing(Protoss_Assimilator) >= 1)
            wantFirst(Protoss_Cybernetics_Core, 1);
    }
    if (done(Protoss_Cybernetics_Core) == 0)
        return;
    const auto& model = OpponentModel::instance();
    // A blocked building site is treated like a need for detection.
    if (detectionNeeded || model.buildSiteBlocked)
    {
        if (!observerTechReady())
        {
            // staticDefenceNeeded reads this flag and from then on regards the cloak threat as
            // answered, so that threat alone no longer holds up the Observers it calls for.
            darkTemplarDefenceStarted = true;
            requestObserverTech(true);
            return;
        }
        if (detectionNeeded && planned(Protoss_Forge) == 0)
        {
            wantFirst(Protoss_Forge, 1);
            return;
        }
    }

    const bool carriersAnswered = done(Protoss_Templar_Archives) > 0 && researched(Mind_Control) &&
                                  level(Argus_Talisman) >= 1;
    if (!enemyCarrierThreat() || carriersAnswered)
    {
        if (airThreat)
            BuildingPlacementManager::instance().commitFfeCannonPositions();
        // Main and natural are included only when cloaked units have been seen, the natural has no
        // cannons and an Observer is already there.
        defendBasesWithCannons(model.cloakedUnitsSeen && !naturalHasCannons && all(Protoss_Observer) >= 1);
        updateLateGameStrategy();
        return;
    }
    // Dark Archons with Mind Control take the enemy's Carriers.
    if (existing(Protoss_Templar_Archives) == 0)
    {
        want(Protoss_Citadel_of_Adun, 1);
        if (done(Protoss_Citadel_of_Adun) > 0)
            want(Protoss_Templar_Archives, 1);
    }
    if (done(Protoss_Templar_Archives) > 0)
    {
        // The two run one after the other, Mind Control first. Until both are done, late-game
        // technology is not planned while the Carrier threat lasts.
        if (!researched(Mind_Control))
            research(Mind_Control);
        else if (level(Argus_Talisman) == 0)
            upgrade(Argus_Talisman);
    }
}

void ProtossStrategy::planEconomyAndProduction(bool defensive)
{
    auto& buildings = BuildingManager::instance();
    const auto& bases = BaseState::instance();
    if (done(Protoss_Nexus) > 0 && done(Protoss_Assimilator) > 0)
        want(Protoss_Assimilator, bases.controlledGeyserCount());
    // Normal growth: expand when there are two workers per mineral patch, a site is known and no
    // danger holds the plan back.
    if (WorkerManager::instance().averageWorkersPerPatch() >= 2.0 && !bases.nextExpansions.empty() && !defensive)
        buildings.requestExpansion(false);
    // Running out of minerals overrides the defensive test. With 300 banked and 1000 left in the
    // planned bases the sum is 1300, so an expansion is requested even under pressure.
    if (Broodwar->self()->minerals() + bases.plannedMineralsRemaining() < 1500)
        buildings.requestExpansion(true);
    // A building that found no site may lack psi: an extra Pylon opens new ground.
    const int frame = Broodwar->getFrameCount();
    auto& pylons = buildings.buildingRequests[Protoss_Pylon];
    // The pending test keeps this to one extra Pylon at a time, and max leaves a larger existing
    // demand untouched.
    if (frame < buildings.placementRetryFrame && frame >= buildings.pylonRetryFrame && pylons.pending == 0)
        pylons.wanted = std::max(pylons.wanted, 1);

    updateAttack();
    stargateMix();
    roboticsMix();
    chooseGatewayMix();
    addProducersByBudget(Protoss_Gateway);
}

// Each flag lets its mode be chosen here only while it has not been played yet. The tests are
// independent, so when several match the last one wins.
void ProtossStrategy::reenterDefensiveModes()
{
    if (!fastPoolDefended && enemyFastPool())
        mode = DefendFastPool;
    if (!proxyGateDefended && enemyOpeningIs({EnemyOpening::P_proxygate}))
        mode = DefendProxyGate;
    if (!cannonRushDefended && enemyOpeningIs({EnemyOpening::P_cannonrush}))
        mode = DefendCannonRush;
    if (!fourGateGoonDefended && enemyOpeningIs({EnemyOpening::P_4gategoon}))
        mode = DefendFourGateGoon;
    if (!threeHatchLingDefended && fastExpandDone && earlyZerglingsOverrun())
        mode = DefendThreeHatchLingFfe;
    // A cannon turtle gets no mode of its own; the plan only holds until at least frame 10000, or
    // longer if a later frame was already set.
    if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
        holdUntilFrame = std::max(holdUntilFrame, 10000);
}

// True for a short window of the game: a Zerg enemy before frame 10000, at least nine Zerglings
// seen, and fewer than ten workers lost. The null test on the natural must stay ahead of the area
// lookup below. Hydralisks or Lurkers rule it out, as they do when the expansion is defended.
bool ProtossStrategy::earlyZerglingsOverrun()
{
    const auto& information = InformationManager::instance();
    const auto& bases = BaseState::instance();
    if (enemyRace() != EnemyRace::Zerg || Broodwar->getFrameCount() >= 10000 ||
        information.enemySeenCount(Zerg_Zergling) <= 8 || !isOutmatched() ||
        WorkerManager::instance().lostWorkers >= 10 || !bases.naturalBase)
        return false;
    return bases.border.innerAreas.contains(bases.naturalBase->GetArea()) &&
           !information.enemyTypeSeen(Zerg_Hydralisk) && !information.enemyTypeSeen(Zerg_Lurker);
}

void ProtossStrategy::defendBasesWithCannons(bool includeMainAndNatural)
{
    if (done(Protoss_Forge) == 0)
        return;
    const auto& bases = BaseState::instance();
    auto& buildings = BuildingManager::instance();
    const Terrain::Base* excluded = nullptr;
    // Even with false, only one base is skipped: the natural if it is enclosed, otherwise the
    // main.
    if (!includeMainAndNatural)
        excluded = bases.naturalEnclosed ? bases.naturalBase : bases.mainBase;
    for (const auto base : bases.controlledBases)
    {
        if (base == excluded)
            continue;
        // A base gets one step per call, first the Pylon and on a later call its cannons.
        if (buildings.hasPylonAt(base))
            buildings.requestCannonsAt(base, 2);
        else
            buildings.requestPylonAt(base);
    }
    if (enemyExists(Zerg_Spire) || enemyExists(Zerg_Greater_Spire) || zergAirCount() > 0)
        thirdCannonAtBases();
}

// Adds a third cannon everywhere, but only after every controlled base has a Pylon and two
// cannons. One base still lacking them holds back the rest, which spreads the defence evenly
// before deepening it.
void ProtossStrategy::thirdCannonAtBases()
{
    const auto& bases = BaseState::instance();
    auto& buildings = BuildingManager::instance();
    const bool allReady = std::all_of(bases.controlledBases.begin(), bases.controlledBases.end(), [&](auto base) {
        return buildings.hasPylonAt(base) && cannonsAt(base) >= 2;
    });
    if (!allReady)
        return;
    for (const auto base : bases.controlledBases)
        buildings.requestCannonsAt(base, 3);
}

void ProtossStrategy::updateLateGameStrategy()
{
    // The early returns inside this call end only that method, so the unit upgrades below are
    // still considered.
    planLateTechnology();
    // Upgrades of the units we already have, whatever the plan.
    if (all(Protoss_Observer) >= 2)
        upgrade(Gravitic_Boosters);
    if (all(Protoss_Observer) >= 4 && level(Gravitic_Boosters) >= 1)
        upgrade(Sensor_Array);
    if (all(Protoss_High_Templar) >= 3)
        upgrade(Khaydarin_Amulet);
    if (all(Protoss_Shuttle) >= 2 && all(Protoss_Reaver) >= 2)
        upgrade(Gravitic_Drive);
    if (all(Protoss_Reaver) >= 4)
        upgrade(Scarab_Damage);
}

// Orders the long-term investments: Dragoon range where wanted, a Forge, the first technology
// group, Forge upgrades, fleet technology and then a second Forge. Each return leaves the
// remaining steps for a later call.
void ProtossStrategy::planLateTechnology()
{
    const bool rangeWanted = enemyRace() != EnemyRace::Zerg || dragoonsWanted();
    if (rangeWanted && planned(Protoss_Cybernetics_Core) >= 1)
        upgrade(Singularity_Charge);
    if (done(Protoss_Cybernetics_Core) == 0 || (rangeWanted && level(Singularity_Charge) == 0))
        return;
    // Zealots without speed lose to Zerglings with it.
    if (enemyRace() == EnemyRace::Zerg && !dragoonsWanted() &&
        InformationManager::instance().enemyHasUpgrade(Muscular_Augments) &&
        !hasUpgrade(Leg_Enhancements, 1))
    {
        wantFirst(Protoss_Citadel_of_Adun, 1);
        if (done(Protoss_Citadel_of_Adun) > 0)
            upgradeFirst(Leg_Enhancements);
        return;
    }
    // A second base brings the Forge forward; otherwise it waits until the first technology group
    // is complete.
    if (planned(Protoss_Nexus) >= 2 && planned(Protoss_Forge) == 0)
    {
        want(Protoss_Forge, 1);
        return;
    }
    if (!firstTechnologyReady())
        return;
    want(Protoss_Forge, 1);
    if (done(Protoss_Forge) == 0)
        return;
    // Requested before the fleet test, so upgrades carry on while that technology is still being
    // built.
    requestForgeUpgrades();
    if (!fleetTechnologyReady())
        return;
    if (BaseState::instance().controlledMiningBaseCount() >= 3)
        want(Protoss_Forge, 2);
}

// Requests as it tests: the second half of the technology is asked for only once the first half is
// ready. Against Zerg that is a Stargate and then Templar; against others it is the Reaver and
// Templar groups.
bool ProtossStrategy::firstTechnologyReady()
{
    if (enemyRace() == EnemyRace::Zerg)
    {
        want(Protoss_Stargate, 1);
        if (done(Protoss_Stargate) == 0)
            return false;
        requestTemplarTech();
        return templarTechReady();
    }
    // Continues with whatever has been started. With Archives planned and no Robotics Facility, as
    // after the Dark Templar plan, the Templar group is finished first; in all other cases the
    // Reaver group leads.
    if (planned(Protoss_Templar_Archives) == 0 || planned(Protoss_Robotics_Facility) >= 1)
    {
        requestReaverTech();
        if (!reaverTechReady())
            return false;
        requestTemplarTech();
        return templarTechReady();
    }
    requestTemplarTech();
    if (!templarTechReady())
        return false;
    requestReaverTech();
    return reaverTechReady();
}

// One Forge takes weapons to level 3, then armor, then shields. With two, armor runs beside
// weapons, and shields follow once weapons are at 3 without waiting for armor.
void ProtossStrategy::requestForgeUpgrades()
{
    const int weapons = level(Protoss_Ground_Weapons);
    const int armor = level(Protoss_Ground_Armor);
    const int shields = level(Protoss_Plasma_Shields);
    const bool twoForges = done(Protoss_Forge) >= 2;
    if (weapons < 3)
        upgrade(Protoss_Ground_Weapons);
    if (armor < 3 && (weapons == 3 || twoForges))
        upgrade(Protoss_Ground_Armor);
    if (shields < 3 && weapons == 3 && (armor == 3 || twoForges))
        upgrade(Protoss_Plasma_Shields);
}

bool ProtossStrategy::fleetTechnologyReady()
{
    if (enemyRace() == EnemyRace::Zerg)
    {
        if (enemyHasHighTemplars())
            return true;
        want(Protoss_Robotics_Facility, 1);
        if (done(Protoss_Robotics_Facility) > 0)
            want(Protoss_Robotics_Support_Bay, 1);
        return done(Protoss_Robotics_Facility) > 0 && done(Protoss_Robotics_Support_Bay) > 0;
    }
    if (enemyRace() != EnemyRace::Terran)
        return true;
    const bool tribunalDone = done(Protoss_Arbiter_Tribunal) > 0;
    // Zero means undecided. The choice can be random, so it is stored and drawn once; drawing on
    // each call could switch between Carriers and Arbiters.
    if (!tribunalDone && lateGameStrategy == 0)
        lateGameStrategy = chooseLateGameStrategy(largestAreaAltitude());
    want(Protoss_Stargate, 1);
    const bool stargateDone = done(Protoss_Stargate) > 0;
    // A completed Tribunal commits the plan to Arbiters, whatever was chosen.
    if (tribunalDone || lateGameStrategy == kArbiters)
    {
        if (stargateDone)
            want(Protoss_Arbiter_Tribunal, 1);
        if (tribunalDone)
            research(Stasis_Field);
        return stargateDone && tribunalDone && researched(Stasis_Field);
    }
    if (lateGameStrategy == kCarriers)
    {
        if (stargateDone)
            want(Protoss_Fleet_Beacon, 1);
        const bool beaconDone = done(Protoss_Fleet_Beacon) > 0;
        // Interceptor capacity waits for the first finished Carrier, so readiness, and with it the
        // second Forge, waits for that Carrier too.
        if (beaconDone && finished(Protoss_Carrier) >= 1)
            upgrade(Carrier_Capacity);
        return stargateDone && beaconDone && level(Carrier_Capacity) >= 1;
    }
    return true;
}

// Against Terran the Support Bay comes before the Observatory; against others the Observatory
// comes first. Enemy High Templar remove the Bay from both orders.
void ProtossStrategy::requestReaverTech()
{
    want(Protoss_Robotics_Facility, 1);
    if (enemyRace() == EnemyRace::Terran)
    {
        if (done(Protoss_Robotics_Facility) == 0)
            return;
        if (!enemyHasHighTemplars())
            want(Protoss_Robotics_Support_Bay, 1);
        if (done(Protoss_Robotics_Support_Bay) > 0 || enemyHasHighTemplars())
            want(Protoss_Observatory, 1);
        return;
    }
    if (done(Protoss_Robotics_Facility) > 0)
        want(Protoss_Observatory, 1);
    if (observerTechReady() && !enemyHasHighTemplars())
        want(Protoss_Robotics_Support_Bay, 1);
}

// The High Templar exception has to match requestReaverTech. The Bay is not requested there in
// that case, so demanding it here would stall the technology ladder.
bool ProtossStrategy::reaverTechReady()
{
    // Storms would wipe Reavers out with their Shuttles: without the Bay is ready enough then.
    return done(Protoss_Robotics_Facility) > 0 && done(Protoss_Observatory) > 0 &&
           (done(Protoss_Robotics_Support_Bay) > 0 || enemyHasHighTemplars());
}

// Leads from Citadel to Zealot speed to Archives to Psionic Storm, each step waiting for the one
// before it.
void ProtossStrategy::requestTemplarTech()
{
    const int legs = level(Leg_Enhancements);
    // The Citadel is needed for the speed upgrade and for building the Archives. Once both are
    // there, a lost Citadel is not replaced.
    if (legs == 0 || existing(Protoss_Templar_Archives) == 0)
        want(Protoss_Citadel_of_Adun, 1);
    const bool citadelDone = done(Protoss_Citadel_of_Adun) > 0;
    if (citadelDone)
        upgrade(Leg_Enhancements);
    if (citadelDone && hasUpgrade(Leg_Enhancements, 1))
        want(Protoss_Templar_Archives, 1);
    if (done(Protoss_Templar_Archives) > 0 && legs >= 1)
        research(Psionic_Storm);
}

bool ProtossStrategy::templarTechReady()
{
    return done(Protoss_Templar_Archives) > 0 && hasUpgrade(Leg_Enhancements, 1) &&
           hasTech(Psionic_Storm);
}
