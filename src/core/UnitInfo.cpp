/*
 * Keeps a record of one unit that stays usable after the unit goes out of sight. refresh copies
 * the readings of the live unit, and locate then derives the area and the border distance from the
 * stored position, so update runs them in that order. Queries about completion, disabling and hit
 * points prefer the present state while the unit exists and otherwise extrapolate from stored
 * frames. The free functions at the end supply the construction timing that these estimates share.
 */
#include "core/UnitInfo.h"

#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/BaseState.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
bool isVisibleNow(Unit unit)
{
    return unit != nullptr && unit->exists();
}

using Segment = std::pair<Position, Position>;

// The border's chokepoints as segments between their ends, each stepped one walk cell outward,
// in pixels. They depend only on the terrain and the border, so every record of a frame shares one
// computation.
const std::vector<Segment>& borderSegments(const std::set<const Terrain::ChokePoint*>& chokepoints)
{
    struct Cache
    {
        const Game* game = nullptr;
        int frame = -1;
        std::vector<const Terrain::ChokePoint*> chokepoints;
        std::vector<Segment> segments;
    };
    static Cache cache;
    const int now = frame();
    // The frame number alone would not do: the set of border chokepoints is compared too, so a
    // border that changes within a frame gets fresh segments.
    if (cache.game == BroodwarPtr && cache.frame == now && std::ranges::equal(cache.chokepoints, chokepoints))
        return cache.segments;

    cache.game = BroodwarPtr;
    cache.frame = now;
    cache.chokepoints.assign(chokepoints.begin(), chokepoints.end());
    cache.segments.clear();
    for (const Terrain::ChokePoint* chokepoint : chokepoints)
    {
        const auto [end1, end2] = chokepointEnds(chokepoint);
        // A walk cell is 8 pixels wide and the 4 moves to its centre: cell (10, 20) becomes pixel
        // (84, 164).
        cache.segments.emplace_back(Position(end1.x * 8 + 4, end1.y * 8 + 4), Position(end2.x * 8 + 4, end2.y * 8 + 4));
    }
    return cache.segments;
}

// Zerg units regenerate 4/256 hit points a frame; eggs and cocoons are left out.
bool regenerates(UnitType type)
{
    return type.getRace() == Races::Zerg && type != UnitTypes::Zerg_Egg && type != UnitTypes::Zerg_Lurker_Egg &&
           type != UnitTypes::Zerg_Cocoon;
}
}

void UnitInfo::update(Unit u)
{
    refresh(u);
    locate();
}

void UnitInfo::refresh(Unit u)
{
    const int now = frame();
    const UnitType seenType = u->getType();
    unit = u;
    player = u->getPlayer();
    if (firstSeenFrame == -1)
        firstSeenFrame = now;
    // Compares with the type of the previous sighting, so it must come before type is overwritten
    // below. A morph thus starts a new estimate.
    if (startFrame == -1 || type != seenType)
        startFrame = estimateStartFrame(u);

    lastSeenFrame = now;
    type = seenType;
    position = u->getPosition();
    flying = type.isFlyer() || u->isLifted();
    burrowed = u->isBurrowed();

    // Remaining times are stored as end frames, so isDisabled can compare them with the clock when
    // the unit is unseen. A timer of 0 stores the current frame, which already counts as over.
    stasisUntilFrame = now + u->getStasisTimer();
    lockdownUntilFrame = now + u->getLockdownTimer();
    maelstromUntilFrame = now + u->getMaelstromTimer();
    hitPoints = u->getHitPoints();
    shields = u->getShields();
}

void UnitInfo::locate()
{
    area = areaAtWalk(position.x / 8, position.y / 8);
    borderDistance = computeBorderDistance();
}

int UnitInfo::completionFrame() const
{
    // For other units startFrame already lies a full build time before the sighting that set it,
    // so an unseen one counts as completed.
    if (!type.isBuilding())
        return startFrame;
    return startFrame + type.buildTime() + completionDelay(type);
}

bool UnitInfo::isCompleted() const
{
    if (isVisibleNow(unit))
        return unit->isCompleted();
    return frame() >= completionFrame();
}

bool UnitInfo::isDisabled() const
{
    if (isVisibleNow(unit))
        return unit->getStasisTimer() != 0 || unit->getLockdownTimer() != 0 || unit->getMaelstromTimer() != 0;
    const int now = frame();
    return now < stasisUntilFrame || now < lockdownUntilFrame || now < maelstromUntilFrame;
}

int UnitInfo::estimatedHitPoints() const
{
    if (isVisibleNow(unit))
        return hitPoints;
    if (regenerates(type))
        return std::min(type.maxHitPoints(), hitPoints + ((frame() - lastSeenFrame) * 4) / 256);
    if (type == UnitTypes::Terran_Bunker)
        return 350;
    return hitPoints;
}

TilePosition UnitInfo::tilePosition() const
{
    // The position is the centre, so half the size, 16 pixels per tile, is taken off first. A 4x3
    // building centred at (384, 688) gives tile (10, 20).
    return TilePosition((position.x - type.tileWidth() * 16) / 32, (position.y - type.tileHeight() * 16) / 32);
}

int UnitInfo::detectionRange() const
{
    // -1 means no detection at all, including a detector that is disabled at the moment.
    if (!type.isDetector() || isDisabled())
        return -1;
    if (type.isBuilding())
        return 224;

    const InformationManager& information = InformationManager::instance();
    if (type == UnitTypes::Zerg_Overlord && information.upgradeLevel(player, UpgradeTypes::Antennae) > 0)
        return 352;
    if (type == UnitTypes::Protoss_Observer && information.upgradeLevel(player, UpgradeTypes::Sensor_Array) > 0)
        return 352;
    return type.sightRange();
}

int UnitInfo::computeBorderDistance() const
{
    const BaseState& bases = BaseState::instance();
    if (area != nullptr && bases.plannedAreas.contains(area))
        return 0;
    // A forgotten or off-map position has no meaningful distance to the border.
    if (!position.isValid())
        return INT_MAX;

    // Stays INT_MAX when the border has no chokepoints.
    int best = INT_MAX;
    for (const auto& [a, b] : borderSegments(bases.border.chokePoints))
        best = std::min(best, distanceToSegment(a, b, position));
    return best;
}

int completionDelay(UnitType type)
{
    // These frames come on top of the build time before a building counts as completed.
    if (!type.isBuilding())
        return 0;
    const Race race = type.getRace();
    if (race == Races::Terran)
        return 2;
    if (race == Races::Protoss)
        return 72;
    if (race == Races::Zerg)
        return 9;
    return 0;
}

int estimateStartFrame(Unit unit)
{
    const UnitType type = unit->getType();
    const int now = frame();
    if (unit->exists() && !unit->isCompleted() && type.isBuilding())
    {
        // A morphing Zerg building shows no progress we could read.
        if (type.getRace() == Races::Zerg && type.whatBuilds().first.isBuilding())
            return now;
        const int maxHitPoints = type.maxHitPoints();
        if (maxHitPoints <= 0)
            return now;
        // A building under construction grows linearly from a tenth of its hit points.
        const double fraction = (unit->getHitPoints() - 0.1 * maxHitPoints) / (0.9 * maxHitPoints);
        // With 550 of 1000 hit points the fraction is 450 / 900 = 0.5, so a build time of 1200
        // puts the start 600 frames back.
        return now - static_cast<int>(type.buildTime() * fraction + 0.5);
    }
    // The mirror of completionFrame: for a finished building the two cancel out and completion
    // falls on the current frame.
    return now - type.buildTime() - completionDelay(type);
}
