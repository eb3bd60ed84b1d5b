/*
 * Plays Terran build orders as ladders of supply thresholds. An opening first tests its reasons to
 * leave, then asks for buildings, units and research, and hands over to a main or defence plan
 * through leaveOpening. No step counter is kept: each call runs the tests again from the top, and
 * progress is read from supply and from counts of planned, existing and finished things. Where two
 * calls set the same switch, such as gasLimit or setWorkerTraining, the later one holds, so the
 * order of the blocks matters. Helpers shared by several openings report an exit with true, and
 * the caller must then return.
 */
#include "strategy/terran/TerranStrategy.h"

#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/terran/TerranMixes.h"
#include "strategy/terran/TerranTypes.h"

using namespace BWAPI;
using namespace steps;
using namespace TerranTypes;
using terran::barracksMix;

namespace
{
bool enemyCannonRush()
{
    return enemyOpeningIs({EnemyOpening::P_cannonrush});
}

bool enemyExpandsEarly()
{
    return enemyOpeningIs({EnemyOpening::P_fastexpand, EnemyOpening::P_ffe});
}

int gatheredGas()
{
    return Broodwar->self()->gatheredGas();
}
} // namespace

// Tests the exits in order of precedence: trouble, then a cannon rush, then missing gas, so a
// cannon rush seen while already in trouble still leads to exitMode. True means the opening has
// been left, and the caller must return at once or it would go on issuing requests for a plan that
// is over. The openings that search for a wall pass true for unlessWalled, which goes on to
// inTrouble.
bool TerranStrategy::leftForTroubleVsProtoss(int exitMode, bool unlessWalled, OpeningExit exit)
{
    if (inTrouble(unlessWalled))
        leaveOpening(exitMode, exit);
    else if (enemyCannonRush())
        leaveOpening(DefendCannonRush, exit);
    else if (noGasAvailable())
        leaveOpening(exitMode, exit);
    else
        return false;
    return true;
}

// Two Factories of Tanks and Vultures with mines; the push takes workers along.
void TerranStrategy::openingGundamRush()
{
    if (leftForTroubleVsProtoss(MainMech, false))
        return;

    depotBarracksSteps();
    const int s = supply();
    if (s > 11)
        want(Refinery, 1);
    if (s > 12)
        scoutOnce();
    if (s > 16)
        want(Depot, 2);
    if (done(Barracks))
    {
        firstUnitThen(Marine, Factory, 2);
        if (done(Factory))
        {
            want(MachineShop, 1);
            // With the Machine Shop finished this block and the next both run in one call: here
            // workersLate is set, there it is cleared. Swapping the blocks would leave the flag
            // set for the rest of the opening.
            if (planned(MachineShop) >= 1)
            {
                want(Depot, 3);
                TrainingManager::instance().workersLate = true;
            }
        }
        if (done(MachineShop))
        {
            TrainingManager::instance().workersLate = false;
            // The Tank is requested ahead of the mines, and the mines wait until one Tank is
            // counted, so the research cannot take the gas for the first Tank.
            train(Tank);
            if (all(Tank) >= 1)
                research(TechTypes::Spider_Mines);
        }
        if (done(Factory) >= 2 && all(Tank) >= 1)
            train(Vulture);
        if (researched(TechTypes::Spider_Mines))
            research(TechTypes::Tank_Siege_Mode);
    }
    // Everything below waits for one finished Vulture and one finished Tank. The push then starts
    // at once, while the opening itself goes on, repeating the steps above, until both mines and
    // siege are done.
    if (finished(Vulture) < 1 || finished(Tank) < 1)
        return;
    attacking = true;
    WorkerManager::instance().setCombatWorkers(3);
    pushAfterOpening = true;
    if (techDone(TechTypes::Spider_Mines) && techDone(TechTypes::Tank_Siege_Mode))
        leaveOpening(MainMech);
}

