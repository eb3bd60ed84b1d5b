#include "core/InformationManager.h"

#include "core/Configuration.h"
#include "core/Util.h"

#include <algorithm>
#include <climits>

using namespace BWAPI;

namespace
{
// A Scanner Sweep lasts this long; its record goes with it.
constexpr int kScannerSweepFrames = 262;
// A burrowed enemy under a detector's eye is taken to have left its spot this much later.
constexpr int kDetectedExpiryFrames = 60;
// Rifle hits older than this no longer tell how many Marines fired this frame.
constexpr int kBunkerHitAgeFrames = 15;
// Bunkers add this much to the range of the Marines inside.
constexpr int kBunkerRangeBonus = 64;

bool isEnemyOfSelf(Player player)
{
    const Player self = Broodwar->self();
    return player != nullptr && self != nullptr && player->isEnemy(self);
}

int bunkerReach(Player owner)
{
    return weaponRange(owner, WeaponTypes::Gauss_Rifle) + kBunkerRangeBonus;
}
}

int BunkerSamples::largest() const
{
    return *std::max_element(samples, samples + kCount);
}

void InformationManager::update()
{
    updateRecords();
    eraseStaleRecords();
    updatePositionExpiry();
    forgetPositionsSeenEmpty();
    rebuildLists();
}

void InformationManager::updateRecords()
{
    // The host lists units in id order, as the records are kept: walk both together.
    auto hint = allUnits.begin();
    for (Unit unit : Broodwar->getAllUnits())
    {
        if (!unit->exists())
            continue;
        const UnitType type = unit->getType();
        if (isEnemyOfSelf(unit->getPlayer()) && enemyUnitsSeen.emplace(type, unit).second)
            ++enemySeenCounts[type];

        const int id = unit->getID();
        while (hint != allUnits.end() && hint->first->getID() < id)
            ++hint;
        if (hint == allUnits.end() || hint->first != unit)
            hint = allUnits.emplace_hint(hint, unit, UnitInfo{});
        hint->second.update(unit);
        ++hint;
    }
}

void InformationManager::eraseStaleRecords()
{
    const int now = Broodwar->getFrameCount();
    for (auto it = allUnits.begin(); it != allUnits.end();)
    {
        const UnitInfo& info = it->second;
        bool gone = false;
        if (info.type == UnitTypes::Spell_Scanner_Sweep)
            gone = now >= info.firstSeenFrame + kScannerSweepFrames;
        else if (info.type.isBuilding() && !info.unit->exists())
            gone = isAnyTileVisible(info.type, info.tilePosition());

        if (!gone)
        {
            ++it;
            continue;
        }
        if (info.player != nullptr && info.player->isNeutral())
            updateMapForDestroyedUnit(info.unit);
        it = allUnits.erase(it);
    }
}

void InformationManager::updatePositionExpiry()
{
    const Player self = Broodwar->self();
    std::vector<const UnitInfo*> detectors;
    for (const auto& [unit, info] : allUnits)
        if (info.player == self && info.type.isDetector())
            detectors.push_back(&info);

    const int now = Broodwar->getFrameCount();
    for (auto& [unit, info] : allUnits)
    {
        if (!info.position.isValid() || !isEnemyOfSelf(info.player) || !info.burrowed)
        {
            info.positionExpiryFrame = -1;
            continue;
        }
        const bool covered = std::any_of(detectors.begin(), detectors.end(), [&info](const UnitInfo* detector) {
            const int range = detector->detectionRange();
            // Long-sighted detectors measure from the centre, the others box to box.
            const int distance = range >= 352
                                     ? detector->position.getApproxDistance(info.position)
                                     : edgeDistance(detector->type, detector->position, info.type, info.position);
            return distance <= range;
        });
        if (!covered)
            info.positionExpiryFrame = INT_MAX;
        else if (info.positionExpiryFrame == -1 || info.positionExpiryFrame == INT_MAX)
            info.positionExpiryFrame = now + kDetectedExpiryFrames;
    }
}

void InformationManager::forgetPositionsSeenEmpty()
{
    const int now = Broodwar->getFrameCount();
    for (auto& [unit, info] : allUnits)
    {
        if (info.type.isBuilding() || info.lastSeenFrame == now || !info.position.isValid())
            continue;
        if (info.positionExpiryFrame > now || !Broodwar->isVisible(info.position.x / 32, info.position.y / 32))
            continue;
        info.position = Positions::Unknown;
        info.area = nullptr;
        info.borderDistance = INT_MAX;
    }
}

void InformationManager::rebuildLists()
{
    myUnits.clear();
    neutralUnits.clear();
    enemyUnits.clear();
    const Player self = Broodwar->self();
    for (auto& [unit, info] : allUnits)
    {
        if (info.player == nullptr)
            continue;
        if (info.player == self)
            myUnits.push_back(&info);
        else if (info.player->isNeutral())
            neutralUnits.push_back(&info);
        else if (isEnemyOfSelf(info.player))
            enemyUnits.push_back(&info);
    }
}

