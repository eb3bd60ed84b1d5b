/*
 * Steers one worker through a scouting trip as a state machine: apply runs the handler of the
 * current state, which may issue a move and may set the state for the next call. The trip runs
 * from an optional sweep of the map centre through travel to circling the enemy main, with a side
 * trip to the natural and back, and turns to leaving when isHealthy fails. The handlers share
 * target, state and the circling direction, and look up the known enemies afresh on each call.
 * Circling and leaving both weigh a step with threatMargin before taking it.
 */
#include "economy/orders/ScoutWorkerOrder.h"

#include "combat/TacticsManager.h"
#include "core/Configuration.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/WorkerManager.h"
#include "economy/WorkerThreats.h"
#include "map/BaseState.h"
#include "map/JumpPointSearch.h"
#include "map/PathCellTests.h"
#include "map/PathFinder.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"

#include <climits>
#include <limits>

using namespace BWAPI;

namespace
{
constexpr double kPi = 3.14159265358979323846;
// The leave state gives up when the worker could not reach the exit before this frame.
constexpr int kReturnCutoffFrame = 11428;
constexpr int kMapCentreHalfWindow = 8;
// Margins kept outside enemy reach while circling: a little from units, much more from defences.
constexpr int kUnitMargin = 8;
constexpr int kDefenceMargin = 96;
// Used twice: a step whose margin is at or below this calls for a detour, and the detour's radius
// adds the same amount to the enemy's reach.
constexpr int kDodgeMargin = 64;
constexpr int kSafeStep = 96;
constexpr int kHomeBorderDistance = 320;

// Enemy openings that end the scouting: the rush is known, the worker is needed at home.
constexpr int kEndingOpenings[] = {1, 3, 10, 12, 23, 24};

int largestDimension(UnitType type)
{
    return std::max({type.dimensionLeft(), type.dimensionUp(), type.dimensionRight(), type.dimensionDown()});
}

// Returns a reach in pixels, or -1 for a type that cannot hit ground, which threatMargin takes as
// no threat. Carrier, Reaver and Bunker must be handled before the weapon test: they carry no
// ground weapon of their own and would come out as harmless.
int groundReach(const UnitInfo& info)
{
    const UnitType type = info.type;
    if (type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver)
        return 256;
    if (type == UnitTypes::Terran_Bunker)
        return weaponRange(info.player, WeaponTypes::Gauss_Rifle) + 56;
    if (type.groundWeapon() == WeaponTypes::None)
        return -1;
    return weaponRange(info.player, type.groundWeapon());
}

bool isStrongDefence(UnitType type)
{
    return type == UnitTypes::Terran_Bunker || type == UnitTypes::Protoss_Photon_Cannon ||
           type == UnitTypes::Zerg_Sunken_Colony;
}

// Takes the tile as the upper left corner of a 4 by 3 tile footprint. One unbuildable tile rules
// the spot out, and so does having explored the corner tile, which is how the sweep's list shrinks
// as the worker moves.
bool isProxySpot(int x, int y)
{
    if (Broodwar->isExplored(x, y))
        return false;
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            if (!Broodwar->isBuildable(x + dx, y + dy, false))
                return false;
    return true;
}

bool drawing()
{
    return Configuration::instance().draw;
}

// Workers are left out, which also keeps the scout, itself one of our units, from counting as its
// own escort.
bool seesWorker(Unit own, Unit worker)
{
    return !own->getType().isWorker() && isArmed(own) && own->getDistance(worker) <= own->getType().sightRange();
}
} // namespace

std::vector<Position> proxySpotCentres()
{
    // Half the map in pixels, then in tiles: a map 128 tiles wide gives 128 * 16 / 32 = 64, so the
    // window covers columns 56 to 72.
    const TilePosition centre(Broodwar->mapWidth() * 16 / 32, Broodwar->mapHeight() * 16 / 32);
    std::vector<Position> spots;
    for (int y = centre.y - kMapCentreHalfWindow; y <= centre.y + kMapCentreHalfWindow; ++y)
        for (int x = centre.x - kMapCentreHalfWindow; x <= centre.x + kMapCentreHalfWindow; ++x)
            if (isProxySpot(x, y))
                spots.emplace_back(x * 32 + 16, y * 32 + 16);
    return spots;
}

