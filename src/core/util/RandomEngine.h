#pragma once

#include <random>

// The one random source of the bot, seeded from the clock on first use. Tests reseed it
// (randomEngine().seed(n)) to repeat a run.
std::mt19937& randomEngine();
