// The main plans that follow the opening: a main unit type from the tech at hand and the
// enemy's army, the macro that spends on it, and the tech path that ends in Ultralisks.
#include "strategy/zerg/ZergStrategy.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/zerg/ZergManagers.h"
#include "strategy/OpponentModel.h"

using namespace BWAPI;
using namespace UnitTypes;
using namespace steps;
using namespace zerg;

namespace
{
int miningBases()
{
    return BaseState::instance().controlledMiningBaseCount();
}

// Against Protoss the Ultralisk tech waits for a fourth base.
int basesForUltralisks()
{
    return enemyRace() == EnemyRace::Protoss ? 4 : 3;
}

// Enemy supply (half units) of the types, from this frame's records.
int enemySupplyOf(std::initializer_list<UnitType> types)
{
    // BWAPI counts supply in half units, so a Marine adds 2 and a Siege Tank 4. Thresholds
    // compared with this sum must be doubled too.
    int supply = 0;
    for (const UnitType type : types)
        supply += enemyCount(type) * type.supplyRequired();
    return supply;
}

bool spiderMinesOrCloakSeen()
{
    return OpponentModel::instance().cloakedUnitsSeen ||
           InformationManager::instance().enemyTypeSeen(Terran_Vulture_Spider_Mine);
}

// Overlords that see cloaked units and mines must fly to them in time.
bool wantOverlordSpeed()
{
    // True means the speed is still owed and has just been requested again. Callers hold back
    // their other upgrades on that answer, until hasUpgrade() reports level 1.
    if (!spiderMinesOrCloakSeen() || hasUpgrade(UpgradeTypes::Pneumatized_Carapace, 1))
        return false;
    upgrade(UpgradeTypes::Pneumatized_Carapace);
    return true;
}

// The enemy's army as the mode reads it: Terran bio, and whether Mutalisks are wanted.
struct Composition
{
    bool terran = false;
    bool bio = false;
    // Both Mutalisk flags can be true at once: from 9 to 11 the tech path already moves on while
    // production continues to 12.
    bool makeMutas = false;
    bool mutasDone = false;
};

// Sorts the enemy into two cases. Terran without enough infantry gets Mutalisks whatever the
// caller asked; Terran bio and the other races get them only when withMutalisks is set.
Composition readComposition(bool withMutalisks)
{
    Composition composition;
    composition.terran = enemyRace() == EnemyRace::Terran;
    if (composition.terran)
    {
        const int bio = enemySupplyOf({Terran_Marine, Terran_Firebat, Terran_Medic, Terran_Ghost});
        const int mech = enemySupplyOf(
            {Terran_Vulture, Terran_Siege_Tank_Tank_Mode, Terran_Siege_Tank_Siege_Mode, Terran_Goliath});
        // Bio needs at least 10 half units and wins ties. Five Marines (10) against two Vultures
        // (8) read as bio; a third Vulture (12) turns the same army into mech.
        composition.bio = bio >= 10 && bio >= mech;
    }
    if (composition.terran && !composition.bio)
    {
        // Mutalisks hunt Tanks and Vultures in either mode.
        composition.makeMutas = all(Zerg_Mutalisk) < 12;
        composition.mutasDone = all(Zerg_Mutalisk) >= 9;
    }
    else
    {
        composition.makeMutas = withMutalisks && made(Zerg_Mutalisk) < 12;
        // A plan without Mutalisks counts them as done from the start; otherwise the tech chain of
        // the Hydralisk plan would never get to the Den.
        composition.mutasDone = !withMutalisks || made(Zerg_Mutalisk) >= 9;
    }
    return composition;
}
} // namespace

