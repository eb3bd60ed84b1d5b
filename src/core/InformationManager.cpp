/*
 * Keeps a memory of the units seen in the game and draws conclusions from it. update() merges the
 * units the game shows into allUnits, drops stale records, ages remembered positions and rebuilds
 * the own, neutral and enemy lists, which point into allUnits. The later update steps read those
 * lists: recountEnemies counts the enemy list, and the bullet ages from updateBullets feed both
 * the Marine samples and the range detection. The query methods at the end only read the results.
 */
#include "core/InformationManager.h"

#include "core/Configuration.h"
#include "core/Util.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"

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

// A null player is no enemy, so records without an owner can be passed in.
bool isEnemyOfSelf(Player player)
{
    const Player self = Broodwar->self();
    return player != nullptr && self != nullptr && player->isEnemy(self);
}

// The range is asked per owner because the Marine range upgrade belongs to a player.
int bunkerReach(Player owner)
{
    return weaponRange(owner, WeaponTypes::Gauss_Rifle) + kBunkerRangeBonus;
}
}

int BunkerSamples::largest() const
{
    // Slots not yet filled are 0 and do not affect the maximum. One sample of 4 keeps the estimate
    // at 4 until its slot is overwritten 24 samples later.
    return *std::max_element(samples, samples + kCount);
}

// Built anew at the start of update(). The detector list starts empty and is filled by
// updateRecords, so coverage can be judged only after that step.
struct InformationManager::Frame
{
    int now = 0;
    Player self = nullptr;
    std::vector<Player> enemies;
    int mapWidth = 0;   // pixels
    int mapHeight = 0;
    std::vector<const UnitInfo*> detectors;  // own detector records, refreshed this frame

    Frame()
        : now(Broodwar->getFrameCount()),
          self(Broodwar->self()),
          mapWidth(Broodwar->mapWidth() * 32),
          mapHeight(Broodwar->mapHeight() * 32)
    {
        // Collected once, so the test per record is a search in a short list. Null players never
        // get in, which makes isEnemy false for them.
        for (Player player : Broodwar->getPlayers())
            if (isEnemyOfSelf(player))
                enemies.push_back(player);
    }

    bool isEnemy(Player player) const { return std::find(enemies.begin(), enemies.end(), player) != enemies.end(); }
    // Positions::Unknown lies outside the largest map, so a forgotten position fails this test.
    bool isInsideMap(Position p) const { return p.x >= 0 && p.y >= 0 && p.x < mapWidth && p.y < mapHeight; }
};

// A building found gone from its visible footprint, or a Scanner Sweep that has run out.
bool InformationManager::isStale(const UnitInfo& info, const Frame& frame)
{
    // A sweep first seen in frame 1000 is stale from frame 1262 on.
    if (info.type == UnitTypes::Spell_Scanner_Sweep)
        return frame.now >= info.firstSeenFrame + kScannerSweepFrames;
    // One visible tile of the footprint is enough to miss the building. In full fog its record
    // stays, and mobile units are never stale here: they only lose their position.
    return info.type.isBuilding() && !info.unit->exists() && isAnyTileVisible(info.type, info.tilePosition());
}

bool InformationManager::isCoveredByDetector(const UnitInfo& info, const Frame& frame)
{
    return std::any_of(frame.detectors.begin(), frame.detectors.end(), [&info](const UnitInfo* detector) {
        const int range = detector->detectionRange();
        // Long-sighted detectors measure from the centre, the others box to box.
        const int distance = range >= 352
                                 ? detector->position.getApproxDistance(info.position)
                                 : edgeDistance(detector->type, detector->position, info.type, info.position);
        return distance <= range;
    });
}

