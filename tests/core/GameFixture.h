/*
 * Connects a fake game with two players and makes it BWAPI's global game for the length of one
 * test. The add methods fill the sets and back pointers together, so tests need not keep them in
 * step.
 */
#pragma once

#include "support/FakeGame.h"

#include <gtest/gtest.h>

#include <deque>

// A game seen by a Protoss bot against one enemy, with units added by hand. `Game` is the fake game
// or one with drawn terrain.
template <class Game>
class BasicGameFixture : public testing::Test
{
protected:
    Game game;
    fake::FakePlayer self;
    fake::FakePlayer enemy;
    // A deque keeps existing elements in place when it grows at the end. The sets hold their
    // addresses, which a vector could invalidate.
    std::deque<fake::FakeUnit> units;
    std::deque<fake::FakePlayer> extraPlayers;

    BasicGameFixture()
    {
        self.id = 0;
        self.name = "Quorvex";
        enemy.id = 1;
        enemy.name = "Opponent";
        enemy.race = BWAPI::Races::Zerg;
        game.players = {&self, &enemy};
        game.selfPlayer = &self;
        game.enemyPlayers = {&enemy};
        BWAPI::BroodwarPtr = &game;
    }

    // Cleared so that nothing reaches the destroyed game afterwards.
    ~BasicGameFixture() override { BWAPI::BroodwarPtr = nullptr; }

    fake::FakeUnit& addUnit(fake::FakePlayer& owner, BWAPI::UnitType type, BWAPI::Position position = {100, 100})
    {
        auto& unit = units.emplace_back();
        unit.id = static_cast<int>(units.size());
        unit.player = &owner;
        unit.type = type;
        unit.position = position;
        owner.units.insert(&unit);
        game.allUnits.insert(&unit);
        return unit;
    }

    fake::FakePlayer& addPlayer(BWAPI::PlayerType type)
    {
        auto& player = extraPlayers.emplace_back();
        // Numbering starts at 11, clear of IDs 0 and 1.
        player.id = static_cast<int>(extraPlayers.size()) + 10;
        player.type = type;
        game.players.insert(&player);
        return player;
    }

    fake::FakePlayer& addEnemy(BWAPI::PlayerType type)
    {
        auto& player = addPlayer(type);
        game.enemyPlayers.insert(&player);
        return player;
    }
};

using GameFixture = BasicGameFixture<fake::FakeGame>;