void InformationManager::recountEnemies()
{
    enemyUnitCounts.clear();
    enemyCompletedUnitCounts.clear();
    for (const UnitInfo* info : enemyUnits)
    {
        ++enemyUnitCounts[info->type];
        if (info->isCompleted())
            ++enemyCompletedUnitCounts[info->type];
        enemyTypesSeen.insert(info->type);
    }
}

void InformationManager::updateUpgradeLevels()
{
    for (Player player : Broodwar->getPlayers())
    {
        for (UpgradeType upgrade : UpgradeTypes::allUpgradeTypes())
        {
            const int level = player->getUpgradeLevel(upgrade);
            if (level > 0 && level > upgradeLevel(player, upgrade))
                upgradeLevels[player][upgrade] = level;
        }
    }
}

void InformationManager::updateBullets()
{
    const int now = Broodwar->getFrameCount();
    std::set<int> current;
    for (Bullet bullet : Broodwar->getBullets())
    {
        current.insert(bullet->getID());
        bulletFrames.try_emplace(bullet->getID(), now);
    }
    std::erase_if(bulletFrames, [&current](const auto& entry) { return !current.contains(entry.first); });
}

namespace
{
struct BunkerInRange
{
    Unit bunker;
    int reach;
    int hits = 0;
};

// Enemy Bunkers that some attackable own unit stands within reach of.
std::vector<BunkerInRange> bunkersInRange()
{
    const Player self = Broodwar->self();
    std::vector<BunkerInRange> result;
    for (Unit bunker : Broodwar->enemies().getUnits())
    {
        if (!bunker->isCompleted() || bunker->getType() != UnitTypes::Terran_Bunker)
            continue;
        const int reach = bunkerReach(bunker->getPlayer());
        for (Unit own : self->getUnits())
        {
            if (!(own->isCompleted() || own->getType().isBuilding()) || !isAttackable(own))
                continue;
            if (edgeDistance(UnitTypes::Terran_Marine, bunker->getPosition(), own->getType(), own->getPosition()) <=
                reach)
            {
                result.push_back({bunker, reach});
                break;
            }
        }
    }
    return result;
}

// Rifle hits on own units from shooters we cannot see: Marines inside a Bunker.
bool isHiddenRifleHit(Bullet bullet, Player self)
{
    const Unit target = bullet->getTarget();
    return bullet->getType() == BulletTypes::Gauss_Rifle_Hit && bullet->getSource() == nullptr &&
           target != nullptr && target->getPlayer() == self;
}
}

void InformationManager::updateBunkerSamples()
{
    std::vector<BunkerInRange> bunkers = bunkersInRange();
    const int now = Broodwar->getFrameCount();
    const Player self = Broodwar->self();
    if (!bunkers.empty())
    {
        for (Bullet bullet : Broodwar->getBullets())
        {
            if (!isHiddenRifleHit(bullet, self))
                continue;
            const auto seen = bulletFrames.find(bullet->getID());
            const int age = seen == bulletFrames.end() ? 0 : now - seen->second;
            if (age >= kBunkerHitAgeFrames)
                continue;

            BunkerInRange* nearest = nullptr;
            int nearestDistance = INT_MAX;
            for (BunkerInRange& candidate : bunkers)
            {
                // A Bunker holds four Marines, so it fires at most four rifles.
                if (candidate.hits >= 4)
                    continue;
                const int distance =
                    distanceToBox(UnitTypes::Terran_Marine, candidate.bunker->getPosition(), bullet->getPosition());
                if (distance <= candidate.reach && distance < nearestDistance)
                {
                    nearest = &candidate;
                    nearestDistance = distance;
                }
            }
            if (nearest != nullptr)
                ++nearest->hits;
        }
    }

    for (const BunkerInRange& entry : bunkers)
    {
        const auto unload = bunkerUnloadFrames.find(entry.bunker);
        if (unload != bunkerUnloadFrames.end() && unload->second > now)
            continue;
        BunkerSamples& samples = bunkerMarineSamples[entry.bunker];
        samples.samples[samples.next] = entry.hits;
        samples.next = (samples.next + 1) % BunkerSamples::kCount;
    }

    std::erase_if(bunkerMarineSamples, [](const auto& entry) { return !entry.first->exists(); });
}

