/*
 * Binds opening names and mode numbers to the ZergStrategy routines that carry them out, so no
 * other code needs a switch over either. Each frame update() looks up the current mode here and
 * runs its routine on the strategy object. For the Opening mode that routine is runOpening(),
 * which resets the frame's wishes and then comes back to this same table with the chosen opening's
 * name to reach the build order. Choosing an opening and printing a mode's name read the table
 * too, so a new opening or mode needs its row here as well as its routine.
 */
#include "strategy/zerg/ZergStrategy.h"

// Every Zerg opening and mode, named once. Within a matchup the openings stand in the order the
// opening choice sees them; one routine may serve the same build order in several matchups.
const StrategyTable<ZergStrategy>& ZergStrategy::table()
{
    using Z = ZergStrategy;
    // Built once, on the first call, and then shared by every ZergStrategy, which is why no row
    // holds an object and each lambda takes the strategy as its argument. A routine without
    // parameters is entered by its member pointer; one that takes a flag needs a lambda to fix it:
    // "ZvT_2hatchmuta_12pool" runs opening2HatchMutaZvT(true), its 12hatch sibling the same
    // routine with false. The field names must follow the order in which StrategyTable declares
    // them, or this does not compile. The fallback "ZvU_9poolspeed" repeats the name of a row
    // below, so rename both together.
    static const StrategyTable<ZergStrategy> zerg{
        .openingOutsideOneVsOne = "ZvU_9poolspeed",
        .configured = {&Configuration::ZvZ_opening, &Configuration::ZvT_opening, &Configuration::ZvP_opening,
                       &Configuration::ZvU_opening},
        .openings =
            {
                {"ZvZ_4pool", &Z::opening4Pool},
                {"ZvZ_5pool", &Z::opening5Pool},
                {"ZvZ_2hatchling", &Z::opening2HatchLing},
                {"ZvZ_3hatchling", &Z::opening3HatchLing},
                {"ZvZ_9hatchling", &Z::opening9HatchLing},
                {"ZvZ_10hatchling", &Z::opening10HatchLing},
                {"ZvZ_9poolspire", &Z::opening9PoolSpire},
                {"ZvZ_9gas9pool", &Z::opening9Gas9Pool},
                {"ZvZ_9gas10pool", &Z::opening9Gas10Pool},
                {"ZvZ_11gas10pool", &Z::opening11Gas10Pool},
                {"ZvZ_overpool9gas", &Z::openingOverpool9Gas},
                {"ZvZ_12pool", &Z::opening12Pool},
                {"ZvZ_12poolmain", &Z::opening12PoolMain},

                {"ZvT_4pool", &Z::opening4Pool},
                {"ZvT_5pool", &Z::opening5Pool},
                {"ZvT_7pool", &Z::opening7Pool},
                {"ZvT_2hatchling", &Z::opening2HatchLing},
                {"ZvT_3hatchling", &Z::opening3HatchLing},
                {"ZvT_9hatchling", &Z::opening9HatchLing},
                {"ZvT_2hatchmuta_12hatch", [](Z& z) { z.opening2HatchMutaZvT(false); }},
                {"ZvT_2hatchmuta_12pool", [](Z& z) { z.opening2HatchMutaZvT(true); }},
                {"ZvT_2.5hatchmuta", &Z::opening2_5HatchMuta},
                {"ZvT_3hatchmuta", &Z::opening3HatchMutaZvT},
                {"ZvT_13poolmuta", &Z::opening13PoolMuta},
                {"ZvT_mutahydra_12hatch", [](Z& z) { z.openingMutaHydra(false); }},
                {"ZvT_mutahydra_9pool", [](Z& z) { z.openingMutaHydra(true); }},
                {"ZvT_3hatchlurker", &Z::opening3HatchLurkerZvT},

                {"ZvP_5pool", &Z::opening5Pool},
                {"ZvP_2hatchling", &Z::opening2HatchLing},
                {"ZvP_3hatchling", &Z::opening3HatchLing},
                {"ZvP_9hatchling", &Z::opening9HatchLing},
                {"ZvP_10hatchling", &Z::opening10HatchLing},
                {"ZvP_2hatchmuta", &Z::opening2HatchMutaZvP},
                {"ZvP_3hatchmuta", &Z::opening3HatchMutaZvP},
                {"ZvP_2hatchhydra", &Z::opening2HatchHydra},
                {"ZvP_9734", &Z::opening9734},
                {"ZvP_3hatchlurker", &Z::opening3HatchLurkerZvP},
                {"ZvP_neosauron", &Z::openingNeosauron},
                {"ZvP_4hatchbeforegas", &Z::opening4HatchBeforeGas},
                {"ZvP_5hatchbeforegas", &Z::opening5HatchBeforeGas},
                {"ZvP_6hatch", &Z::opening6Hatch},

                {"ZvU_4pool", &Z::opening4Pool},
                {"ZvU_5pool", &Z::opening5Pool},
                {"ZvU_2hatchling", &Z::opening2HatchLing},
                {"ZvU_3hatchling", &Z::opening3HatchLing},
                {"ZvU_9hatchling", &Z::opening9HatchLing},
                {"ZvU_10hatchling", &Z::opening10HatchLing},
                {"ZvU_9poolspeed", &Z::opening9PoolSpeed},
                {"ZvU_11pool", &Z::opening11Pool},
            },
        .modes =
            {
                {Opening, "Opening", &Z::runOpening},
                {DefendOneBaseProtoss, "Defend one base protoss", &Z::defendOneBaseProtoss},
                {DefendProxyRax, "Defend proxy rax", &Z::defendProxyRax},
                {DefendFastPool, "Defend fast pool", &Z::defendFastPool},
                {MainMutaHydraLurkerLing, "Main Muta/Hydra/Lurker/Ling", [](Z& z) { z.runMainHydraLurkerLing(true); }},
                {MainHydraLurkerLing, "Main Hydra/Lurker/Ling", [](Z& z) { z.runMainHydraLurkerLing(false); }},
                {MainUltraLing, "Main Ultra/Ling", &Z::runMainUltraLing},
                {MainZvZ, "Main ZvZ", [](Z& z) { z.runMainZvZ(false); }},
                {MainZvZLateGame, "Main ZvZ late game", [](Z& z) { z.runMainZvZ(true); }},
            },
    };
    // The table has static storage, so callers may keep this reference until the program ends.
    return zerg;
}