// The sweep starts with a null target, which sweepMapCentre fills in later. Without a sweep the
// target is chosen at once, and the order is born Done when no start base is left to scout.
void ScoutWorkerOrder::start(WorkerRecord& record, bool mapCentreFirst)
{
    auto& order = record.replaceOrder<ScoutWorkerOrder>();
    if (mapCentreFirst && !proxySpotCentres().empty())
    {
        order.state = SweepMapCentre;
        return;
    }
    order.target = order.chooseTarget();
    order.state = order.target ? Travel : Done;
}

// Picks the start base nearest to the worker by ground. Bases with a negative distance are passed
// over, a tie keeps the earlier one, and null means that no base qualified.
const Terrain::Base* ScoutWorkerOrder::chooseTarget() const
{
    const Terrain::Base* best = nullptr;
    int nearest = std::numeric_limits<int>::max();
    for (const Terrain::Base* base : BaseState::instance().startBasesToScout(false))
    {
        const int distance = groundDistance(depotCenter(base), worker->getPosition());
        if (distance >= 0 && distance < nearest)
        {
            nearest = distance;
            best = base;
        }
    }
    return best;
}

// A corner of the depot site comes into sight before a depot standing there, which shows only
// with the tile under its centre: the base is empty once that tile was seen without an enemy main.
bool ScoutWorkerOrder::isSeenEmpty(const Terrain::Base* base)
{
    return Broodwar->isExplored(TilePosition(depotCenter(base)));
}

bool ScoutWorkerOrder::moveTo(Position goal)
{
    const Unit unit = worker;
    // The callback captures copies of the unit and the goal instead of this order, so it does not
    // depend on the order still existing.
    return PathFinder::instance().moveUnit(worker, goal, [unit, goal] { issueMove(unit, goal); });
}

// A single handler runs per call, so a state set by one takes effect on the next call. Done falls
// to the default and issues nothing.
void ScoutWorkerOrder::apply()
{
    switch (state)
    {
    case SweepMapCentre: sweepMapCentre(); break;
    case Travel: travel(); break;
    case Circle: circle(); break;
    case Natural: checkNatural(); break;
    case BackToMain: returnToMain(); break;
    case Leave: leave(); break;
    default: break;
    }
}

void ScoutWorkerOrder::sweepMapCentre()
{
    // The list is rebuilt on each call, so spots explored since the last one are gone and the
    // worker turns to the nearest remaining spot.
    const auto spots = proxySpotCentres();
    if (spots.empty())
    {
        // The target may be null here: travel chooses again and ends the order if there is still
        // none.
        target = chooseTarget();
        state = Travel;
        return;
    }
    Position nearest = spots.front();
    for (const Position spot : spots)
        if (worker->getPosition().getApproxDistance(spot) < worker->getPosition().getApproxDistance(nearest))
            nearest = spot;
    moveTo(nearest);
}

void ScoutWorkerOrder::travel()
{
    if (target && target == TacticsManager::instance().enemyMainBase)
    {
        state = Circle;
        return;
    }
    const auto& unseen = BaseState::instance().unseenStartBases;
    // A target is given up only when it has left the unseen list and its depot's centre tile has
    // been explored. Either sign alone keeps the worker on its way.
    if (!target || (std::find(unseen.begin(), unseen.end(), target) == unseen.end() && isSeenEmpty(target)))
        target = chooseTarget();
    if (target)
        moveTo(depotCenter(target));
    else
        state = Done;
}

