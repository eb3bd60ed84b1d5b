/*
 * Decides what the Stargates, Robotics Facilities and Gateways train by writing weights into the
 * mixes of TrainingManager. The Stargate and Robotics mixes are rebuilt from scratch out of threat
 * tests and target counts. The Gateway mix comes from what those two and the workers leave over,
 * so they should be set earlier in the same frame, or the Gateways reckon with old spending.
 * chooseGatewayMix picks the permitted gas units for the main plan, while openings may call
 * gatewayMixByIncome directly with their own choice.
 */
#include "strategy/protoss/ProtossStrategy.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <cmath>

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace BWAPI::TechTypes;
using namespace steps;

namespace
{
// Dark Archons wanted against Carriers: two at least, eight at most.
int darkArchonsAgainstCarriers()
{
    // One Carrier gives 2, five give 5, twelve give 8. Zero gives 2 as well, so callers test for a
    // Carrier threat first.
    return std::clamp(enemyCount(Protoss_Carrier), 2, 8);
}

int corsairsWanted(bool weak, bool outmatched, bool antiAirShort)
{
    // Comes before the weakness test, so even a weak army gets Corsairs against flyers; 99 is in
    // effect no limit.
    if (antiAirShort)
        return 99;
    if (weak)
        return 0;
    return outmatched ? 1 : 3;
}

int arbitersWanted(bool weak, bool outmatched)
{
    // Stasis turns the answer around: a weak or outmatched army wants an Arbiter only with it,
    // while a healthy one stops at a single Arbiter until it is researched.
    const bool stasis = Broodwar->self()->hasResearched(Stasis_Field);
    if (weak || outmatched)
        return stasis ? 1 : 0;
    if (!stasis)
        return 1;
    // One Arbiter for about every eight supply of the army it cloaks.
    const int army = finished(Protoss_High_Templar) + 3 * finished(Protoss_Carrier) +
                     2 * (finished(Protoss_Reaver) + finished(Protoss_Dark_Archon) +
                          finished(Protoss_Archon)) +
                     finished(Protoss_Dragoon) + finished(Protoss_Zealot);
    // Rounds up: 12 Dragoons, 8 Zealots and 2 Reavers make 24, so (24 + 7) / 8 = 3 Arbiters, and a
    // sum of 25 gives 4. The lower bound covers an army of zero.
    return std::max(1, (army + 7) / 8);
}

bool inProduction(UnitType type)
{
    return all(type) > finished(type);
}
} // namespace

bool ProtossStrategy::armyWeak()
{
    const auto& tactics = TacticsManager::instance();
    const int army = tactics.ownArmySupply - antiAirScore();
    // Both conditions are needed. 38 against an enemy peak of 38 is weak, since a tie counts, but
    // 40 is not weak however large the enemy is.
    return army < 40 && tactics.maxEnemyArmySupply >= army;
}

int ProtossStrategy::darkArchonStrength()
{
    // Two Dark Templar merge into one Dark Archon, and an odd one is dropped: three Templar and
    // one Dark Archon give 2.
    return all(Protoss_Dark_Templar) / 2 + all(Protoss_Dark_Archon);
}

bool ProtossStrategy::antiAirShort()
{
    const int antiAir = all(Protoss_Dragoon) + all(Protoss_Corsair) + all(Protoss_Scout);
    // Integer arithmetic rounds down: five flyers ask for 7, so six anti-air units are short and
    // seven are enough. With no flyers this test is never true.
    if (antiAir < zergAirCount() * 3 / 2)
        return true;
    // A Spire means Mutalisks soon, seen or not.
    return (enemyExists(Zerg_Spire) || enemyExists(Zerg_Greater_Spire)) && antiAir <= 5;
}

bool ProtossStrategy::dragoonsWanted()
{
    const int lurkers = enemyCount(Zerg_Lurker);
    // A single Lurker doesn't count. Two call for Dragoons until a third Dragoon has been started.
    return openingTechReady || antiAirShort() || (lurkers > 1 && lurkers >= all(Protoss_Dragoon));
}

void ProtossStrategy::forgeReserve()
{
    // The spending budget consumes the reservation every frame; a second call in one frame
    // would hold back twice the cannons' price.
    const int frame = Broodwar->getFrameCount();
    if (forgeReserveFrame == frame)
        return;
    auto& buildings = BuildingManager::instance();
    // The reservation is for the first Forge only: nothing is held back before it has been started
    // or after one is complete.
    if (buildings.buildingRequests[Protoss_Forge].completed > 0 ||
        buildings.countExisting(Protoss_Forge) == 0)
        return;
    for (const auto record : InformationManager::instance().myUnits)
    {
        if (record->type != Protoss_Forge)
            continue;
        // Reaches the price of one cannon by the time the Forge completes.
        constexpr double kForgeBuildFrames = 672.0;
        constexpr double kCannonMinerals = 150.0;
        const double progress = (frame - record->firstSeenFrame) / kForgeBuildFrames;
        // Added to what others have reserved, and rounded to the nearest mineral: 336 frames after
        // the Forge was first seen, progress is 0.5 and 75 minerals are held.
        SpendingManager::instance().reservedMinerals += static_cast<int>(progress * kCannonMinerals + 0.5);
        forgeReserveFrame = frame;
        return;
    }
}

