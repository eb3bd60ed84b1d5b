/*
 * Keeps track of spells that have been ordered but may not show in the game yet, and merges them
 * with those that do. expireSpellMemory prunes the pending lists, and the position getters append
 * what is left to what is visible, so callers avoid or count a spell from the moment it is
 * recorded.
 */
#include "combat/MicroManager.h"

#include <algorithm>
#include <set>

using namespace BWAPI;

namespace
{
std::vector<Position> stormBulletPositions()
{
    std::vector<Position> positions;
    for (const Bullet bullet : Broodwar->getBullets())
    {
        if (bullet->getType() == BulletTypes::Psionic_Storm)
            positions.push_back(bullet->getPosition());
    }
    return positions;
}

// Removes records that are past their expiry frame or that done reports as finished. A record
// expiring on the current frame is still kept.
template <class Record, class Done>
void forget(std::vector<Record>& records, Done done)
{
    std::erase_if(records, [&done](const Record& record) {
        return record.expiryFrame < Broodwar->getFrameCount() || done(record);
    });
}

template <class Record>
void forgetExpired(std::vector<Record>& records)
{
    forget(records, [](const Record&) { return false; });
}
} // namespace

void MicroManager::expireSpellMemory()
{
    const auto bullets = stormBulletPositions();
    const std::set<Position> storms(bullets.begin(), bullets.end());
    // A pending storm ends once a storm bullet appears at exactly its position, so the getter does
    // not list it twice after this has run.
    forget(pendingStorms, [&storms](const PendingAreaCast& cast) { return storms.contains(cast.position); });
    // A mind control is settled when its target is gone or already ours.
    forget(pendingMindControls, [](const PendingCast& cast) {
        return !cast.target->exists() || cast.target->getPlayer() == Broodwar->self();
    });
    forgetExpired(pendingStases);
    forgetExpired(pendingDarkSwarms);
    forgetExpired(pendingPlagues);
    forgetExpired(pendingIrradiates);
    forgetExpired(pendingEmps);
    forgetExpired(pendingMines);
    forgetExpired(pendingYamatoGuns);
    forgetExpired(pendingLockdowns);
    forgetExpired(pendingScans);
}

std::vector<Position> MicroManager::getStormPositions() const
{
    std::vector<Position> positions = stormBulletPositions();
    for (const PendingAreaCast& storm : pendingStorms)
        positions.push_back(storm.position);
    return positions;
}

std::vector<Position> MicroManager::getScanPositions() const
{
    std::vector<Position> positions;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (unit->getType() == UnitTypes::Spell_Scanner_Sweep)
            positions.push_back(unit->getPosition());
    }
    // Pending scans end only by time, so a visible scan can be listed twice.
    for (const PendingAreaCast& scan : pendingScans)
        positions.push_back(scan.position);
    return positions;
}

// The limit is twice the radius, inclusive: a radius of 48 reaches 96 px. An empty list gives
// false.
bool isNearAny(const std::vector<Position>& positions, int radius, Position point)
{
    return std::any_of(positions.begin(), positions.end(),
                       [=](Position position) { return point.getApproxDistance(position) <= 2 * radius; });
}
