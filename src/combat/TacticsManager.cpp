/*
 * Tallies both armies' supply, groups the known enemy records into clusters, and works out where
 * to attack or search from the same records. The update methods refresh the manager's public
 * fields, and the const queries afterwards read those fields together with the live records and
 * base lists. updateClusters fills both the cluster list and a map of raw pointers into it, so the
 * two are rebuilt together. The base queries share one pattern: a known enemy main wins, otherwise
 * a start base not yet seen is predicted from the evidence. isEnemyArmyAhead compares enemy
 * arrival times with the own army supply, so updateOwnSupply has to run before it.
 */
#include "combat/TacticsManager.h"

#include "combat/MicroManager.h"
#include "combat/UnitKinds.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <numeric>

using namespace BWAPI;

namespace
{
// Both references are bound once, during static initialisation, so everything below relies on the
// two instances staying at the same address.
auto& informationManager = InformationManager::instance();
auto& baseState = BaseState::instance();

constexpr int kClusterLink = 512;   // records this close (approximate distance) share a cluster
constexpr int kNearBorder = 320;
// In half units: an enemy force summing to less than 10 supply is not reported as ahead, however
// early it arrives.
constexpr int kMinAheadSupply = 20;

// Values are half units of supply. The Bunker's fixed 12 also stands for its passengers, because
// updateOwnSupply skips units loaded in one.
int ownDefenceValue(UnitType type)
{
    if (type == UnitTypes::Terran_Bunker)
        return 12;
    if (type == UnitTypes::Zerg_Sunken_Colony || type == UnitTypes::Protoss_Photon_Cannon)
        return 6;
    return 0;
}

// A Bunker counts 2 half units per Marine, plus 4 for the structure when we cannot break defences.
// Four Marines give 8 + 4 = 12, matching our own Bunker's value, or 8 when we can break it.
int enemyDefenceValue(const UnitInfo& info, bool canBreakDefence)
{
    if (info.type == UnitTypes::Terran_Bunker)
        return 2 * informationManager.bunkerMarineCount(info.unit) + (canBreakDefence ? 0 : 4);
    if (info.type == UnitTypes::Zerg_Sunken_Colony || info.type == UnitTypes::Protoss_Photon_Cannon)
        return canBreakDefence ? 2 : 6;
    return 0;
}

// The live timer is read only while the unit is visible. For an unseen unit the remembered end
// frame decides, and that frame itself already counts as free.
bool isInStasis(const UnitInfo& info)
{
    if (info.unit && info.unit->isVisible())
        return info.unit->getStasisTimer() > 0;
    return Broodwar->getFrameCount() < info.stasisUntilFrame;
}

// A lifted Command Center does not count, since its position no longer marks a base.
bool isLandedDepot(const UnitInfo& info)
{
    return info.type.isResourceDepot() && !info.flying;
}

bool isLandedBuilding(const UnitInfo& info)
{
    return info.type.isBuilding() && !info.flying;
}

// The starting base whose centre is nearest to the position; the first on ties.
const Terrain::Base* nearestStartBase(Position position, int& distance)
{
    const Terrain::Base* nearest = nullptr;
    // With no starting base the result is null and distance stays at INT_MAX, so callers test the
    // pointer before using the distance.
    distance = INT_MAX;
    for (const auto base : baseState.allBases)
    {
        if (!base->Starting())
            continue;
        const int d = position.getApproxDistance(base->Center());
        if (d < distance)
        {
            distance = d;
            nearest = base;
        }
    }
    return nearest;
}

// Keeps the order of unseenStartBases, which matters because getAttackPosition takes the first
// entry as its last guess. The list is empty once each unseen start base is one we plan to hold.
std::vector<const Terrain::Base*> candidateStartBases()
{
    std::vector<const Terrain::Base*> bases;
    for (const auto base : baseState.unseenStartBases)
    {
        if (!baseState.plannedBases.contains(base))
            bases.push_back(base);
    }
    return bases;
}

// The nearest start base to the enemy records that pass the filter, when it is a candidate.
template <class Filter>
const Terrain::Base* nearestCandidateToRecords(const std::vector<const Terrain::Base*>& candidates, Filter filter)
{
    const Terrain::Base* best = nullptr;
    int bestDistance = INT_MAX;
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        if (!filter(*info))
            continue;
        int distance = INT_MAX;
        // The nearest base is sought among all start bases, not just the candidates. A record 600
        // px from an excluded base and 900 px from a candidate therefore says nothing, instead of
        // pointing at the farther one.
        const auto base = nearestStartBase(info->position, distance);
        if (base && std::find(candidates.begin(), candidates.end(), base) != candidates.end() &&
            distance < bestDistance)
        {
            bestDistance = distance;
            best = base;
        }
    }
    return best;
}

