/*
 * Turns the defence decision into a position for our individual units. Strategy::updatePositions
 * refreshes the chokepoint and defence position, writes the common spot or a type's override into
 * the MicroManager records, and then refines them if the chokepoint is to be held. A complete
 * forge fast-expand wall goes to holdWallGaps, which plugs its gaps; otherwise blockChokepoint
 * lines units up across the chokepoint. Both overwrite defencePosition and inFormation in the same
 * records and leave units whose type has an override alone.
 */
#include "strategy/Strategy.h"

#include "combat/MicroManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/FfeWallSolution.h"
#include "economy/Gap.h"
#include "map/BaseState.h"
#include "map/WalkabilityGrid.h"
#include "strategy/DefencePosition.h"
#include "strategy/GapPlug.h"
#include "strategy/OpponentModel.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
constexpr int kBlockTriggerDistance = 320;

bool isBlockTrigger(const UnitInfo& record, Position lineStart, Position lineEnd)
{
    const auto type = record.type;
    // Only ground enemies seen in this very frame trigger a block; remembered ones do not. The
    // spell types are effects on the map that appear as units.
    return record.lastSeenFrame == Broodwar->getFrameCount() && !record.flying &&
           type != UnitTypes::Spell_Scanner_Sweep && type != UnitTypes::Spell_Disruption_Web &&
           type != UnitTypes::Spell_Dark_Swarm &&
           distanceToSegment(lineStart, lineEnd, record.position) <= kBlockTriggerDistance;
}

int borderDistanceOf(Unit unit)
{
    const auto& records = InformationManager::instance().allUnits;
    const auto found = records.find(unit);
    // A unit without a record counts as distance 0, the same as one inside our border.
    return found == records.end() ? 0 : found->second.borderDistance;
}

// The enemy unit a block must stop: the race's cheapest early attacker.
UnitType blockedType()
{
    const int race = OpponentModel::instance().enemyRace;
    if (race == 1)
        return UnitTypes::Terran_Marine;
    if (race == 2)
        return UnitTypes::Protoss_Zealot;
    // Zerg and an unknown race both end here. The Zergling is the smallest of the three, so a line
    // that stops it leaves the narrowest openings.
    return UnitTypes::Zerg_Zergling;
}

Position nearestWalkableOr(Position position, int radius)
{
    const auto walkable = WalkabilityGrid::instance().nearestWalkable(position, radius);
    return walkable.isValid() ? walkable : position;
}

// Where a unit of the type waits while the plugs hold: at a gap it would help close, else just
// inside the wall.
Position insideWallPosition(const std::vector<GapPlug>& plugs, UnitType type, const FfeWallSolution& wall)
{
    Position position = Positions::None;
    for (const auto& plug : plugs)
    {
        // Fewer positions than candidates means this gap already has units to spare, so one more
        // would not help.
        if (plug.positions.size() != plug.candidates.size())
            continue;
        auto types = plug.types;
        types.push_back(type);
        // A trial placement with one unit of the type added: two placed Zealots and a third that
        // fits give 3 == 3. Later matches overwrite earlier ones, and as the plugs come widest
        // first, the narrowest suitable gap wins.
        if (plug.gap.placeUnits(types, UnitTypes::Zerg_Zergling, false, true).size() == types.size())
            position = plug.midpoint;
    }
    if (position.isValid())
        return position;
    // A wall with no gap left to plug has no line to stand behind: the base's spot serves.
    if (wall.multipleChokepointWall || plugs.empty())
        return baseDefencePosition(wall.base);
    const auto& first = plugs.front();
    // The gap line turned by a quarter: a line from (0, 0) to (100, 0) gives (0, 100). It may
    // point to either side, so the spot is mirrored below when it falls beyond the wall.
    const Position normal(first.lineStart.y - first.lineEnd.y, first.lineEnd.x - first.lineStart.x);
    auto inside = pointTowards(64, first.midpoint, first.midpoint + normal);
    if (first.isBeyondWall(wall, inside))
        inside = pointTowards(64, first.midpoint, first.midpoint - normal);
    return nearestWalkableOr(inside, 64);
}
} // namespace