// Behind a main wall, two Factories to three Tanks with Vulture speed and mines, then a push with workers.
void TerranStrategy::openingPelkaRush()
{
    if (leftForTroubleVsProtoss(MainMech, true, kClearTiles))
        return;
    // Runs before oneFactorySteps, so that the search has been made before the first building is
    // asked for.
    searchWallOnce(false, UnitTypes::Protoss_Zealot, true);

    oneFactorySteps();
    const int s = supply();
    if (s > 18)
    {
        want(Factory, 2);
        if (all(Marine) < 7)
            train(Marine);
    }
    if (done(Factory))
        want(MachineShop, 1);
    if (s > 21)
        want(Depot, 3);
    // One Tank is the cap up to supply 27, three from 28 on. At supply 24 with one Tank nothing is
    // trained here; at 28 the Tanks resume until three are counted.
    if (done(Factory) && done(MachineShop) && all(Tank) < 1)
        train(Tank);
    if (all(Tank) >= 1 && done(Factory) >= 2)
        want(MachineShop, 2);
    if (s > 27)
    {
        want(Depot, 4);
        if (all(Tank) < 3)
            train(Tank);
    }
    if (done(MachineShop))
    {
        // Speed and mines are taken one after the other: as long as level() reads 0 only the speed
        // upgrade is asked for, and the mines get their turn on a later call.
        if (level(UpgradeTypes::Ion_Thrusters) == 0)
            upgrade(UpgradeTypes::Ion_Thrusters);
        else if (!researched(TechTypes::Spider_Mines))
            research(TechTypes::Spider_Mines);
    }
    if (finished(Tank) >= 3 && done(Factory) >= 2 && upgradeDone(UpgradeTypes::Ion_Thrusters) &&
        techDone(TechTypes::Spider_Mines))
    {
        // The flags and the three workers are set in the same call that leaves, so unlike in
        // openingGundamRush the push and the hand-over to the main plan coincide.
        attacking = true;
        WorkerManager::instance().setCombatWorkers(3);
        pushAfterOpening = true;
        leaveOpening(MainMech, kClearTiles);
    }
}

// Two Barracks with a Bunker, Medics and Stim Packs, then out.
void TerranStrategy::openingShallowTwo()
{
    if (leftForTroubleVsProtoss(MainBioMech, false, kClearTiles))
        return;
    chooseBunkerTile(false);

    twoBarracksSteps();
    secondDepotThenAutoSupply(14);
    const int s = supply();
    if (s > 16)
        want(Bunker, 1);
    if (s > 22)
        want(Refinery, 1);
    if (s > 25)
        want(Academy, 1);
    if (done(Academy))
    {
        want(Comsat, 1);
        research(TechTypes::Stim_Packs);
    }
    // The first and third arguments are never both true. Before the Academy both are false; with
    // it, 0 or 1 Medics turn on the third, and from the second Medic on the first takes over.
    if (done(Barracks))
        barracksMix(done(Academy) && all(Medic) >= 2, false, done(Academy) && all(Medic) <= 1);
    stimmedBioOut(MainBioMech);
}

// With Stim Packs and two Medics the Marines leave the Bunkers and the army goes out.
void TerranStrategy::stimmedBioOut(int exitMode)
{
    // Two finished Medics are needed, so a Medic still in training does not send the army out.
    if (!researched(TechTypes::Stim_Packs) || finished(Medic) < 2)
        return;
    // Takes at least two calls when Marines sit in Bunkers: this one only unloads and returns, and
    // a later one, finding none loaded, attacks and leaves. Leaving right away would hand over
    // with Marines still inside.
    if (loaded(Marine) > 0)
        return unloadBunkers();
    attacking = true;
    leaveOpening(exitMode, kClearTiles);
}

