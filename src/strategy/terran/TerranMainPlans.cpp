/*
 * Runs the two long-term Terran plans, one built on Factory units and one on Barracks units with
 * an optional Tank side. Each run goes from economy to technology, then to the production mixes,
 * the attack decision and the lifting of buildings, and ends with a check for a switch to a
 * defence mode. The economy step comes first because it sets armyFirst, which the later steps read
 * to choose priorities. Technology climbs through finished and planned counts, so a step whose
 * condition is not met yet is simply tried again on a later run. The mixes are rebuilt from
 * scratch each time.
 */
#include "strategy/terran/TerranStrategy.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/terran/TerranMixes.h"
#include "strategy/terran/TerranTypes.h"

#include <algorithm>

using namespace BWAPI;
using namespace steps;
using namespace TerranTypes;
using namespace terran;

namespace
{
bool enemySeen(UnitType type)
{
    return InformationManager::instance().enemyTypesSeen.contains(type);
}

bool enemyAnyExists(std::initializer_list<UnitType> types)
{
    return std::any_of(types.begin(), types.end(), [](UnitType type) { return enemyExists(type); });
}

int vsZerg(int againstZerg, int otherwise)
{
    return enemyRace() == EnemyRace::Zerg ? againstZerg : otherwise;
}
} // namespace

// Sets TrainingManager's armyFirst before anything else in the plan reads it, then asks for
// Refineries and expansions, and drops the Wraith plan when it no longer fits.
void TerranStrategy::mainEconomy()
{
    const auto& tactics = TacticsManager::instance();
    auto& buildings = BuildingManager::instance();
    const auto& bases = BaseState::instance();
    // The anti-air score is taken off first: 50 supply with a score of 15 counts as 35, which is
    // weak if the enemy's army supply has reached 35 at its largest.
    const int army = tactics.ownArmySupply - antiAirScore();
    const bool weak = army < 40 && tactics.maxEnemyArmySupply >= army;
    const bool behind = isArmyOutmatched();
    const bool antiAir = needAntiAir(mode == MainMech);
    TrainingManager::instance().armyFirst = weak || behind || antiAir || tactics.isEnemyArmyAheadOfProduction();
    // An enemy army merely ahead of our production puts the army first but does not block
    // expanding; Dark Templar without a detector do the reverse.
    const bool noExpand =
        weak || antiAir || behind || (enemyExists(UnitTypes::Protoss_Dark_Templar) && !hasDetector());

    if (done(CommandCenter) && done(Refinery))
        want(Refinery, bases.controlledGeyserCount());
    // The line above needs a finished Refinery, so this one gets the first. It waits for a geyser
    // under our control.
    if (done(CommandCenter) && done(Barracks) && bases.controlledGeyserCount() > 0)
        want(Refinery, 1);
    if (WorkerManager::instance().averageWorkersPerPatch() >= 2.0 && !bases.nextExpansions.empty() && !noExpand)
        buildings.requestExpansion(false);
    // Unlike the request above, this one ignores noExpand, because a plan about to run out of
    // minerals must move however weak it is: 400 banked and 1000 left to mine make 1400, under the
    // 1500 limit.
    if (Broodwar->self()->minerals() + bases.plannedMineralsRemaining() < 1500)
        buildings.requestExpansion(true);
    // The eighth Hydralisk ends the Wraith plan, and nothing in the main plans turns it on again.
    if (wraithPlan && enemyCount(UnitTypes::Zerg_Hydralisk) > 7)
        wraithPlan = false;
    vultureRaid = true;
    // A one-way latch: it closes when a second base is planned, or when there is no gas to be had
    // and the expansion request is turned down.
    if (!expansionSettled)
    {
        if (bases.plannedBases.size() > 1)
            expansionSettled = true;
        else if (noGasAvailable() && !buildings.requestExpansion(false))
            expansionSettled = true;
    }
}