// Only a burrowed enemy can hide on a visible spot; it counts as gone once a detector has
// watched the spot for a while without seeing it.
void InformationManager::updatePositionExpiry(UnitInfo& info, const Frame& frame)
{
    // -1 means that no expiry is set, so forgetPositionIfSeenEmpty may drop the position as soon
    // as its tile is visible.
    if (!frame.isInsideMap(info.position) || !frame.isEnemy(info.player) || !info.burrowed)
    {
        info.positionExpiryFrame = -1;
        return;
    }
    // Without a detector the expiry is put off for good, and any countdown is lost. Cover that
    // begins in frame 500 sets it to 560, and that value stands while the cover lasts.
    if (!isCoveredByDetector(info, frame))
        info.positionExpiryFrame = INT_MAX;
    else if (info.positionExpiryFrame == -1 || info.positionExpiryFrame == INT_MAX)
        info.positionExpiryFrame = frame.now + kDetectedExpiryFrames;
}

void InformationManager::forgetPositionIfSeenEmpty(UnitInfo& info, const Frame& frame)
{
    // Buildings are left to isStale. A unit seen this frame has a sure position, and one already
    // forgotten has nothing left to clear.
    if (info.type.isBuilding() || info.lastSeenFrame == frame.now || !frame.isInsideMap(info.position))
        return;
    if (info.positionExpiryFrame > frame.now || !Broodwar->isVisible(info.position.x / 32, info.position.y / 32))
        return;
    // The record itself stays, so type and owner are still known. When the unit is seen again its
    // position differs from Unknown, which makes updateRecords locate it anew.
    info.position = Positions::Unknown;
    info.area = nullptr;
    info.borderDistance = INT_MAX;
}

void InformationManager::update()
{
    Frame frame;
    // The territory comes first because updateRecords compares its revision with that of the
    // records. The records come before the loop below, which needs the full detector list.
    updateTerritory();
    updateRecords(frame);

    // The lists hold pointers into allUnits, so they are emptied before records are erased. A
    // pointer taken from them should not be kept beyond the next update.
    myUnits.clear();
    neutralUnits.clear();
    enemyUnits.clear();
    // Every record in id order: erase what is gone, age remembered positions, then list it.
    for (auto it = allUnits.begin(); it != allUnits.end();)
    {
        UnitInfo& info = it->second;
        if (isStale(info, frame))
        {
            // The map has to learn of the lost neutral building before the erase, which destroys
            // the record that info refers to.
            if (info.player != nullptr && info.player->isNeutral())
                updateMapForDestroyedUnit(info.unit);
            // erase returns the next record, which is why the loop header has no increment.
            it = allUnits.erase(it);
            continue;
        }
        // The expiry is set first because the next call reads it to decide whether the position
        // may be dropped.
        updatePositionExpiry(info, frame);
        forgetPositionIfSeenEmpty(info, frame);
        addToLists(info, frame);
        ++it;
    }
}

void InformationManager::updateTerritory()
{
    const BaseState& bases = BaseState::instance();
    if (territory.plannedAreas == bases.plannedAreas && territory.borderChokepoints == bases.border.chokePoints &&
        territory.mapRevision == Terrain::Map::Instance().Revision())
        return;
    // Stores copies of the sets, so a later change in BaseState shows up as a difference in the
    // next frame.
    territory = {bases.plannedAreas, bases.border.chokePoints, Terrain::Map::Instance().Revision()};
    // No record matches the new revision, so each one the game shows is located again in this
    // update, even if it did not move.
    ++territoryRevision;
}

