#include "combat/TacticsManager.h"

#include "combat/StaticDefence.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/MapFixture.h"
#include "map/terrain/Base.h"
#include "core/Util.h"

#include <algorithm>
#include <climits>

namespace
{
using BWAPI::Position;
namespace UnitTypes = BWAPI::UnitTypes;

// The search square holding the spot the army is sent to.
std::vector<SearchGrid::Cell>::iterator cellAt(std::vector<SearchGrid::Cell>& cells, Position target)
{
    const auto at = [&](BWAPI::TilePosition tile) { return Position(tile) + Position(16, 16) == target; };
    return std::find_if(cells.begin(), cells.end(), [&](const SearchGrid::Cell& cell) {
        return at(cell.tile) || std::any_of(cell.spots.begin(), cell.spots.end(), [&](auto s) { return at(s.tile); });
    });
}

// The army walked over the whole square.
void markSeen(SearchGrid::Cell& cell)
{
    cell.lastSeen = BWAPI::Broodwar->getFrameCount();
    for (auto& spot : cell.spots)
        spot.lastSeen = cell.lastSeen;
}

// Four start locations: ours, and three the enemy may hold.
class TacticsOnMapTest : public MapFixture
{
protected:
    TacticsManager& tactics = TacticsManager::instance();
    InformationManager& information = InformationManager::instance();

    TacticsOnMapTest() { start(mapFile("quad-crossing.qmap")); }

    ~TacticsOnMapTest() override
    {
        WorkerManager::instance().lastScoutDeathPosition = BWAPI::Positions::None;
        tactics.enemyMainBase = nullptr;
        tactics.lastBuildingKnownFrame = INT_MIN + 1;
        information.enemyUnits.clear();
    }

    // An enemy record seen at the position, as the information manager would keep it.
    void remember(BWAPI::UnitType type, Position position)
    {
        const BWAPI::Unit unit = addUnit(game->enemy(), type, position);
        UnitInfo& info = information.allUnits[unit];
        info.unit = unit;
        info.player = unit->getPlayer();
        info.type = type;
        info.position = position;
        information.enemyUnits.push_back(&info);
    }
};

TEST_F(TacticsOnMapTest, PredictsTheStartNearestToWhatWasSeen)
{
    const auto candidates = tactics.getPossibleEnemyStartBases();
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(tactics.predictEnemyStartBase(), nullptr);
    EXPECT_EQ(tactics.getEnemyStartPosition(), BWAPI::Positions::None);
    EXPECT_EQ(tactics.getAttackPosition(false), BWAPI::Positions::Unknown);
    EXPECT_EQ(tactics.getAttackPosition(true), candidates.front()->Center());

    const Position nearSecond = candidates[1]->Center() + Position(200, 0);
    remember(UnitTypes::Zerg_Spawning_Pool, nearSecond);
    EXPECT_EQ(tactics.predictEnemyStartBase(), candidates[1]);
    EXPECT_EQ(tactics.getEnemyStartPosition(), candidates[1]->Center());
    EXPECT_EQ(tactics.getAttackPosition(false), candidates[1]->Center());

    // The last scout died at the third start: its defenders are there.
    WorkerManager::instance().lastScoutDeathPosition = candidates[2]->Center();
    EXPECT_EQ(tactics.predictEnemyStartBase(), candidates[2]);
}

TEST_F(TacticsOnMapTest, KnownMainGivesItsDepotAndMineralLine)
{
    const auto candidates = tactics.getPossibleEnemyStartBases();
    ASSERT_FALSE(candidates.empty());
    const Terrain::Base* main = candidates.front();
    tactics.enemyMainBase = main;
    EXPECT_EQ(tactics.getPossibleEnemyStartBases(), std::vector<const Terrain::Base*>{main});
    EXPECT_EQ(tactics.getEnemyStartPosition(), BWAPI::Positions::None); // no depot seen there yet
    remember(UnitTypes::Zerg_Hatchery, main->Center());
    EXPECT_EQ(tactics.getEnemyStartPosition(), main->Center());
    EXPECT_EQ(tactics.getAttackPosition(false), main->Center());

    const Position mineralLine = tactics.getEnemyMineralLinePosition();
    ASSERT_TRUE(mineralLine.isValid());
    Position mineralsAverage(0, 0);
    for (const auto mineral : main->Minerals())
        mineralsAverage += mineral->Pos();
    mineralsAverage = Position(mineralsAverage.x / int(main->Minerals().size()),
                               mineralsAverage.y / int(main->Minerals().size()));
    // Between the depot and the minerals.
    EXPECT_LT(mineralLine.getApproxDistance(mineralsAverage), main->Center().getApproxDistance(mineralsAverage));
    EXPECT_GT(mineralLine.getApproxDistance(main->Center()), 0);
}

// With no enemy building known the army searches the bases never seen first, in the bases' order;
// never a base of ours, nor the island the ground misses. Then the ground itself, square by square,
// from the enemy's start outward: a building away from every base centre is found too.
TEST_F(TacticsOnMapTest, SearchesUnseenBasesThenTheGroundOutwardFromTheEnemyStart)
{
    auto& bases = BaseState::instance();
    ASSERT_NE(bases.mainBase, nullptr);
    const auto saved = bases.lastSeenFrames;
    const auto savedCells = bases.searchGrid.cells;
    const auto home = bases.mainBase->GetArea()->GroupId();
    const auto reached = [&](const Terrain::Base* base) { return base->GetArea()->GroupId() == home; };
    ASSERT_TRUE(std::any_of(bases.allBases.begin(), bases.allBases.end(), [&](auto base) { return !reached(base); }))
        << "the map should have an island base";
    std::vector<const Terrain::Base*> expected;
    for (const Terrain::Base* base : bases.allBases)
        if (reached(base) && !bases.plannedBases.contains(base) && !bases.lastSeenFrames.contains(base))
            expected.push_back(base);
    ASSERT_GE(expected.size(), 2u);

    const auto baseAt = [&](Position target) {
        const auto found = std::find_if(bases.allBases.begin(), bases.allBases.end(),
                                        [&](auto base) { return base->Center() == target; });
        return found == bases.allBases.end() ? nullptr : *found;
    };
    std::vector<const Terrain::Base*> searched;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const Terrain::Base* base = baseAt(tactics.getSearchPosition());
        ASSERT_NE(base, nullptr);
        searched.push_back(base);
        bases.lastSeenFrames[base] = BWAPI::Broodwar->getFrameCount(); // the army got there
    }
    EXPECT_EQ(searched, expected);