// Works in stages, each returning until its building is planned: a Turret first, then a Comsat
// Station, then either Siege Tanks against Lurkers or the long road to a Science Vessel.
void TerranStrategy::detectionTech()
{
    if (planned(Turret) == 0)
    {
        wantFirst(EngineeringBay, 1);
        wantFirst(Turret, 1);
        return;
    }
    wantFirst(Academy, 1);
    if (done(Academy))
        wantFirst(Comsat, 1);
    if (planned(Comsat) == 0)
        return;
    // The second half keeps this branch active until Siege Mode is finished, even when there are
    // already enough Tanks.
    if (needTanksVsLurkers() || (enemyHasLurkers() && !techDone(TechTypes::Tank_Siege_Mode)))
    {
        wantFirst(Factory, 1);
        // An add-on needs a Factory on the ground, so the Machine Shop is not requested in a run
        // where the wall Factory is being lifted.
        if (planned(Factory) >= 1 && !liftWallBuilding(Factory, wallFactoryTile()))
            wantFirst(MachineShop, 1);
        if (done(MachineShop))
            BuildingManager::instance().requestResearch(TechTypes::Tank_Siege_Mode, true);
        return;
    }
    // Against Terran a planned Comsat Station already satisfies needsDetection, so the Vessel
    // buildings are left out.
    if (enemyRace() == EnemyRace::Terran)
        return;
    // A Vessel needs both the Control Tower and the Science Facility, and each of these needs the
    // Starport.
    wantFirst(Factory, 1);
    wantFirst(Starport, 1);
    wantFirst(ControlTower, 1);
    wantFirst(ScienceFacility, 1);
}

// The mix is set before floatSpareBuildings, which lifts Barracks on the strength of an empty
// Barracks mix, and updateAttack runs before the test of attacking below it.
void TerranStrategy::runMainMech()
{
    mainEconomy();
    if (!done(Barracks))
        want(Barracks, 1);
    else
        mechTechnology();
    mechMix();
    updateAttack();
    floatSpareBuildings();
    liftWallBuilding(Factory, wallFactoryTile());
    // Workers drafted for the opening's push go back once the attack is off; clearing the flag
    // makes this happen once for each push.
    if (pushAfterOpening && !attacking)
    {
        WorkerManager::instance().releaseCombatWorkers();
        pushAfterOpening = false;
    }
    enterDefendCannonRushIfRushed();
}

// Detection, an Engineering Bay against air and an Armory against air form one chain in order of
// urgency. The regular path waits while any of them applies; the last two let go as soon as their
// building is planned.
void TerranStrategy::mechTechnology()
{
    addFactories();
    if (all(Goliath) > 0 && !upgradeDone(UpgradeTypes::Charon_Boosters))
        upgrade(UpgradeTypes::Charon_Boosters);
    // Against Zerg the Armory does not wait for the regular path, since mechMix relies on Goliaths
    // there.
    if (done(Factory) && enemyRace() == EnemyRace::Zerg)
        want(Armory, 1);
    if (needsDetection())
        detectionTech();
    else if (enemyHasAirTech() && planned(EngineeringBay) == 0)
        wantFirst(EngineeringBay, 1);
    else if (needAntiAir(true) && done(Factory) && planned(Armory) == 0)
        wantFirst(Armory, 1);
    else
        mechTechPath();
    if (done(EngineeringBay))
        requestTurretsAtBases(enemyHasAirTech() ? 3 : 1, enemyHasAirTech() ? 2 : 1, enemyHasAirTech() ? 2 : 1);
}