void InformationManager::updateRecords(Frame& frame)
{
    // The host lists units in id order, as the records are kept: walk both together.
    auto hint = allUnits.begin();
    for (Unit unit : Broodwar->getAllUnits())
    {
        // A unit that does not exist for the bot now keeps its record as it was last seen.
        if (!unit->exists())
            continue;
        const int id = unit->getID();
        while (hint != allUnits.end() && hint->first->getID() < id)
            ++hint;
        // Here hint is the first record with an id not below this one, so a new record belongs
        // right before it and goes in without a search. The result becomes the hint, to be stepped
        // over at the end of the loop.
        if (hint == allUnits.end() || hint->first != unit)
            hint = allUnits.emplace_hint(hint, unit, UnitInfo{});
        UnitInfo& info = hint->second;
        // Read before refresh overwrites it, to tell whether the unit moved.
        const Position before = info.position;
        info.refresh(unit);
        // Most units stand still most frames: their area and border distance stay as they were.
        if (info.position != before || info.locatedTerritory != territoryRevision)
        {
            info.locate();
            info.locatedTerritory = territoryRevision;
        }

        // The pair of type and unit is new once per type. A Hydralisk that becomes a Lurker
        // therefore counts once under each, while seeing it again adds nothing.
        if (frame.isEnemy(info.player) && enemyUnitsSeen.emplace(info.type, unit).second)
            ++enemySeenCounts[info.type];
        // The pointer stays good while more records are added, since a std::map does not move its
        // entries.
        if (info.player == frame.self && info.type.isDetector())
            frame.detectors.push_back(&info);
        ++hint;
    }
}

// Records without an owner, and those of players who are neither neutral nor enemies, go into no
// list but stay in allUnits.
void InformationManager::addToLists(UnitInfo& info, const Frame& frame)
{
    if (info.player == nullptr)
        return;
    if (info.player == frame.self)
        myUnits.push_back(&info);
    else if (info.player->isNeutral())
        neutralUnits.push_back(&info);
    else if (frame.isEnemy(info.player))
        enemyUnits.push_back(&info);
}