// Siege expand, then six Barracks of upgraded infantry with Turrets at every base.
void TerranStrategy::openingDeepSix()
{
    // True means the shared steps have already left the opening, so nothing more may be requested
    // here.
    if (siegeExpandSteps(true))
        return;
    if (done(CommandCenter) < 2 || !techDone(TechTypes::Tank_Siege_Mode))
        return;
    setAutoSupply();
    want(Refinery, 2);
    // From here each stage opens the next: second Refinery, then two Factories with Machine Shops,
    // then Engineering Bay, Academy, Turrets and at last six Barracks. Testing planned() lets a
    // stage start before the one ahead of it is finished.
    if (planned(Refinery) >= 2)
    {
        want(Factory, 2);
        want(MachineShop, 2);
    }
    if (done(Factory) >= 2 && done(MachineShop) >= 2)
        want(EngineeringBay, 1);
    if (planned(EngineeringBay) >= 1)
        want(Academy, 1);
    const auto& bases = BaseState::instance();
    if (planned(Academy) >= 1 && done(EngineeringBay))
    {
        for (const Terrain::Base* base : bases.controlledBases)
            BuildingManager::instance().requestTurretsAt(base, 1);
    }
    // Holds the Barracks back until there are at least as many planned Turrets as controlled
    // bases: with three bases, two Turrets are too few and three suffice. The cast keeps the
    // comparison signed, as size() is unsigned.
    if (static_cast<int>(bases.controlledBases.size()) <= planned(Turret))
        want(Barracks, 6);
    if (planned(Barracks) >= 6)
    {
        research(TechTypes::Stim_Packs);
        // Stim Packs and the shells are both researched at the Academy, which handles one at a
        // time, so the shells wait. The armour belongs to the Engineering Bay and can run
        // alongside.
        if (researched(TechTypes::Stim_Packs))
            upgrade(UpgradeTypes::U_238_Shells);
        upgrade(UpgradeTypes::Terran_Infantry_Armor);
    }
    // Neither the mixed army nor the exit below is reached before six Barracks are finished,
    // whatever the state of the upgrades.
    if (done(Barracks) < 6)
        return;
    factoryStarportMix(true);
    if (techDone(TechTypes::Stim_Packs) && upgradeDone(UpgradeTypes::U_238_Shells) &&
        upgradeDone(UpgradeTypes::Terran_Infantry_Armor))
        leaveOpening(MainBioMech, kClearTiles);
}

// Siege expand behind a natural wall, then the main plan with an Engineering Bay.
void TerranStrategy::openingSiegeExpand()
{
    if (siegeExpandSteps(false))
        return;
    if (supply() > 27)
        want(EngineeringBay, 1);
    if (planned(EngineeringBay) >= 1 && techDone(TechTypes::Tank_Siege_Mode))
        leaveOpening(MainMech, kClearTiles);
}

// Common trunk of openingDeepSix and openingSiegeExpand; bioMech changes nothing but the plan used
// on leaving. Returns true when the opening has been left, either by the trouble test or for want
// of an expansion site, and false after issuing the requests due at the current supply.
bool TerranStrategy::siegeExpandSteps(bool bioMech)
{
    const int exitMode = bioMech ? MainBioMech : MainMech;
    if (leftForTroubleVsProtoss(exitMode, true, kClearTiles))
        return true;
    searchWallOnce(true, UnitTypes::Protoss_Zealot, false);
    const int s = supply();
    if (s > 8)
        depotThenScout();
    if (s > 11)
        barracksThenGas();
    if (s > 14)
        want(Depot, 2);
    if (s > 15)
    {
        want(Factory, 1);
        // Gas is held to a limit of 1 between planning the Factory and planning the Machine Shop.
        // Afterwards both calls run each time, first 1 and then -1, and the later one stands.
        if (planned(Factory) >= 1)
            gasLimit(1);
        if (done(Factory))
        {
            want(MachineShop, 1);
            if (planned(MachineShop) >= 1)
                gasLimit(-1);
            if (done(MachineShop) && tanks() < 1)
                train(Tank);
        }
    }
    if (s > 20)
    {
        const auto& bases = BaseState::instance();
        // Must come before front() below, which is undefined on an empty list. With nowhere to
        // expand the opening has no further aim and is left.
        if (bases.nextExpansions.empty())
        {
            leaveOpening(exitMode, kClearTiles);
            return true;
        }
        // Keeps later calls from asking for a third base once the second is planned.
        if (bases.plannedBases.size() < 2)
            BuildingManager::instance().requestDepotAtBase(bases.nextExpansions.front(), false);
        if (planned(CommandCenter) >= 2)
            train(Tank);
    }
    if (s > 23)
        want(Depot, 3);
    if (s > 24)
        research(TechTypes::Tank_Siege_Mode);
    return false;
}

