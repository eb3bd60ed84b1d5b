/*
 * Defines ready-made unit predicates that can be passed to searches such as
 * Game::getUnitsInRectangle. Each one reads the unit's current state when called and dereferences
 * the pointer unchecked, so the unit must not be null.
 */
#include <BWAPI/Filters.h>
#include <BWAPI/Game.h>

namespace BWAPI::Filter
{
const UnitFilter IsFlying = [](UnitInterface* u) { return u->isFlying(); };
const UnitFilter IsLoaded = [](UnitInterface* u) { return u->isLoaded(); };
const UnitFilter IsSpell = [](UnitInterface* u) { return u->getType().isSpell(); };
const UnitFilter IsBuilding = [](UnitInterface* u) { return u->getType().isBuilding(); };
const UnitFilter IsWorker = [](UnitInterface* u) { return u->getType().isWorker(); };
const UnitFilter IsCompleted = [](UnitInterface* u) { return u->isCompleted(); };
const UnitFilter IsVisible = [](UnitInterface* u) { return u->isVisible(); };
const UnitFilter IsMineralField = [](UnitInterface* u) { return u->getType().isMineralField(); };
const UnitFilter IsRefinery = [](UnitInterface* u) { return u->getType().isRefinery(); };
const UnitFilter IsResourceDepot = [](UnitInterface* u) { return u->getType().isResourceDepot(); };
// Without a running game the pointer test fails first, and no unit counts as owned.
const UnitFilter IsOwned = [](UnitInterface* u) { return BroodwarPtr && u->getPlayer() == BroodwarPtr->self(); };
const UnitFilter IsEnemy = [](UnitInterface* u) {
    // self() is tested before isEnemy is called on it, so the answer is false when there is no own
    // player.
    return BroodwarPtr && BroodwarPtr->self() && BroodwarPtr->self()->isEnemy(u->getPlayer());
};
// A unit without a player is not neutral; the test also guards the call after it.
const UnitFilter IsNeutral = [](UnitInterface* u) { return u->getPlayer() && u->getPlayer()->isNeutral(); };
const UnitFilter Exists = [](UnitInterface* u) { return u->exists(); };
}
