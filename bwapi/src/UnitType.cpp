/*
 * Answers questions about unit types from three sources: a data row per type for plain stats and
 * flags, one shared Relations object for links between types, and hard-coded lists of ids for
 * groupings such as spells or critters. Relations inverts the production, tech and upgrade tables,
 * so asking what a building researches becomes an index lookup instead of a scan. The accessors
 * for sets and maps return references into that one constant instance, which callers can keep
 * without copying.
 */
#include "BWAPI/UnitType.h"

#include <vector>

#include "TypeData.h"

namespace BWAPI {

namespace {
const data::UnitTypeRow& row(const UnitType& type)
{
    return data::unitTypeRow(type.index());
}

// True when the row shares at least one bit with the mask; the callers below each pass a single
// UnitFlag.
bool hasFlag(const UnitType& type, unsigned flag)
{
    return (row(type).flags & flag) != 0;
}

// What each type makes, needs and improves, gathered once from the production and research tables.
struct Relations {
    // Builder and how many of it are needed. The count stays 0 for a type that no production row
    // names, and isSpecialBuilding() depends on that.
    std::vector<std::pair<UnitType, int>> whatBuilds;
    // Holds the builder with its count as well as the other prerequisites, so a caller need not
    // merge in whatBuilds.
    std::vector<std::map<UnitType, int>> requiredUnits;
    std::vector<TechType> requiredTech;
    std::vector<std::set<UnitType>> buildsWhat;
    // Techs the type itself can use, as opposed to researchesWhat, which holds the techs
    // researched at it.
    std::vector<std::set<TechType>> abilities;
    std::vector<std::set<TechType>> researchesWhat;
    // Upgrades that apply to the type, as opposed to upgradesWhat, which holds the upgrades
    // carried out at it.
    std::vector<std::set<UpgradeType>> upgrades;
    std::vector<std::set<UpgradeType>> upgradesWhat;

    Relations()
    {
        // One slot per id from 0 up to and including Unknown, so looking up Unknown stays in
        // bounds and finds the defaults or empty sets.
        const std::size_t count = UnitTypes::Enum::Unknown + 1;
        whatBuilds.assign(count, {UnitTypes::None, 0});
        requiredUnits.resize(count);
        requiredTech.assign(count, TechTypes::None);
        buildsWhat.resize(count);
        abilities.resize(count);
        researchesWhat.resize(count);
        upgrades.resize(count);
        upgradesWhat.resize(count);
        // Every vector must have its full size by this point, because both passes write by index
        // and never grow them.
        addProduction();
        addResearch();
    }

    // Each row fills the entry of the produced type and, in buildsWhat, the entry of its builder.
    // A row with a builder count of 2 and one further requirement gives whatBuilds a count of 2
    // and requiredUnits two entries, the builder with 2 and the other unit with 1. Should two rows
    // name the same type, the later one would win in whatBuilds and requiredTech, while
    // requiredUnits would hold the units of both.
    void addProduction()
    {
        for (const auto& production : data::productionRows()) {
            whatBuilds[production.type] = {UnitType(production.builder), production.builderCount};
            requiredUnits[production.type][UnitType(production.builder)] = production.builderCount;
            for (const auto required : production.requiredBesidesBuilder) {
                // Assigns rather than adds, so a row that listed its builder here again would
                // lower the builder's count to 1.
                requiredUnits[production.type][UnitType(required)] = 1;
            }
            requiredTech[production.type] = production.requiredTech;
            buildsWhat[production.builder].insert(production.type);
        }
    }