// Each building opens the next: two finished Factories lead to the Engineering Bay, then the
// Academy and the Comsat Stations, while a third planned Factory brings the Starport.
void TerranStrategy::mechTechPath()
{
    const bool vsTerran = enemyRace() == EnemyRace::Terran;
    if (done(Factory) >= 2)
        want(EngineeringBay, 1);
    if (done(EngineeringBay))
        want(Academy, 1);
    // A Comsat Station is attached to a Command Center, so one base gives one, and the cap holds
    // three bases to two.
    if (done(Academy))
        want(Comsat, std::min(done(CommandCenter), 2));
    if (planned(Factory) >= 3)
        want(Starport, 1);
    if (done(Factory) && planned(Starport) >= 1 && planned(EngineeringBay) >= 1)
        want(Armory, 1);
    if (planned(Armory) >= 1)
    {
        // Against Zerg the Control Tower goes ahead of the Science Facility because mechMix wants
        // Valkyries there, which need the Tower and the Armory.
        if (enemyRace() == EnemyRace::Zerg)
        {
            want(ControlTower, 1);
            if (planned(ControlTower) >= 1)
                want(ScienceFacility, 1);
        }
        else
        {
            want(ScienceFacility, 1);
        }
    }
    if (done(ScienceFacility) && !researched(TechTypes::EMP_Shockwave) &&
        (enemySeen(UnitTypes::Protoss_Arbiter_Tribunal) || enemyEmpTargets() > 0))
        research(TechTypes::EMP_Shockwave);
    // One project is asked for per run, in order of value: Siege Mode, then Spider Mines against
    // Protoss, then Ion Thrusters, then Spider Mines against the others. Siege Mode gets priority
    // when the army comes first and a Tank has been made.
    if (done(MachineShop))
    {
        if (!techDone(TechTypes::Tank_Siege_Mode))
            BuildingManager::instance().requestResearch(
                TechTypes::Tank_Siege_Mode, TrainingManager::instance().armyFirst && tanksProduced() > 0);
        else if (enemyRace() == EnemyRace::Protoss && !techDone(TechTypes::Spider_Mines))
            research(TechTypes::Spider_Mines);
        else if (!upgradeDone(UpgradeTypes::Ion_Thrusters))
            upgrade(UpgradeTypes::Ion_Thrusters);
        else
            researchUnlessDone(TechTypes::Spider_Mines);
    }
    // Battlecruisers wait for a fourth mining base.
    if (vsTerran && done(Starport) && done(ScienceFacility) && BaseState::instance().controlledMiningBaseCount() > 3)
    {
        want(Starport, 2);
        want(ControlTower, done(Starport));
        want(PhysicsLab, 1);
        battlecruiserTechnology();
    }
    // Cloaking is worth its price from six Wraiths on against Zerg, but from two against the other
    // races.
    if (wraithPlan && done(Starport) && all(Wraith) >= vsZerg(6, 2))
    {
        want(ControlTower, 1);
        if (done(ControlTower))
            research(TechTypes::Cloaking_Field);
    }
    if (done(Armory))
    {
        // Levels two and three need a Science Facility, so without one the target stays at one.
        const int target = done(ScienceFacility) ? 3 : 1;
        if (done(ScienceFacility) && BaseState::instance().controlledMiningBaseCount() > 2)
            want(Armory, 2);
        upgradeToward(UpgradeTypes::Terran_Vehicle_Weapons, target);
        // With a single Armory, Plating waits until Weapons reach the target: at level 2 of 3 it
        // still holds. A second Armory lets both advance together.
        if (level(UpgradeTypes::Terran_Vehicle_Weapons) >= target || done(Armory) > 1)
            upgradeToward(UpgradeTypes::Terran_Vehicle_Plating, target);
    }
}

// Both callers ask for the Physics Lab just before this, so it returns early until that add-on
// stands; the Yamato Gun comes ahead of the energy upgrade.
void TerranStrategy::battlecruiserTechnology()
{
    if (!done(ScienceFacility) || !done(PhysicsLab))
        return;
    if (!techDone(TechTypes::Yamato_Gun))
        research(TechTypes::Yamato_Gun);
    else
        upgradeUnlessDone(UpgradeTypes::Colossus_Reactor);
}

// Barracks the plan no longer trains from and Engineering Bays float, out of the way.
void TerranStrategy::floatSpareBuildings()
{
    auto& placement = BuildingPlacementManager::instance();
    // While Barracks tiles are reserved, idle Barracks lift without waiting for safeToMoveOut. The
    // reservation ends once a finished Barracks is in the air and, if the Barracks are idle, this
    // run lifted no more.
    if (placement.reservedBarracksTiles[0].isValid())
    {
        const bool barracksTrain = !mixEmpty(Barracks);
        const int lifted = barracksTrain ? 0 : liftBuildings(Barracks);
        if (lifted == 0 || barracksTrain)
        {
            const auto& mine = InformationManager::instance().myUnits;
            const bool oneLifted = std::any_of(mine.begin(), mine.end(), [](const UnitInfo* record) {
                return record->type == Barracks && record->unit->isCompleted() && record->unit->isLifted();
            });
            // None is not a valid tile, so later runs take the other branch, where lifting needs
            // safeToMoveOut.
            if (oneLifted)
                placement.reservedBarracksTiles = {TilePositions::None, TilePositions::None};
        }
    }
    else if (safeToMoveOut(*this) && mixEmpty(Barracks))
    {
        liftBuildings(Barracks);
    }
    liftBuildings(EngineeringBay);
    MicroManager::instance().floatBuildings = true;
}