    // Every base seen: the squares of our ground, the one nearest the enemy's start first.
    tactics.enemyMainBase = tactics.getPossibleEnemyStartBases().front();
    const Position enemyStart = tactics.enemyMainBase->Center();
    int nearest = INT_MAX;
    for (const auto& cell : bases.searchGrid.cells)
        if (cell.group == home)
            nearest = std::min(nearest, enemyStart.getApproxDistance(Position(cell.tile)));
    int squares = 0;
    for (Position target = tactics.getSearchPosition(); target != BWAPI::Positions::Unknown;
         target = tactics.getSearchPosition(), ++squares)
    {
        const auto cell = cellAt(bases.searchGrid.cells, target);
        ASSERT_NE(cell, bases.searchGrid.cells.end());
        EXPECT_EQ(cell->group, home) << "a square the ground does not reach";
        if (squares == 0)
        {
            EXPECT_EQ(enemyStart.getApproxDistance(Position(cell->tile)), nearest);
        }
        markSeen(*cell); // seen now
        ASSERT_LT(squares, int(bases.searchGrid.cells.size()));
    }
    EXPECT_GT(squares, int(bases.allBases.size())) << "the squares should cover more than the base centres";
    bases.lastSeenFrames = saved;
    bases.searchGrid.cells = savedCells;
}

// The enemy's main is known and its buildings are gone: the squares of its main not seen since the
// last building was known come first, nearest its start first, and only then the bases never seen.
TEST_F(TacticsOnMapTest, SearchesTheUnseenCornersOfTheEnemyMainBeforeOtherBases)
{
    auto& bases = BaseState::instance();
    auto& cells = bases.searchGrid.cells;
    const auto savedCells = cells;
    tactics.enemyMainBase = tactics.getPossibleEnemyStartBases().front();
    const Terrain::Area* enemyMain = tactics.enemyMainBase->GetArea();
    const Position enemyStart = tactics.enemyMainBase->Center();
    const int neverSeen = int(std::count_if(cells.begin(), cells.end(), [&](const auto& c) {
        return c.area == enemyMain && c.lastSeen == INT_MIN;
    }));
    ASSERT_GT(neverSeen, 1);

    int lastDistance = 0;
    for (int searched = 0; searched < neverSeen; ++searched)
    {
        const auto cell = cellAt(cells, tactics.getSearchPosition());
        ASSERT_NE(cell, cells.end());
        EXPECT_EQ(cell->area, enemyMain);
        const int distance = enemyStart.getApproxDistance(Position(cell->tile));
        EXPECT_GE(distance, lastDistance) << "nearest the enemy start first";
        lastDistance = distance;
        markSeen(*cell);
    }
    const Position next = tactics.getSearchPosition();
    EXPECT_TRUE(std::any_of(bases.allBases.begin(), bases.allBases.end(),
                            [&](auto base) { return base->Center() == next; }))
        << "then the bases never seen";

    // An enemy building known after those looks, then gone: the main is looked over once more.
    tactics.lastBuildingKnownFrame = BWAPI::Broodwar->getFrameCount() + 1;
    const auto again = cellAt(cells, tactics.getSearchPosition());
    ASSERT_NE(again, cells.end());
    EXPECT_EQ(again->area, enemyMain);
    cells = savedCells;
}

TEST_F(TacticsOnMapTest, ChokepointLinesAreWithinFivePixels)
{
    const Terrain::ChokePoint* chokepoint = nullptr;
    for (const auto& area : Terrain::Map::Instance().Areas())
        for (const auto candidate : area.ChokePoints())
            if (!chokepoint && !candidate->Blocked() && candidate->GetAreas().first == &area)
                chokepoint = candidate;
    ASSERT_NE(chokepoint, nullptr);
    const auto [first, second] = chokepointEnds(chokepoint);
    const BWAPI::WalkPosition a = stepOutward(second, first);
    const BWAPI::WalkPosition b = stepOutward(first, second);
    const Position middle((a.x + b.x) * 4 + 4, (a.y + b.y) * 4 + 4);
    EXPECT_TRUE(isOnChokepointLine(middle));
    EXPECT_FALSE(isOnChokepointLine(Position(16, 16)));
}
}
