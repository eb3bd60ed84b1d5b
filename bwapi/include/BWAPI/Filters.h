/*
 * Wraps a callable on a unit pointer so that tests combine into larger tests. Each operator copies
 * its operands into a new filter, which therefore outlives them.
 */
#pragma once

#include <functional>

namespace BWAPI
{
class UnitInterface;

// A unit predicate that composes with !, && and ||.
class UnitFilter
{
public:
    UnitFilter() = default;
    template <class F>
    UnitFilter(F f) : test_(std::move(f)) {}

    // An empty filter accepts whatever it is given, even a null unit. Negating it gives a
    // non-empty filter that rejects everything.
    bool operator()(UnitInterface* unit) const { return !test_ || test_(unit); }
    explicit operator bool() const { return static_cast<bool>(test_); }

    UnitFilter operator!() const
    {
        auto self = *this;
        return UnitFilter([self](UnitInterface* u) { return !self(u); });
    }
    friend UnitFilter operator&&(const UnitFilter& a, const UnitFilter& b)
    {
        // Both filters are copied when combined, but b runs only if a accepts the unit.
        return UnitFilter([a, b](UnitInterface* u) { return a(u) && b(u); });
    }
    friend UnitFilter operator||(const UnitFilter& a, const UnitFilter& b)
    {
        return UnitFilter([a, b](UnitInterface* u) { return a(u) || b(u); });
    }

private:
    std::function<bool(UnitInterface*)> test_;
};

namespace Filter
{
// Defined elsewhere, so static initialisers in other source files cannot count on these being
// ready.
extern const UnitFilter IsFlying;
extern const UnitFilter IsLoaded;
extern const UnitFilter IsSpell;
extern const UnitFilter IsBuilding;
extern const UnitFilter IsWorker;
extern const UnitFilter IsCompleted;
extern const UnitFilter IsVisible;
extern const UnitFilter IsMineralField;
extern const UnitFilter IsRefinery;
extern const UnitFilter IsResourceDepot;
extern const UnitFilter IsOwned;
extern const UnitFilter IsEnemy;
extern const UnitFilter IsNeutral;
extern const UnitFilter Exists;
}
}