void ScoutWorkerOrder::circle()
{
    circleBase();
    const auto& model = OpponentModel::instance();
    const auto& info = InformationManager::instance();
    const auto& tactics = TacticsManager::instance();
    // A single Barracks still counts as nothing notable; a second one, or any of the other
    // buildings, keeps the worker circling the main.
    const bool nothingNotable =
        info.enemyCount(UnitTypes::Terran_Barracks) < 2 && !info.enemyExists(UnitTypes::Terran_Factory) &&
        !info.enemyExists(UnitTypes::Protoss_Gateway) && !info.enemyExists(UnitTypes::Protoss_Forge) &&
        !info.enemyExists(UnitTypes::Protoss_Cybernetics_Core) && !info.enemyExists(UnitTypes::Zerg_Spawning_Pool);
    // The natural is worth a look only while the opening is unknown, the main has been scouted,
    // time remains and no expansion is known. The frame limit then depends on race: 2380 for Zerg,
    // 2619 for Protoss or 2000 once a proxy Pylon was seen, and 3048 otherwise.
    if (tactics.enemyNaturalBase && model.enemyOpening == 0 && model.enemyMainScouted && !model.scoutingTimeUp &&
        nothingNotable && !enemyExpanded())
    {
        int limit = 3048;
        if (model.enemyRace == Races::Protoss.getID())
            limit = model.proxyPylonSeen ? 2000 : 2619;
        else if (model.enemyRace == Races::Zerg.getID())
            limit = 2380;
        if (Broodwar->getFrameCount() >= limit)
            state = Natural;
    }
    // Tested last so that it overrides a switch to the natural made just above.
    if (!isHealthy(worker))
        state = Leave;
}

void ScoutWorkerOrder::checkNatural()
{
    const auto& model = OpponentModel::instance();
    const Terrain::Base* natural = TacticsManager::instance().enemyNaturalBase;
    if (natural)
    {
        // The search is limited to 128 pixels around the base centre; if it yields no valid
        // position, the centre itself is the goal.
        Position goal = WalkabilityGrid::instance().nearestWalkable(natural->Center(), 128);
        if (!goal.isValid())
            goal = natural->Center();
        moveTo(goal);
        // Arriving is not enough: the worker stays at the natural until scouting time is up. A
        // recognised opening sends it back from wherever it is.
        if ((worker->getDistance(goal) < 9 && model.scoutingTimeUp) || model.enemyOpening != 0)
            state = BackToMain;
    }
    else
        state = BackToMain;
    if (!isHealthy(worker))
        state = Leave;
}

void ScoutWorkerOrder::returnToMain()
{
    const Terrain::Base* main = TacticsManager::instance().enemyMainBase;
    if (main)
    {
        moveTo(main->Center());
        // Every race's depot has the same footprint; an unknown race is measured with a Nexus.
        const Race race(OpponentModel::instance().enemyRace);
        const UnitType depot = race.getResourceDepot() != UnitTypes::None ? race.getResourceDepot()
                                                                          : UnitTypes::Protoss_Nexus;
        // Measured between edges, not centres, so circling resumes as soon as the depot's near
        // side comes within the worker's sight range.
        if (edgeDistance(depot, main->Center(), worker->getType(), worker->getPosition()) <=
            worker->getType().sightRange())
            state = Circle;
    }
    else
        state = Circle;
    if (!isHealthy(worker))
        state = Leave;
}

// Ends the order when scouting is no longer wanted, time is short, an armed unit of ours has the
// worker in sight or the worker is close to our border. Otherwise it tries a guarded move to the
// exit, then one home, and last a plain move home.
void ScoutWorkerOrder::leave()
{
    const Position exit = exitPoint();
    const int distance = exit.isValid() ? groundDistance(worker->getPosition(), exit) : -1;
    // Travel time is distance over top speed, rounded. At 5 pixels a frame, 1000 pixels take 200
    // frames, so the last frame that passes is 11227. An invalid exit leaves the distance at -1,
    // which also counts as no time left.
    const bool timeLeft = distance >= 0 && Broodwar->getFrameCount() +
                                                   static_cast<int>(distance / worker->getType().topSpeed() + 0.5) <
                                               kReturnCutoffFrame;
    if (!WorkerManager::instance().keepScouting || !timeLeft)
    {
        state = Done;
        return;
    }
    for (const Unit own : Broodwar->self()->getUnits())
        if (seesWorker(own, worker))
        {
            state = Done;
            return;
        }
    const auto& records = InformationManager::instance().allUnits;
    const auto record = records.find(worker);
    if (record != records.end() && record->second.borderDistance <= kHomeBorderDistance)
    {
        state = Done;
        return;
    }
    // safeMove issues no move when it returns false, so trying the next choice does not override
    // an earlier command.
    if (safeMove(exit))
        return;
    const Terrain::Base* home = BaseState::instance().mainBase;
    if (!home)
        return;
    if (!safeMove(home->Center()))
        moveTo(home->Center());
}