// One Factory, then the natural under a Bunker.
void TerranStrategy::openingP1FactFe()
{
    if (leftForTroubleVsProtoss(MainMech, false, kClearTiles))
        return;

    depotBarracksSteps();
    const int s = supply();
    if (s > 11 && planned(Barracks) >= 1)
        want(Refinery, 1);
    if (done(Barracks) && all(Marine) < 3)
        train(Marine);
    if (s > 12)
        scoutOnce();
    if (done(Barracks))
        want(Depot, 2);
    // The second Depot has to be planned first, so the Factory cannot take its minerals.
    if (s > 15 && planned(Depot) >= 2)
        want(Factory, 1);
    gasRamp();
    if (done(Factory) && all(Vulture) < 1)
        train(Vulture);
    if (s >= 20)
    {
        chooseBunkerTile(true);
        want(Bunker, 1);
        // The order inside the condition matters: expandIfFewerBases is not called until the
        // Bunker is planned, so the expansion never comes ahead of it. A false result ends the
        // opening.
        if (planned(Bunker) >= 1 && !BuildingManager::instance().expandIfFewerBases(2))
            return leaveOpening(MainMech, kClearTiles);
    }
    if (s > 22)
        want(Depot, 3);
    if (s > 23)
        want(MachineShop, 1);
    if (s > 25)
        want(Factory, 2);
    if (planned(Factory) >= 2)
        leaveOpening(MainMech, kClearTiles);
}

// One Barracks, the natural, then a Factory and a Bunker.
void TerranStrategy::openingP1RaxFe()
{
    // The exits are written out because the gas test of leftForTroubleVsProtoss does not apply
    // here: lacking gas does not end this opening.
    if (inTrouble())
        return leaveOpening(MainMech, kClearTiles);
    if (enemyCannonRush())
        return leaveOpening(DefendCannonRush, kClearTiles);

    oneBarracksSteps();
    const int s = supply();
    if (s >= 15)
    {
        setWorkerTraining(false);
        if (!BuildingManager::instance().expandIfFewerBases(2))
            return leaveOpening(MainMech, kClearTiles);
        // The second Command Center, not the main one, lets the workers come again.
        if (planned(CommandCenter) >= 2)
            setWorkerTraining(true);
    }
    if (s > 15)
    {
        // Pauses the workers a second time, until the Refinery is planned. At supply 16 with the
        // second Command Center planned but no Refinery, the block above switches training on and
        // this line switches it off again, and off is what holds.
        setWorkerTraining(false);
        want(Depot, 2);
        if (planned(Depot) >= 2)
            want(Refinery, 1);
        if (planned(Refinery) >= 1)
        {
            setWorkerTraining(true);
            if (all(Marine) < 2 && !enemyExpandsEarly())
                train(Marine);
        }
    }
    if (s <= 20)
        return;
    want(Factory, 1);
    if (planned(Factory) < 1)
        return;
    // Against an early expansion the opening ends as soon as the Factory is planned, and no Bunker
    // is requested.
    if (enemyExpandsEarly())
        return leaveOpening(MainMech);
    chooseBunkerTile(false);
    want(Bunker, 1);
    if (planned(Bunker) >= 1)
        leaveOpening(MainMech, kClearTiles);
}

// A Command Center at 14 behind a wall at the natural.
void TerranStrategy::openingP14CC()
{
    if (inTrouble(true))
        return leaveOpening(MainMech, kClearTiles);
    if (enemyCannonRush())
        return leaveOpening(DefendCannonRush, kClearTiles);
    searchWallOnce(true, UnitTypes::Protoss_Zealot, true);
    // The flag is read afresh on each call, so an expansion scouted late still stops further
    // Marines and Bunker requests in the shared steps.
    fourteenCommandCenterSteps(enemyExpandsEarly());
}

