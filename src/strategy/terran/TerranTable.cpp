#include "strategy/terran/TerranStrategy.h"

// Every Terran opening and mode, named once. Within a matchup the openings stand in the order the
// opening choice sees them. An opening without its routine yet runs nothing.
const StrategyTable<TerranStrategy>& TerranStrategy::table()
{
    using T = TerranStrategy;
    static const StrategyTable<TerranStrategy> terran{
        .openingOutsideOneVsOne = "TvU_1fact",
        .configured = {&Configuration::TvZ_opening, &Configuration::TvT_opening, &Configuration::TvP_opening,
                       &Configuration::TvU_opening},
        .openings =
            {
                {"TvZ_mirelo", nullptr},
                {"TvZ_drumet", nullptr},
                {"TvZ_koshen", nullptr},
                {"TvZ_1raxfe", nullptr},
                {"TvZ_2rax", nullptr},
                {"TvZ_14cc", nullptr},
                {"TvZ_5factgoliath", nullptr},
                {"TvZ_2portwraith", nullptr},
                {"TvZ_8raxmech", nullptr},
                {"TvZ_bbs", nullptr},
                {"TvZ_proxybbs", nullptr},

                {"TvT_2factvults", nullptr},
                {"TvT_3factvults", nullptr},
                {"TvT_1factfe", nullptr},
                {"TvT_1factfebiomech", nullptr},
                {"TvT_1raxfe", nullptr},
                {"TvT_14cc", nullptr},
                {"TvT_1portwraith", nullptr},
                {"TvT_2portwraith", nullptr},
                {"TvT_proxy5rax", nullptr},
                {"TvT_8raxmech", nullptr},
                {"TvT_bbs", nullptr},
                {"TvT_proxybbs", nullptr},

                {"TvP_2factvults", nullptr},
                {"TvP_gundamrush", nullptr},
                {"TvP_pelkarush", nullptr},
                {"TvP_shallowtwo", nullptr},
                {"TvP_deepsix", nullptr},
                {"TvP_siegeexpand", nullptr},
                {"TvP_1factfe", nullptr},
                {"TvP_1raxfe", nullptr},
                {"TvP_14cc", nullptr},
                {"TvP_strongfd", nullptr},
                {"TvP_101010fd", nullptr},
                {"TvP_bbs", nullptr},
                {"TvP_proxybbs", nullptr},

                {"TvU_1fact", nullptr},
                {"TvU_2rax", nullptr},
                {"TvU_bbs", nullptr},
                {"TvU_proxybbs", nullptr},
            },
        .modes =
            {
                {Opening, "Opening", &T::runOpening},
            },
    };
    return terran;
}
