/*
 * Checks how long MicroManager remembers casts that are under way, and which positions it reports
 * for them. The tests write the pending records directly, set the frame or change the target, then
 * call expireSpellMemory or a position getter and look at what is left. The near-point test needs
 * none of this state and calls a free function with plain values.
 */
#include "combat/MicroManager.h"

#include "combat/CombatFixture.h"
#include "support/CaseName.h"

namespace
{
using BWAPI::Position;
namespace UnitTypes = BWAPI::UnitTypes;

class PendingCastsTest : public CombatFixture
{
protected:
    // Empties the lists the tests fill, so no record, nor a pointer to a fake unit inside it, is
    // left behind.
    ~PendingCastsTest() override
    {
        micro.pendingStorms.clear();
        micro.pendingMindControls.clear();
        micro.pendingScans.clear();
        micro.pendingLockdowns.clear();
    }
};

// A record is still there on its expiry frame and gone the frame after.
TEST_F(PendingCastsTest, RecordsLastUntilTheirExpiryFrame)
{
    // The second value is the expiry frame. At frame 127 the storm and the lockdown of frame 126
    // are gone while the storm of frame 130 stays, so each record goes by its own frame.
    micro.pendingStorms = {{nullptr, 126, Position(100, 100)}, {nullptr, 130, Position(300, 100)}};
    micro.pendingLockdowns = {{nullptr, 126, nullptr}};
    game.frame = 126;
    micro.expireSpellMemory();
    EXPECT_EQ(micro.pendingStorms.size(), 2u);
    EXPECT_EQ(micro.pendingLockdowns.size(), 1u);
    game.frame = 127;
    micro.expireSpellMemory();
    ASSERT_EQ(micro.pendingStorms.size(), 1u);
    EXPECT_EQ(micro.pendingStorms.front().position, Position(300, 100));
    EXPECT_TRUE(micro.pendingLockdowns.empty());
}

TEST_F(PendingCastsTest, MindControlEndsOnceTheTargetIsOursOrGone)
{
    auto& taken = place(enemy, UnitTypes::Protoss_Carrier, Position(500, 500));
    auto& dead = place(enemy, UnitTypes::Protoss_Arbiter, Position(600, 500));
    auto& still = place(enemy, UnitTypes::Protoss_Scout, Position(700, 500));
    // All three records carry the same expiry frame, so only the state of the target can decide
    // which one survives.
    micro.pendingMindControls = {{nullptr, 100, &taken}, {nullptr, 100, &dead}, {nullptr, 100, &still}};
    // Changed after the records are written: the target's owner and life are read when the memory
    // is expired.
    taken.player = &self;
    dead.alive = false;
    micro.expireSpellMemory();
    ASSERT_EQ(micro.pendingMindControls.size(), 1u);
    EXPECT_EQ(micro.pendingMindControls.front().target, &still);
}

TEST_F(PendingCastsTest, PositionListsFollowWhatTheGameShowsWithPendingCasts)
{
    auto& sweep = place(self, UnitTypes::Spell_Scanner_Sweep, Position(800, 800));
    micro.pendingScans = {{nullptr, 100, Position(200, 200)}};
    micro.pendingStorms = {{nullptr, 100, Position(300, 300)}};
    // The vectors are compared in order, so the sweep already on the map must come before the
    // pending scan.
    EXPECT_EQ(micro.getScanPositions(), (std::vector<Position>{sweep.position, Position(200, 200)}));
    EXPECT_EQ(micro.getStormPositions(), (std::vector<Position>{Position(300, 300)}));
}

struct NearCase
{
    const char* name;
    Position point;
    bool near;
};

// Radius 48: within 96 px by the game's approximate distance.
const NearCase nearCases[] = {
    {"on the spot", {500, 500}, true},
    {"96 along an axis", {596, 500}, true},
    {"97 along an axis", {597, 500}, false},
    {"diagonal 70 70", {570, 570}, true},  // 70 + 26 + 0 - 1 - 4 = 91
    {"diagonal 75 75", {575, 575}, false}, // 75 + 28 + 0 - 1 - 4 = 98
};

class IsNearAnyTest : public testing::TestWithParam<NearCase>
{
};

TEST_P(IsNearAnyTest, MeasuresTwiceTheRadius)
{
    const NearCase& c = GetParam();
    // The matching point comes second, so a search that looked only at the first would fail. For
    // the offset 70, 70 the straight distance is about 99 px, but the approximate one is 91 and
    // within 96, so it counts as near.
    EXPECT_EQ(isNearAny({Position(2000, 2000), Position(500, 500)}, 48, c.point), c.near);
    EXPECT_FALSE(isNearAny({}, 48, c.point));
}

INSTANTIATE_TEST_SUITE_P(Cases, IsNearAnyTest, testing::ValuesIn(nearCases), support::CaseName());
}
