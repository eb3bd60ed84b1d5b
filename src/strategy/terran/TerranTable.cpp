/*
 * Binds the names and mode numbers of the Terran plan to the member functions that carry them out.
 * During an opening the table is used twice a frame: update() finds the Opening row by mode, which
 * calls runOpening(), and that finds the build order by the stored name. Once an opening changes
 * the mode, update() reaches another row and the name is no longer looked up. The names are
 * therefore keys, and the third letter also decides which matchup may pick a row, so "TvZ_bbs" and
 * "TvT_bbs" need separate rows although both run openingBbs.
 */
#include "strategy/terran/TerranStrategy.h"

// Every Terran opening and mode, named once. Within a matchup the openings stand in the order the
// opening choice sees them; several names share one build order.
const StrategyTable<TerranStrategy>& TerranStrategy::table()
{
    using T = TerranStrategy;
    // Built on the first call and shared by later ones. A routine takes just the strategy, so
    // build orders with a bool parameter are wrapped in lambdas that fix it: "TvT_1factfe" passes
    // false and "TvT_1factfebiomech" true. The configured settings must stay in the order Zerg,
    // Terran, Protoss, unknown, because they are picked by matchup index. The name used outside
    // one-on-one games must equal a row's name, or no build order would run.
    static const StrategyTable<TerranStrategy> terran{
        .openingOutsideOneVsOne = "TvU_1fact",
        .configured = {&Configuration::TvZ_opening, &Configuration::TvT_opening, &Configuration::TvP_opening,
                       &Configuration::TvU_opening},
        .openings =
            {
                {"TvZ_mirelo", &T::openingMirelo},
                {"TvZ_drumet", &T::openingDrumet},
                {"TvZ_koshen", &T::openingKoshen},
                {"TvZ_1raxfe", &T::openingZ1RaxFe},
                {"TvZ_2rax", &T::opening2Rax},
                {"TvZ_14cc", &T::openingZ14CC},
                {"TvZ_5factgoliath", &T::opening5FactGoliath},
                {"TvZ_2portwraith", &T::opening2PortWraith},
                {"TvZ_8raxmech", &T::opening8RaxMech},
                {"TvZ_bbs", &T::openingBbs},
                {"TvZ_proxybbs", &T::openingProxyBbs},

                {"TvT_2factvults", &T::opening2FactVults},
                {"TvT_3factvults", &T::opening3FactVults},
                {"TvT_1factfe", [](T& terran) { terran.opening1FactFe(false); }},
                {"TvT_1factfebiomech", [](T& terran) { terran.opening1FactFe(true); }},
                {"TvT_1raxfe", &T::openingT1RaxFe},
                {"TvT_14cc", &T::openingT14CC},
                {"TvT_1portwraith", &T::opening1PortWraith},
                {"TvT_2portwraith", &T::opening2PortWraith},
                {"TvT_proxy5rax", &T::openingProxy5Rax},
                {"TvT_8raxmech", &T::opening8RaxMech},
                {"TvT_bbs", &T::openingBbs},
                {"TvT_proxybbs", &T::openingProxyBbs},

                {"TvP_2factvults", &T::opening2FactVults},
                {"TvP_gundamrush", &T::openingGundamRush},
                {"TvP_pelkarush", &T::openingPelkaRush},
                {"TvP_shallowtwo", &T::openingShallowTwo},
                {"TvP_deepsix", &T::openingDeepSix},
                {"TvP_siegeexpand", &T::openingSiegeExpand},
                {"TvP_1factfe", &T::openingP1FactFe},
                {"TvP_1raxfe", &T::openingP1RaxFe},
                {"TvP_14cc", &T::openingP14CC},
                {"TvP_strongfd", &T::openingStrongFd},
                {"TvP_101010fd", &T::opening101010Fd},
                {"TvP_bbs", &T::openingBbs},
                {"TvP_proxybbs", &T::openingProxyBbs},

                {"TvU_1fact", &T::openingU1Fact},
                {"TvU_2rax", &T::openingU2Rax},
                {"TvU_bbs", &T::openingBbs},
                {"TvU_proxybbs", &T::openingProxyBbs},
            },
        .modes =
            {
                {Opening, "Opening", &T::runOpening},
                {MainMech, "Main Mech", &T::runMainMech},
                {MainBio, "Main Bio", [](T& terran) { terran.runMainBio(false); }},
                {MainBioMech, "Main BioMech", [](T& terran) { terran.runMainBio(true); }},
                {DefendFastPool, "Defend Fast Pool", &T::defendFastPool},
                {DefendCannonRush, "Defend Cannon Rush", &T::defendCannonRush},
                {DefendLurkerRush, "Defend Lurker Rush", &T::defendLurkerRush},
            },
    };
    // Returning a reference is valid because the static table lives until the program ends.
    return terran;
}
