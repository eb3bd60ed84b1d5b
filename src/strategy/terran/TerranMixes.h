#pragma once

class Strategy;

// The Terran production mixes and the questions about the game that the build orders, plans and
// defences share. The mixes weigh the units so that training spends the spare minerals and gas in
// the proportion they come in.
namespace terran
{
// Spare minerals over spare gas per minute, after what the Starports, the workers and (for the
// Barracks mix) the Factories spend; 0 when either is not above 0.
double spareResourceRatio(bool afterFactories);

void barracksMix(bool firebats, bool ghosts, bool medics);
void factoryMix(bool tanks, bool goliaths);
// More Barracks, or Factories with their Machine Shops, as long as the income keeps them busy.
void addBarracks();
void addFactories();

int tanksProduced();
bool enemyHasLurkers();
bool needTanksVsLurkers();
// The enemy's air outweighs our anti-air; Main Mech (`mechMode`) does not count its Marines.
bool needAntiAir(bool mechMode);
int enemyIrradiateTargets();
int enemyEmpTargets();
int enemyLockdownTargets();
bool enemyHasAirTech();
bool safeToMoveOut(const Strategy& strategy);
// Cloaked units or their technology are about and we have nothing that sees them.
bool needsDetection();
} // namespace terran