void Strategy::updatePositions()
{
    // The order matters: the second call reads the chokepoint and territory that the first one
    // sets.
    chooseChokepoint();
    updateDefencePosition();
    for (auto& [unit, record] : MicroManager::instance().unitRecords)
    {
        // Both fields are reset here, so a unit that was in a line last frame does not stay marked
        // when no line forms now.
        record.defencePosition = defencePosition;
        record.inFormation = false;
        // Most frames no type has a defence position of its own: spare the type lookup.
        if (defenceOverrides.empty())
            continue;
        const auto override = defenceOverrides.find(unit->getType());
        if (override != defenceOverrides.end())
            record.defencePosition = override->second;
    }
    if (defencePosition.isValid() && chokepoint && (defenceKind == AtChokepoint || defenceKind == BlockChokepoint))
    {
        // holdWallGaps returns true whenever the wall is complete, even if nobody could plug a
        // gap, and the chokepoint line is then not tried.
        if (!holdWallGaps())
            blockChokepoint();
    }
}

void Strategy::blockChokepoint()
{
    const auto gap = Gap::fromChokePoint(chokepoint);
    const auto line = gap.centerLine();
    const auto& [lineStart, lineEnd] = line;
    const auto& enemies = InformationManager::instance().enemyUnits;
    // Without a trigger near the line the records keep the common spot, so units are not locked
    // into a line with nobody coming.
    if (std::none_of(enemies.begin(), enemies.end(),
                     [&](const UnitInfo* record) { return isBlockTrigger(*record, line.first, line.second); }))
        return;

    const bool bodily = defenceKind == BlockChokepoint;
    int reach = gap.width();
    if (bodily)
    {
        // Stand where the unseen Dark Templar have not yet come.
        for (const auto record : enemies)
        {
            // A Dark Templar at border distance 120 cuts a reach of 200 to 119, so only units
            // closer to the line than that are taken.
            if (record->type == UnitTypes::Protoss_Dark_Templar && record->borderDistance > 0)
                reach = std::min(reach, record->borderDistance - 1);
        }
    }
    std::vector<std::pair<Unit, int>> candidates;
    auto& records = MicroManager::instance().unitRecords;
    for (const auto& [unit, record] : records)
    {
        const auto type = unit->getType();
        if (!unit->exists() || defenceOverrides.contains(type))
            continue;
        // A normal block uses workers and melee units; a bodily one accepts every type.
        if (!bodily && !type.isWorker() && !isMeleeFormationType(type))
            continue;
        const int distance = distanceToSegment(lineStart, lineEnd, unit->getPosition());
        // Units outside our border get a negative distance and so sort first, the farthest out
        // leading: -150, -20, 30.
        if (distance <= reach)
            candidates.emplace_back(unit, borderDistanceOf(unit) > 0 ? -distance : distance);
    }
    sortInBlockOrder(candidates, true);
    std::vector<UnitType> types;
    for (const auto& [unit, distance] : candidates)
        types.push_back(unit->getType());
    // An empty result means these units cannot close the gap, and the common spot stands.
    // Otherwise the positions belong to the first candidates, so the sort has to come before this
    // call.
    const auto positions = gap.placeUnits(types, blockedType(), false, false);
    if (positions.empty())
        return;
    // Reorders just the chosen units along the line, so that units and spots are paired in the
    // same direction and paths need not cross.
    sortInLineOrder(candidates, positions.size(), lineEnd - lineStart);

    // Everybody else waits behind the line, on our side of it.
    const Position across(lineEnd.y - lineStart.y, -(lineEnd.x - lineStart.x));
    const auto q1 = pointTowards(64, defencePosition, defencePosition + across);
    const auto q2 = pointTowards(64, defencePosition, defencePosition - across);
    // The two points lie 64 pixels to either side of the defence position. The first is taken if
    // its area is one of ours by plan, else the second without a further test.
    auto behind = BaseState::instance().plannedAreas.contains(areaAt(q1)) ? q1 : q2;
    if (behind.isValid())
    {
        behind = nearestWalkableOr(behind, 64);
        for (auto& [unit, record] : records)
        {
            if (defenceOverrides.contains(unit->getType()))
                continue;
            record.defencePosition = behind;
            record.inFormation = false;
        }
    }
    // Runs after the loop above, which sent the blockers behind the line as well; swapping the two
    // would undo the formation.
    for (std::size_t i = 0; i < positions.size() && i < candidates.size(); ++i)
    {
        auto& record = records[candidates[i].first];
        record.defencePosition = positions[i];
        record.inFormation = true;
    }
}

