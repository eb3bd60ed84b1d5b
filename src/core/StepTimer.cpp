/*
 * Collects the CPU time of nested blocks during a frame and appends a line to a log for heavy
 * frames. A Scope adds its entry when it opens and fills in the time when it closes, so the vector
 * keeps opening order and depth gives the nesting. endFrame sums, writes and clears the entries,
 * so it must be called while no Scope is open.
 */
#include "core/StepTimer.h"

#ifdef QUORVEX_STEP_TIMER

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace stepTimer
{
namespace
{
struct Step
{
    const char* name;
    int depth;
    double ms;
};

std::vector<Step> steps;
int depth = 0;

constexpr double kShownMs = 0.1;

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

const char* logPath()
{
    static const char* path = std::getenv("QUORVEX_STEP_LOG");
    return path;
}

double thresholdMs()
{
    static const double threshold = [] {
        const char* text = std::getenv("QUORVEX_STEP_MS");
        return text ? std::atof(text) : 2.0;
    }();
    return threshold;
}

void writeLine(std::FILE* file, int frame, double total)
{
    std::fprintf(file, "frame %d total %.3f", frame, total);
    for (const Step& step : steps)
        if (step.ms >= kShownMs)
            std::fprintf(file, " %s%s=%.3f", std::string(std::size_t(step.depth), '>').c_str(), step.name, step.ms);
    std::fprintf(file, "\n");
}
} // namespace

Scope::Scope(const char* name) : index(steps.size()), start(cpuMs())
{
    steps.push_back({name, depth++, 0.0});
}

Scope::~Scope()
{
    // The entry is reached by index because inner steps may have made the vector move its storage.
    steps[index].ms = cpuMs() - start;
    --depth;
}

void endFrame(int frame)
{
    double total = 0.0;
    for (const Step& step : steps)
        if (step.depth == 0)
            total += step.ms;
    if (logPath() && total >= thresholdMs())
    {
        if (std::FILE* file = std::fopen(logPath(), "a"))
        {
            writeLine(file, frame, total);
            std::fclose(file);
        }
    }
    steps.clear();
}
} // namespace stepTimer

#endif