// The Starport mix is filled before factoryMix is called, because the Factory weights depend on
// what the Starports will spend.
void TerranStrategy::mechMix()
{
    mixOf(Barracks).weights.clear();
    mixOf(Starport).weights.clear();
    const bool vsTerran = enemyRace() == EnemyRace::Terran;
    if (done(Starport))
    {
        // While detection is missing, Wraiths and Valkyries are held back so that they do not
        // compete with the first Vessel for the Starport.
        bool vesselsFirst = false;
        if (!vsTerran && needsDetection())
        {
            vesselsFirst = true;
        }
        else if (vsTerran && done(ControlTower) && done(PhysicsLab))
        {
            // Keeps about one Battlecruiser to three Wraiths: with four Wraiths and one
            // Battlecruiser, 3 < 4 asks for another; with two, 6 < 4 fails and a Wraith follows.
            // With none of either, a Wraith comes first.
            train(3 * all(Battlecruiser) < all(Wraith) ? Battlecruiser : Wraith);
        }
        else
        {
            int wraiths = wraithPlan ? 12 : 0;
            // One Wraith for every two enemy Siege Tanks, rounded up: five Tanks give (5 + 1) / 2
            // = 3. An active Wraith plan keeps the number at 12 or above.
            if (vsTerran)
                wraiths = std::max(wraiths, (enemyCount(UnitTypes::Terran_Siege_Tank_Tank_Mode) +
                                             enemyCount(UnitTypes::Terran_Siege_Tank_Siege_Mode) + 1) /
                                                2);
            if (all(Wraith) < wraiths)
                train(Wraith);
        }
        if (done(ScienceFacility) && done(ControlTower))
        {
            int vessels = vesselsFirst ? 1 : 0;
            // Follows the number of EMP targets up to eight: three targets ask for three Vessels,
            // twelve for eight.
            if (techDone(TechTypes::EMP_Shockwave))
                vessels = std::max(vessels, std::min(8, enemyEmpTargets()));
            if (all(Vessel) < vessels)
                train(Vessel);
        }
        if (!vesselsFirst && done(Armory) && done(ControlTower))
        {
            int valkyries = 0;
            if (enemyRace() == EnemyRace::Zerg)
                valkyries = enemyAnyExists({UnitTypes::Zerg_Spire, UnitTypes::Zerg_Greater_Spire, UnitTypes::Zerg_Mutalisk,
                                            UnitTypes::Zerg_Scourge, UnitTypes::Zerg_Guardian, UnitTypes::Zerg_Devourer})
                                ? 3
                                : 1;
            if (all(Valkyrie) < valkyries)
                train(Valkyrie);
        }
    }

    const bool shop = done(Factory) && done(MachineShop);
    const bool armory = done(Factory) && done(Armory);
    const bool antiAir = needAntiAir(true);
    bool withTanks = false;
    bool withGoliaths = false;
    // Against Zerg, Goliaths are the core and Tanks fill up to a quarter of their number. With 12
    // Goliaths and two Tanks, 2 < 3 switches the Factories to Tanks; the third Tank switches them
    // back. Fewer than four Goliaths divide to 0, so Tanks then need a missing Armory. An urgent
    // need for Tanks against Lurkers uses the other branch.
    if (enemyRace() == EnemyRace::Zerg && !(shop && needTanksVsLurkers()))
    {
        const bool few = tanks() < all(Goliath) / 4 && !antiAir;
        withTanks = shop && (few || !armory);
        withGoliaths = armory && !(few && shop);
    }
    else
    {
        // Tanks stay in the mix until the Armory is finished, even under air threat, because
        // Goliaths cannot be built before that.
        withTanks = shop && !(antiAir && armory);
        withGoliaths = armory && antiAir;
    }
    factoryMix(withTanks, withGoliaths);

    // Marines are a stopgap until the first Factory; afterwards the empty Barracks mix frees the
    // Barracks to float.
    if (TrainingManager::instance().armyFirst && !done(Factory) && done(Barracks))
        train(Marine);
}

void TerranStrategy::runMainBio(bool bioMech)
{
    mainEconomy();
    if (!done(Barracks))
        want(Barracks, 1);
    else
        bioTechnology(bioMech);
    factoryStarportMix(bioMech);
    updateAttack();
    // The attack waits for two Medics where gas can be had.
    if (!bioMech && everCompleted(Medic) < 2 && BaseState::instance().controlledGeyserCount() > 0)
        attacking = false;
    // Comes after the Medic check because safeToMoveOut reads attacking, which that check may have
    // just cleared.
    if (safeToMoveOut(*this))
        liftWallBuilding(Barracks, wallBarracksTile());
    if (attacking && MicroManager::instance().useBunkers && !lurkerRushHandled)
        unloadBunkers();
    // The Bunkers are emptied only for the length of an attack: once it is over, the Marines
    // at home man them again.
    if (!attacking)
        MicroManager::instance().useBunkers = true;
    enterDefendCannonRushIfRushed();
    enterDefendLurkerRushIfLurkers();
}