// Clamps each axis on its own, so a point inside the box is returned unchanged. For a box spanning
// 0 to 64 by 0 to 32, the point (100, 10) gives (64, 10).
Position nearestPointOfBox(const UnitBox& box, Position point)
{
    return Position(std::clamp(point.x, box.left, box.right), std::clamp(point.y, box.top, box.bottom));
}

int completed(UnitType type)
{
    const auto& counts = TrainingManager::instance().unitCounts;
    // Looked up with find because a type we never had may have no entry; it then counts as 0 and
    // the map is not grown by asking.
    const auto found = counts.find(type);
    return found == counts.end() ? 0 : found->second.completed;
}

// One enemy unit's travel time to our border and its supply in half units.
struct Arrival
{
    double frames;
    int supply;
};

// Adds up the enemy in order of arrival and asks at each step whether that much supply beats our
// army plus what is produced by then. With 0.05 per frame and an army of 30, 24 arriving at frame
// 200 is held by 10 + 30, but another 24 at frame 300 makes 48 against 15 + 30, so the enemy is
// ahead. The caller's vector is left sorted.
bool isAheadOf(std::vector<Arrival>& arrivals, double supplyPerFrame, int ownArmySupply)
{
    std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) {
        return a.frames < b.frames || (a.frames == b.frames && a.supply < b.supply);
    });
    int sum = 0;
    for (const Arrival& arrival : arrivals)
    {
        sum += arrival.supply;
        if (sum >= kMinAheadSupply && sum > arrival.frames * supplyPerFrame + ownArmySupply)
            return true;
    }
    return false;
}

// members lists the records of each group, while groupOf runs parallel to the input list.
// updateClusters uses the second to find a record's cluster without searching.
struct LinkedGroups
{
    std::vector<std::vector<const UnitInfo*>> members;
    std::vector<int> groupOf;  // per record, the index of its group
};