// Gas first for an early Factory, two Tanks and then a Command Center.
void TerranStrategy::openingStrongFd()
{
    if (leftForTroubleVsProtoss(MainMech, false))
        return;

    auto& workers = WorkerManager::instance();
    const int s = supply();
    if (s > 8)
        want(Depot, 1);
    if (s > 9)
    {
        want(Barracks, 1);
        // Workers stop from supply 10 until the Refinery is finished, which leaves the minerals to
        // the Barracks and the Refinery. Once it is done, each call switches training off and on
        // again, ending with on.
        setWorkerTraining(false);
        if (existing(Barracks) >= 1)
        {
            want(Refinery, 1);
            if (done(Refinery))
                setWorkerTraining(true);
        }
    }
    if (done(Refinery))
        workers.gasFirst = true;
    if (done(Barracks) && all(Marine) < 8)
        train(Marine);
    // gatheredGas() is the total mined so far, not the gas in hand, so spending does not reopen
    // the limit. At 100 it drops to 1; a Factory finished at 150 raises it to 3 further down, and
    // from 300 it is 1 again.
    if (gatheredGas() >= 100)
        gasLimit(1);
    if (s > 14)
    {
        want(Factory, 1);
        if (planned(Factory) >= 1)
            scoutOnce();
    }
    if (s > 15)
        want(Depot, 2);
    if (done(Factory))
    {
        want(MachineShop, 1);
        gasLimit(gatheredGas() < 300 ? 3 : 1);
    }
    if (s > 21)
        want(Depot, 3);
    if (s > 27)
        want(Depot, 4);
    if (done(MachineShop))
    {
        // From supply 34 until the mines are done, research is the sole request here and no units
        // are trained.
        if (s < 34 || techDone(TechTypes::Spider_Mines))
        {
            // Gives two Tanks, then two Vultures, then Tanks. With 2 Tanks and 1 Vulture a Vulture
            // is chosen; with 2 and 2 it is a Tank again. Losses move the choice back.
            if (all(Tank) < 2 || all(Vulture) >= 2)
                train(Tank);
            else
                train(Vulture);
        }
        else
        {
            research(TechTypes::Spider_Mines);
        }
    }
    if (finished(Tank) >= 2)
        launchAttack();
    if (all(Tank) >= 2 && !BuildingManager::instance().expandIfFewerBases(2))
        return leaveOpening(MainMech);
    if (existing(CommandCenter) >= 2 && techDone(TechTypes::Spider_Mines) && attackLaunched)
        leaveOpening(MainMech);
}

// Depot, Barracks and Refinery at 10, a Factory of Tanks and eight Marines, then out.
void TerranStrategy::opening101010Fd()
{
    if (leftForTroubleVsProtoss(MainMech, false))
        return;

    const int s = supply();
    if (s > 9)
    {
        want(Depot, 1);
        setWorkerTraining(false);
        // 250 minerals cover a Barracks at 150 and a Refinery at 100, so both can be asked for in
        // the same call. Workers stay paused until both are planned.
        if (planned(Depot) >= 1 && Broodwar->self()->minerals() >= 250)
        {
            want(Barracks, 1);
            want(Refinery, 1);
        }
        if (planned(Barracks) >= 1 && planned(Refinery) >= 1)
            setWorkerTraining(true);
    }
    if (done(Refinery))
        WorkerManager::instance().gasFirst = true;
    if (s > 12)
        scoutOnce();
    if (s > 13)
    {
        want(Factory, 1);
        if (existing(Factory) >= 1)
            gasLimit(1);
    }
    if (s > 14)
    {
        want(Depot, 2);
        // Uses the same count as the launch test below, so Marine training stops just when the
        // Marine half of that test is met.
        if (everCompleted(Marine) < 8)
            train(Marine);
    }
    if (s > 18)
        want(Depot, 3);
    if (done(Factory))
    {
        want(MachineShop, 1);
        gasLimit(-1);
        if (done(MachineShop))
            train(everCompleted(Tank) < 2 ? Tank : Vulture);
        if (!techDone(TechTypes::Spider_Mines))
            research(TechTypes::Spider_Mines);
        else
            researchUnlessDone(TechTypes::Tank_Siege_Mode);
    }
    if (s > 27)
        want(Depot, 4);
    if (!attackLaunched)
    {
        if (everCompleted(Marine) >= 8 && everCompleted(Tank) >= 2)
            launchAttack();
        else
            return;
    }
    if (!techDone(TechTypes::Tank_Siege_Mode))
        return;
    // If no expansion can be had, the three conditions inside are skipped and the opening ends at
    // once. Otherwise it waits for the finished second Command Center, then two planned Factories,
    // then the Engineering Bay.
    if (BuildingManager::instance().expandIfFewerBases(2))
    {
        if (done(CommandCenter) < 2)
            return;
        want(Factory, 2);
        if (planned(Factory) < 2)
            return;
        want(EngineeringBay, 1);
        if (planned(EngineeringBay) < 1)
            return;
    }
    leaveOpening(MainMech);
}