bool ScoutWorkerOrder::isDone()
{
    if (state == Done)
        return true;
    const Terrain::Base* enemyMain = TacticsManager::instance().enemyMainBase;
    // Also ends a sweep of the map centre, whose target is null, as soon as the enemy main is
    // known.
    if (enemyMain && enemyMain != target)
        return true;
    const int opening = OpponentModel::instance().enemyOpening;
    return std::find(std::begin(kEndingOpenings), std::end(kEndingOpenings), opening) != std::end(kEndingOpenings);
}

bool ScoutWorkerOrder::enemyExpanded() const
{
    const auto& bases = BaseState::instance();
    for (const UnitInfo* info : InformationManager::instance().enemyUnits)
    {
        if (!info->type.isResourceDepot())
            continue;
        // Turns the depot's centre into its upper left tile, the key for baseAt. A 4 by 3 depot at
        // tile (10, 20) has its centre at (384, 688): (384 - 64) / 32 = 10 and (688 - 48) / 32 =
        // 20.
        const TilePosition tile((info->position.x - info->type.tileWidth() * 16) / 32,
                                (info->position.y - info->type.tileHeight() * 16) / 32);
        const Terrain::Base* base = bases.baseAt(tile);
        // A depot that stands on no known base site counts as an expansion too; only those on
        // starting sites do not.
        if (!base || !base->Starting())
            return true;
    }
    return false;
}

// A gap of 200 pixels to an enemy with reach 128 gives a margin of 72; a negative margin means the
// point is already within reach. Unfinished enemies are ignored.
std::pair<int, const UnitInfo*> ScoutWorkerOrder::threatMargin(Position point) const
{
    int margin = INT_MAX;
    const UnitInfo* nearest = nullptr;
    for (const UnitInfo* info : InformationManager::instance().enemyUnits)
    {
        if (!info->isCompleted())
            continue;
        const int reach = groundReach(*info);
        if (reach < 0)
            continue;
        const int distance = edgeDistance(worker->getType(), point, info->type, info->position);
        // Without this skip, an enemy at no measurable distance could still be returned as the
        // nearest threat, since INT_MAX less its reach is below the starting margin.
        if (distance == INT_MAX)
            continue;
        if (distance - reach < margin)
        {
            margin = distance - reach;
            nearest = info;
        }
    }
    return {margin, nearest};
}

// Finds a standable point between the base centre and the worker, turns it around the centre, then
// shifts it outward or inward until it is clear of threats.
void ScoutWorkerOrder::circleBase()
{
    if (!target)
        return;
    if (drawing())
        Broodwar->drawTextMap(worker->getPosition(), clockwise ? "CW" : "CCW");
    const Position c = target->Center();
    const Position w = positionAwayFrom(c);
    Position p = pointTowards(320, c, w);
    // Tries the farthest radius first, so the circle is as wide as the terrain allows, up to 320
    // pixels.
    for (int n = 320; n >= 8; n -= 8)
        if (const Position candidate = pointTowards(n, c, w); isStepPoint(candidate))
        {
            p = candidate;
            break;
        }
    // A step is 15 degrees, 24 to a full turn; at radius 320 the worker advances about 84 pixels.
    const Position r = rotateAround(clockwise ? kPi / 12 : -kPi / 12, c, p);
    // Along the line from the centre through r: outward for positive g, inward for negative.
    const Position beyond = r + (r - c);
    // Raised by accept and not lowered again during this call: once a strong defence was the
    // nearest threat to one tried point, later points need a margin above 96 even if a weaker
    // enemy is nearest to them.
    int required = kUnitMargin;
    auto along = [&](int g) { return pointTowards(g, r, beyond); };
    auto accept = [&](Position q) {
        if (!q.isValid())
            return false;
        const auto [margin, record] = threatMargin(q);
        if (record && isStrongDefence(record->type))
            required = kDefenceMargin;
        return margin > required && isStepPoint(q) && canStandAt(worker, kUnitMargin, q);
    };
    Position chosen = Positions::None;
    // Outward shifts come first, from 0 to 312 pixels, and inward ones up to 160 are tried only
    // when all of those fail.
    for (int g = 0; g <= 312 && !chosen.isValid(); g += 8)
        if (accept(along(g)))
            chosen = along(g);
    for (int g = 8; g <= 160 && !chosen.isValid(); g += 8)
        if (accept(along(-g)))
            chosen = along(-g);
    if (!chosen.isValid())
    {
        // No move is issued on this call; the next one searches in the other direction.
        clockwise = !clockwise;
        return;
    }
    if (!dodgeThreat(chosen))
        issueMove(worker, chosen);
}