// The groups of records linked by steps of at most 512 px, each grown first-in first-out from
// its first record, taking the records each one links to in record order. Records are bucketed
// in 512-px cells, so only neighbouring cells are searched, and a record leaves its cell once
// taken.
LinkedGroups linkedGroups(const std::vector<const UnitInfo*>& records)
{
    // Without records, left and top would stay at INT_MAX and the column count below would come
    // out negative.
    if (records.empty())
        return {};
    // The cells cover only the records' extent: the known enemy seldom spreads over the whole map.
    int left = INT_MAX;
    int top = INT_MAX;
    // Zero is a valid start for the maxima because updateClusters passes only positions inside the
    // map, whose cell numbers are not negative.
    int right = 0;
    int bottom = 0;
    for (const UnitInfo* record : records)
    {
        left = std::min(left, record->position.x / kClusterLink);
        top = std::min(top, record->position.y / kClusterLink);
        right = std::max(right, record->position.x / kClusterLink);
        bottom = std::max(bottom, record->position.y / kClusterLink);
    }
    const int columns = right - left + 1;
    const int rows = bottom - top + 1;
    // Numbers cells row by row from the top-left occupied cell. With left 2, top 1 and 3 columns,
    // the position (1600, 1100) lies in map cell (3, 2) and gets (2 - 1) * 3 + 3 - 2 = 4.
    const auto cellOf = [columns, left, top](Position position) {
        return (position.y / kClusterLink - top) * columns + position.x / kClusterLink - left;
    };
    // The records of cell c are bucket[begin[c]] to bucket[end[c] - 1], in record order.
    std::vector<int> begin(size_t(columns) * rows + 1, 0);
    // Counts go one slot to the right so that the running sum turns them into start offsets: cells
    // holding 2, 0 and 3 records give 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (const UnitInfo* record : records)
        ++begin[cellOf(record->position) + 1];
    std::partial_sum(begin.begin(), begin.end(), begin.begin());
    // Each end starts at its cell's begin and advances as the cell is filled, so it finishes one
    // past the last record.
    std::vector<int> end(begin.begin(), begin.end() - 1);
    std::vector<int> bucket(records.size());
    for (int index = 0; index < int(records.size()); ++index)
        bucket[end[cellOf(records[index]->position)]++] = index;

    std::vector<bool> taken(records.size(), false);
    LinkedGroups groups;
    groups.groupOf.resize(records.size());
    std::vector<int> frontier;
    std::vector<int> found;
    frontier.reserve(records.size());
    found.reserve(records.size());
    for (int seed = 0; seed < int(records.size()); ++seed)
    {
        // A record already reached from an earlier seed belongs to that group and must not start
        // another.
        if (taken[seed])
            continue;
        taken[seed] = true;
        const int group = int(groups.members.size());
        groups.groupOf[seed] = group;
        std::vector<const UnitInfo*> members{records[seed]};
        frontier.assign(1, seed);
        // The loop runs by index because frontier grows inside it; it ends when no member of the
        // group has an unvisited neighbour left.
        for (size_t next = 0; next < frontier.size(); ++next)
        {
            const Position here = records[frontier[next]]->position;
            found.clear();
            const int cx = here.x / kClusterLink - left;
            const int cy = here.y / kClusterLink - top;
            // A cell is as wide as the link distance, so a linked record lies at most one cell
            // away on either axis. The bounds are clamped to the occupied grid.
            for (int y = std::max(0, cy - 1); y <= std::min(rows - 1, cy + 1); ++y)
            {
                for (int x = std::max(0, cx - 1); x <= std::min(columns - 1, cx + 1); ++x)
                {
                    const int cell = y * columns + x;
                    // Compacts the cell in place while reading it. kept never passes k, so no
                    // unread entry is overwritten: entries 4, 7, 9 with 7 linked become 4, 9, and
                    // end drops by one.
                    int kept = begin[cell];
                    for (int k = begin[cell]; k < end[cell]; ++k)
                    {
                        const int index = bucket[k];
                        // The seed was marked without being removed from its cell, so this test is
                        // what drops it here.
                        if (taken[index])
                            continue;
                        // The test is against the current record, not the seed, so groups can be
                        // long chains: records at x = 0, 500 and 1000 on one row join up although
                        // the outer two are 1000 px apart.
                        if (here.getApproxDistance(records[index]->position) <= kClusterLink)
                        {
                            taken[index] = true;
                            found.push_back(index);
                        }
                        else
                            bucket[kept++] = index;
                    }
                    end[cell] = kept;
                }
            }
            // In record order, as a scan of the whole list would find them.
            std::sort(found.begin(), found.end());
            for (const int index : found)
            {
                groups.groupOf[index] = group;
                members.push_back(records[index]);
                frontier.push_back(index);
            }
        }
        groups.members.push_back(std::move(members));
    }
    return groups;
}
} // namespace

// Workers and army exclude each other, but air is a second count of flyers already added to one of
// them, so the fields must not all be summed.
void SupplyTally::add(const UnitInfo& info, int defenceValue)
{
    const int supply = info.type.supplyRequired();
    const bool near = info.borderDistance <= kNearBorder;
    if (info.type.isWorker())
    {
        workers += supply;
        if (near)
            nearWorkers += supply;
    }
    else
    {
        army += supply;
        if (near)
            nearArmy += supply;
    }
    if (info.type.isFlyer())
    {
        air += supply;
        if (near)
            nearAir += supply;
    }
    // Defence is added whatever the border distance and has no near counterpart, so
    // enemyNearOffence holds mobile supply only.
    defence += defenceValue;
}