// Reads the enemy once, picks a single main unit type for the macro, then asks for buildings,
// defences, research and upgrades around it. Setting the mode to MainUltraLing does not end the
// call: the research, upgrades and attack update below still run in that frame.
void ZergStrategy::runMainHydraLurkerLing(bool withMutalisks)
{
    const Composition enemy = readComposition(withMutalisks);
    const bool lurkerTech = done(Zerg_Hydralisk_Den) > 0 && researched(TechTypes::Lurker_Aspect);
    // Zero against other races makes the Scourge test below impossible to pass, since no count is
    // under zero.
    const int scourge = enemy.terran ? scourgeNeeded() : 0;

    // The first match wins, so the order is the priority: air units the Spire owes, then Defilers
    // and Lurkers against bio, then Hydralisks, with Zerglings as the fallback. It stays None
    // while no Spire, Den or Pool gives a choice.
    UnitType mainType = UnitTypes::None;
    if (done(Zerg_Spire) > 0 && enemy.makeMutas)
        mainType = Zerg_Mutalisk;
    else if (done(Zerg_Spire) > 0 && all(Zerg_Scourge) < scourge)
        mainType = Zerg_Scourge;
    else if (done(Zerg_Defiler_Mound) > 0 && enemy.bio && all(Zerg_Defiler) < 2)
        mainType = Zerg_Defiler;
    else if (lurkerTech && enemy.bio)
        mainType = Zerg_Lurker;
    else if (done(Zerg_Hydralisk_Den) > 0)
        mainType = Zerg_Hydralisk;
    else if (done(Zerg_Spawning_Pool) > 0)
        mainType = Zerg_Zergling;

    const bool weak = runMainMacro(mainType);
    want(Zerg_Extractor, BaseState::instance().controlledGeyserCount());
    // Outside the bio case Lurkers are never the main type here, so they are asked for as a fixed
    // side group.
    if (lurkerTech && !enemy.terran)
        training.wantedLurkers = 4;

    // One branch per frame. Once the Spire stands and fewer than nine Mutalisks count, no branch
    // applies, which keeps the Den from competing with them for money. A lost Pool goes back to
    // the front of the queue.
    if (done(Zerg_Spawning_Pool) == 0)
        want(Zerg_Spawning_Pool, 1);
    else if ((enemy.makeMutas || scourge >= 4) && done(Zerg_Spire) == 0)
        want(done(Zerg_Lair) == 0 ? Zerg_Lair : Zerg_Spire, 1);
    else if (enemy.mutasDone)
    {
        // Against bio the Lair comes first: Lurkers answer Marines.
        if (enemy.bio && planned(Zerg_Lair) == 0)
            want(Zerg_Lair, 1);
        else
        {
            want(Zerg_Hydralisk_Den, 1);
            // The Hydralisk upgrades themselves need the Lair, so it cannot wait for them.
            if (!enemy.terran && planned(Zerg_Hydralisk_Den) >= 1)
                want(Zerg_Lair, 1);
        }
    }

    const bool hydraliskUpgrades =
        hasUpgrade(UpgradeTypes::Muscular_Augments, 1) && hasUpgrade(UpgradeTypes::Grooved_Spines, 1);
    // Late means the Den stands and its research is in: Lurkers alone against bio, both Hydralisk
    // upgrades against other Terran armies, and all three against the remaining races. It opens
    // the Evolution Chamber and the Ultralisk path.
    const bool late = done(Zerg_Hydralisk_Den) > 0 &&
                      (enemy.bio ? hasTech(TechTypes::Lurker_Aspect)
                                 : hydraliskUpgrades && (enemy.terran || hasTech(TechTypes::Lurker_Aspect)));
    if (!defendAgainstAirUnits())
    {
        // Only an army that stays home and is weak asks for two Sunken Colonies. This and the late
        // tech are skipped in frames where the air defence takes over.
        requestSunkens(!attacking && weak ? 2 : 0);
        if (late)
        {
            want(Zerg_Evolution_Chamber, 1);
            if (done(Zerg_Evolution_Chamber) > 0 && miningBases() >= basesForUltralisks())
            {
                techTowardsUltralisks();
                if (hasUltraliskTech())
                    mode = MainUltraLing;
            }
        }
    }

    if (enemy.bio)
    {
        if (done(Zerg_Hydralisk_Den) > 0 && done(Zerg_Lair) > 0)
            research(TechTypes::Lurker_Aspect);
    }
    else if (done(Zerg_Lair) > 0)
    {
        // A strict sequence: range is not requested before speed has its level, nor Lurkers before
        // both. Against bio this branch is not reached, so the Lair's first research goes to
        // Lurkers.
        if (level(UpgradeTypes::Muscular_Augments) < 1)
            upgrade(UpgradeTypes::Muscular_Augments);
        else if (level(UpgradeTypes::Grooved_Spines) < 1)
            upgrade(UpgradeTypes::Grooved_Spines);
        else if (!enemy.terran && !researched(TechTypes::Lurker_Aspect))
            research(TechTypes::Lurker_Aspect);
    }
    // wantOverlordSpeed() also places the request, so it must stay on the left: behind the late
    // test it would not run early in the game, when mines can already be out.
    if (!wantOverlordSpeed() && late)
        requestUpgrades({UpgradeTypes::Zerg_Missile_Attacks, UpgradeTypes::Zerg_Carapace});
    updateAttack();
}