// Outside one-versus-one and against an unknown race: a wall, a Factory and two Starports of Wraiths.
void TerranStrategy::openingU1Fact()
{
    if (fastPool() && !wallStands())
        return leaveOpening(DefendFastPool, kClearTiles);
    if (enemyCannonRush())
        return leaveOpening(DefendCannonRush, kClearTiles);
    // A standing wall overrides both this exit and the fast pool one. Starports are cancelled
    // before leaving, so that none is carried over into the main plan.
    if (isOutmatched() && !wallStands())
    {
        BuildingManager::instance().cancelAll(Starport);
        return leaveOpening(MainMech, kClearTiles);
    }
    if (workersLostBeyondScout() || placementDelayed() || noGasAvailable())
        return leaveOpening(MainMech, kClearTiles);
    searchWallOnce(false, UnitTypes::Zerg_Zergling, false);

    oneFactorySteps();
    const int s = supply();
    if (s > 11 && Broodwar->getStartLocations().size() > 3)
        secondScoutOnce();
    // The race may become known only through scouting. Once it is Protoss and the Factory is
    // planned, the Wraith plan is dropped before twoStarportWraiths can ask for more.
    if (s > 15 && planned(Factory) >= 1 && enemyRace() == EnemyRace::Protoss)
    {
        BuildingManager::instance().cancelAll(Starport);
        return leaveOpening(MainMech, kClearTiles);
    }
    twoStarportWraiths();
}

// Two Barracks of Marines and Medics with Stim Packs; a Bunker and a Comsat against Protoss.
void TerranStrategy::openingU2Rax()
{
    if (fastPool())
        return leaveOpening(DefendFastPool);
    if (enemyCannonRush())
        return leaveOpening(DefendCannonRush, kClearTiles);
    // Read again on each call, so the exit plan, the Bunker and the Comsat follow as soon as the
    // enemy's race is known.
    const bool zerg = enemyRace() == EnemyRace::Zerg;
    const bool protoss = enemyRace() == EnemyRace::Protoss;
    const int exitMode = zerg ? MainBio : MainBioMech;
    if (inTrouble())
        return leaveOpening(exitMode, kClearTiles);
    if (zerg && (enemyHasLurkerTech() || cloakedUnitsSeen()))
        return leaveOpening(MainBio);
    if (noGasAvailable())
        return leaveOpening(exitMode, kClearTiles);

    twoBarracksSteps();
    stimBarracksSteps();
    const int s = supply();
    if (s > 11)
        secondScoutOnce();
    if (s > 16 && protoss)
    {
        chooseBunkerTile(false);
        want(Bunker, 1);
    }
    if (done(Academy) && protoss)
        want(Comsat, 1);
    if (done(Barracks))
        barracksMix(done(Academy) && all(Medic) >= 2 && enemyRace() != EnemyRace::Terran, false,
                    done(Academy) && all(Medic) <= 1);
    stimmedBioOut(exitMode);
}
