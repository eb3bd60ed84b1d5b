#include "RulesWorld.h"
#include "host/rules/UnitGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

struct SurroundCase
{
    const char* name;
    UnitType attacker;
    int count;
    UnitType target;
    int leastAtOnce; // attackers within reach of the target at the same time
};

// Melee attackers arriving in a column spread round their target, as they do in the game, rather
// than wait behind the first ones in.
const SurroundCase kSurrounds[] = {
    {"zerglings round a medic", UnitTypes::Zerg_Zergling, 8, UnitTypes::Terran_Medic, 6},
    {"zealots round a supply depot", UnitTypes::Protoss_Zealot, 6, UnitTypes::Terran_Supply_Depot, 5},
    {"zerglings round a supply depot", UnitTypes::Zerg_Zergling, 8, UnitTypes::Terran_Supply_Depot, 6},
};

class MeleeSurround : public testing::TestWithParam<SurroundCase> {};

TEST_P(MeleeSurround, AttackersInAColumnSpreadRoundTheirTarget)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Terran, c.attacker.getRace());
    game.world.startGame();
    game.clearPlayers();
    // Armour keeps the Medic standing until the attackers have arrived.
    game.world.player(game.first).upgradeLevels[UpgradeTypes::Terran_Infantry_Armor.getID()] = 3;
    const int target = game.world.createUnit(game.first, c.target, Position(1000, 1000));
    game.world.unit(target).order = Orders::HoldPosition;
    std::vector<int> attackers;
    for (int i = 0; i < c.count; ++i)
        attackers.push_back(game.world.createUnit(game.second, c.attacker, Position(1100 + 30 * i, 1000)));
    game.world.updateVision();
    for (int id : attackers)
        game.command(id, UnitCommandTypes::Attack_Unit, target);
    const auto overlap = [&](int a, int b) {
        const auto boxA = host::boxOf(game.world.unit(a));
        const auto boxB = host::boxOf(game.world.unit(b));
        return boxA.left <= boxB.right && boxB.left <= boxA.right && boxA.top <= boxB.bottom && boxB.top <= boxA.bottom;
    };
    int mostAtOnce = 0;
    for (int frame = 0; frame < 160 && game.world.unit(target).exists; ++frame) {
        game.steps(1);
        int atOnce = 0;
        for (int id : attackers) {
            const auto& unit = game.world.unit(id);
            atOnce += host::boxDistance(unit, game.world.unit(target)) <= unit.type.groundWeapon().maxRange();
            for (int other : attackers)
                ASSERT_FALSE(other != id && overlap(id, other)) << "bodies overlap at frame " << frame;
        }
        mostAtOnce = std::max(mostAtOnce, atOnce);
    }
    EXPECT_GE(mostAtOnce, c.leastAtOnce);
}

INSTANTIATE_TEST_SUITE_P(Melee, MeleeSurround, testing::ValuesIn(kSurrounds), support::CaseName());

// A Zergling outruns a Marine that walks away, so it strikes about as often as its cooldown
// allows: catching up after each blow takes a few frames, not another plan of its way.
TEST(Melee, AZerglingKeepsStrikingAMarineThatWalksAway)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(600, 1000));
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(540, 1000));
    game.world.updateVision();
    game.command(marine, UnitCommandTypes::Move, host::kNoUnit, Position(1900, 1000));
    game.command(zergling, UnitCommandTypes::Attack_Unit, marine);
    std::vector<int> blows;
    for (int frame = 0; frame < 200 && game.world.unit(marine).exists; ++frame) {
        game.steps(1);
        if (game.world.unit(zergling).attackFrame)
            blows.push_back(game.world.frame());
    }
    ASSERT_EQ(blows.size(), 8u) << "40 hit points, 5 a blow";
    EXPECT_LE((blows.back() - blows.front()) / 7, 12) << "frames between blows";
}

}
