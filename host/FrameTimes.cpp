/*
 * Keeps frame times in the order they were added, so an index into samples_ is a frame number
 * counted from the first sample. Each figure is worked out afresh from samples_ when asked for. An
 * empty list gives 0, or -1 from slowest.
 */
#include "host/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace host {

double FrameTimes::mean() const
{
    if (samples_.empty())
        return 0;
    return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

double FrameTimes::percentile99() const
{
    if (samples_.empty())
        return 0;
    // Nearest rank: the smallest sample at or above 99 % of all samples.
    std::vector<double> sorted = samples_;
    std::size_t rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
    // With 200 samples the rank is 198 and the index 197. With 50, 49.5 rounds up to rank 50, so
    // the answer is the largest sample.
    std::size_t index = std::clamp<std::size_t>(rank, 1, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
    return sorted[index];
}

double FrameTimes::max() const
{
    return samples_.empty() ? 0 : *std::max_element(samples_.begin(), samples_.end());
}

int FrameTimes::slowest() const
{
    return samples_.empty() ? -1
                            : static_cast<int>(std::max_element(samples_.begin(), samples_.end()) - samples_.begin());
}

int FrameTimes::over(double milliseconds) const
{
    return static_cast<int>(
        std::count_if(samples_.begin(), samples_.end(), [&](double sample) { return sample > milliseconds; }));
}

// Index 0 of the result is index 1 here, so a caller adds 1 to get back to the original frame.
FrameTimes FrameTimes::afterFirst() const
{
    FrameTimes later;
    if (!samples_.empty())
        later.samples_.assign(samples_.begin() + 1, samples_.end());
    return later;
}

void FrameTimes::writeLines(std::ostream& out) const
{
    char line[48];
    for (std::size_t frame = 0; frame < samples_.size(); ++frame) {
        std::snprintf(line, sizeof line, "%zu %.4f\n", frame, samples_[frame]);
        out << line;
    }
}

}
