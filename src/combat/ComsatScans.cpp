#include "combat/MicroManager.h"

#include "core/InformationManager.h"
#include "core/util/Weapons.h"
#include "economy/TrainingManager.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <climits>
#include <tuple>

using namespace BWAPI;

namespace
{
// A sweep shows an area for long enough that one Comsat need not sweep twice within this reach.
constexpr int kScanRadius = 320;
// Frames a sweep stays remembered beyond the latency, until its Scanner Sweep unit appears.
constexpr int kScanMemoryFrames = 12;

struct ScanCandidate
{
    int key;
    int id;
    Position position;
};

bool isCasterOf(const std::vector<PendingAreaCast>& casts, Unit unit)
{
    return std::any_of(casts.begin(), casts.end(), [unit](const PendingAreaCast& cast) { return cast.caster == unit; });
}

void sweep(Unit comsat, Position position, std::vector<PendingAreaCast>& pendingScans)
{
    comsat->issueCommand(UnitCommand::useTech(comsat, TechTypes::Scanner_Sweep.getID(), position));
    pendingScans.push_back(
        {comsat, Broodwar->getFrameCount() + Broodwar->getRemainingLatencyFrames() + kScanMemoryFrames, position});
}
} // namespace

bool hasEnergyForBaseSweep(Unit comsat)
{
    // A Science Vessel detects for the army, so the Comsat can spend more of its energy on scouting.
    const bool vesselReady =
        TrainingManager::instance().unitCounts[UnitTypes::Terran_Science_Vessel].completed >= 1;
    return comsat->getEnergy() >= 150 || (comsat->getEnergy() >= 100 && vesselReady);
}

void MicroManager::controlComsats()
{
    for (const Unit comsat : comsats)
    {
        if (isCasterOf(pendingScans, comsat))
            continue;
        if (comsat->getEnergy() >= 50 && scanUndetected(comsat))
            continue;
        if (!hasEnergyForBaseSweep(comsat))
            continue;
        const Position base = weightedEnemyBasePosition();
        if (base.isValid() && !Broodwar->isVisible(TilePosition(base)) &&
            !isNearAny(getScanPositions(), kScanRadius, base))
            sweep(comsat, base, pendingScans);
    }
}

bool MicroManager::scanUndetected(Unit comsat)
{
    const auto& records = InformationManager::instance().allUnits;
    std::vector<ScanCandidate> candidates;
    for (const Unit enemy : enemyUnits)
    {
        const auto record = records.find(enemy);
        if (isAttackable(enemy) || enemy->getStasisTimer() != 0 || record == records.end())
            continue;
        candidates.push_back({record->second.borderDistance, enemy->getID(), enemy->getPosition()});
    }
    std::sort(candidates.begin(), candidates.end(), [](const ScanCandidate& a, const ScanCandidate& b) {
        return std::tie(a.key, a.id) < std::tie(b.key, b.id);
    });

    // Something unseen that blocks a build site can only be a Terran's mine or cloaked unit.
    const Position blockedSite = blockedBuildSite();
    if (OpponentModel::instance().enemyRace == Races::Terran.getID() && blockedSite.isValid())
        candidates.push_back({INT_MAX, INT_MAX, blockedSite});

    const std::vector<Position> scanned = getScanPositions();
    for (const ScanCandidate& candidate : candidates)
    {
        if (!isNearAny(scanned, kScanRadius, candidate.position))
        {
            sweep(comsat, candidate.position, pendingScans);
            return true;
        }
    }
    return false;
}
