#pragma once

// The enemy openings the opponent model recognises, by the names it records them under
// ("Z_4/5pool" is Z_4_5pool). 0 while none is recognised.
namespace EnemyOpening
{
enum : int
{
    None = 0,
    Z_4_5pool,
    Z_9pool,
    Z_9poolspeed,
    Z_overpool,
    Z_12pool,
    Z_10hatch,
    Z_12hatch,
    Z_12hatchmain,
    Z_workerrush,
    T_bbs,
    T_2rax,
    T_proxyrax,
    T_1fact,
    T_2fact,
    T_fastexpand,
    T_1raxfe,
    T_1factfe,
    T_wallin,
    T_workerrush,
    P_1gatecore,
    P_4gategoon,
    P_2gate,
    P_2gatefast,
    P_proxygate,
    P_fastexpand,
    P_ffe,
    P_cannonrush,
    P_cannonturtle,
    P_workerrush,
};
} // namespace EnemyOpening

// The values of OpponentModel::enemyRace.
namespace EnemyRace
{
enum : int
{
    Zerg = 0,
    Terran = 1,
    Protoss = 2,
    Unknown = 8,
};
} // namespace EnemyRace
