#pragma once
#include <ostream>
#include <vector>

namespace host {

// How long a bot took per game frame, in milliseconds, with the tournament limits counted.
class FrameTimes
{
public:
    void add(double milliseconds) { samples_.push_back(milliseconds); }

    int count() const { return static_cast<int>(samples_.size()); }
    double mean() const;
    double percentile99() const;
    double max() const;
    int slowest() const; // the index of the max sample, -1 when empty
    int over(double milliseconds) const;
    // The first frame holds the bot's start; the rest are the game's ordinary frames.
    double first() const { return samples_.empty() ? 0 : samples_.front(); }
    FrameTimes afterFirst() const;
    // One "FRAME MS" line a frame, for comparing replays of a game frame by frame.
    void writeLines(std::ostream& out) const;

private:
    std::vector<double> samples_;
};

}
