#pragma once

// The stages of one frame. Their order is the design: later steps read what earlier steps
// wrote in the same frame.

// Every component refreshes its picture of the game.
void updateManagers();
// The per-frame flags go back to their defaults before the strategy sets them again.
void resetFrameFlags();
// Every component acts, in the order in which the frame's budget is spent.
void executeManagers();
// Steps of the act stage that only the frame driver takes.
void planOverlords();
void requestCreepColonies();
// Leaves the game when the bot can neither produce nor fight and the enemy can still fight.
void checkSurrender();
