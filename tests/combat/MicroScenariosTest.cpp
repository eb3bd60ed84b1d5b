#include "combat/MicroGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Small fights on open ground, each played five times from jittered starts under the bot's
// control and five times as a plain attack-move of the same units; the medians are compared.
// Every game runs in a child process: the bot's managers are process singletons.
namespace
{
using BWAPI::Position;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;
namespace Commands = BWAPI::UnitCommandTypes;

constexpr int kStarts = 5;
constexpr int kGroupDistance = 600;
constexpr int kRegroupPeriod = 24;  // attack-moving units are sent again once a second
const Position kOwnCentre(640, 640);
const Position kEnemyCentre(640 + kGroupDistance, 640);

struct Group
{
    UnitType type;
    int count;
};

// A unit placed where the test says, a few pixels of jitter aside.
struct Placed
{
    UnitType type;
    Position position;
};

struct Scenario
{
    std::vector<Group> own;
    std::vector<Group> enemy;
    int frames;
    bool forceAttack = false;
    Position defencePosition = BWAPI::Positions::None;  // with it the units hold back, without it they attack
    BWAPI::TilePosition bunkerTile = BWAPI::TilePositions::None;
    BWAPI::Race race = BWAPI::Races::Protoss;
    BWAPI::Race enemyRace = BWAPI::Races::Protoss;
    // Where our Nexus stands (its top-left tile), its minerals to the left; None: no base of ours.
    BWAPI::TilePosition ownBase = BWAPI::TilePositions::None;

    // Fights of their own shape: units at given spots on a given map, ours sent to `attackPosition`.
    std::vector<Placed> ownPlaced{};
    std::vector<Placed> enemyPlaced{};
    std::function<support::MapBuilder()> ground{};  // the map, our start location first
    Position attackPosition = kEnemyCentre;
    bool enemyAttacks = true;   // false: the enemy stands its ground, its workers mining
    bool ownAttackMove = true;  // false: the plain side leaves our units alone (tanks sieged where they stand)
    std::vector<BWAPI::TechType> ownTechs{};
    int minerals = 0;
    bool buysScarabs = false;
    int starts = kStarts;
    // From `defenceMovesAt` on the units defend here instead (None: the defence position stays put).
    Position laterDefencePosition = BWAPI::Positions::None;
    int defenceMovesAt = 0;
};

struct Outcome
{
    int ownAlive = 0;
    int enemyAlive = 0;
    int enemyKilled = 0;
    int marinesInBunker = 0;
    int ownLost = 0;
    int refused = 0;  // our commands the game refused
    int mineralsLeft = 0;
};

class MicroScenarioGame : public MicroGame
{
public:
    void TestBody() override {}

