/*
 * Turns the name of the chosen opening into a call of the member function that plays it.
 * runBuildOrder looks the name up in a constant table of names and member function pointers, then
 * calls the match on this object, so the handler works on the same strategy state as its caller. A
 * key is a matchup prefix, an underscore and the name of a build, and one handler may stand behind
 * several keys. Adding an opening takes both a member function and a row in the table, because
 * runBuildOrder knows only what the table lists.
 */
#include "strategy/ProtossStrategy.h"

#include <string_view>
#include <unordered_map>

using namespace BWAPI;

// Keeps no record of the choice: the member opening is looked up afresh on each call, so a changed
// name takes effect at the next call without any reset here. For example, PvT_9/9gate ends in
// opening9_9Gate, the same function that PvP_9/9gate reaches.
void ProtossStrategy::runBuildOrder()
{
    using BuildOrder = void (ProtossStrategy::*)();
    // Built once, on the first call, and shared by all ProtossStrategy objects. The string_view
    // keys own no text, which works because string literals last as long as the program; a key
    // assembled at run time would dangle. The four general openings are listed once for each
    // prefix, PvZ, PvT, PvP and PvU, since a lookup never falls back from one prefix to another.
    static const std::unordered_map<std::string_view, BuildOrder> buildOrders = {
        {"PvZ_sairdt", &ProtossStrategy::openingPvZSairDt},
        {"PvZ_1basespeedzeal", &ProtossStrategy::openingPvZ1BaseSpeedZeal},
        {"PvZ_2basespeedzeal", &ProtossStrategy::openingPvZ2BaseSpeedZeal},
        {"PvZ_tarni", &ProtossStrategy::openingPvZTarni},
        {"PvZ_neotarni", &ProtossStrategy::openingPvZNeoTarni},
        {"PvZ_4gate2archon", &ProtossStrategy::openingPvZ4Gate2Archon},
        {"PvZ_5gategoon", &ProtossStrategy::openingPvZ5GateGoon},
        {"PvZ_sairgoon", &ProtossStrategy::openingPvZSairGoon},
        {"PvZ_sairreaver", &ProtossStrategy::openingPvZSairReaver},
        {"PvT_2gatedt", &ProtossStrategy::openingPvT2GateDt},
        {"PvT_1gatedtexpo", &ProtossStrategy::openingPvT1GateDtExpo},
        {"PvT_2gaterngexpo", &ProtossStrategy::openingPvT2GateRangeExpo},
        {"PvT_1gatereaver", &ProtossStrategy::openingPvT1GateReaver},
        {"PvT_10/15gate", &ProtossStrategy::openingPvT10_15Gate},
        {"PvT_bulldog", &ProtossStrategy::openingPvTBulldog},
        {"PvT_12nexus", &ProtossStrategy::openingPvT12Nexus},
        {"PvT_28nexus", &ProtossStrategy::openingPvT28Nexus},
        {"PvT_32nexus", &ProtossStrategy::openingPvT32Nexus},
        {"PvT_dtdrop", &ProtossStrategy::openingPvTDtDrop},
        {"PvP_nzcore", &ProtossStrategy::openingPvPNzCore},
        {"PvP_zcore", &ProtossStrategy::openingPvPZCore},
        {"PvP_zzcore", &ProtossStrategy::openingPvPZzCore},
        {"PvP_zcorez", &ProtossStrategy::openingPvPZCoreZ},
        {"PvP_10/12gatedt", &ProtossStrategy::openingPvP10_12GateDt},
        {"PvP_2gatedtexpo", &ProtossStrategy::openingPvP2GateDtExpo},
        {"PvP_2gatereaver", &ProtossStrategy::openingPvP2GateReaver},
        {"PvP_3gaterobo", &ProtossStrategy::openingPvP3GateRobo},
        {"PvP_3gatespeedzeal", &ProtossStrategy::openingPvP3GateSpeedZeal},
        {"PvP_12nexus", &ProtossStrategy::openingPvP12Nexus},
        {"PvZ_4gategoon", &ProtossStrategy::opening4GateGoon},
        {"PvZ_9/9gate", &ProtossStrategy::opening9_9Gate},
        {"PvZ_9/9proxygate", &ProtossStrategy::opening9_9ProxyGate},
        {"PvZ_10/12gate", &ProtossStrategy::opening10_12Gate},
        {"PvT_4gategoon", &ProtossStrategy::opening4GateGoon},
        {"PvT_9/9gate", &ProtossStrategy::opening9_9Gate},
        {"PvT_9/9proxygate", &ProtossStrategy::opening9_9ProxyGate},
        {"PvT_10/12gate", &ProtossStrategy::opening10_12Gate},
        {"PvP_4gategoon", &ProtossStrategy::opening4GateGoon},
        {"PvP_9/9gate", &ProtossStrategy::opening9_9Gate},
        {"PvP_9/9proxygate", &ProtossStrategy::opening9_9ProxyGate},
        {"PvP_10/12gate", &ProtossStrategy::opening10_12Gate},
        {"PvU_4gategoon", &ProtossStrategy::opening4GateGoon},
        {"PvU_9/9gate", &ProtossStrategy::opening9_9Gate},
        {"PvU_9/9proxygate", &ProtossStrategy::opening9_9ProxyGate},
        {"PvU_10/12gate", &ProtossStrategy::opening10_12Gate},
        {"PvU_ffe", &ProtossStrategy::openingForgeFastExpand},
    };
    // The match is exact and case-sensitive, slash and digits included: PvT_10/15gate is found,
    // PvT_10/15Gate is not. forgeFastExpand and the ffe functions have no key, so no name leads to
    // them from here.
    const auto found = buildOrders.find(opening);
    // An unknown or empty name calls nothing and raises no error. The brackets around
    // this->*found->second are required because a function call binds tighter than ->*.
    if (found != buildOrders.end())
        (this->*found->second)();
}

