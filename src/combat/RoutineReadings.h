#pragma once

#include <optional>

// While one lives, the routine that made it may keep what it reads of the game and share it among
// its units: nothing moves within a frame, and each unit reading every other unit again cost more
// than the routine's own work. Outside of one, every reading is taken afresh.
class RoutineReadings
{
public:
    RoutineReadings()
    {
        if (open++ == 0)
            ++outermost;
    }
    ~RoutineReadings() { --open; }
    RoutineReadings(const RoutineReadings&) = delete;
    RoutineReadings& operator=(const RoutineReadings&) = delete;

    static bool isOpen() { return open > 0; }
    // Counts the outermost routines begun: a reading kept under another count is stale.
    static int generation() { return outermost; }

private:
    static inline int open = 0;
    static inline int outermost = 0;
};

// A reading of the game kept for the routine that runs: taken at its first use, then shared.
template <class Reading>
class KeptReading
{
public:
    template <class Read>
    Reading& get(Read read)
    {
        if (!value || !RoutineReadings::isOpen() || generation != RoutineReadings::generation())
        {
            value = read();
            generation = RoutineReadings::isOpen() ? RoutineReadings::generation() : -1;
        }
        return *value;
    }

private:
    std::optional<Reading> value;
    int generation = -1;
};
