/*
 * Gives the game's unit orders three matching forms: a plain enumerator, a typed Order value and a
 * named constant. All three draw on a single list macro, which is expanded once inside the enum
 * and once after the class, so names and numbers cannot drift apart. The order of the sections
 * matters: Order needs the enumerators for its base class and its default argument, and the
 * constants need Order to be complete. The ids run from 0 to 190 without a gap, with None and
 * Unknown at the end rather than at the start.
 */
#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's order ids, in the game's own numbering.
#define BWAPI_ORDER_LIST(X)        \
    X(Die, 0)                      \
    X(Stop, 1)                     \
    X(Guard, 2)                    \
    X(PlayerGuard, 3)              \
    X(TurretGuard, 4)              \
    X(BunkerGuard, 5)              \
    X(Move, 6)                     \
    X(ReaverStop, 7)               \
    X(Attack1, 8)                  \
    X(Attack2, 9)                  \
    X(AttackUnit, 10)              \
    X(AttackFixedRange, 11)        \
    X(AttackTile, 12)              \
    X(Hover, 13)                   \
    X(AttackMove, 14)              \
    X(InfestedCommandCenter, 15)   \
    X(UnusedNothing, 16)           \
    X(UnusedPowerup, 17)           \
    X(TowerGuard, 18)              \
    X(TowerAttack, 19)             \
    X(VultureMine, 20)             \
    X(StayInRange, 21)             \
    X(TurretAttack, 22)            \
    X(Nothing, 23)                 \
    X(Unused_24, 24)               \
    X(DroneStartBuild, 25)         \
    X(DroneBuild, 26)              \
    X(CastInfestation, 27)         \
    X(MoveToInfest, 28)            \
    X(InfestingCommandCenter, 29)  \
    X(PlaceBuilding, 30)           \
    X(PlaceProtossBuilding, 31)    \
    X(CreateProtossBuilding, 32)   \
    X(ConstructingBuilding, 33)    \
    X(Repair, 34)                  \
    X(MoveToRepair, 35)            \
    X(PlaceAddon, 36)              \
    X(BuildAddon, 37)              \
    X(Train, 38)                   \
    X(RallyPointUnit, 39)          \
    X(RallyPointTile, 40)          \
    X(ZergBirth, 41)               \
    X(ZergUnitMorph, 42)           \
    X(ZergBuildingMorph, 43)       \
    X(IncompleteBuilding, 44)      \
    X(IncompleteMorphing, 45)      \
    X(BuildNydusExit, 46)          \
    X(EnterNydusCanal, 47)         \
    X(IncompleteWarping, 48)       \
    X(Follow, 49)                  \
    X(Carrier, 50)                 \
    X(ReaverCarrierMove, 51)       \
    X(CarrierStop, 52)             \
    X(CarrierAttack, 53)           \
    X(CarrierMoveToAttack, 54)     \
    X(CarrierIgnore2, 55)          \
    X(CarrierFight, 56)            \
    X(CarrierHoldPosition, 57)     \
    X(Reaver, 58)                  \
    X(ReaverAttack, 59)            \
    X(ReaverMoveToAttack, 60)      \
    X(ReaverFight, 61)             \
    X(ReaverHoldPosition, 62)      \
    X(TrainFighter, 63)            \
    X(InterceptorAttack, 64)       \
    X(ScarabAttack, 65)            \
    X(RechargeShieldsUnit, 66)     \
    X(RechargeShieldsBattery, 67)  \
    X(ShieldBattery, 68)           \
    X(InterceptorReturn, 69)       \
    X(DroneLand, 70)               \
    X(BuildingLand, 71)            \
    X(BuildingLiftOff, 72)         \
    X(DroneLiftOff, 73)            \
    X(LiftingOff, 74)              \
    X(ResearchTech, 75)            \
    X(Upgrade, 76)                 \
    X(Larva, 77)                   \
    X(SpawningLarva, 78)           \
    X(Harvest1, 79)                \
    X(Harvest2, 80)                \
    X(MoveToGas, 81)               \
    X(WaitForGas, 82)              \
    X(HarvestGas, 83)              \
    X(ReturnGas, 84)               \
    X(MoveToMinerals, 85)          \
    X(WaitForMinerals, 86)         \
    X(MiningMinerals, 87)          \
    X(Harvest3, 88)                \
    X(Harvest4, 89)                \
    X(ReturnMinerals, 90)          \
    X(Interrupted, 91)             \
    X(EnterTransport, 92)          \
    X(PickupIdle, 93)              \
    X(PickupTransport, 94)         \
    X(PickupBunker, 95)            \
    X(Pickup4, 96)                 \
    X(PowerupIdle, 97)             \
    X(Sieging, 98)                 \
    X(Unsieging, 99)               \
    X(WatchTarget, 100)            \
    X(InitCreepGrowth, 101)        \
    X(SpreadCreep, 102)            \
    X(StoppingCreepGrowth, 103)    \
    X(GuardianAspect, 104)         \
    X(ArchonWarp, 105)             \
    X(CompletingArchonSummon, 106) \
    X(HoldPosition, 107)           \
    X(QueenHoldPosition, 108)      \
    X(Cloak, 109)                  \
    X(Decloak, 110)                \
    X(Unload, 111)                 \
    X(MoveUnload, 112)             \
    X(FireYamatoGun, 113)          \
    X(MoveToFireYamatoGun, 114)    \
    X(CastLockdown, 115)           \
    X(Burrowing, 116)              \
    X(Burrowed, 117)               \
    X(Unburrowing, 118)            \
    X(CastDarkSwarm, 119)          \
    X(CastParasite, 120)           \
    X(CastSpawnBroodlings, 121)    \
    X(CastEMPShockwave, 122)       \
    X(NukeWait, 123)               \
    X(NukeTrain, 124)              \
    X(NukeLaunch, 125)             \
    X(NukePaint, 126)              \
    X(NukeUnit, 127)               \
    X(CastNuclearStrike, 128)      \
    X(NukeTrack, 129)              \
    X(InitializeArbiter, 130)      \
    X(CloakNearbyUnits, 131)       \
    X(PlaceMine, 132)              \
    X(RightClickAction, 133)       \
    X(SuicideUnit, 134)            \
    X(SuicideLocation, 135)        \
    X(SuicideHoldPosition, 136)    \
    X(CastRecall, 137)             \
    X(Teleport, 138)               \
    X(CastScannerSweep, 139)       \
    X(Scanner, 140)                \
    X(CastDefensiveMatrix, 141)    \
    X(CastPsionicStorm, 142)       \
    X(CastIrradiate, 143)          \
    X(CastPlague, 144)             \
    X(CastConsume, 145)            \
    X(CastEnsnare, 146)            \
    X(CastStasisField, 147)        \
    X(CastHallucination, 148)      \
    X(Hallucination2, 149)         \
    X(ResetCollision, 150)         \
    X(ResetHarvestCollision, 151)  \
    X(Patrol, 152)                 \
    X(CTFCOPInit, 153)             \
    X(CTFCOP1, 154)                \
    X(CTFCOP2, 155)                \
    X(ComputerAI, 156)             \
    X(AtkMoveEP, 157)              \
    X(HarassMove, 158)             \
    X(AIPatrol, 159)               \
    X(GuardPost, 160)              \
    X(RescuePassive, 161)          \
    X(Neutral, 162)                \
    X(ComputerReturn, 163)         \
    X(InitializePsiProvider, 164)  \
    X(SelfDestructing, 165)        \
    X(Critter, 166)                \
    X(HiddenGun, 167)              \
    X(OpenDoor, 168)               \
    X(CloseDoor, 169)              \
    X(HideTrap, 170)               \
    X(RevealTrap, 171)             \
    X(EnableDoodad, 172)           \
    X(DisableDoodad, 173)          \
    X(WarpIn, 174)                 \
    X(Medic, 175)                  \
    X(MedicHeal, 176)              \
    X(HealMove, 177)               \
    X(MedicHoldPosition, 178)      \
    X(MedicHealToIdle, 179)        \
    X(CastRestoration, 180)        \
    X(CastDisruptionWeb, 181)      \
    X(CastMindControl, 182)        \
    X(DarkArchonMeld, 183)         \
    X(CastFeedback, 184)           \
    X(CastOpticalFlare, 185)       \
    X(CastMaelstrom, 186)          \
    X(JunkYardDog, 187)            \
    X(Fatal, 188)                  \
    X(None, 189)                   \
    X(Unknown, 190)