    Outcome play(const Scenario& scenario, bool botControl, unsigned seed)
    {
        startMap(scenario);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> jitter(-24, 24);
        const auto placeGroups = [&](const std::vector<Group>& groups, Position centre, bool own) {
            std::vector<BWAPI::Unit> placed;
            int index = 0;
            for (const Group& group : groups)
            {
                for (int i = 0; i < group.count; ++i, ++index)
                {
                    const Position spot = centre + Position((index / 6) * 40 * (own ? -1 : 1), (index % 6 - 3) * 40) +
                                          Position(jitter(random), jitter(random));
                    placed.push_back(own ? add(group.type, spot) : addEnemy(group.type, spot));
                }
            }
            return placed;
        };
        ownUnits = placeGroups(scenario.own, kOwnCentre, true);
        enemyUnits = placeGroups(scenario.enemy, kEnemyCentre, false);
        std::uniform_int_distribution<int> nudge(-6, 6);
        for (const Placed& placed : scenario.ownPlaced)
            ownUnits.push_back(add(placed.type, placed.position + Position(nudge(random), nudge(random))));
        for (const Placed& placed : scenario.enemyPlaced)
            enemyUnits.push_back(addEnemy(placed.type, placed.position + Position(nudge(random), nudge(random))));
        enemyCount = int(enemyUnits.size());
        host::PlayerState& self = game->world().player(game->self());
        for (const BWAPI::TechType tech : scenario.ownTechs)
            self.researched[tech.getID()] = true;
        self.minerals = scenario.minerals;
        if (!scenario.enemyAttacks)
            sendWorkersMining();
        if (scenario.bunkerTile.isValid())
            bunker = game->addUnit(game->self(), UnitTypes::Terran_Bunker,
                                   Position(scenario.bunkerTile.x * 32 + 48, scenario.bunkerTile.y * 32 + 32));

        module.controlled = botControl;
        module.buysScarabs = scenario.buysScarabs;
        micro.useBunkers = true;
        module.setTargets = [&] {
            const bool moved =
                scenario.laterDefencePosition.isValid() && game->world().frame() >= scenario.defenceMovesAt;
            for (auto& [unit, record] : micro.unitRecords)
            {
                record.forceAttack = scenario.forceAttack;
                record.defencePosition = moved ? scenario.laterDefencePosition : scenario.defencePosition;
                record.attackPosition =
                    scenario.defencePosition.isValid() ? BWAPI::Positions::None : scenario.attackPosition;
            }
        };
        attach();
        for (int frame = 0; frame < scenario.frames; ++frame)
        {
            if (frame % kRegroupPeriod == 0)
            {
                if (scenario.enemyAttacks)
                    attackMove(enemyUnits, centreOf(ownUnits), true);
                if (!botControl && scenario.ownAttackMove)
                    attackMove(ownUnits, scenario.enemyAttacks ? centreOf(enemyUnits) : scenario.attackPosition, false);
            }
            game->step();
            if (alive(ownUnits) == 0 || alive(enemyUnits) == 0)
                break;
        }
        Outcome outcome;
        outcome.ownAlive = alive(ownUnits);
        outcome.enemyAlive = alive(enemyUnits);
        outcome.enemyKilled = enemyCount - outcome.enemyAlive;
        outcome.marinesInBunker = bunker ? int(state(bunker).loadedUnits.size()) : 0;
        outcome.ownLost = int(ownUnits.size()) - outcome.ownAlive;
        for (const auto& [reason, count] : game->world().player(game->self()).refusedCommands)
            outcome.refused += count;
        outcome.mineralsLeft = game->world().player(game->self()).minerals;
        return outcome;
    }

private:
    std::vector<BWAPI::Unit> ownUnits;
    std::vector<BWAPI::Unit> enemyUnits;
    int enemyCount = 0;
    BWAPI::Unit bunker = nullptr;

    // Open ground; with a base of ours it is our start location and holds our Nexus.
    void startMap(const Scenario& scenario)
    {
        if (scenario.ground)
        {
            start(scenario.ground(), scenario.race, scenario.enemyRace);
            return;
        }
        // The map's size is not known before the game starts, so the tile is not asked whether it is valid.
        const BWAPI::TilePosition hall = scenario.ownBase;
        if (hall == BWAPI::TilePositions::None)
        {
            start(openGround(80, 48), scenario.race, scenario.enemyRace);
            return;
        }
        start(support::MapBuilder(80, 48).base(hall, support::Side::Left, true).start({76, 45}), scenario.race,
              scenario.enemyRace);
        const UnitType depot = scenario.race.getResourceDepot();
        game->addUnit(game->self(), depot,
                      Position(hall.x * 32 + depot.tileWidth() * 16, hall.y * 32 + depot.tileHeight() * 16));
    }

    // Each enemy worker mines the mineral field nearest to it.
    void sendWorkersMining()
    {
        for (const BWAPI::Unit worker : enemyUnits)
        {
            if (!worker->getType().isWorker())
                continue;
            const host::UnitState* nearest = nullptr;
            for (const host::UnitState& unit : game->world().units())
            {
                if (unit.exists && unit.type.isMineralField() &&
                    (!nearest || unit.position.getApproxDistance(state(worker).position) <
                                     nearest->position.getApproxDistance(state(worker).position)))
                    nearest = &unit;
            }
            if (nearest)
                queueCommand(game->enemy(), worker, Commands::Gather, BWAPI::Positions::None, game->unit(nearest->id));
        }
    }

    int alive(const std::vector<BWAPI::Unit>& units)
    {
        return int(std::count_if(units.begin(), units.end(), [this](BWAPI::Unit unit) { return state(unit).exists; }));
    }

    Position centreOf(const std::vector<BWAPI::Unit>& units)
    {
        Position sum(0, 0);
        int count = 0;
        for (const BWAPI::Unit unit : units)
        {
            if (!state(unit).exists)
                continue;
            sum += state(unit).position;
            ++count;
        }
        return count == 0 ? kEnemyCentre : Position(sum.x / count, sum.y / count);
    }