    // Turns the links from tech to unit and from upgrade to unit around. Whatever has no
    // researcher or upgrader points at None and piles up in the slot of None, which is why those
    // sets are emptied after the loops and not before.
    void addResearch()
    {
        for (const TechType tech : TechTypes::allTechTypes()) {
            researchesWhat[tech.whatResearches().index()].insert(tech);
            for (const UnitType user : tech.whatUses()) {
                abilities[user.index()].insert(tech);
            }
        }
        // The upgrade list and each upgrade's users sit in static tables that are filled on first
        // call, so this loop also causes those to be built.
        for (const UpgradeType upgrade : UpgradeTypes::allUpgradeTypes()) {
            upgradesWhat[upgrade.whatUpgrades().index()].insert(upgrade);
            for (const UnitType user : upgrade.whatUses()) {
                upgrades[user.index()].insert(upgrade);
            }
        }
        // None makes and improves nothing.
        researchesWhat[UnitTypes::Enum::None].clear();
        upgradesWhat[UnitTypes::Enum::None].clear();
        buildsWhat[UnitTypes::Enum::None].clear();
    }
};

const Relations& relations()
{
    // Constructed once, on the first call, and constant afterwards, so references handed out by
    // the accessors stay valid while the program runs normally.
    static const Relations instance;
    return instance;
}

// Built as the program or library loads: left to its first use, it would cost a game's first frame
// a few hundred thousand instructions and the faults of its fresh memory.
[[maybe_unused]] const Relations& relationsAtLoad = relations();
} // namespace

Race UnitType::getRace() const
{
    return row(*this).race;
}

// Gives None with a count of 0 when no production row makes this type, so check the count before
// treating the first member as a builder.
const std::pair<UnitType, int>& UnitType::whatBuilds() const
{
    return relations().whatBuilds[index()];
}

// Empty for a type without a production row; otherwise the builder is among the keys.
const std::map<UnitType, int>& UnitType::requiredUnits() const
{
    return relations().requiredUnits[index()];
}

TechType UnitType::requiredTech() const
{
    return relations().requiredTech[index()];
}

// A fixed list, kept apart from the Cloakable and PermanentCloak flags: a unit that gains a
// cloaking tech has to be added here as well, or it gets None.
TechType UnitType::cloakingTech() const
{
    switch (index()) {
    case UnitTypes::Enum::Terran_Ghost:
    case UnitTypes::Enum::Hero_Sarah_Kerrigan:
    case UnitTypes::Enum::Hero_Samir_Duran:
    case UnitTypes::Enum::Hero_Infested_Duran:
    case UnitTypes::Enum::Hero_Alexei_Stukov:
        return TechTypes::Personnel_Cloaking;
    case UnitTypes::Enum::Terran_Wraith:
    case UnitTypes::Enum::Hero_Tom_Kazansky:
        return TechTypes::Cloaking_Field;
    default:
        return TechTypes::None;
    }
}

const std::set<TechType>& UnitType::abilities() const
{
    return relations().abilities[index()];
}

const std::set<UpgradeType>& UnitType::upgrades() const
{
    return relations().upgrades[index()];
}

UpgradeType UnitType::armorUpgrade() const
{
    return row(*this).armorUpgrade;
}

// The reverse of whatBuilds(), filled from the same rows; empty for types that build nothing and
// for None.
const std::set<UnitType>& UnitType::buildsWhat() const
{
    return relations().buildsWhat[index()];
}

const std::set<TechType>& UnitType::researchesWhat() const
{
    return relations().researchesWhat[index()];
}

const std::set<UpgradeType>& UnitType::upgradesWhat() const
{
    return relations().upgradesWhat[index()];
}

// Asks whether this type is the given one or a later form of it, so the argument is the earlier
// stage. A Hive is a successor of a Hatchery, but a Hatchery asked about a Hive reaches the
// default and gets false. A type counts as its own successor.
bool UnitType::isSuccessorOf(UnitType type) const
{
    if (type == *this) {
        return true;
    }
    switch (type.index()) {
    case UnitTypes::Enum::Zerg_Hatchery:
        // The switch does not follow chains, so the Hatchery case must name the Hive too and not
        // just the next step.
        return *this == UnitTypes::Zerg_Lair || *this == UnitTypes::Zerg_Hive;
    case UnitTypes::Enum::Zerg_Lair:
        return *this == UnitTypes::Zerg_Hive;
    case UnitTypes::Enum::Zerg_Spire:
        return *this == UnitTypes::Zerg_Greater_Spire;
    case UnitTypes::Enum::Zerg_Creep_Colony:
        return *this == UnitTypes::Zerg_Sunken_Colony || *this == UnitTypes::Zerg_Spore_Colony;
    case UnitTypes::Enum::Terran_Siege_Tank_Tank_Mode:
        // One way only: Tank Mode is not reported as a successor of Siege Mode, although it is the
        // same tank.
        return *this == UnitTypes::Terran_Siege_Tank_Siege_Mode;
    default:
        return false;
    }
}

int UnitType::maxHitPoints() const { return row(*this).hitPoints; }
int UnitType::maxShields() const { return row(*this).shields; }
int UnitType::maxEnergy() const { return row(*this).energy; }
int UnitType::armor() const { return row(*this).armor; }
int UnitType::mineralPrice() const { return row(*this).mineralPrice; }
int UnitType::gasPrice() const { return row(*this).gasPrice; }
int UnitType::buildTime() const { return row(*this).buildTime; }
int UnitType::supplyRequired() const { return row(*this).supplyRequired; }
int UnitType::supplyProvided() const { return row(*this).supplyProvided; }
int UnitType::spaceRequired() const { return row(*this).spaceRequired; }
int UnitType::spaceProvided() const { return row(*this).spaceProvided; }
int UnitType::buildScore() const { return row(*this).buildScore; }
int UnitType::destroyScore() const { return row(*this).destroyScore; }
UnitSizeType UnitType::size() const { return row(*this).size; }

int UnitType::tileWidth() const { return row(*this).tileWidth; }
int UnitType::tileHeight() const { return row(*this).tileHeight; }
int UnitType::dimensionLeft() const { return row(*this).left; }
int UnitType::dimensionUp() const { return row(*this).up; }
int UnitType::dimensionRight() const { return row(*this).right; }
int UnitType::dimensionDown() const { return row(*this).down; }
// The left and right extents leave out the centre column, hence the extra 1: extents of 11 and 11
// give a width of 23. height() does the same with up and down.
int UnitType::width() const { return dimensionLeft() + dimensionRight() + 1; }
int UnitType::height() const { return dimensionUp() + dimensionDown() + 1; }

int UnitType::seekRange() const { return row(*this).seekRange; }
int UnitType::sightRange() const { return row(*this).sightRange; }
WeaponType UnitType::groundWeapon() const { return row(*this).groundWeapon; }
int UnitType::maxGroundHits() const { return row(*this).maxGroundHits; }
WeaponType UnitType::airWeapon() const { return row(*this).airWeapon; }
int UnitType::maxAirHits() const { return row(*this).maxAirHits; }
double UnitType::topSpeed() const { return row(*this).topSpeed; }
int UnitType::acceleration() const { return row(*this).acceleration; }
int UnitType::haltDistance() const { return row(*this).haltDistance; }
int UnitType::turnRadius() const { return row(*this).turnRadius; }

bool UnitType::canProduce() const { return hasFlag(*this, data::UnitFlag::ProducesUnits); }

// The ids in the switch answer true whatever weapons their rows hold. Any other type needs a
// ground or an air weapon, and one of them is enough.
bool UnitType::canAttack() const
{
    // Carriers and Reavers attack through the units they launch.
    switch (index()) {
    case UnitTypes::Enum::Protoss_Carrier:
    case UnitTypes::Enum::Hero_Gantrithor:
    case UnitTypes::Enum::Protoss_Reaver:
    case UnitTypes::Enum::Hero_Warbringer:
        return true;
    default:
        return groundWeapon() != WeaponTypes::None || airWeapon() != WeaponTypes::None;
    }
}

bool UnitType::canMove() const { return hasFlag(*this, data::UnitFlag::CanMove); }
bool UnitType::isFlyer() const { return hasFlag(*this, data::UnitFlag::Flyer); }
bool UnitType::regeneratesHP() const { return hasFlag(*this, data::UnitFlag::RegeneratesHP); }
bool UnitType::isSpellcaster() const { return hasFlag(*this, data::UnitFlag::Spellcaster); }
bool UnitType::hasPermanentCloak() const { return hasFlag(*this, data::UnitFlag::PermanentCloak); }
bool UnitType::isInvincible() const { return hasFlag(*this, data::UnitFlag::Invincible); }
bool UnitType::isOrganic() const { return hasFlag(*this, data::UnitFlag::Organic); }
bool UnitType::isMechanical() const { return hasFlag(*this, data::UnitFlag::Mechanical); }
bool UnitType::isRobotic() const { return hasFlag(*this, data::UnitFlag::Robotic); }
bool UnitType::isDetector() const { return hasFlag(*this, data::UnitFlag::Detector); }
bool UnitType::isResourceContainer() const { return hasFlag(*this, data::UnitFlag::ResourceContainer); }
bool UnitType::isResourceDepot() const { return hasFlag(*this, data::UnitFlag::ResourceDepot); }

// Goes by identity and not by a flag; ResourceContainer would not do, since it also describes
// resources that are no refinery.
bool UnitType::isRefinery() const
{
    return *this == UnitTypes::Terran_Refinery || *this == UnitTypes::Zerg_Extractor ||
           *this == UnitTypes::Protoss_Assimilator;
}

bool UnitType::isWorker() const { return hasFlag(*this, data::UnitFlag::Worker); }
bool UnitType::requiresPsi() const { return hasFlag(*this, data::UnitFlag::RequiresPsi); }
bool UnitType::requiresCreep() const { return hasFlag(*this, data::UnitFlag::RequiresCreep); }
bool UnitType::isTwoUnitsInOneEgg() const { return hasFlag(*this, data::UnitFlag::TwoUnitsInOneEgg); }
bool UnitType::isBurrowable() const { return hasFlag(*this, data::UnitFlag::Burrowable); }
bool UnitType::isCloakable() const { return hasFlag(*this, data::UnitFlag::Cloakable); }
bool UnitType::isBuilding() const { return hasFlag(*this, data::UnitFlag::Building); }
bool UnitType::isAddon() const { return hasFlag(*this, data::UnitFlag::Addon); }
bool UnitType::isFlyingBuilding() const { return hasFlag(*this, data::UnitFlag::FlyingBuilding); }

// Having no race is not enough by itself; the type must also be a critter, a resource container or
// a spell. The race test in turn keeps out resource containers that belong to a race.
bool UnitType::isNeutral() const
{
    return getRace() == Races::None && (isCritter() || isResourceContainer() || isSpell());
}

bool UnitType::isHero() const { return hasFlag(*this, data::UnitFlag::Hero); }
bool UnitType::isPowerup() const { return hasFlag(*this, data::UnitFlag::Powerup); }

bool UnitType::isBeacon() const
{
    return *this == UnitTypes::Special_Zerg_Beacon || *this == UnitTypes::Special_Terran_Beacon ||
           *this == UnitTypes::Special_Protoss_Beacon;
}

bool UnitType::isFlagBeacon() const
{
    return *this == UnitTypes::Special_Zerg_Flag_Beacon || *this == UnitTypes::Special_Terran_Flag_Beacon ||
           *this == UnitTypes::Special_Protoss_Flag_Beacon;
}

// The count of 0 is the default that Relations gives to types without a production row, so adding
// such a row with a real count takes a building out of this group.
bool UnitType::isSpecialBuilding() const
{
    // Map structures that nothing builds: not resources, beacons or the infested Command Center.
    return isBuilding() && whatBuilds().second == 0 && *this != UnitTypes::Zerg_Infested_Command_Center &&
           !isResourceContainer() && !isBeacon() && !isFlagBeacon();
}

// These ids are spell effects that exist as units; isNeutral() counts them as neutral if they have
// no race.
bool UnitType::isSpell() const
{
    return *this == UnitTypes::Spell_Scanner_Sweep || *this == UnitTypes::Spell_Dark_Swarm ||
           *this == UnitTypes::Spell_Disruption_Web;
}

// Builds on producesLarva(), so a type added there counts as a creep producer too; the colonies
// spread creep without making larvae.
bool UnitType::producesCreep() const
{
    return producesLarva() || *this == UnitTypes::Zerg_Creep_Colony || *this == UnitTypes::Zerg_Sunken_Colony ||
           *this == UnitTypes::Zerg_Spore_Colony;
}

bool UnitType::producesLarva() const
{
    return *this == UnitTypes::Zerg_Hatchery || *this == UnitTypes::Zerg_Lair || *this == UnitTypes::Zerg_Hive;
}

bool UnitType::isMineralField() const
{
    return *this == UnitTypes::Resource_Mineral_Field || *this == UnitTypes::Resource_Mineral_Field_Type_2 ||
           *this == UnitTypes::Resource_Mineral_Field_Type_3;
}

bool UnitType::isCritter() const
{
    switch (index()) {
    case UnitTypes::Enum::Critter_Bengalaas:
    case UnitTypes::Enum::Critter_Kakaru:
    case UnitTypes::Enum::Critter_Ragnasaur:
    case UnitTypes::Enum::Critter_Rhynadon:
    case UnitTypes::Enum::Critter_Scantid:
    case UnitTypes::Enum::Critter_Ursadon:
        return true;
    default:
        return false;
    }
}

// Lists the parent buildings by id and does not consult buildsWhat(), so a new add-on parent in
// the production table needs an entry here too.
bool UnitType::canBuildAddon() const
{
    return *this == UnitTypes::Terran_Command_Center || *this == UnitTypes::Terran_Factory ||
           *this == UnitTypes::Terran_Starport || *this == UnitTypes::Terran_Science_Facility;
}

} // namespace BWAPI