// The plan once the Ultralisk tech is complete. Ultralisks are the main type unless Scourge,
// Mutalisks or the first two Defilers are owed. The maxed test uses half units: 392 is 196 supply
// of the 200 cap.
void ZergStrategy::runMainUltraLing()
{
    const bool lurkerTech = done(Zerg_Hydralisk_Den) > 0 && researched(TechTypes::Lurker_Aspect);
    // A maxed army against Terran trades better with Mutalisks than with more ground units.
    const bool maxedAgainstTerran = enemyRace() == EnemyRace::Terran && Broodwar->self()->supplyUsed(Races::None) >= 392;

    UnitType mainType = UnitTypes::None;
    if (done(Zerg_Spire) > 0 && all(Zerg_Scourge) < scourgeNeeded())
        mainType = Zerg_Scourge;
    else if ((enemyHasOnlyLiftedBuildings() && all(Zerg_Mutalisk) < 6) || maxedAgainstTerran)
        mainType = Zerg_Mutalisk;
    else if (done(Zerg_Defiler_Mound) > 0 && all(Zerg_Defiler) < 2)
        mainType = Zerg_Defiler;
    else if (done(Zerg_Ultralisk_Cavern) > 0)
        mainType = Zerg_Ultralisk;
    else if (lurkerTech)
        mainType = Zerg_Lurker;
    else if (done(Zerg_Spire) > 0)
        mainType = Zerg_Mutalisk;
    else if (done(Zerg_Spawning_Pool) > 0)
        mainType = Zerg_Zergling;

    const bool weak = runMainMacro(mainType);
    want(Zerg_Extractor, BaseState::instance().controlledGeyserCount());
    if (lurkerTech && all(Zerg_Defiler) > 2)
        training.wantedLurkers = -1;

    if (!defendAgainstAirUnits())
    {
        requestSunkens(!attacking && weak ? 2 : 0);
        // Called even though the mode starts with the tech complete: a building lost since then is
        // requested again, and the Ultralisk upgrades wait until it is back.
        techTowardsUltralisks();
        if (hasUltraliskTech())
            ultraliskUpgrades();
    }
    if (!wantOverlordSpeed())
        requestUpgrades({UpgradeTypes::Zerg_Melee_Attacks, UpgradeTypes::Zerg_Carapace});
    updateAttack();
}

// Ultralisk armour and speed once two Ultralisks stand, then a second Evolution Chamber, then
// the Queens' energy.
void ZergStrategy::ultraliskUpgrades()
{
    // Asked before the early return, because the checks below need this building to stand. After
    // them each call advances one step, so plating comes before speed and speed before the second
    // Chamber.
    want(Zerg_Evolution_Chamber, 1);
    if (done(Zerg_Evolution_Chamber) == 0 || done(Zerg_Ultralisk_Cavern) == 0 || all(Zerg_Ultralisk) < 2)
        return;
    if (!hasUpgrade(UpgradeTypes::Chitinous_Plating, 1))
        upgrade(UpgradeTypes::Chitinous_Plating);
    else if (!hasUpgrade(UpgradeTypes::Anabolic_Synthesis, 1))
        upgrade(UpgradeTypes::Anabolic_Synthesis);
    else if (planned(Zerg_Evolution_Chamber) < 2)
        want(Zerg_Evolution_Chamber, 2);
    else
        upgrade(UpgradeTypes::Metasynaptic_Node);
}

// The mirror's plan: Zerglings until the Spire stands, then Mutalisks. lateGame only chooses which
// macro spends on them; upgrades and tech are the same for both.
void ZergStrategy::runMainZvZ(bool lateGame)
{
    UnitType mainType = UnitTypes::None;
    if (done(Zerg_Spire) > 0)
        mainType = Zerg_Mutalisk;
    else if (done(Zerg_Spawning_Pool) > 0)
        mainType = Zerg_Zergling;

    if (lateGame)
        runMainMacro(mainType);
    else
        runZvZMacro(mainType);
    want(Zerg_Extractor, BaseState::instance().controlledGeyserCount());

    // The isUpgrading test releases the other upgrades as soon as the Overlord speed is under way.
    // Without it they would wait until it finished.
    if ((OpponentModel::instance().cloakedUnitsSeen || enemyHasLurkerTech()) &&
        level(UpgradeTypes::Pneumatized_Carapace) < 1 &&
        !Broodwar->self()->isUpgrading(UpgradeTypes::Pneumatized_Carapace))
        upgrade(UpgradeTypes::Pneumatized_Carapace);
    else
        requestUpgrades({UpgradeTypes::Zerg_Melee_Attacks, UpgradeTypes::Zerg_Flyer_Carapace,
                         UpgradeTypes::Zerg_Carapace, UpgradeTypes::Zerg_Flyer_Attacks});

    // One step per frame, from the first thing lacking. Losing the Pool or Lair therefore stops
    // the later steps until it is rebuilt.
    if (done(Zerg_Spawning_Pool) == 0)
        want(Zerg_Spawning_Pool, 1);
    else if (!hasUpgrade(UpgradeTypes::Metabolic_Boost, 1))
        upgrade(UpgradeTypes::Metabolic_Boost);
    else if (done(Zerg_Lair) == 0)
        want(Zerg_Lair, 1);
    else if (done(Zerg_Spire) == 0)
        want(Zerg_Spire, 1);
    else if (done(Zerg_Evolution_Chamber) == 0)
        want(Zerg_Evolution_Chamber, 1);
    else if (miningBases() >= basesForUltralisks())
    {
        techTowardsUltralisks();
        if (hasUltraliskTech())
            mode = MainUltraLing;
    }
    updateAttack();
}

