#pragma once

#include <random>

// The one random source of the bot, seeded on first use from QUORVEX_BOT_SEED when set, else from
// the clock. Tests reseed it (randomEngine().seed(n)) to repeat a run.
std::mt19937& randomEngine();