// Includes enemies that are remembered but out of sight. The two counts start from zero each time,
// while enemyTypesSeen only grows.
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
    // A flat copy of the upgrade types: every player is asked about every one of them each frame.
    static const std::vector<UpgradeType> upgrades(UpgradeTypes::allUpgradeTypes().begin(),
                                                   UpgradeTypes::allUpgradeTypes().end());
    for (Player player : Broodwar->getPlayers())
    {
        // Fetched at the first level above 0, so a player without upgrades gets no entry.
        std::map<UpgradeType, int>* levels = nullptr;
        for (UpgradeType upgrade : upgrades)
        {
            const int level = player->getUpgradeLevel(upgrade);
            if (level <= 0)
                continue;
            if (levels == nullptr)
                levels = &upgradeLevels[player];
            int& highest = (*levels)[upgrade];
            // Keeps the maximum, so a level once recorded never drops here, and neither does the
            // one detectMarineRangeUpgrade infers.
            highest = std::max(highest, level);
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
        // try_emplace leaves an existing entry alone, so the frame stays that of the first
        // sighting.
        bulletFrames.try_emplace(bullet->getID(), now);
    }
    // Bullets that are gone are dropped, which keeps the map small and lets an id that comes back
    // start with a new age.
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
            // Own buildings count as targets even while unfinished, other units only when
            // completed.
            if (!(own->isCompleted() || own->getType().isBuilding()) || !isAttackable(own))
                continue;
            // Measures from a Marine's box at the centre of the Bunker, not from the Bunker's own
            // edge. The hits below are measured the same way.
            if (edgeDistance(UnitTypes::Terran_Marine, bunker->getPosition(), own->getType(), own->getPosition()) <=
                reach)
            {
                result.push_back({bunker, reach});
                // One target is enough, and stopping here lists each Bunker once.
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

// Takes one sample per Bunker in range: the number of recent hidden rifle hits credited to it. In
// range without hits that is a 0, while a Bunker with no target near gets no sample and keeps its
// old ones.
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
            // A hit first seen in frame 100 counts up to frame 114 and is passed over from 115 on.
            const int age = seen == bulletFrames.end() ? 0 : now - seen->second;
            if (age >= kBunkerHitAgeFrames)
                continue;

            // Each hit goes to the nearest Bunker within reach that is not yet full. Of 6 hits
            // closest to one Bunker, 4 go to it and 2 to another in reach.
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
        // While the unload frame lies ahead, no sample is taken, so a lull in fire does not push
        // out older counts.
        const auto unload = bunkerUnloadFrames.find(entry.bunker);
        if (unload != bunkerUnloadFrames.end() && unload->second > now)
            continue;
        BunkerSamples& samples = bunkerMarineSamples[entry.bunker];
        samples.samples[samples.next] = entry.hits;
        // The slots form a ring: after slot 23 comes slot 0, which overwrites the oldest sample.
        samples.next = (samples.next + 1) % BunkerSamples::kCount;
    }

    // A Bunker out of sight does not exist for the bot either, so its samples go too and
    // bunkerMarineCount returns to its default.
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
        // Judges a hit only in the frame after its first sighting: one first seen in frame 300 is
        // looked at in 301 and never again.
        if (seen == bulletFrames.end() || seen->second != now - 1)
            continue;
        if (bullet->getTarget() == nullptr || !bullet->getTarget()->exists())
            continue;

        // Only the nearest Bunker is evidence. A hit 150 pixels from one and 230 from another
        // proves nothing, since the nearer one could have fired it without the upgrade.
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

        // A new entry starts at level 0, so the message appears once per player. A nearest
        // distance of 230 gets here, one of 200 does not.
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
    // The record still holds the position from the last update, which is where the Marine
    // vanished.
    const UnitInfo& marine = found->second;
    if (!isEnemyOfSelf(marine.player) || marine.type != UnitTypes::Terran_Marine)
        return;

    // A Marine that vanishes right next to a Bunker went inside.
    for (auto& [bunker, samples] : bunkerMarineSamples)
    {
        // Zero means that the two boxes touch. Only Bunkers that already have samples are looked
        // at, and if several touch the Marine, all of them are raised.
        if (edgeDistance(UnitTypes::Terran_Bunker, bunker->getPosition(), UnitTypes::Terran_Marine, marine.position) != 0)
            continue;
        // Raises all 24 slots, so the extra Marine stays in the estimate until they have been
        // overwritten: 2, 0 and 3 become 3, 1 and 4. No slot goes above 4.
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
        // Resources are left out, as are neutral units in view, so what remains are remembered
        // objects.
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
        // Other enemy units get a box whether or not they are in view, unlike buildings, which are
        // drawn only from memory.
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
    // find instead of the index operator: the method is const, and a type never counted must not
    // gain an entry.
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

// Stays true after the last unit of the type is gone, unlike enemyExists.
bool InformationManager::enemyTypeSeen(UnitType type) const
{
    return enemyTypesSeen.contains(type);
}

// Counts different units over the whole game, dead ones included, so it can exceed enemyCount.
int InformationManager::enemySeenCount(UnitType type) const
{
    const auto found = enemySeenCounts.find(type);
    return found == enemySeenCounts.end() ? 0 : found->second;
}

// A missing player and a missing upgrade both read as level 0. The value is the highest recorded
// so far, not a fresh query.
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
    // upgradeLevels also holds the bot's own upgrades, so each entry must be checked for an enemy
    // owner.
    return std::any_of(upgradeLevels.begin(), upgradeLevels.end(), [upgrade](const auto& entry) {
        const auto level = entry.second.find(upgrade);
        return isEnemyOfSelf(entry.first) && level != entry.second.end() && level->second > 0;
    });
}

bool InformationManager::enemyHasGroundBuilding() const
{
    // Lifted Terran buildings do not count. Remembered buildings do, as enemyUnits keeps them
    // while they are out of sight.
    return std::any_of(enemyUnits.begin(), enemyUnits.end(),
                       [](const UnitInfo* info) { return info->type.isBuilding() && !info->flying; });
}

int InformationManager::bunkerMarineCount(Unit bunker) const
{
    // The load of an own Bunker can be read exactly, so the samples matter only for those of other
    // players.
    if (bunker->getPlayer() == Broodwar->self())
        return static_cast<int>(bunker->getLoadedUnits().size());
    const auto samples = bunkerMarineSamples.find(bunker);
    // Without evidence, assume a full Bunker.
    return samples == bunkerMarineSamples.end() ? 4 : samples->second.largest();
}