// Returns false, without issuing a move, when the detour point cannot be used, and circleBase then
// goes to its chosen point directly. A point chosen with a strong defence nearest has a margin
// above 96 and so passes the detour by.
bool ScoutWorkerOrder::dodgeThreat(Position point)
{
    if (drawing())
        Broodwar->drawCircleMap(point, 5, Colors::White, true);
    const auto [margin, threat] = threatMargin(point);
    const Position w = worker->getPosition();
    if (threat && margin <= kDodgeMargin)
    {
        const Position t = threat->position;
        // The dot product of the ways to the threat and to the point: negative when the threat
        // lies behind the movement. The products are widened to avoid int overflow.
        const long long ahead = static_cast<long long>(t.x - w.x) * (point.x - w.x) +
                                static_cast<long long>(t.y - w.y) * (point.y - w.y);
        if (ahead >= 0)
        {
            // The radius is counted from the threat's centre, so both bodies' sizes are added.
            // With reach 128 and sizes 20 and 11 it is 128 + 20 + 11 + 64 = 223. The point on that
            // ring is then turned 20 degrees in the circling direction.
            const int away = groundReach(*threat) + largestDimension(threat->type) +
                             largestDimension(worker->getType()) + kDodgeMargin;
            const Position q = pointTowards(away, t, positionAwayFrom(t));
            const Position turnedQ = rotateAround(clockwise ? kPi / 9 : -kPi / 9, t, q);
            if (!isStepPoint(turnedQ) || !canStandAt(worker, 0, turnedQ))
                return false;
            issueMove(worker, turnedQ);
            if (drawing())
            {
                Broodwar->drawCircleMap(turnedQ, 5, Colors::Red, true);
                Broodwar->drawCircleMap(point, 5, Colors::Yellow, true);
            }
            return true;
        }
    }
    issueMove(worker, point);
    return true;
}

// An area is behind when it connects to the avoided areas but reaches none of our areas without
// them. If no controlled base lies outside the avoided areas, nothing can count as ours and all
// areas connected to the avoided ones are behind.
std::set<const Terrain::Area*> ScoutWorkerOrder::areasBehind(const std::set<const Terrain::Area*>& avoid) const
{
    std::set<const Terrain::Area*> own;
    for (const Terrain::Base* base : BaseState::instance().controlledBases)
        if (!avoid.contains(base->GetArea()))
            own.insert(base->GetArea());
    auto meets = [](const BaseState::AreaSet& reached, const std::set<const Terrain::Area*>& areas) {
        return std::any_of(reached.begin(), reached.end(), [&](const Terrain::Area* a) { return areas.contains(a); });
    };
    std::set<const Terrain::Area*> behind;
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
        if (meets(reachableAreasAvoiding(&area, {}), avoid) && !meets(reachableAreasAvoiding(&area, avoid), own))
            behind.insert(&area);
    return behind;
}