void ProtossStrategy::openingPvZSairDt()
{
}

void ProtossStrategy::openingPvZ1BaseSpeedZeal()
{
}

void ProtossStrategy::openingPvZ2BaseSpeedZeal()
{
}

void ProtossStrategy::openingPvZTarni()
{
}

void ProtossStrategy::openingPvZNeoTarni()
{
}

void ProtossStrategy::openingPvZ4Gate2Archon()
{
}

void ProtossStrategy::openingPvZ5GateGoon()
{
}

void ProtossStrategy::openingPvZSairGoon()
{
}

void ProtossStrategy::openingPvZSairReaver()
{
}

void ProtossStrategy::openingPvT2GateDt()
{
}

void ProtossStrategy::openingPvT1GateDtExpo()
{
}

void ProtossStrategy::openingPvT2GateRangeExpo()
{
}

void ProtossStrategy::openingPvT1GateReaver()
{
}

void ProtossStrategy::openingPvT10_15Gate()
{
}

void ProtossStrategy::openingPvTBulldog()
{
}

void ProtossStrategy::openingPvT12Nexus()
{
}

void ProtossStrategy::openingPvT28Nexus()
{
}

void ProtossStrategy::openingPvT32Nexus()
{
}

void ProtossStrategy::openingPvTDtDrop()
{
}

void ProtossStrategy::openingPvPNzCore()
{
}

void ProtossStrategy::openingPvPZCore()
{
}

void ProtossStrategy::openingPvPZzCore()
{
}

void ProtossStrategy::openingPvPZCoreZ()
{
}

void ProtossStrategy::openingPvP10_12GateDt()
{
}

void ProtossStrategy::openingPvP2GateDtExpo()
{
}

void ProtossStrategy::openingPvP2GateReaver()
{
}

void ProtossStrategy::openingPvP3GateRobo()
{
}

void ProtossStrategy::openingPvP3GateSpeedZeal()
{
}

void ProtossStrategy::openingPvP12Nexus()
{
}

void ProtossStrategy::opening4GateGoon()
{
}

void ProtossStrategy::opening9_9Gate()
{
}

void ProtossStrategy::opening9_9ProxyGate()
{
}

void ProtossStrategy::opening10_12Gate()
{
}

void ProtossStrategy::openingForgeFastExpand()
{
}

void ProtossStrategy::forgeFastExpand()
{
}

void ProtossStrategy::ffeAgainstOverpool()
{
}

void ProtossStrategy::ffeAgainst12Pool()
{
}

void ProtossStrategy::ffeAgainst12Hatch()
{
}

void ProtossStrategy::ffeDefault()
{
}