void TacticsManager::updateOwnSupply()
{
    ownWorkerSupply = 0;
    ownArmySupply = 0;
    ownAntiAirSupply = 0;
    int defence = 0;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (!unit->isCompleted() || isDisabledNow(unit))
            continue;
        // The Bunker's own defence value already covers its passengers; counting them too would
        // double their weight.
        const Unit transport = unit->getTransport();
        if (transport && transport->getType() == UnitTypes::Terran_Bunker)
            continue;
        const UnitType type = unit->getType();
        // A Carrier is worth what it has loaded: 8 Interceptors give 12, its full supply in half
        // units, 5 give 7 after integer division, and an empty one gives 0.
        const int supply =
            type == UnitTypes::Protoss_Carrier ? unit->getInterceptorCount() * 3 / 2 : type.supplyRequired();
        if (type.isWorker())
            ownWorkerSupply += supply;
        else
            ownArmySupply += supply;
        const int defenceValue = ownDefenceValue(type);
        defence += defenceValue;
        // Whatever can hit air adds both its supply and its defence value, so armed buildings
        // count here although they need no supply.
        if (canHitAir(unit))
            ownAntiAirSupply += supply + defenceValue;
    }
    ownArmyAndDefence = ownArmySupply + defence;
}

void TacticsManager::updateEnemySupply()
{
    const bool canBreakDefence = MicroManager::instance().canBreakStaticDefence();
    std::map<Player, SupplyTally> perPlayer;
    SupplyTally total;
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        if (!info->isCompleted() || info->isDisabled())
            continue;
        // perPlayer creates a zeroed tally the first time a player is met; in the other mode all
        // enemies go straight into total.
        SupplyTally& tally = perPlayerTallies ? perPlayer[info->player] : total;
        tally.add(*info, enemyDefenceValue(*info, canBreakDefence));
    }
    // Each field takes its own maximum, so the result bounds every single player but need not
    // describe one of them. Armies of 40 and 10 with defences of 0 and 12 give army 40 and defence
    // 12.
    if (perPlayerTallies)
    {
        for (const auto& [player, tally] : perPlayer)
        {
            total.workers = std::max(total.workers, tally.workers);
            total.army = std::max(total.army, tally.army);
            total.air = std::max(total.air, tally.air);
            total.defence = std::max(total.defence, tally.defence);
            total.nearWorkers = std::max(total.nearWorkers, tally.nearWorkers);
            total.nearArmy = std::max(total.nearArmy, tally.nearArmy);
            total.nearAir = std::max(total.nearAir, tally.nearAir);
        }
    }
    enemyWorkerSupply = total.workers;
    enemyArmySupply = total.army;
    enemyAirSupply = total.air;
    enemyArmyAndDefence = total.defence + total.army;
    // One worker's supply, 2 half units, is let off near our border, so a lone scout is no
    // offence. Three near workers with 8 army supply give 6 - 2 + 8 = 12.
    enemyNearOffence = std::max(0, total.nearWorkers - 2) + total.nearArmy;
    enemyNearAirSupply = total.nearAir;
    // Keeps the peak, so it does not fall when enemy units die or their records go.
    maxEnemyArmySupply = std::max(maxEnemyArmySupply, total.army);
}

void TacticsManager::updateLastBuildingKnown()
{
    const auto& enemies = informationManager.enemyUnits;
    // Lifted buildings count too. Once no building is recorded the frame stops advancing, and
    // getSearchPosition uses it as the moment after which ground must be seen again.
    if (std::any_of(enemies.begin(), enemies.end(), [](const UnitInfo* info) { return info->type.isBuilding(); }))
        lastBuildingKnownFrame = Broodwar->getFrameCount();
}

// A building joins 32 px inside its range and leaves only once the enemy is beyond it.
void TacticsManager::updateActiveDefences()
{
    // The old set is needed below to tell who is already in contact. Clearing after the move puts
    // the member back into a known empty state.
    const auto previous = std::move(activeDefences);
    activeDefences.clear();
    std::vector<UnitAt> visibleEnemies;
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        if (info->unit && info->unit->isVisible())
            visibleEnemies.push_back({info->unit, info->unit->getPosition()});
    }
    // With no visible enemy the set stays empty, so every building has left contact.
    if (visibleEnemies.empty())
        return;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if (!info->type.isBuilding() || !info->unit || !canAttack(info->unit))
            continue;
        // The gap between joining and leaving keeps an enemy at the edge of the range from
        // switching the building on and off with each update.
        const int margin = previous.contains(info->unit) ? 0 : -32;
        if (anyInWeaponRange(info->unit, visibleEnemies, margin))
            activeDefences.insert(info->unit);
    }
}