void ProtossStrategy::stargateMix()
{
    auto& mix = TrainingManager::instance().stargateMix;
    // Cleared ahead of the early return, so a lost Stargate leaves no old weights behind for
    // gatewayMixByIncome to count as spending.
    mix.weights.clear();
    if (done(Protoss_Stargate) == 0)
        return;
    const bool weak = armyWeak();
    const bool outmatched = isArmyOutmatched();
    if (enemyRace() == EnemyRace::Zerg && all(Protoss_Corsair) < corsairsWanted(weak, outmatched, antiAirShort()))
        mix.setWeight(Protoss_Corsair, 1.0);
    if (done(Protoss_Arbiter_Tribunal) > 0 && all(Protoss_Arbiter) < arbitersWanted(weak, outmatched))
        mix.setWeight(Protoss_Arbiter, 1.0);
    // Carriers have no target count, unlike the two units above; only a weak or outmatched army
    // stops them.
    if (enemyRace() == EnemyRace::Terran && done(Protoss_Fleet_Beacon) > 0 && !weak && !outmatched)
        mix.setWeight(Protoss_Carrier, 1.0);
}

void ProtossStrategy::roboticsMix()
{
    auto& training = TrainingManager::instance();
    auto& mix = training.roboticsMix;
    mix.weights.clear();
    if (done(Protoss_Robotics_Facility) == 0)
        return;
    const bool hostileTemplars = enemyHasHighTemplars();
    // While Dark Archons fall short against Carriers, Reavers are held back below, as both draw on
    // the gas.
    const bool carrierAnswerShort = enemyCarrierThreat() && darkArchonStrength() < darkArchonsAgainstCarriers();
    // Reavers break a Siege Tank line that has few Marines and Goliaths to guard it.
    const bool reaverVsTanks = enemyExists(Terran_Siege_Tank_Siege_Mode) &&
                               all(Protoss_Zealot) >= 1 && enemyCount(Terran_Marine) <= 3 &&
                               enemyCount(Terran_Goliath) <= 1;
    const auto& information = InformationManager::instance();
    const auto& model = OpponentModel::instance();
    const bool detectionWanted = model.cloakedUnitsSeen ||
                                 information.enemyTypeSeen(Terran_Vulture_Spider_Mine) ||
                                 isDarkTemplarThreat() || enemyHasLurkerTech() ||
                                 enemyExists(Terran_Control_Tower) || model.buildSiteBlocked;
    const bool observatoryDone = done(Protoss_Observatory) > 0;
    const bool bayDone = done(Protoss_Robotics_Support_Bay) > 0;
    const int observers = all(Protoss_Observer);

    if (observatoryDone)
    {
        int wanted = (enemyRace() == EnemyRace::Terran && !detectionWanted) ? 0 : 1;
        // Overrides the value above, also a zero: against Terran with no need for detection, a
        // missing Support Bay still makes it 3.
        if (!bayDone || hostileTemplars ||
            (inProduction(Protoss_Reaver) && inProduction(Protoss_Shuttle)))
            wanted = enemyRace() == EnemyRace::Zerg ? 2 : 3;
        if (observers < wanted)
            mix.setWeight(Protoss_Observer, 1.0);
        // Observers in training count, so workers give way only until the first one has been
        // started.
        if (detectionWanted && observers == 0)
        {
            training.armyFirst = true;
            training.workersLate = true;
        }
    }

    if (bayDone && !hostileTemplars)
    {
        const bool hardPressed = armyWeak() || isArmyOutmatched();
        // Reavers wait for a first Observer when an Observatory could supply it, except when the
        // army is hard pressed and nothing calls for detection.
        const bool blind = observers == 0 && observatoryDone && !(hardPressed && !detectionWanted);
        if (!carrierAnswerShort && !blind)
        {
            const int escort = finished(Protoss_Zealot) + finished(Protoss_Dragoon) +
                               finished(Protoss_Dark_Templar) + finished(Protoss_Archon);
            // Limited by transport and by escort: one Shuttle and 11 escorts give min(2, 12 / 4) =
            // 2. Fewer than three escorts allow none, and against tanks the first Reaver waits for
            // a finished Shuttle.
            const int reavers = std::min(finished(Protoss_Shuttle) + (reaverVsTanks ? 0 : 1), (escort + 1) / 4);
            if (all(Protoss_Reaver) < reavers)
                mix.setWeight(Protoss_Reaver, 1.0);
        }
    }

    // The extra Shuttle against tanks breaks a deadlock: Reavers wait for a Shuttle there, and
    // with no Reaver this count would otherwise be zero.
    int shuttles = (hostileTemplars ? 0 : all(Protoss_Reaver)) + (reaverVsTanks ? 1 : 0);
    if (enemyRace() == EnemyRace::Terran && shuttles == 0 && !hostileTemplars && !observatoryDone && !bayDone)
        shuttles = 1;
    if (all(Protoss_Shuttle) < shuttles)
        mix.setWeight(Protoss_Shuttle, 1.0);
}

