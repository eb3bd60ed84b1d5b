#pragma once

// The shared game helpers: the game clock, geometry and map, unit boxes, weapons and damage, commands, randomness.
#include "core/util/Commands.h"
#include "core/util/DamageTarget.h"
#include "core/util/GameClock.h"
#include "core/util/Geometry.h"
#include "core/util/RandomEngine.h"
#include "core/util/UnitBoxes.h"
#include "core/util/Weapons.h"