    void attackMove(const std::vector<BWAPI::Unit>& units, Position target, bool enemy)
    {
        for (const BWAPI::Unit unit : units)
        {
            host::UnitState& unitState = state(unit);
            if (!unitState.exists || unitState.order == BWAPI::Orders::AttackUnit || unitState.transport != host::kNoUnit)
                continue;
            queueCommand(enemy ? game->enemy() : game->self(), unit, Commands::Attack_Move, target, nullptr);
        }
    }
};

// One game in a child process, its outcome sent back through a pipe.
Outcome playApart(const Scenario& scenario, bool botControl, unsigned seed)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        MicroScenarioGame game;
        const Outcome outcome = game.play(scenario, botControl, seed);
        const bool written = write(ends[1], &outcome, sizeof outcome) == ssize_t(sizeof outcome);
        _exit(written ? 0 : 1);
    }
    close(ends[1]);
    Outcome outcome;
    const bool read = ::read(ends[0], &outcome, sizeof outcome) == ssize_t(sizeof outcome);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a scenario game failed";
    return outcome;
}

struct Medians
{
    Outcome bot;
    Outcome attackMove;
};

int median(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Outcome medianOf(const std::vector<Outcome>& outcomes)
{
    const auto field = [&](int Outcome::*member) {
        std::vector<int> values;
        for (const Outcome& outcome : outcomes)
            values.push_back(outcome.*member);
        return median(values);
    };
    return {field(&Outcome::ownAlive),        field(&Outcome::enemyAlive), field(&Outcome::enemyKilled),
            field(&Outcome::marinesInBunker), field(&Outcome::ownLost),    field(&Outcome::refused),
            field(&Outcome::mineralsLeft)};
}

Medians playBoth(const Scenario& scenario, const char* name)
{
    std::vector<Outcome> bot;
    std::vector<Outcome> attackMove;
    for (int start = 0; start < scenario.starts; ++start)
    {
        bot.push_back(playApart(scenario, true, 1000 + start));
        attackMove.push_back(playApart(scenario, false, 1000 + start));
    }
    const Medians medians{medianOf(bot), medianOf(attackMove)};
    std::ostringstream line;
    line << name << ": bot own alive " << medians.bot.ownAlive << ", enemy alive " << medians.bot.enemyAlive
         << ", own lost " << medians.bot.ownLost << ", enemy killed " << medians.bot.enemyKilled << ", in Bunker "
         << medians.bot.marinesInBunker << ", refused " << medians.bot.refused << "; attack-move own alive "
         << medians.attackMove.ownAlive << ", enemy alive " << medians.attackMove.enemyAlive << ", own lost "
         << medians.attackMove.ownLost << ", enemy killed " << medians.attackMove.enemyKilled;
    testing::Test::RecordProperty("medians", line.str());
    std::cout << line.str() << '\n';
    return medians;
}

TEST(MicroScenariosTest, KitingDragoonsBeatZealotsThatOutfightAnAttackMove)
{
    Scenario scenario{{{UnitTypes::Protoss_Dragoon, 6}}, {{UnitTypes::Protoss_Zealot, 6}}, 1500};
    scenario.forceAttack = true;
    const Medians medians = playBoth(scenario, "6 Dragoons vs 6 Zealots");
    EXPECT_GE(medians.bot.ownAlive, 4);
    EXPECT_EQ(medians.bot.enemyAlive, 0);
    EXPECT_EQ(medians.attackMove.ownAlive, 0);
}

// Defending, the Dragoons fall back to the mineral line of their base and shoot the Zealots that
// follow them into their territory, most of them held up at the Nexus; away from any base of ours
// the Dragoons would leave the Zealots alone and be caught at their defence position.
TEST(MicroScenariosTest, OutnumberedDragoonsFallingBackSurviveTenZealots)
{
    Scenario scenario{{{UnitTypes::Protoss_Dragoon, 4}}, {{UnitTypes::Protoss_Zealot, 10}}, 600};
    scenario.ownBase = BWAPI::TilePosition(6, 18);
    scenario.defencePosition = Position(100, 640);  // between the Nexus and its minerals
    const Medians medians = playBoth(scenario, "4 Dragoons vs 10 Zealots, frame 600");
    EXPECT_GE(medians.bot.ownAlive, 3);
    EXPECT_LT(medians.bot.enemyAlive, medians.attackMove.enemyAlive);
    EXPECT_EQ(medians.attackMove.ownAlive, 0);
}

TEST(MicroScenariosTest, MarinesKillMoreZerglingsThanAnAttackMove)
{
    Scenario scenario{{{UnitTypes::Terran_Marine, 10}}, {{UnitTypes::Zerg_Zergling, 14}}, 1500,
                      false, BWAPI::Positions::None, BWAPI::TilePositions::None,
                      BWAPI::Races::Terran, BWAPI::Races::Zerg};
    const Medians medians = playBoth(scenario, "10 Marines vs 14 Zerglings");
    EXPECT_GE(medians.bot.enemyKilled, medians.attackMove.enemyKilled + 3);
}

TEST(MicroScenariosTest, MarinesHoldABunkerAgainstZerglings)
{
    Scenario scenario{{{UnitTypes::Terran_Marine, 4}}, {{UnitTypes::Zerg_Zergling, 6}}, 1500,
                      false, Position(560, 640), BWAPI::TilePosition(16, 19),
                      BWAPI::Races::Terran, BWAPI::Races::Zerg};
    const Medians medians = playBoth(scenario, "4 Marines and a Bunker vs 6 Zerglings");
    EXPECT_EQ(medians.bot.marinesInBunker, 4);
    EXPECT_GE(medians.bot.enemyKilled, 4);
}

// The defence position moves off a few frames after the Marines were ordered into the Bunker beside
// them, as it does when the strategy settles on a chokepoint: the Marines board all the same and
// hold the Zerglings off, where without the Bunker they are run down on their way.
TEST(MicroScenariosTest, MarinesFinishBoardingTheirBunkerWhenTheDefencePositionMoves)
{
    Scenario scenario{{{UnitTypes::Terran_Marine, 4}}, {{UnitTypes::Zerg_Zergling, 6}}, 1500,
                      false, Position(560, 640), BWAPI::TilePosition(16, 19),
                      BWAPI::Races::Terran, BWAPI::Races::Zerg};
    scenario.laterDefencePosition = Position(140, 640);
    scenario.defenceMovesAt = 8;
    const Medians withBunker = playBoth(scenario, "4 Marines and a Bunker vs 6 Zerglings, defence moving off");
    scenario.bunkerTile = BWAPI::TilePositions::None;
    const Medians withoutBunker = playBoth(scenario, "4 Marines without a Bunker vs 6 Zerglings, defence moving off");
    EXPECT_EQ(withBunker.bot.marinesInBunker, 4);
    EXPECT_GE(withBunker.bot.enemyKilled, 4);
    EXPECT_GT(withBunker.bot.ownAlive, withoutBunker.bot.ownAlive);
    EXPECT_GE(withBunker.bot.enemyKilled, withoutBunker.bot.enemyKilled);
}
} // namespace