// Spends a limited number of upgrade slots on the list. Its order is the priority among upgrades
// of equal level.
void ZergStrategy::requestUpgrades(std::initializer_list<UpgradeType> upgrades)
{
    if (done(Zerg_Evolution_Chamber) == 0 && done(Zerg_Spire) == 0)
        return;
    const Player self = Broodwar->self();
    // Running upgrades of the list use up slots: with three mining bases and one running, one more
    // may be requested. Upgrades outside the list are not counted.
    int slots = miningBases() >= 3 ? 2 : 1;
    const int maxLevel = done(Zerg_Hive) > 0 ? 3 : done(Zerg_Lair) > 0 ? 2 : 1;
    for (const UpgradeType type : upgrades)
        if (self->isUpgrading(type))
            --slots;
    // Every upgrade of the list to one level before any to the next.
    for (int level = 0; level < maxLevel; ++level)
    {
        // With a Lair and levels 1 and 0, the first pass picks the second upgrade and the next
        // pass raises the first if a slot is left. A running upgrade is skipped, so with two slots
        // another one may get a level ahead of it.
        for (const UpgradeType type : upgrades)
        {
            if (slots <= 0)
                return;
            if (done(type.whatUpgrades()) > 0 && !self->isUpgrading(type) && self->getUpgradeLevel(type) == level)
            {
                upgrade(type);
                --slots;
            }
        }
    }
}

namespace
{
// One step of the path to Ultralisks: a building to stand, an upgrade or a research to have.
struct TechStep
{
    // Exactly one of the three is set per step. The path below fills them by position, so
    // reordering these fields would break it.
    UnitType building = UnitTypes::None;
    UpgradeType upgradeType = UpgradeTypes::None;
    TechType techType = TechTypes::None;

    bool isMissing() const
    {
        // A building counts as missing until done() counts it, so the path waits at one still
        // under construction. The tests run in the same order as in request(), with the research
        // as the last resort.
        if (building != UnitTypes::None)
            return done(building) == 0;
        if (upgradeType != UpgradeTypes::None)
            return !hasUpgrade(upgradeType, 1);
        return !hasTech(techType);
    }
    void request() const
    {
        if (building != UnitTypes::None)
            want(building, 1);
        else if (upgradeType != UpgradeTypes::None)
            upgrade(upgradeType);
        else
            research(techType);
    }
};

// The order follows the tech tree: the Spire and Queen's Nest need the Lair, the Hive needs the
// Nest, and the Mound, Adrenal Glands and Cavern need the Hive. A step placed before its
// requirement would block everything after it.
const TechStep kUltraliskPath[] = {
    {Zerg_Spawning_Pool},
    {UnitTypes::None, UpgradeTypes::Metabolic_Boost},
    {Zerg_Lair},
    {Zerg_Spire},
    {Zerg_Queens_Nest},
    {Zerg_Hive},
    {Zerg_Defiler_Mound},
    {UnitTypes::None, UpgradeTypes::None, TechTypes::Consume},
    {UnitTypes::None, UpgradeTypes::None, TechTypes::Plague},
    {UnitTypes::None, UpgradeTypes::Adrenal_Glands},
    {Zerg_Ultralisk_Cavern},
};
} // namespace

// Requests just the first missing step, so money is not split over the path. It does nothing when
// all are present.
void ZergStrategy::techTowardsUltralisks()
{
    for (const TechStep& step : kUltraliskPath)
    {
        if (step.isMissing())
        {
            step.request();
            return;
        }
    }
}

// Repeats the path's contents as one test, through level() and researched() for the upgrades and
// research. A step added to the path must be added here too, or the mode would change without it.
bool ZergStrategy::hasUltraliskTech()
{
    for (const UnitType building : {Zerg_Spawning_Pool, Zerg_Lair, Zerg_Spire, Zerg_Queens_Nest, Zerg_Hive,
                                    Zerg_Defiler_Mound, Zerg_Ultralisk_Cavern})
        if (done(building) == 0)
            return false;
    return level(UpgradeTypes::Metabolic_Boost) > 0 && level(UpgradeTypes::Adrenal_Glands) > 0 &&
           researched(TechTypes::Consume) && researched(TechTypes::Plague);
}
