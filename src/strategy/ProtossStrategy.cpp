/*
 * Picks the Protoss opening by matchup and then, on each update(), runs the one routine that
 * belongs to the current mode. The mode field passes control along: a handler that changes it
 * finishes its own frame, and the new mode's handler first runs at the next update().
 * chooseOpening() has to come first, because the build order is looked up by the opening's name.
 * Opening frames empty the production mixes before that build order runs.
 */
#include "strategy/ProtossStrategy.h"

#include "core/Configuration.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "map/BaseState.h"
#include "strategy/OpeningChoice.h"
#include "strategy/OpponentModel.h"


using namespace BWAPI;

void ProtossStrategy::chooseOpening(bool oneVsOne)
{
    // Outside one-versus-one games the history says little about the players at hand.
    if (!oneVsOne)
    {
        // Returns before the configuration is read, so a configured opening has no effect in these
        // games.
        opening = "PvU_10/12gate";
        return;
    }
    const auto& configuration = Configuration::instance();
    // Each row pairs a configured opening with the names available in that matchup. matchupIndex()
    // picks the row by position, so reordering the rows would draw openings meant for another
    // race.
    const MatchupOpenings matchups[] = {
        {&configuration.PvZ_opening,
          {"PvZ_sairdt", "PvZ_1basespeedzeal", "PvZ_2basespeedzeal", "PvZ_tarni", "PvZ_neotarni",
           "PvZ_4gate2archon", "PvZ_5gategoon", "PvZ_sairgoon", "PvZ_sairreaver", "PvZ_4gategoon",
           "PvZ_9/9gate", "PvZ_9/9proxygate", "PvZ_10/12gate"}},
        {&configuration.PvT_opening,
          {"PvT_2gatedt", "PvT_1gatedtexpo", "PvT_2gaterngexpo", "PvT_1gatereaver", "PvT_10/15gate",
           "PvT_bulldog", "PvT_12nexus", "PvT_28nexus", "PvT_32nexus", "PvT_dtdrop", "PvT_4gategoon",
           "PvT_9/9gate", "PvT_9/9proxygate", "PvT_10/12gate"}},
        {&configuration.PvP_opening,
          {"PvP_nzcore", "PvP_zcore", "PvP_zzcore", "PvP_zcorez", "PvP_10/12gatedt", "PvP_2gatedtexpo",
           "PvP_2gatereaver", "PvP_3gaterobo", "PvP_3gatespeedzeal", "PvP_12nexus", "PvP_4gategoon",
           "PvP_9/9gate", "PvP_9/9proxygate", "PvP_10/12gate"}},
        {&configuration.PvU_opening,
          {"PvU_ffe", "PvU_4gategoon", "PvU_9/9gate", "PvU_9/9proxygate", "PvU_10/12gate"}},
    };
    opening = chooseMatchupOpening(matchups[matchupIndex(OpponentModel::instance().enemyRace)]);
}

std::string ProtossStrategy::getModeName()
{
    switch (mode)
    {
    case Opening:
        return "Opening";
    case DefendFastPool:
        return "Defend fast pool";
    case DefendFastPoolFfe:
        return "Defend fast pool (FFE)";
    case DefendProxyGate:
        return "Defend proxy gate";
    case DefendCannonRush:
        return "Defend cannon rush";
    case DefendFourGateGoon:
        return "Defend four gate goon";
    case DefendThreeHatchLingFfe:
        return "Defend three hatch ling (FFE)";
    case ReactiveFastExpand:
        return "Reactive fast expand";
    case Main:
        return "Main";
    // The mode is a plain int, so a value outside the enum can get here and still needs a
    // printable name.
    default:
        return "?";
    }
}

std::string ProtossStrategy::getOpeningName()
{
    return opening;
}

std::string ProtossStrategy::getLateGameStrategyName()
{
    switch (lateGameStrategy)
    {
    case 0:
        return "none";
    case 1:
        return "arbiters";
    case 2:
        return "carriers";
    default:
        return "?";
    }
}

void ProtossStrategy::update()
{
    switch (mode)
    {
    case Opening:
        runOpening();
        break;
    case DefendFastPool:
        defendFastPool();
        break;
    case DefendFastPoolFfe:
        defendFastPoolFfe();
        break;
    case DefendProxyGate:
        defendProxyGate();
        break;
    case DefendCannonRush:
        defendCannonRush();
        break;
    case DefendFourGateGoon:
        defendFourGateGoon();
        break;
    case DefendThreeHatchLingFfe:
        defendThreeHatchLingFfe();
        break;
    case ReactiveFastExpand:
        runReactiveFastExpand();
        break;
    case Main:
        runMain();
        break;
    default:
        break;
    }
}

// Takes the natural in answer to an enemy fast expansion, then hands over to the main plan.
void ProtossStrategy::runReactiveFastExpand()
{
    const auto& bases = BaseState::instance();
    if (bases.nextExpansions.empty())
    {
        // Without this exit the mode could last forever, as there is no site left for a second
        // Nexus.
        mode = Main;
    }
    else
    {
        auto& buildings = BuildingManager::instance();
        // Stops asking once two bases are planned, which can be well before the second Nexus
        // exists.
        if (bases.plannedBases.size() < 2)
            buildings.requestDepotAtBase(bases.nextExpansions.front(), false);
        // The count takes in unfinished buildings, so the main plan can take over while the second
        // Nexus is still warping in.
        if (buildings.countExisting(UnitTypes::Protoss_Nexus) >= 2)
            mode = Main;
    }
    updateAttack();
}

void ProtossStrategy::runOpening()
{
    // The build orders request their own Pylons; some hand supply back within the frame.
    BuildingManager::instance().autoSupply = false;
    auto& training = TrainingManager::instance();
    training.workersLate = true;
    training.armyFirst = false;
    // Must happen before runBuildOrder(): weights left from an earlier frame would keep asking for
    // units the build order has stopped naming.
    training.gatewayMix.weights.clear();
    training.roboticsMix.weights.clear();
    training.stargateMix.weights.clear();
    runBuildOrder();
    checkCannonRushHistory();
}