// Same chain of urgent needs as in mechTechnology, without the Armory step, as Marines already
// shoot at air units.
void TerranStrategy::bioTechnology(bool bioMech)
{
    addBarracks();
    if (done(Barracks) >= 2 && done(Refinery))
        want(Academy, 1);
    if (done(Academy))
        want(Comsat, std::min(done(CommandCenter), 2));
    if (needsDetection())
        detectionTech();
    else if (enemyHasAirTech() && planned(EngineeringBay) == 0)
        wantFirst(EngineeringBay, 1);
    else
        bioTechPath(bioMech);
    if (done(EngineeringBay))
        requestTurretsAtBases(3, 2, enemyHasAirTech() ? 2 : 1);
}

void TerranStrategy::bioTechPath(bool bioMech)
{
    // Both must be finished before the infantry upgrades, and before the Factory outside the Tank
    // variant, so the early gas is not split.
    const bool stimAndShells = techDone(TechTypes::Stim_Packs) && upgradeDone(UpgradeTypes::U_238_Shells);
    if (done(Academy))
    {
        want(EngineeringBay, 1);
        if (!techDone(TechTypes::Stim_Packs))
            research(TechTypes::Stim_Packs);
        else
            upgradeUnlessDone(UpgradeTypes::U_238_Shells);
    }
    if (done(EngineeringBay) && stimAndShells && planned(Barracks) >= 3)
        want(Factory, 1);
    // The Tank variant waits for its second Factory; finished Irradiate justifies a second
    // Starport for more Vessels.
    if (done(Comsat) && done(Factory) >= (bioMech ? 2 : 1))
        want(Starport, techDone(TechTypes::Irradiate) ? 2 : 1);
    if (done(Starport))
    {
        want(ControlTower, 1);
        want(ScienceFacility, 1);
    }
    // Irradiate waits for a Vessel to cast it and for a Zerg target or the building that leads to
    // one; the energy upgrade follows it.
    if (done(ScienceFacility) && all(Vessel) >= 1)
    {
        if (researched(TechTypes::Irradiate))
        {
            if (level(UpgradeTypes::Titan_Reactor) == 0)
                upgrade(UpgradeTypes::Titan_Reactor);
        }
        else if (enemyAnyExists({UnitTypes::Zerg_Spire, UnitTypes::Zerg_Greater_Spire, UnitTypes::Zerg_Defiler_Mound,
                                 UnitTypes::Zerg_Ultralisk_Cavern, UnitTypes::Zerg_Hive}) ||
                 enemyIrradiateTargets() > 0)
        {
            research(TechTypes::Irradiate);
        }
    }
    // The Tank variant takes its Factory with the first Barracks and a second at four, without
    // waiting for Stim Packs and the range upgrade.
    if (bioMech)
    {
        if (done(Barracks))
            want(Factory, 1);
        if (done(Barracks) >= 4)
            want(Factory, 2);
        want(MachineShop, done(Factory));
        if (done(MachineShop))
            BuildingManager::instance().requestResearch(
                TechTypes::Tank_Siege_Mode, TrainingManager::instance().armyFirst && tanksProduced() > 0);
    }
    if (enemyRace() == EnemyRace::Terran && done(ControlTower) && all(Wraith) >= 2)
        research(TechTypes::Cloaking_Field);
    // A Science Facility holds one add-on. Covert Ops is tied to Protoss and the Physics Lab below
    // to Zerg technology, so the two do not compete for it.
    if (done(ScienceFacility) && enemyRace() == EnemyRace::Protoss && enemyLockdownTargets() > 0)
        want(CovertOps, 1);
    if (done(CovertOps))
        research(TechTypes::Lockdown);
    if (done(ScienceFacility) &&
        (enemyAnyExists({UnitTypes::Zerg_Hive, UnitTypes::Zerg_Greater_Spire, UnitTypes::Zerg_Defiler_Mound,
                         UnitTypes::Zerg_Ultralisk_Cavern, UnitTypes::Zerg_Guardian, UnitTypes::Zerg_Devourer,
                         UnitTypes::Zerg_Defiler}) ||
         InformationManager::instance().enemyHasUpgrade(UpgradeTypes::Adrenal_Glands)))
    {
        want(PhysicsLab, 1);
        battlecruiserTechnology();
    }
    if (done(EngineeringBay) && stimAndShells)
    {
        const int target = done(ScienceFacility) ? 3 : 1;
        if (done(ScienceFacility) && BaseState::instance().controlledMiningBaseCount() > 2)
            want(EngineeringBay, 2);
        upgradeToward(UpgradeTypes::Terran_Infantry_Weapons, target);
        if (level(UpgradeTypes::Terran_Infantry_Weapons) >= target || done(EngineeringBay) > 1)
            upgradeToward(UpgradeTypes::Terran_Infantry_Armor, target);
    }
}