namespace
{
// Our start in a corner; the enemy's base on the right with its minerals beyond its Command Center.
support::MapBuilder enemyMiningBase()
{
    return support::MapBuilder(64, 40).start({1, 1}).base({50, 18}, support::Side::Right, true);
}

// A plateau on the left whose one ramp leads down to open low ground on the right.
support::MapBuilder plateauWithRamp()
{
    return support::MapBuilder(64, 40)
        .fill(0, 0, 21, 39, support::Terrain::High)
        .fill(22, 0, 22, 39, support::Terrain::Wall)
        .ramp(22, 17, 22, 22)
        .start({1, 1})
        .start({60, 36});
}

std::vector<Placed> block(UnitType type, int count, Position topLeft, int columns, int spacing)
{
    std::vector<Placed> placed;
    for (int i = 0; i < count; ++i)
        placed.push_back({type, topLeft + Position((i % columns) * spacing, (i / columns) * spacing)});
    return placed;
}

// Nobody loses more than the attack-move did or kills less.
void expectAtLeastAsWell(const Medians& medians)
{
    EXPECT_LE(medians.bot.ownLost, medians.attackMove.ownLost);
    EXPECT_GE(medians.bot.enemyKilled, medians.attackMove.enemyKilled);
}

TEST(MicroScenariosTest, MutaliskFlockKillsTheTurretGuardingAMiningLine)
{
    Scenario scenario{{}, {}, 450};
    scenario.race = BWAPI::Races::Zerg;
    scenario.enemyRace = BWAPI::Races::Terran;
    scenario.ground = enemyMiningBase;
    scenario.ownPlaced = block(UnitTypes::Zerg_Mutalisk, 9, Position(400, 580), 3, 24);
    scenario.enemyPlaced = block(UnitTypes::Terran_SCV, 12, Position(1760, 540), 2, 24);
    scenario.enemyPlaced.push_back({UnitTypes::Terran_Command_Center, Position(1664, 624)});
    scenario.enemyPlaced.push_back({UnitTypes::Terran_Missile_Turret, Position(1632, 512)});
    scenario.attackPosition = Position(1664, 624);
    scenario.enemyAttacks = false;
    scenario.starts = 1;
    const Medians medians = playBoth(scenario, "9 Mutalisks vs 12 mining SCVs and a Turret");
    expectAtLeastAsWell(medians);
    // The flock finishes the Turret, the one threat, instead of striking once and falling back.
    EXPECT_EQ(medians.bot.ownLost, 0);
    EXPECT_GE(medians.bot.enemyKilled, 1);
}

TEST(MicroScenariosTest, SiegedTanksAboveARampHoldOffDragoons)
{
    Scenario scenario{{}, {}, 600};
    scenario.race = BWAPI::Races::Terran;
    scenario.ground = plateauWithRamp;
    scenario.ownPlaced = block(UnitTypes::Terran_Siege_Tank_Siege_Mode, 3, Position(600, 560), 1, 80);
    scenario.enemyPlaced = block(UnitTypes::Protoss_Dragoon, 10, Position(1300, 540), 2, 48);
    scenario.defencePosition = Position(600, 640);
    scenario.ownTechs = {BWAPI::TechTypes::Tank_Siege_Mode};
    scenario.ownAttackMove = false;
    scenario.starts = 1;
    const Medians medians = playBoth(scenario, "3 sieged Tanks above a ramp vs 10 Dragoons");
    expectAtLeastAsWell(medians);
    // Sieged by their spot they stay sieged; a tank changing mode is given nothing the game would refuse.
    EXPECT_EQ(medians.bot.refused, 0);
    EXPECT_GT(medians.bot.enemyKilled, 2);
}

TEST(MicroScenariosTest, DragoonsAtADefencePositionInTheOpenShootBackAtZealots)
{
    Scenario scenario{{{UnitTypes::Protoss_Dragoon, 4}}, {{UnitTypes::Protoss_Zealot, 4}}, 600};
    scenario.defencePosition = kOwnCentre;
    scenario.starts = 1;
    const Medians medians = playBoth(scenario, "4 Dragoons at a defence position vs 4 Zealots");
    expectAtLeastAsWell(medians);
    // Caught at their spot with nowhere safer to go, they shoot back and kite instead of standing still.
    EXPECT_LT(medians.bot.ownLost, 4);
    EXPECT_GE(medians.bot.enemyKilled, 1);
}

TEST(MicroScenariosTest, ReaversBuyEveryScarabTheyCanAffordAndFire)
{
    Scenario scenario{{{UnitTypes::Protoss_Reaver, 2}}, {{UnitTypes::Zerg_Zergling, 6}}, 600};
    scenario.enemyRace = BWAPI::Races::Zerg;
    scenario.minerals = 45;
    scenario.buysScarabs = true;
    scenario.starts = 1;
    const Medians medians = playBoth(scenario, "2 Reavers with 45 minerals vs 6 Zerglings");
    expectAtLeastAsWell(medians);
    EXPECT_LT(medians.bot.mineralsLeft, UnitTypes::Protoss_Scarab.mineralPrice()) << "a Scarab left unbought";
}

TEST(MicroScenariosTest, DarkTemplarUnseenKillsMarines)
{
    Scenario scenario{{{UnitTypes::Protoss_Dark_Templar, 1}}, {{UnitTypes::Terran_Marine, 4}}, 600};
    scenario.enemyRace = BWAPI::Races::Terran;
    scenario.starts = 1;
    const Medians medians = playBoth(scenario, "a Dark Templar vs 4 Marines");
    expectAtLeastAsWell(medians);
}

TEST(MicroScenariosTest, ObserverShowsDarkTemplarsToDragoons)
{
    Scenario scenario{{{UnitTypes::Protoss_Dragoon, 5}, {UnitTypes::Protoss_Observer, 1}},
                      {{UnitTypes::Protoss_Dark_Templar, 2}}, 600};
    scenario.starts = 1;
    const Medians medians = playBoth(scenario, "5 Dragoons and an Observer vs 2 Dark Templars");
    expectAtLeastAsWell(medians);
}
} // namespace
