#include "combat/HostMicroFixture.h"

#include <vector>

// A frame of the fixture must be one frame of the game: tests that count frames to a kill or a
// position would pass for the wrong reasons if the host's rules ran twice.
namespace
{
using BWAPI::Position;
using BWAPI::Unit;
namespace UnitTypes = BWAPI::UnitTypes;
namespace Commands = BWAPI::UnitCommandTypes;

using HostMicroFixtureTest = HostMicroFixture;

TEST_F(HostMicroFixtureTest, UnitsWalkAndShootAtTheGamesPace)
{
    const Unit zealot = add(UnitTypes::Protoss_Zealot, {400, 1000});
    const Unit dragoon = add(UnitTypes::Protoss_Dragoon, {400, 1400});
    const Unit pylon = addEnemy(UnitTypes::Protoss_Pylon, {560, 1400});
    orderOwn(zealot, Commands::Move, Position(1800, 1000));
    orderOwn(dragoon, Commands::Attack_Unit, Position(560, 1400), pylon);

    const int frames = 100;
    std::vector<int> hitFrames;
    int before = state(pylon).hitPoints + state(pylon).shields;
    for (int frame = 0; frame < frames; ++frame)
    {
        game->step();
        const int now = state(pylon).hitPoints + state(pylon).shields;
        if (now < before)
            hitFrames.push_back(frame);
        before = now;
    }

    const double walked = state(zealot).position.x - 400;
    EXPECT_LE(walked, frames * UnitTypes::Protoss_Zealot.topSpeed() + 1);
    EXPECT_GE(walked, (frames - 20) * UnitTypes::Protoss_Zealot.topSpeed());
    // The Dragoon fires again each time its weapon has cooled down, no sooner.
    const int cooldown = UnitTypes::Protoss_Dragoon.groundWeapon().damageCooldown();
    ASSERT_GE(hitFrames.size(), 3u);
    for (std::size_t i = 1; i < hitFrames.size(); ++i)
        EXPECT_EQ(hitFrames[i] - hitFrames[i - 1], cooldown) << "between hits " << i << " and " << i + 1;
}
} // namespace