// The clusters are the connected groups of records within 512 px of each other.
void TacticsManager::updateClusters()
{
    // The map holds pointers into the vector, so both are emptied before anything can return
    // early.
    clusters.clear();
    clusterOfUnit.clear();

    std::vector<const UnitInfo*> candidates;
    candidates.reserve(informationManager.enemyUnits.size());
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        // A unit in stasis can neither fight nor be hurt, so it joins no cluster and getCluster
        // returns null for it.
        if (isPositionInsideMap(info->position) && !isInStasis(*info))
            candidates.push_back(info);
    }
    if (candidates.empty())
        return;

    // Our units are gathered once and handed to each cluster, rather than collected again per
    // cluster.
    const auto own = UnitCluster::gatherOwnUnits();
    const LinkedGroups groups = linkedGroups(candidates);
    clusters.reserve(groups.members.size());
    for (const auto& members : groups.members)
        clusters.emplace_back(members, own);

    // In record order, which is unit id order, so each unit goes to the back of the map.
    clusterOfUnit.reserve(candidates.size());
    // Pointers are taken only after the last cluster was added. Growing or reordering the vector
    // later, before the next update, would leave them dangling. groupOf[k] belongs to
    // candidates[k] because linkedGroups was given that same list.
    for (size_t k = 0; k < candidates.size(); ++k)
        clusterOfUnit[candidates[k]->unit] = &clusters[groups.groupOf[k]];
}

void TacticsManager::drawClusters() const
{
    int number = 0;
    for (const auto& cluster : clusters)
    {
        ++number;
        Position sum(0, 0);
        for (const UnitInfo* member : cluster.units)
        {
            Broodwar->drawTextMap(member->position + Position(0, 10), "C%d", number);
            sum += member->position;
        }
        // The lower bound of 1 guards the division should a cluster have no units.
        const int count = std::max(1, int(cluster.units.size()));
        const Position centre(sum.x / count, sum.y / count);
        Broodwar->drawBoxMap(centre - Position(1, 1), centre + Position(41, 41), Colors::White);
        Broodwar->drawBoxMap(centre, centre + Position(40, 40), Colors::Black, true);
        // The strengths are halved from half units into ordinary supply for display; the two %c
        // arguments insert text colour codes.
        Broodwar->drawTextMap(centre, "C%d\n%c%.2f\n%c%.2f", number, char(Text::Red), cluster.enemyArmy / 2,
                              char(Text::Green), cluster.ownTotal / 2);
        if (cluster.frontPosition.isValid())
            Broodwar->drawCircleMap(cluster.frontPosition, 10, Color(111), true);
    }
    const Position start = getEnemyStartPosition();
    if (isPositionInsideMap(start))
        Broodwar->drawCircleMap(start, 20, Colors::White, true);
    if (enemyNaturalBase)
    {
        const Position c = enemyNaturalBase->Center();
        Broodwar->drawTriangleMap(c + Position(-20, 0), c + Position(0, -20), c + Position(20, 0), Colors::White, true);
        Broodwar->drawTriangleMap(c + Position(-20, 0), c + Position(0, 20), c + Position(20, 0), Colors::White, true);
    }
}

// The pointer holds only until the next updateClusters. Null means the unit was not clustered, for
// instance because it was in stasis or its recorded position was off the map.
UnitCluster* TacticsManager::getCluster(Unit unit) const
{
    const auto found = clusterOfUnit.find(unit);
    return found == clusterOfUnit.end() ? nullptr : found->second;
}

Position TacticsManager::getEnemyStartPosition() const
{
    // With the main known, only a landed depot recorded exactly on its tile counts. If there is
    // none the answer is None, and no prediction is tried.
    if (enemyMainBase)
    {
        for (const UnitInfo* info : informationManager.enemyUnits)
        {
            if (isLandedDepot(*info) && info->tilePosition() == enemyMainBase->Location())
                return info->position;
        }
        return Positions::None;
    }
    const auto predicted = predictEnemyStartBase();
    return predicted && predicted->Center().isValid() ? predicted->Center() : Positions::None;
}

