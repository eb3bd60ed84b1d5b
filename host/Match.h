#pragma once
#include "host/BotLibrary.h"
#include "host/FrameTimes.h"
#include "host/Options.h"
#include "host/PlayerView.h"
#include "host/World.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host {

// One bot playing one player: its library, its view of the game, its module and its folder.
struct BotSeat
{
    int player = kNoPlayer;
    std::unique_ptr<BotLibrary> library;
    std::unique_ptr<PlayerView> view;
    std::unique_ptr<BWAPI::AIModule> module;
    std::filesystem::path folder; // the working directory while the bot runs
    FrameTimes times;             // per frame: every call into the bot, summed
};

enum class Outcome { Undecided, Win, Loss, Draw };
const char* outcomeName(Outcome outcome);

// Plays one game in a world: loads the bots, calls them as the game's host does, and decides
// when the game is over.
class Match
{
public:
    explicit Match(World& world, FrameClock clock = FrameClock::Wall) : world_(world), clock_(clock) {}

    // The bot's folder gets bwapi-data/AI, read and write. A library opened a second time must be
    // a private copy, so that each bot has its own globals.
    void seatBot(int player, const std::filesystem::path& library, BotLibrary::Isolation isolation,
                 const std::filesystem::path& folder);

    // gameInit and newAIModule for every bot, then onStart, then frame 0.
    void start();
    // The next frame: the world steps, then each bot gets its events and onFrame.
    void playFrame();
    bool over() const { return over_; }
    // onEnd for every bot; the game counts as ended for players without a result.
    void finish();

    Outcome outcome(int player) const;
    const std::vector<std::unique_ptr<BotSeat>>& seats() const { return seats_; }

private:
    void deliverFrame(BotSeat& seat, bool withStart);
    void enterFolder(const BotSeat& seat);
    void judge();

    World& world_;
    FrameClock clock_;
    std::vector<std::unique_ptr<BotSeat>> seats_;
    bool over_ = false;
    std::vector<int> winners_;
};

}