bool Strategy::holdWallGaps()
{
    auto& placement = BuildingPlacementManager::instance();
    if (!placement.isFfeWallComplete())
        return false;
    // Relies on isFfeWallComplete() being true only while a wall layout exists.
    const auto& wall = *placement.ffeWall;

    std::vector<GapPlug> plugs;
    for (const auto& gap : wall.gaps)
    {
        // A gap too narrow for a Zergling needs no plug.
        if (gap.isPassable(UnitTypes::Zerg_Zergling))
            plugs.emplace_back(gap);
    }
    // Wider gaps get the first choice of units below; the stable sort keeps the wall's own order
    // among equal widths.
    std::stable_sort(plugs.begin(), plugs.end(), [](const GapPlug& a, const GapPlug& b) { return a.width > b.width; });

    auto& records = MicroManager::instance().unitRecords;
    std::set<Unit, UnitIdLess> toPlace;
    for (const auto& [unit, record] : records)
    {
        const auto type = unit->getType();
        if (!unit->exists() || defenceOverrides.contains(type))
            continue;
        toPlace.insert(unit);
        if (!isMeleeFormationType(type))
            continue;
        for (auto& plug : plugs)
        {
            const int distance = distanceToSegment(plug.lineStart, plug.lineEnd, unit->getPosition());
            // The break gives a unit to one gap at most, so two plugs cannot claim it. Units
            // farther from the line than the gap is wide are not considered.
            if (distance <= plug.width)
            {
                plug.candidates.emplace_back(unit, plug.isBeyondWall(wall, unit->getPosition()) ? -distance : distance);
                break;
            }
        }
    }
    for (auto& plug : plugs)
    {
        sortInBlockOrder(plug.candidates, false);
        // The sparing placement first shows whether each gap can be closed at all.
        plug.placeCandidates(true);
    }

    const auto assign = [&](const GapPlug& plug, bool inFormation) {
        for (const auto unit : plug.assignCandidates(inFormation))
            toPlace.erase(unit);
    };
    const auto open = std::find_if(plugs.begin(), plugs.end(), [](const GapPlug& plug) { return plug.positions.empty(); });
    if (open != plugs.end())
    {
        // A gap we cannot close: everybody who is not plugging waits at it.
        const auto gathering = open->midpoint;
        // The open gap has no positions, so nobody is assigned to it here. Units at the other gaps
        // take their spots but are not marked as in formation.
        for (const auto& plug : plugs)
            assign(plug, false);
        for (const auto unit : toPlace)
        {
            records[unit].defencePosition = gathering;
            records[unit].inFormation = false;
        }
        return true;
    }

    // Reached when no gap is left open, also when there was none to plug. The placement is
    // repeated without the limit, so spare candidates can join the line.
    for (auto& plug : plugs)
        plug.placeCandidates(false);
    for (const auto& plug : plugs)
        assign(plug, true);
    // Caches the waiting spot by type, since finding it runs trial placements over the gaps: five
    // Zealots and three Dragoons need two searches, not eight.
    std::map<UnitType, Position> typePositions;
    for (const auto unit : toPlace)
    {
        const auto type = unit->getType();
        auto [entry, inserted] = typePositions.try_emplace(type, Positions::None);
        if (inserted)
            entry->second = insideWallPosition(plugs, type, wall);
        records[unit].defencePosition = entry->second;
        records[unit].inFormation = false;
    }
    return true;
}