// barracksMix must come last: its ratio is what remains after the Starport and Factory mixes
// filled here have taken their share.
void TerranStrategy::factoryStarportMix(bool bioMech)
{
    mixOf(Factory).weights.clear();
    mixOf(Starport).weights.clear();
    if (done(Factory) && done(MachineShop) && (bioMech || needTanksVsLurkers()))
        train(Tank);
    if (done(Starport))
    {
        const bool vsTerran = enemyRace() == EnemyRace::Terran;
        const bool vesselTech = done(ControlTower) && done(ScienceFacility);
        // Except against Terran, Battlecruisers wait until a first Vessel exists or is under way.
        const bool firstVesselPending = vesselTech && all(Vessel) == 0 && !vsTerran;
        int vessels = vesselTech && !vsTerran ? 1 : 0;
        if (vesselTech && techDone(TechTypes::Irradiate))
            vessels = std::max(vessels, std::min(8, enemyIrradiateTargets()));
        const int wraiths = bioMech && vsTerran && !firstVesselPending
                                ? (enemyCount(UnitTypes::Terran_Siege_Tank_Tank_Mode) +
                                   enemyCount(UnitTypes::Terran_Siege_Tank_Siege_Mode) + 1) /
                                      2
                                : 0;
        const int battlecruisers = vesselTech && done(PhysicsLab) && !firstVesselPending ? 2 : 0;
        if (all(Wraith) < wraiths)
            train(Wraith);
        if (all(Vessel) < vessels)
            train(Vessel);
        if (all(Battlecruiser) < battlecruisers)
            train(Battlecruiser);
    }
    // Firebats, Medics and Ghosts need an Academy, so until then the Barracks make Marines alone.
    if (!done(Academy))
        return barracksMix(false, false, false);
    const int zerglings = enemyCount(UnitTypes::Zerg_Zergling);
    // One Firebat for four Zerglings, from eight on: twelve Zerglings ask for three.
    const bool firebats = zerglings >= 8 && all(Firebat) < zerglings / 4;
    const bool ghosts = done(CovertOps) && all(Ghost) < std::min(enemyLockdownTargets(), 10);
    // One Medic for four Marines and Firebats, rounded up: nine of them give (9 + 3) / 4 = 3.
    const bool medics = all(Medic) < (all(Marine) + all(Firebat) + 3) / 4;
    barracksMix(firebats, ghosts, medics);
}

// Once the defence has been marked as started, this no longer switches to it, so the plan is not
// pulled back into it.
void TerranStrategy::enterDefendCannonRushIfRushed()
{
    if (!cannonRushDefenceStarted && enemyOpeningIs({EnemyOpening::P_cannonrush}))
        mode = DefendCannonRush;
}

void TerranStrategy::enterDefendLurkerRushIfLurkers()
{
    // After frame 9999, about seven minutes at the Fastest speed, Lurkers no longer count as a
    // rush. An engaged wall also keeps the current plan in charge.
    if (lurkerRushHandled || Broodwar->getFrameCount() > 9999 || mainWallEngaged() || naturalWallEngaged())
        return;
    if (enemyHasLurkerTech() || enemyExists(UnitTypes::Zerg_Lurker) || enemyExists(UnitTypes::Zerg_Lurker_Egg))
    {
        // The old mode has to be saved before it is overwritten, or there would be no plan to
        // return to.
        modeToResume = mode;
        mode = DefendLurkerRush;
    }
}
