/*
 * Checks which bullets the simulated world lists while units shoot or cast, and when their effect
 * lands. A test places units by hand, refreshes vision, gives an order if one is needed, and lets
 * waitForBullet step the world until bulletsOf finds the wanted type. The BulletState that comes
 * back is a copy, so it still describes the bullet as first seen once the world moves on.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// Entries whose exists flag is off are skipped, so an empty answer means no live bullet of the
// type.
std::vector<host::BulletState> bulletsOf(const host::World& world, BulletType type)
{
    std::vector<host::BulletState> found;
    for (const auto& bullet : world.bullets())
        if (bullet.exists && bullet.type == type)
            found.push_back(bullet);
    return found;
}

// Steps until a bullet of the type shows, at most `frames` frames; answers the first one.
host::BulletState waitForBullet(RulesWorld& game, BulletType type, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        // The step comes before the look, so a bullet already present at the call counts if it
        // outlives one more frame.
        game.steps(1);
        const auto found = bulletsOf(game.world, type);
        if (!found.empty())
            return found.front();
    }
    // On a timeout the caller gets a default BulletState, which is why the tests assert the type
    // before they read other fields.
    return {};
}

TEST(Bullets, MarineShotShowsAGaussRifleHitAtItsTarget)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1100, 1000));
    game.world.unit(zergling).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(marine, UnitCommandTypes::Attack_Unit, zergling);
    const host::BulletState hit = waitForBullet(game, BulletTypes::Gauss_Rifle_Hit, 30);
    ASSERT_EQ(hit.type, BulletTypes::Gauss_Rifle_Hit);
    EXPECT_EQ(hit.source, marine);
    EXPECT_EQ(hit.target, zergling);
    EXPECT_EQ(hit.position, game.world.unit(zergling).position);
    EXPECT_EQ(hit.player, game.first);
    // A Marine fires every 15 frames, so 6 frames after a hit no second one should have joined it.
    game.steps(6);
    EXPECT_LE(bulletsOf(game.world, BulletTypes::Gauss_Rifle_Hit).size(), 1u) << "hits last a few frames";
}

TEST(Bullets, AShotFromInsideABunkerHasNoSource)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int bunker = game.world.createUnit(game.first, UnitTypes::Terran_Bunker, Position(1000, 1000));
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1060));
    game.command(marine, UnitCommandTypes::Right_Click_Unit, bunker);
    game.steps(30);
    // The Marine must be inside before the Zergling appears, or the shot would come from a unit in
    // the open.
    ASSERT_EQ(game.world.unit(marine).transport, bunker);
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1150, 1000));
    game.world.unit(zergling).order = Orders::HoldPosition;
    game.world.updateVision();
    // No attack is ordered here: the loaded Marine has to pick the Zergling by itself.
    const host::BulletState hit = waitForBullet(game, BulletTypes::Gauss_Rifle_Hit, 60);
    ASSERT_EQ(hit.type, BulletTypes::Gauss_Rifle_Hit);
    EXPECT_EQ(hit.source, host::kNoUnit);
    EXPECT_EQ(hit.target, zergling);
}

TEST(Bullets, EmpMissileShowsWhileItFliesAndStrikesOnArrival)
{
    RulesWorld game(Races::Terran, Races::Protoss);
    game.world.startGame();
    auto& player = game.world.player(game.first);
    player.researched[static_cast<std::size_t>(TechTypes::EMP_Shockwave.getID())] = true;
    const int vessel = game.world.createUnit(game.first, UnitTypes::Terran_Science_Vessel, Position(1000, 1000));
    game.world.unit(vessel).energy = 200;
    const int zealot = game.world.createUnit(game.second, UnitTypes::Protoss_Zealot, Position(1250, 1000));
    // The EMP is aimed at a point, not a unit, so the Zealot has to stay on that point until the
    // missile lands.
    game.world.unit(zealot).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(vessel, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, Position(1250, 1000),
                 TechTypes::EMP_Shockwave);
    const host::BulletState missile = waitForBullet(game, BulletTypes::EMP_Missile, 10);
    ASSERT_EQ(missile.type, BulletTypes::EMP_Missile);
    EXPECT_EQ(missile.targetPosition, Position(1250, 1000));
    EXPECT_EQ(game.world.unit(zealot).shields, UnitTypes::Protoss_Zealot.maxShields()) << "not yet arrived";
    int frames = 0;
    // Counts the frames from the first sighting until the missile is gone; the cap of 100 ends the
    // loop if it stays.
    while (!bulletsOf(game.world, BulletTypes::EMP_Missile).empty() && frames < 100) {
        game.steps(1);
        ++frames;
    }
    EXPECT_GT(frames, 5) << "it flies for a while";
    EXPECT_EQ(game.world.unit(zealot).shields, 0) << "it struck on arrival";
}

}
