/*
 * Checks the research and upgrade getters of BWAPI against hand-written expectations. The first
 * two tests walk a table of rows, read the getters for each row's type and compare them field by
 * field, then add a few single checks for getters that have no column in the table. The last test
 * holds no expected prices; it walks allTechTypes() and allUpgradeTypes() and asks whether the
 * tech or upgrade and its units point back at each other. The tests share no state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "BWAPI/TechType.h"
#include "BWAPI/UnitType.h"
#include "BWAPI/UpgradeType.h"

using namespace BWAPI;

namespace {

struct TechCase {
    TechType tech;
    int minerals;
    int gas;
    int researchTime;
    int energy;
    UnitType researcher;
    Race race;
};

TEST(TypeDataResearch, TechCostsEnergyAndResearcher)
{
    // The Scanner_Sweep row covers a tech that is not researched: its prices and time are 0 and
    // its researcher is None, yet it still costs 50 energy. Fields are filled by position, so a
    // new row must keep the order of TechCase; two swapped ints would still compile.
    const TechCase cases[] = {
        {TechTypes::Stim_Packs, 100, 100, 1200, 0, UnitTypes::Terran_Academy, Races::Terran},
        {TechTypes::Tank_Siege_Mode, 150, 150, 1200, 0, UnitTypes::Terran_Machine_Shop, Races::Terran},
        {TechTypes::Irradiate, 200, 200, 1200, 75, UnitTypes::Terran_Science_Facility, Races::Terran},
        {TechTypes::EMP_Shockwave, 200, 200, 1800, 100, UnitTypes::Terran_Science_Facility, Races::Terran},
        {TechTypes::Yamato_Gun, 100, 100, 1800, 150, UnitTypes::Terran_Physics_Lab, Races::Terran},
        {TechTypes::Lurker_Aspect, 200, 200, 1800, 0, UnitTypes::Zerg_Hydralisk_Den, Races::Zerg},
        {TechTypes::Plague, 200, 200, 1500, 150, UnitTypes::Zerg_Defiler_Mound, Races::Zerg},
        {TechTypes::Psionic_Storm, 200, 200, 1800, 75, UnitTypes::Protoss_Templar_Archives, Races::Protoss},
        {TechTypes::Stasis_Field, 150, 150, 1500, 100, UnitTypes::Protoss_Arbiter_Tribunal, Races::Protoss},
        {TechTypes::Mind_Control, 200, 200, 1800, 150, UnitTypes::Protoss_Templar_Archives, Races::Protoss},
        {TechTypes::Scanner_Sweep, 0, 0, 0, 50, UnitTypes::None, Races::Terran},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tech.getName());
        EXPECT_EQ(c.tech.mineralPrice(), c.minerals);
        EXPECT_EQ(c.tech.gasPrice(), c.gas);
        EXPECT_EQ(c.tech.researchTime(), c.researchTime);
        EXPECT_EQ(c.tech.energyCost(), c.energy);
        EXPECT_EQ(c.tech.whatResearches(), c.researcher);
        EXPECT_EQ(c.tech.getRace(), c.race);
    }
    EXPECT_EQ(TechTypes::Psionic_Storm.getWeapon(), WeaponTypes::Psionic_Storm);
    EXPECT_TRUE(TechTypes::Psionic_Storm.targetsPosition());
    EXPECT_EQ(TechTypes::Psionic_Storm.getOrder(), Orders::CastPsionicStorm);
    EXPECT_EQ(TechTypes::Lurker_Aspect.requiredUnit(), UnitTypes::Zerg_Lair);
    EXPECT_EQ(TechTypes::Stasis_Field.whatUses().count(UnitTypes::Protoss_Arbiter), 1u);
}

// One row holds the expectation for one level, so an upgrade may appear more than once, as
// Terran_Infantry_Weapons does for levels 1 and 2. maxRepeats and upgrader are read without a
// level.
struct UpgradeCase {
    UpgradeType upgrade;
    int level;
    int minerals;
    int gas;
    int time;
    int maxRepeats;
    UnitType upgrader;
    UnitType required;
};

TEST(TypeDataResearch, UpgradeCostsPerLevel)
{
    const UpgradeCase cases[] = {
        {UpgradeTypes::Terran_Infantry_Weapons, 1, 100, 100, 4000, 3, UnitTypes::Terran_Engineering_Bay,
         UnitTypes::None},
        {UpgradeTypes::Terran_Infantry_Weapons, 2, 175, 175, 4480, 3, UnitTypes::Terran_Engineering_Bay,
         UnitTypes::Terran_Science_Facility},
        {UpgradeTypes::Protoss_Ground_Weapons, 3, 200, 200, 4960, 3, UnitTypes::Protoss_Forge,
         UnitTypes::Protoss_Templar_Archives},
        {UpgradeTypes::Zerg_Carapace, 3, 300, 300, 4960, 3, UnitTypes::Zerg_Evolution_Chamber, UnitTypes::Zerg_Hive},
        {UpgradeTypes::U_238_Shells, 1, 150, 150, 1500, 1, UnitTypes::Terran_Academy, UnitTypes::None},
        {UpgradeTypes::Singularity_Charge, 1, 150, 150, 2500, 1, UnitTypes::Protoss_Cybernetics_Core,
         UnitTypes::None},
        {UpgradeTypes::Metabolic_Boost, 1, 100, 100, 1500, 1, UnitTypes::Zerg_Spawning_Pool, UnitTypes::None},
        {UpgradeTypes::Adrenal_Glands, 1, 200, 200, 1500, 1, UnitTypes::Zerg_Spawning_Pool, UnitTypes::Zerg_Hive},
        {UpgradeTypes::Carrier_Capacity, 1, 100, 100, 1500, 1, UnitTypes::Protoss_Fleet_Beacon, UnitTypes::None},
        {UpgradeTypes::Charon_Boosters, 1, 100, 100, 2000, 1, UnitTypes::Terran_Machine_Shop,
         UnitTypes::Terran_Armory},
    };
    for (const auto& c : cases) {
        // The level goes into the trace because the name alone would not tell the two
        // Terran_Infantry_Weapons rows apart.
        SCOPED_TRACE(c.upgrade.getName() + " level " + std::to_string(c.level));
        EXPECT_EQ(c.upgrade.mineralPrice(c.level), c.minerals);
        EXPECT_EQ(c.upgrade.gasPrice(c.level), c.gas);
        EXPECT_EQ(c.upgrade.upgradeTime(c.level), c.time);
        EXPECT_EQ(c.upgrade.maxRepeats(), c.maxRepeats);
        EXPECT_EQ(c.upgrade.whatUpgrades(), c.upgrader);
        EXPECT_EQ(c.upgrade.whatsRequired(c.level), c.required);
    }
    // Ties in with the table: 100 minerals at level 1 plus one step of 75 gives the 175 expected
    // at level 2.
    EXPECT_EQ(UpgradeTypes::Terran_Infantry_Weapons.mineralPriceFactor(), 75);
    // Level 4 lies beyond the single level of this upgrade; the lookup must answer None there.
    EXPECT_EQ(UpgradeTypes::U_238_Shells.whatsRequired(4), UnitTypes::None);
    EXPECT_EQ(UpgradeTypes::Leg_Enhancements.whatUses().count(UnitTypes::Protoss_Zealot), 1u);
}

TEST(TypeDataResearch, EveryTechAndUpgradeIsConsistent)
{
    for (const TechType tech : TechTypes::allTechTypes()) {
        SCOPED_TRACE(tech.getName());
        const UnitType researcher = tech.whatResearches();
        // Techs without a researcher, such as Scanner_Sweep, have no back reference to check.
        if (researcher != UnitTypes::None) {
            EXPECT_EQ(researcher.researchesWhat().count(tech), 1u);
            EXPECT_EQ(researcher.getRace(), tech.getRace());
        }
        for (const UnitType user : tech.whatUses()) {
            EXPECT_EQ(user.abilities().count(tech), 1u) << user;
        }
    }
    for (const UpgradeType upgrade : UpgradeTypes::allUpgradeTypes()) {
        SCOPED_TRACE(upgrade.getName());
        const UnitType upgrader = upgrade.whatUpgrades();
        if (upgrader != UnitTypes::None) {
            EXPECT_EQ(upgrader.upgradesWhat().count(upgrade), 1u);
            EXPECT_EQ(upgrader.getRace(), upgrade.getRace());
            // Sits inside the guard, so an upgrade that no unit offers is not held to a minimum of
            // one level.
            EXPECT_GE(upgrade.maxRepeats(), 1);
        }
    }
}

} // namespace