// Leads out through the enemy natural when that lies on the way and is not held, otherwise through
// the widest open chokepoint that does not lead into an area behind the enemy. None, when the main
// is unknown or no chokepoint fits, makes leave end the order.
Position ScoutWorkerOrder::exitPoint() const
{
    const auto& tactics = TacticsManager::instance();
    if (!tactics.enemyMainBase)
        return Positions::None;
    const Terrain::Area* main = tactics.enemyMainBase->GetArea();
    const Terrain::Area* natural = tactics.enemyNaturalBase ? tactics.enemyNaturalBase->GetArea() : nullptr;
    std::set<const Terrain::Area*> enemyAreas{main};
    if (natural)
        enemyAreas.insert(natural);
    const auto behindSet = areasBehind(enemyAreas);
    const bool behind = !natural || behindSet.contains(natural);
    if (!behind && !BaseState::instance().opponentBases.contains(tactics.enemyNaturalBase))
        return tactics.enemyNaturalBase->Center();
    const Terrain::Area* from = behind ? main : natural;
    const Terrain::ChokePoint* widest = nullptr;
    int widestWidth = -1;
    for (const Terrain::Area* neighbour : from->AccessibleNeighbours())
    {
        if (behindSet.contains(neighbour))
            continue;
        const auto chokes = from->ChokePointsByArea().find(neighbour);
        if (chokes == from->ChokePointsByArea().end())
            continue;
        for (const Terrain::ChokePoint* choke : chokes->second)
            if (!choke->Blocked() && chokepointWidth(choke) > widestWidth)
            {
                widestWidth = chokepointWidth(choke);
                widest = choke;
            }
    }
    return widest ? chokepointCenter(widest) : Positions::None;
}

// Looks one step ahead on the path to the goal. With no threat near that step it moves to the goal
// itself; otherwise it moves to the best point on a ring around the threat.
bool ScoutWorkerOrder::safeMove(Position goal)
{
    const Position w = worker->getPosition();
    const TilePosition start(w);
    const TilePosition end(goal);
    WalkableStartCellTest cells(start.x, start.y);
    JumpPointSearch<WalkableStartCellTest> search(cells);
    std::vector<PathCell> path;
    Position point = Positions::None;
    if (goal.isValid() && search.findPath(path, start.x, start.y, end.x, end.y) && !path.empty())
    {
        // The last cell serves when the whole path is shorter than a step; otherwise the first
        // cell at least 96 pixels away replaces it.
        point = Position(path.back().x * 32 + 16, path.back().y * 32 + 16);
        for (const PathCell& cell : path)
        {
            const Position centre(cell.x * 32 + 16, cell.y * 32 + 16);
            if (w.getApproxDistance(centre) >= kSafeStep)
            {
                point = centre;
                break;
            }
        }
    }
    if (!point.isValid())
        return false;
    // Cell centres lie 32 pixels or more apart, so the cell found may overshoot: one at 110 pixels
    // is pulled back to 96.
    if (w.getApproxDistance(point) > kSafeStep - 1)
        point = pointTowards(kSafeStep, w, point);
    if (drawing())
        Broodwar->drawCircleMap(point, 5, Colors::Orange, false);

    const auto [margin, threat] = threatMargin(point);
    if (!threat || margin > kDodgeMargin)
    {
        moveTo(goal);
        return true;
    }
    const Position t = threat->position;
    const long long ahead = static_cast<long long>(point.x - w.x) * (t.x - w.x) +
                            static_cast<long long>(point.y - w.y) * (t.y - w.y);
    // The threat is behind: keep going.
    if (ahead < 0)
    {
        moveTo(goal);
        return true;
    }
    const int away =
        groundReach(*threat) + largestDimension(threat->type) + largestDimension(worker->getType()) + kDodgeMargin;
    const Position q = pointTowards(away, t, positionAwayFrom(t));
    Position best = Positions::None;
    int bestMargin = INT_MIN;
    // Tries 41 points from -90 to 90 degrees around the threat, 4.5 degrees apart, and keeps the
    // one with the largest margin. Even a negative margin is accepted if nothing better is
    // standable.
    for (int k = -20; k <= 20; ++k)
    {
        const Position candidate = rotateAround(k * kPi / 40, t, q);
        if (!isStepPoint(candidate) || !canStandAt(worker, 0, candidate))
            continue;
        if (const int m = threatMargin(candidate).first; m > bestMargin)
        {
            bestMargin = m;
            best = candidate;
        }
    }
    if (!best.isValid())
        return false;
    issueMove(worker, best);
    return true;
}