// Goes from strong evidence to weak: a single candidate left, the scout's death, recorded depots,
// then other landed buildings. Null can also mean that several candidates remain with nothing to
// choose between them.
const Terrain::Base* TacticsManager::predictEnemyStartBase() const
{
    const auto candidates = candidateStartBases();
    if (candidates.empty())
        return nullptr;
    if (candidates.size() == 1)
        return candidates.front();
    const Position scoutDeath = WorkerManager::instance().lastScoutDeathPosition;
    if (scoutDeath.isValid())
    {
        // The scout died where the enemy defends its home.
        int distance = INT_MAX;
        // If the base nearest to the death is not a candidate, the death proves nothing about the
        // others, and the enemy records decide instead.
        const auto base = nearestStartBase(scoutDeath, distance);
        if (base && std::find(candidates.begin(), candidates.end(), base) != candidates.end())
            return base;
    }
    // Depots are tried first because they mark bases, while other buildings may stand far forward.
    if (const auto base = nearestCandidateToRecords(candidates, isLandedDepot))
        return base;
    return nearestCandidateToRecords(candidates, isLandedBuilding);
}

std::vector<const Terrain::Base*> TacticsManager::getPossibleEnemyStartBases() const
{
    if (enemyMainBase)
        return {enemyMainBase};
    return candidateStartBases();
}

// Tries targets in falling order of worth: a landed depot, the predicted start, another landed
// building, a lifted one, and last an unseen start base if the caller allows that guess. Within a
// step the first record wins, not the nearest.
Position TacticsManager::getAttackPosition(bool allowUnseenStartBase) const
{
    const auto& enemies = informationManager.enemyUnits;
    for (const UnitInfo* info : enemies)
    {
        if (isLandedDepot(*info))
            return info->position;
    }
    if (!enemyMainBase)
    {
        const auto predicted = predictEnemyStartBase();
        if (predicted && predicted->Center().isValid())
            return predicted->Center();
    }
    for (const UnitInfo* info : enemies)
    {
        if (isLandedBuilding(*info))
            return info->position;
    }
    for (const UnitInfo* info : enemies)
    {
        // Only lifted buildings are left here. The target is snapped to the centre of the tile
        // below, so (1000, 500) becomes tile (31, 15) and then (1008, 496).
        if (info->type.isBuilding())
            return Position(TilePosition(info->position)) + Position(16, 16);
    }
    // Reached with candidates left only when the prediction found no evidence or no valid centre,
    // so this is a plain guess at the first one.
    if (!enemyMainBase && allowUnseenStartBase)
    {
        const auto candidates = candidateStartBases();
        if (!candidates.empty())
            return candidates.front()->Center();
    }
    return Positions::Unknown;
}

Position TacticsManager::getSearchPosition() const
{
    // Without a main base home is null, and the ground connection tests below are then passed over
    // rather than failed.
    const Terrain::Area* home = baseState.mainBase ? baseState.mainBase->GetArea() : nullptr;
    const Terrain::Base* enemyStart = enemyMainBase ? enemyMainBase : predictEnemyStartBase();
    // The last buildings most often stand in a corner of the enemy's main that the fight there
    // never showed, though the early scout saw it bare: look at the whole of it again, once, before
    // walking to the other bases.
    if (enemyStart && enemyStart->GetArea() && (!home || enemyStart->GetArea()->GroupId() == home->GroupId()))
    {
        // Squares count as unseen if not looked at since the last building was known, so once the
        // area has been covered this step yields Unknown and the search moves on.
        const Position corner =
            baseState.searchGrid.nearestUnseenSince(enemyStart->GetArea(), lastBuildingKnownFrame, enemyStart->Center());
        if (corner != Positions::Unknown)
            return corner;
    }
    for (const Terrain::Base* base : baseState.allBases)
    {
        // Areas sharing a GroupId are connected by ground, so a base on an island is not handed to
        // units that could not walk there.
        if (!baseState.plannedBases.contains(base) && base->GetArea() && !baseState.lastSeenFrames.contains(base) &&
            (!home || base->GetArea()->GroupId() == home->GroupId()))
            return base->Center();
    }
    // The last step needs the group of our own area to bound the search, so it cannot run without
    // a home.
    if (!home)
        return Positions::Unknown;
    // Every base was seen: the last buildings stand away from the base centres, most likely near
    // the enemy's start, so the ground is searched from there outward.
    const Position reference = (enemyStart ? enemyStart : baseState.mainBase)->Center();
    return baseState.searchGrid.stalest(home->GroupId(), Broodwar->getFrameCount(), reference);
}

