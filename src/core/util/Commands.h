#pragma once

#include <BWAPI.h>

// Unit commands that skip a repeat of what the unit is already doing, so callers may send them
// every frame; position prediction, speed with upgrades and the bot's own upgrade tests.

void issueMove(BWAPI::Unit unit, BWAPI::Position position);
void issueAttack(BWAPI::Unit unit, BWAPI::Unit target);
void issueRightClick(BWAPI::Unit unit, BWAPI::Unit target);
// Wanders to a random point of the map; false when the drawn point has no ground path.
bool moveRandomly(BWAPI::Unit unit);

BWAPI::Position predictPosition(BWAPI::Unit unit, int frames);
double topSpeed(BWAPI::Player player, BWAPI::UnitType type);
bool hasUpgrade(BWAPI::UpgradeType upgrade, int level);
bool hasTech(BWAPI::TechType tech);