void InformationManager::detectMarineRangeUpgrade()
{
    const int now = Broodwar->getFrameCount();
    for (Bullet bullet : Broodwar->getBullets())
    {
        if (bullet->getType() != BulletTypes::Gauss_Rifle_Hit || bullet->getSource() != nullptr)
            continue;
        const auto seen = bulletFrames.find(bullet->getID());
        if (seen == bulletFrames.end() || seen->second != now - 1)
            continue;
        if (bullet->getTarget() == nullptr || !bullet->getTarget()->exists())
            continue;

        const UnitInfo* nearest = nullptr;
        int nearestDistance = INT_MAX;
        for (const UnitInfo* info : enemyUnits)
        {
            if (info->type != UnitTypes::Terran_Bunker || !info->isCompleted())
                continue;
            const int distance = distanceToBox(UnitTypes::Terran_Marine, info->position, bullet->getPosition());
            if (distance < nearestDistance)
            {
                nearest = info;
                nearestDistance = distance;
            }
        }
        // Beyond the plain Bunker reach but within the upgraded one.
        if (nearest == nullptr || nearestDistance < 214 || nearestDistance > 245)
            continue;

        int& level = upgradeLevels[nearest->player][UpgradeTypes::U_238_Shells];
        if (Configuration::instance().draw && level == 0)
            Broodwar << "Detected U238 (bunker marine range)" << std::endl;
        level = 1;
    }
}

void InformationManager::onUnitEvade(Unit unit)
{
    const auto found = allUnits.find(unit);
    if (found == allUnits.end())
        return;
    const UnitInfo& marine = found->second;
    if (!isEnemyOfSelf(marine.player) || marine.type != UnitTypes::Terran_Marine)
        return;

    // A Marine that vanishes right next to a Bunker went inside.
    for (auto& [bunker, samples] : bunkerMarineSamples)
    {
        if (edgeDistance(UnitTypes::Terran_Bunker, bunker->getPosition(), UnitTypes::Terran_Marine, marine.position) != 0)
            continue;
        for (int& sample : samples.samples)
            if (sample < 4)
                ++sample;
    }
}

void InformationManager::draw() const
{
    const int now = Broodwar->getFrameCount();
    auto drawFootprint = [](const UnitInfo& info, Color colour) {
        const TilePosition tile = info.tilePosition();
        const int left = tile.x * 32;
        const int top = tile.y * 32;
        Broodwar->drawBoxMap(left, top, (tile.x + info.type.tileWidth()) * 32, (tile.y + info.type.tileHeight()) * 32,
                             colour);
        Broodwar->drawTextMap(left, top, "%s", info.type.getName().c_str());
    };

    for (const UnitInfo* info : neutralUnits)
    {
        if (info->type.isMineralField() || info->type == UnitTypes::Resource_Vespene_Geyser || info->lastSeenFrame == now)
            continue;
        drawFootprint(*info, Color(165));
    }
    for (const UnitInfo* info : enemyUnits)
    {
        if (info->type.isBuilding())
        {
            if (info->lastSeenFrame != now)
                drawFootprint(*info, Color(156));
            continue;
        }
        const UnitBox box = unitBox(info->type, info->position);
        Broodwar->drawBoxMap(box.left, box.top, box.right, box.bottom, Color(111));
        Broodwar->drawTextMap(info->position.x, info->position.y, "%s", info->type.getName().c_str());
    }
    for (const auto& [bunker, samples] : bunkerMarineSamples)
    {
        const Position at = bunker->getPosition();
        Broodwar->drawTextMap(at.x - 30, at.y, "%d", samples.largest());
    }
}

int InformationManager::enemyCount(UnitType type) const
{
    const auto found = enemyUnitCounts.find(type);
    return found == enemyUnitCounts.end() ? 0 : found->second;
}

bool InformationManager::enemyExists(UnitType type) const
{
    return enemyCount(type) > 0;
}

bool InformationManager::enemyCompletedExists(UnitType type) const
{
    const auto found = enemyCompletedUnitCounts.find(type);
    return found != enemyCompletedUnitCounts.end() && found->second > 0;
}

bool InformationManager::enemyTypeSeen(UnitType type) const
{
    return enemyTypesSeen.contains(type);
}

int InformationManager::enemySeenCount(UnitType type) const
{
    const auto found = enemySeenCounts.find(type);
    return found == enemySeenCounts.end() ? 0 : found->second;
}

int InformationManager::upgradeLevel(Player player, UpgradeType upgrade) const
{
    const auto levels = upgradeLevels.find(player);
    if (levels == upgradeLevels.end())
        return 0;
    const auto level = levels->second.find(upgrade);
    return level == levels->second.end() ? 0 : level->second;
}

bool InformationManager::enemyHasUpgrade(UpgradeType upgrade) const
{
    return std::any_of(upgradeLevels.begin(), upgradeLevels.end(), [upgrade](const auto& entry) {
        const auto level = entry.second.find(upgrade);
        return isEnemyOfSelf(entry.first) && level != entry.second.end() && level->second > 0;
    });
}

bool InformationManager::enemyHasGroundBuilding() const
{
    return std::any_of(enemyUnits.begin(), enemyUnits.end(),
                       [](const UnitInfo* info) { return info->type.isBuilding() && !info->flying; });
}

int InformationManager::bunkerMarineCount(Unit bunker) const
{
    if (bunker->getPlayer() == Broodwar->self())
        return static_cast<int>(bunker->getLoadedUnits().size());
    const auto samples = bunkerMarineSamples.find(bunker);
    // Without evidence, assume a full Bunker.
    return samples == bunkerMarineSamples.end() ? 4 : samples->second.largest();
}