Position TacticsManager::getEnemyMineralLinePosition() const
{
    const Terrain::Base* base = enemyMainBase ? enemyMainBase : predictEnemyStartBase();
    // One patch gives no line to stand behind, so fewer than two yields None; this also keeps the
    // division below from meeting zero.
    if (!base || base->Minerals().size() < 2)
        return Positions::None;
    const Position centre = base->Center();
    Position sum(0, 0);
    // Uses the point of each patch that faces the base centre, so the average lies on the inner
    // edge of the line, where workers mine.
    for (const auto mineral : base->Minerals())
        sum += nearestPointOfBox(unitBox(mineral->Type(), mineral->Pos()), centre);
    const int count = int(base->Minerals().size());
    const Position average(sum.x / count, sum.y / count);
    // Our own race's depot supplies the box, so the enemy's race need not be known.
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    const Position depotPoint = nearestPointOfBox(unitBox(depot, centre), average);
    // Midway between minerals and depot: an average at x = 800 and a depot edge at x = 940 give x
    // = 870.
    return Position((average.x + depotPoint.x) / 2, (average.y + depotPoint.y) / 2);
}

bool TacticsManager::isEnemyArmyAhead(double productionPerMinute) const
{
    if (productionPerMinute <= 0.0)
        return false;
    // A minute is 1440 frames at 24 frames per second, so 72 half units per minute become 0.05 per
    // frame.
    const double supplyPerFrame = productionPerMinute / 1440.0;
    std::map<Player, std::vector<Arrival>> perPlayer;
    std::vector<Arrival> all;
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        UnitType type = info->type;
        // A sieged tank and a Lurker Egg cannot move and would be dropped below, though both can
        // soon be on their way, so they are judged by their mobile forms.
        if (type == UnitTypes::Terran_Siege_Tank_Siege_Mode)
            type = UnitTypes::Terran_Siege_Tank_Tank_Mode;
        else if (type == UnitTypes::Zerg_Lurker_Egg)
            type = UnitTypes::Zerg_Lurker;
        const double speed = topSpeed(info->player, type);
        // Leaves out buildings and units without supply such as Overlords, and keeps a zero speed
        // out of the division.
        if (type.supplyRequired() == 0 || !type.canMove() || speed <= 0.0)
            continue;
        const Arrival arrival{info->borderDistance / speed, type.supplyRequired()};
        (perPlayerTallies ? perPlayer[info->player] : all).push_back(arrival);
    }
    if (!perPlayerTallies)
        return isAheadOf(all, supplyPerFrame, ownArmySupply);
    // Players are judged one at a time, so several armies that are each held do not add up to a
    // threat.
    for (auto& [player, arrivals] : perPlayer)
    {
        if (isAheadOf(arrivals, supplyPerFrame, ownArmySupply))
            return true;
    }
    return false;
}

bool TacticsManager::isEnemyArmyAheadOfProduction() const
{
    const auto& spending = SpendingManager::instance();
    const double production = spending.projectedArmySpending(Races::Protoss).supply +
                              spending.projectedArmySpending(Races::Terran).supply +
                              spending.projectedArmySpending(Races::Zerg).supply;
    return isEnemyArmyAhead(production);
}

bool hasDetector()
{
    if (completed(UnitTypes::Protoss_Observer) + completed(UnitTypes::Terran_Science_Vessel) +
            completed(UnitTypes::Zerg_Overlord) >= 1)
        return true;
    // The unit counts leave buildings out, so Comsat Stations are counted here.
    if (OpponentModel::instance().enemyRace != 1)
        return false;
    const auto& units = Broodwar->self()->getUnits();
    // Add-ons under construction are in the unit list as well, hence the completion test.
    return std::any_of(units.begin(), units.end(), [](Unit unit) {
        return unit->getType() == UnitTypes::Terran_Comsat_Station && unit->isCompleted();
    });
}

// The weights equal each type's supply in half units, so 2 Valkyries and 3 Corsairs score 12 + 12
// = 24.
int antiAirScore()
{
    return 6 * completed(UnitTypes::Terran_Valkyrie) +
           4 * (completed(UnitTypes::Protoss_Corsair) + completed(UnitTypes::Zerg_Devourer));
}
