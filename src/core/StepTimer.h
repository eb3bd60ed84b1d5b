#pragma once

// A profiling aid for finding what makes a frame heavy, compiled in only with the CMake option
// QUORVEX_STEP_TIMER. With QUORVEX_STEP_LOG=FILE in the environment, every frame whose bot CPU
// time reaches QUORVEX_STEP_MS (default 2) is appended to FILE as one line:
//     frame N total MS step=MS >inner=MS ...
// listing the timed steps of at least 0.1 ms, each '>' one level deeper. Thread CPU time, not wall
// time: on a shared machine the wall clock also counts the other processes' turns.
#ifdef QUORVEX_STEP_TIMER

#include <cstddef>

namespace stepTimer
{
// Times the enclosing block under `name` (a string literal: the pointer is kept).
class Scope
{
public:
    explicit Scope(const char* name);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::size_t index;
    double start;
};

// Writes the frame's line when it is heavy enough and starts the next frame's record.
void endFrame(int frame);
} // namespace stepTimer

#define QUORVEX_STEP_CONCAT2(a, b) a##b
#define QUORVEX_STEP_CONCAT(a, b) QUORVEX_STEP_CONCAT2(a, b)
#define QUORVEX_STEP(name) const stepTimer::Scope QUORVEX_STEP_CONCAT(stepScope, __LINE__)(name)
#define QUORVEX_STEP_END_FRAME(frame) stepTimer::endFrame(frame)

#else

#define QUORVEX_STEP(name) static_cast<void>(0)
#define QUORVEX_STEP_END_FRAME(frame) static_cast<void>(0)

#endif

// Runs one call of the frame timed under its own text.
#define QUORVEX_TIMED(call)                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        QUORVEX_STEP(#call);                                                                                           \
        call;                                                                                                          \
    } while (false)