namespace BWAPI {

namespace Orders {
namespace Enum {
// Kept in a namespace of its own because the enum is unscoped: its enumerators spill into the
// enclosing namespace, and directly in Orders they would collide with the constants of the same
// names. Code that needs a compile-time integer, such as a case label, can write
// Orders::Enum::Move.
enum Enum {
// Uses the written id rather than the row's place in the list, so moving a row does not renumber
// anything. The compiler rejects a repeated name but accepts a repeated id, which would leave two
// names for one order.
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    // X(Move, 6) becomes "Move = 6," and the trailing comma after the last row is legal in an
    // enum.
    BWAPI_ORDER_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace Orders

// Passes itself to the base template, so Type can work with Order without virtual calls, and
// passes the id of Unknown, 190, as the second argument. Being a separate instantiation, its base
// is unrelated to that of ExplosionType, although both wrap an int id.
class Order : public Type<Order, Orders::Enum::Unknown> {
public:
    // The default matters here because id 0 is a real order, Die. Order() therefore has id 189,
    // None, whereas a zero taken from cleared memory or passed as a plain number means Die.
    // Enumerators and ints convert implicitly. No range check is made at this point: the id goes
    // to Type just as it was given.
    constexpr Order(int id = Orders::Enum::None) : Type(id) {}

    // Static, so a name can be looked up from a bare id without building an Order. It returns a
    // reference, so the string behind it must outlive the call; an implementation cannot return a
    // local or a temporary.
    static const std::string& nameOf(int id);
};

namespace Orders {
// Enum::name looks up the enumerator in the nested namespace, while the constant itself lands in
// Orders. The macro has to be undefined after use, because the other type headers define
// BWAPI_CONSTANT with a different class in its body, and a conflicting redefinition is an error.
#define BWAPI_CONSTANT(name, id) inline constexpr Order name{Enum::name};
// X(Move, 6) becomes a constexpr Order called Move with id 6. Since the constants are inline,
// source files that include this header share one object for each name.
BWAPI_ORDER_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named order, None and Unknown included.
const std::set<Order>& allOrders();
} // namespace Orders

} // namespace BWAPI

// Stands after the closing brace of BWAPI and spells the type with its namespace, because the
// macro is used at global scope. It must follow the definition of Order, which it names.
BWAPI_TYPE_HASH(BWAPI::Order);

