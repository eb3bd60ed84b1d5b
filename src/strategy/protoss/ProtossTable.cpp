/*
 * Ties the text name of each Protoss opening to the member function that plays it, and each mode
 * id to a label and its handler. The strategy's functions are held as member pointers rather than
 * bound calls, so one table can serve whichever ProtossStrategy object the function is later
 * called on. The same function may stand under several names: opening4GateGoon, opening9_9Gate,
 * opening9_9ProxyGate and opening10_12Gate have an entry under all four prefixes, so a change to
 * one of them reaches four openings. Adding an opening takes a member function and a row, placed
 * with its matchup.
 */
#include "strategy/protoss/ProtossStrategy.h"

// Every Protoss opening and mode, named once. Within a matchup the openings stand in the order the
// opening choice sees them; the openings that suit any matchup come last, under each matchup's name.
const StrategyTable<ProtossStrategy>& ProtossStrategy::table()
{
    using P = ProtossStrategy;
    // Built on the first call and kept, so later calls cost no more than a return, and C++
    // guarantees that the set-up runs once even with several threads. The designated initialisers
    // must follow the order in which StrategyTable declares its fields, or the code will not
    // compile. The name given for games outside one versus one repeats the text of a row in the
    // openings list, so renaming that row means changing both. The configured list holds addresses
    // of settings, not their text.
    static const StrategyTable<ProtossStrategy> protoss{
        .openingOutsideOneVsOne = "PvU_10/12gate",
        .configured = {&Configuration::PvZ_opening, &Configuration::PvT_opening, &Configuration::PvP_opening,
                       &Configuration::PvU_opening},
        .openings =
            {
                {"PvZ_sairdt", &P::openingPvZSairDt},
                {"PvZ_1basespeedzeal", &P::openingPvZ1BaseSpeedZeal},
                {"PvZ_2basespeedzeal", &P::openingPvZ2BaseSpeedZeal},
                {"PvZ_tarni", &P::openingPvZTarni},
                {"PvZ_neotarni", &P::openingPvZNeoTarni},
                {"PvZ_4gate2archon", &P::openingPvZ4Gate2Archon},
                {"PvZ_5gategoon", &P::openingPvZ5GateGoon},
                {"PvZ_sairgoon", &P::openingPvZSairGoon},
                {"PvZ_sairreaver", &P::openingPvZSairReaver},
                {"PvZ_4gategoon", &P::opening4GateGoon},
                {"PvZ_9/9gate", &P::opening9_9Gate},
                {"PvZ_9/9proxygate", &P::opening9_9ProxyGate},
                {"PvZ_10/12gate", &P::opening10_12Gate},

                {"PvT_2gatedt", &P::openingPvT2GateDt},
                {"PvT_1gatedtexpo", &P::openingPvT1GateDtExpo},
                {"PvT_2gaterngexpo", &P::openingPvT2GateRangeExpo},
                {"PvT_1gatereaver", &P::openingPvT1GateReaver},
                {"PvT_10/15gate", &P::openingPvT10_15Gate},
                {"PvT_bulldog", &P::openingPvTBulldog},
                {"PvT_12nexus", &P::openingPvT12Nexus},
                {"PvT_28nexus", &P::openingPvT28Nexus},
                {"PvT_32nexus", &P::openingPvT32Nexus},
                {"PvT_dtdrop", &P::openingPvTDtDrop},
                {"PvT_4gategoon", &P::opening4GateGoon},
                {"PvT_9/9gate", &P::opening9_9Gate},
                {"PvT_9/9proxygate", &P::opening9_9ProxyGate},
                {"PvT_10/12gate", &P::opening10_12Gate},

                {"PvP_nzcore", &P::openingPvPNzCore},
                {"PvP_zcore", &P::openingPvPZCore},
                {"PvP_zzcore", &P::openingPvPZzCore},
                {"PvP_zcorez", &P::openingPvPZCoreZ},
                {"PvP_10/12gatedt", &P::openingPvP10_12GateDt},
                {"PvP_2gatedtexpo", &P::openingPvP2GateDtExpo},
                {"PvP_2gatereaver", &P::openingPvP2GateReaver},
                {"PvP_3gaterobo", &P::openingPvP3GateRobo},
                {"PvP_3gatespeedzeal", &P::openingPvP3GateSpeedZeal},
                {"PvP_12nexus", &P::openingPvP12Nexus},
                {"PvP_4gategoon", &P::opening4GateGoon},
                {"PvP_9/9gate", &P::opening9_9Gate},
                {"PvP_9/9proxygate", &P::opening9_9ProxyGate},
                {"PvP_10/12gate", &P::opening10_12Gate},

                {"PvU_ffe", &P::openingForgeFastExpand},
                {"PvU_4gategoon", &P::opening4GateGoon},
                {"PvU_9/9gate", &P::opening9_9Gate},
                {"PvU_9/9proxygate", &P::opening9_9ProxyGate},
                {"PvU_10/12gate", &P::opening10_12Gate},
            },
        .modes =
            {
                {Opening, "Opening", &P::runOpening},
                {DefendFastPool, "Defend fast pool", &P::defendFastPool},
                {DefendFastPoolFfe, "Defend fast pool (FFE)", &P::defendFastPoolFfe},
                {DefendProxyGate, "Defend proxy gate", &P::defendProxyGate},
                {DefendCannonRush, "Defend cannon rush", &P::defendCannonRush},
                {DefendFourGateGoon, "Defend four gate goon", &P::defendFourGateGoon},
                {DefendThreeHatchLingFfe, "Defend three hatch ling (FFE)", &P::defendThreeHatchLingFfe},
                {ReactiveFastExpand, "Reactive fast expand", &P::runReactiveFastExpand},
                {Main, "Main", &P::runMain},
            },
    };
    // Returning a reference is sound because the static table lives until the program ends. All
    // callers share the one object, and const keeps them from altering it for each other.
    return protoss;
}
