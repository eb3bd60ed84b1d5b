#include "strategy/zerg/ZergStrategy.h"

// Every Zerg opening and mode, named once. Within a matchup the openings stand in the order the
// opening choice sees them. An opening without its routine yet runs nothing.
const StrategyTable<ZergStrategy>& ZergStrategy::table()
{
    using Z = ZergStrategy;
    static const StrategyTable<ZergStrategy> zerg{
        .openingOutsideOneVsOne = "ZvU_9poolspeed",
        .configured = {&Configuration::ZvZ_opening, &Configuration::ZvT_opening, &Configuration::ZvP_opening,
                       &Configuration::ZvU_opening},
        .openings =
            {
                {"ZvZ_4pool", nullptr},
                {"ZvZ_5pool", nullptr},
                {"ZvZ_2hatchling", nullptr},
                {"ZvZ_3hatchling", nullptr},
                {"ZvZ_9hatchling", nullptr},
                {"ZvZ_10hatchling", nullptr},
                {"ZvZ_9poolspire", nullptr},
                {"ZvZ_9gas9pool", nullptr},
                {"ZvZ_9gas10pool", nullptr},
                {"ZvZ_11gas10pool", nullptr},
                {"ZvZ_overpool9gas", nullptr},
                {"ZvZ_12pool", nullptr},
                {"ZvZ_12poolmain", nullptr},

                {"ZvT_4pool", nullptr},
                {"ZvT_5pool", nullptr},
                {"ZvT_7pool", nullptr},
                {"ZvT_2hatchling", nullptr},
                {"ZvT_3hatchling", nullptr},
                {"ZvT_9hatchling", nullptr},
                {"ZvT_2hatchmuta_12hatch", nullptr},
                {"ZvT_2hatchmuta_12pool", nullptr},
                {"ZvT_2.5hatchmuta", nullptr},
                {"ZvT_3hatchmuta", nullptr},
                {"ZvT_13poolmuta", nullptr},
                {"ZvT_mutahydra_12hatch", nullptr},
                {"ZvT_mutahydra_9pool", nullptr},
                {"ZvT_3hatchlurker", nullptr},

                {"ZvP_5pool", nullptr},
                {"ZvP_2hatchling", nullptr},
                {"ZvP_3hatchling", nullptr},
                {"ZvP_9hatchling", nullptr},
                {"ZvP_10hatchling", nullptr},
                {"ZvP_2hatchmuta", nullptr},
                {"ZvP_3hatchmuta", nullptr},
                {"ZvP_2hatchhydra", nullptr},
                {"ZvP_9734", nullptr},
                {"ZvP_3hatchlurker", nullptr},
                {"ZvP_neosauron", nullptr},
                {"ZvP_4hatchbeforegas", nullptr},
                {"ZvP_5hatchbeforegas", nullptr},
                {"ZvP_6hatch", nullptr},

                {"ZvU_4pool", nullptr},
                {"ZvU_5pool", nullptr},
                {"ZvU_2hatchling", nullptr},
                {"ZvU_3hatchling", nullptr},
                {"ZvU_9hatchling", nullptr},
                {"ZvU_10hatchling", nullptr},
                {"ZvU_9poolspeed", nullptr},
                {"ZvU_11pool", nullptr},
            },
        .modes =
            {
                {Opening, "Opening", &Z::runOpening},
            },
    };
    return zerg;
}
