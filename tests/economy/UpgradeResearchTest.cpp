#include "economy/EconomyFixture.h"

#include "host/rules/HostRules.h"
#include "support/CaseName.h"

#include <vector>

using namespace BWAPI;

namespace
{
// Terran buildings need no power, so any completed one is a candidate as soon as it is idle.
class TerranEconomyTest : public EconomyTest
{
protected:
    TerranEconomyTest() : EconomyTest(Races::Terran) {}
};

struct StartCase
{
    const char* name;
    UnitType maker;
    bool research;      // Stim Packs at Academies, else Infantry Weapons at Engineering Bays
    int makers;         // idle buildings of the maker's type
    bool runningBefore; // the first maker already works on it since the frame before
    int charges;        // prices charged by the pass under test
};

const StartCase startCases[] = {
    {"one idle bay pays once", UnitTypes::Terran_Engineering_Bay, false, 1, false, 1},
    {"a second idle bay in the same pass is not charged", UnitTypes::Terran_Engineering_Bay, false, 2, false, 1},
    {"an upgrade running at another bay is not paid again", UnitTypes::Terran_Engineering_Bay, false, 2, true, 0},
    {"buildings that cannot make the upgrade are not charged", UnitTypes::Terran_Engineering_Bay, false, 0, false, 0},
    {"a second idle academy in the same pass is not charged", UnitTypes::Terran_Academy, true, 2, false, 1},
    {"research running at another academy is not paid again", UnitTypes::Terran_Academy, true, 2, true, 0},
};

class UpgradeAndResearchStarts : public TerranEconomyTest, public testing::WithParamInterface<StartCase>
{
protected:
    void startPass(const StartCase& c)
    {
        recordUnits();
        setBudget(1000, 1000);
        if (c.research)
            buildings.startResearch(false);
        else
            buildings.startUpgrades(false);
    }
};

// A charge that is refused still stands, so a building charged for what runs elsewhere would
// starve everything after it for as long as the upgrade takes.
TEST_P(UpgradeAndResearchStarts, ChargeOnlyAQualifyingBuildingForWhatRunsNowhere)
{
    const StartCase& c = GetParam();
    host::HostRules::install(world);
    std::vector<Unit> makers;
    for (int i = 0; i < c.makers; ++i)
        makers.push_back(add(c.maker, Position(300 + 160 * i, 300)));
    const Unit barracks = add(UnitTypes::Terran_Barracks, {300, 500});
    const Unit commandCenter = add(UnitTypes::Terran_Command_Center, {700, 600});
    if (c.research)
        buildings.requestResearch(TechTypes::Stim_Packs, false);
    else
        buildings.requestUpgrade(UpgradeTypes::Terran_Infantry_Weapons, false);
    const int price = c.research ? TechTypes::Stim_Packs.mineralPrice()
                                 : UpgradeTypes::Terran_Infantry_Weapons.mineralPrice();

    if (c.runningBefore)
    {
        startPass(c);
        game.step();
        ASSERT_FALSE(makers.front()->isIdle());
    }
    startPass(c);
    EXPECT_EQ(1000 - spending.spendableMinerals, c.charges * price);
    EXPECT_EQ(1000 - spending.spendableGas, c.charges * price);
    const int commanded = static_cast<int>(std::count_if(makers.begin(), makers.end(), [this](Unit maker) {
        return wasCommanded(maker);
    }));
    EXPECT_EQ(commanded, std::min(c.makers, 1));
    EXPECT_FALSE(wasCommanded(barracks));
    EXPECT_FALSE(wasCommanded(commandCenter));
}

INSTANTIATE_TEST_SUITE_P(BuildingManager, UpgradeAndResearchStarts, testing::ValuesIn(startCases),
                         support::CaseName());

class ZergEconomyTest : public EconomyTest
{
protected:
    ZergEconomyTest() : EconomyTest(Races::Zerg) {}
};

struct RequirementCase
{
    const char* name;
    bool research;    // Lurker Aspect, else Muscular Augments; both at the Hydralisk Den, both need a Lair
    UnitType lairAs;  // what stands for the Lair: None, a Lair, a Hive, or a Lair still morphing
    bool lairDone;
    int charges;
};

const RequirementCase requirementCases[] = {
    {"an upgrade without its lair is not charged", false, UnitTypes::None, false, 0},
    {"research without its lair is not charged", true, UnitTypes::None, false, 0},
    {"a lair still morphing does not count", false, UnitTypes::Zerg_Lair, false, 0},
    {"an upgrade with a lair is charged", false, UnitTypes::Zerg_Lair, true, 1},
    {"research with a lair is charged", true, UnitTypes::Zerg_Lair, true, 1},
    {"a hive stands for the lair", false, UnitTypes::Zerg_Hive, true, 1},
};

class RequirementOfUpgradeAndResearch : public ZergEconomyTest, public testing::WithParamInterface<RequirementCase>
{
};

// The host refuses an upgrade or research whose building is missing; charged every frame it is
// tried, its price held back every larva for as long as the building was missing.
TEST_P(RequirementOfUpgradeAndResearch, ChargesOnlyOnceTheRequiredBuildingStands)
{
    const RequirementCase& c = GetParam();
    host::HostRules::install(world);
    const Unit den = add(UnitTypes::Zerg_Hydralisk_Den, {300, 300});
    add(UnitTypes::Zerg_Hatchery, {700, 600});
    if (c.lairAs != UnitTypes::None)
        add(c.lairAs, {400, 800}, c.lairDone);
    recordUnits();
    buildings.countBuildings();
    setBudget(1000, 1000);
    int price = 0;
    if (c.research)
    {
        buildings.requestResearch(TechTypes::Lurker_Aspect, false);
        buildings.startResearch(false);
        price = TechTypes::Lurker_Aspect.mineralPrice();
    }
    else
    {
        buildings.requestUpgrade(UpgradeTypes::Muscular_Augments, false);
        buildings.startUpgrades(false);
        price = UpgradeTypes::Muscular_Augments.mineralPrice();
    }
    EXPECT_EQ(1000 - spending.spendableMinerals, c.charges * price);
    EXPECT_EQ(1000 - spending.spendableGas, c.charges * price);
    EXPECT_EQ(wasCommanded(den), c.charges > 0);
}

INSTANTIATE_TEST_SUITE_P(BuildingManager, RequirementOfUpgradeAndResearch, testing::ValuesIn(requirementCases),
                         support::CaseName());
} // namespace