void ProtossStrategy::chooseGatewayMix()
{
    const bool gatewayDone = done(Protoss_Gateway) > 0;
    const bool coreReady = gatewayDone && done(Protoss_Cybernetics_Core) > 0;
    const bool archivesReady = gatewayDone && done(Protoss_Templar_Archives) > 0;

    bool dragoons = coreReady;
    bool highTemplars = archivesReady;
    bool darkTemplars = false;
    switch (enemyRace())
    {
    case EnemyRace::Terran:
        darkTemplars = archivesReady && !enemyExists(Terran_Science_Vessel) &&
                       !enemyExists(Terran_Comsat_Station) && !enemyExists(Terran_Missile_Turret);
        break;
    case EnemyRace::Protoss:
        darkTemplars = archivesReady && !enemyExists(Protoss_Observer) &&
                       !enemyExists(Protoss_Observatory) && !enemyExists(Protoss_Photon_Cannon);
        break;
    case EnemyRace::Zerg:
        dragoons = coreReady && dragoonsWanted();
        // Depends on the Dragoon flag set just above: when anti-air is short, the gas goes to
        // Dragoons if they can be made.
        highTemplars = archivesReady && !(antiAirShort() && dragoons);
        // Overlords are the Zerg's mobile detectors, so Dark Templar wait for three Corsairs to
        // hunt them.
        darkTemplars = archivesReady && all(Protoss_Corsair) >= 3 && !antiAirShort();
        break;
    default:
        break;
    }
    highTemplars = highTemplars && hasTech(Psionic_Storm) && all(Protoss_High_Templar) < 8;
    // These limits must come before the Carrier answer, which switches Dark Templar back on and so
    // may go past eight.
    darkTemplars = darkTemplars && all(Protoss_Dark_Templar) < 8;

    auto& micro = MicroManager::instance();
    bool answeringCarriers = false;
    if (enemyCarrierThreat())
    {
        // With five Carriers the target is 5. Six Dark Templar and one Dark Archon count as 4, so
        // the Gateways make nothing but Dark Templar.
        micro.wantedDarkArchons = darkArchonsAgainstCarriers();
        // Dark Archons take the Carriers over: every Gateway makes Dark Templar to merge.
        if (archivesReady && darkArchonStrength() < micro.wantedDarkArchons)
        {
            dragoons = false;
            highTemplars = false;
            darkTemplars = true;
            answeringCarriers = true;
        }
    }
    else
    {
        micro.wantedDarkArchons = 0;
    }
    // Storms need an army in front of them and fail against EMP.
    if (!answeringCarriers && (armyWeak() || isArmyOutmatched() || OpponentModel::instance().empSeen))
        highTemplars = false;

    // Archons beat Zerg flyers and Zerglings; against Protoss a few Templar stay for storms.
    micro.highTemplarsToKeep = enemyRace() == EnemyRace::Zerg ? 0 : enemyRace() == EnemyRace::Protoss ? 4 : -1;
    gatewayMixByIncome(dragoons, highTemplars, darkTemplars);
}

void ProtossStrategy::gatewayMixByIncome(bool dragoons, bool highTemplars, bool darkTemplars)
{
    const auto& training = TrainingManager::instance();
    const auto& spending = SpendingManager::instance();
    // Scaled by the number of finished buildings, so the Gateways plan around what the gas-heavy
    // production already takes.
    const ResourceRates robotics = training.roboticsMix.resourceRates(done(Protoss_Robotics_Facility));
    const ResourceRates stargates = training.stargateMix.resourceRates(done(Protoss_Stargate));
    const ResourceRates workers = spending.projectedWorkerSpending(Races::None);
    const Player self = Broodwar->self();
    // The stock counts in full beside the income: 400 in hand plus 50 less 150 of spending leaves
    // 300. With 100 gas to spare, the ratio is 3.
    const double spareMinerals = self->minerals() + static_cast<int>(spending.mineralIncome) -
                                 (robotics.minerals + workers.minerals + stargates.minerals);
    const double spareGas =
        self->gas() + static_cast<int>(spending.gasIncome) - (robotics.gas + workers.gas + stargates.gas);

    // Without gas to spare the ratio means nothing, even when both sides are short and it comes out positive.
    const double ratio = spareGas > 0.0 ? spareMinerals / spareGas : 0.0;
    // Zealots take up the minerals the gas units leave over.
    mixByRatio(TrainingManager::instance().gatewayMix, ratio, Protoss_Zealot,
               {{Protoss_High_Templar, highTemplars ? 0.2 : 0.0, 1.2, 0.4},
                {Protoss_Dragoon, dragoons ? 1.0 : 0.0, 0.4, 1.0},
                {Protoss_Dark_Templar, darkTemplars ? 0.4 : 0.0, 0.8, 1.0}});
}
