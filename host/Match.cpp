/*
 * Runs one game between bots loaded from libraries. Seats are added first with seatBot, then start
 * delivers frame 0, playFrame is called for each further frame, and finish ends the game and drops
 * the modules. After every round of frames judge looks at the players' states and fixes the
 * winners once. The seats share one world and one process, so the working directory is switched
 * before a bot is called.
 */
#include "host/Match.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace host {

namespace {

// The bot runs on the host's thread, so the thread's CPU time is the bot's.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double wallMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Stopwatch
{
public:
    explicit Stopwatch(FrameClock clock) : read_(clock == FrameClock::Cpu ? threadCpuMilliseconds : wallMilliseconds) {}
    double milliseconds() const { return read_() - start_; }

private:
    // read_ must stay declared before start_: members are initialised in this order, and start_
    // calls through read_.
    double (*read_)();
    double start_ = read_();
};

bool isOut(const PlayerState& player)
{
    return player.leftGame || player.defeated;
}

}

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Win: return "win";
    case Outcome::Loss: return "loss";
    case Outcome::Draw: return "draw";
    case Outcome::Undecided: break;
    }
    return "undecided";
}

void Match::seatBot(int player, const std::filesystem::path& library, BotLibrary::Isolation isolation,
                    const std::filesystem::path& folder)
{
    auto seat = std::make_unique<BotSeat>();
    seat->player = player;
    // Made absolute now, because enterFolder changes the working directory later and a relative
    // path would then lead somewhere else.
    seat->folder = std::filesystem::absolute(folder);
    for (const char* sub : {"AI", "read", "write"})
        std::filesystem::create_directories(seat->folder / "bwapi-data" / sub);
    seat->library = BotLibrary::open(library, isolation, seat->folder);
    seat->view = std::make_unique<PlayerView>(world_, player);
    seats_.push_back(std::move(seat));
}

void Match::enterFolder(const BotSeat& seat)
{
    // The working directory is the process's; with two bots it changes hands before each call.
    if (std::filesystem::current_path() != seat.folder)
        std::filesystem::current_path(seat.folder);
}

void Match::start()
{
    // Every bot is initialised and has its module before the first onStart runs in the loop below.
    for (auto& seat : seats_) {
        enterFolder(*seat);
        seat->library->gameInit(seat->view.get());
        seat->module = seat->library->newAIModule();
    }
    for (auto& seat : seats_)
        deliverFrame(*seat, true);
    judge();
}

void Match::playFrame()
{
    world_.step();
    for (auto& seat : seats_)
        deliverFrame(*seat, false);
    judge();
}

// beginFrame runs before the stopwatch starts, so the host's own preparation is not charged to the
// bot. onStart, the events and onFrame are timed as one sum, which means frame 0 also carries the
// cost of onStart.
void Match::deliverFrame(BotSeat& seat, bool withStart)
{
    enterFolder(seat);
    seat.view->beginFrame();
    Stopwatch watch(clock_);
    if (withStart)
        seat.module->onStart();
    seat.view->dispatchEvents(*seat.module);
    seat.module->onFrame();
    seat.times.add(watch.milliseconds());
}

void Match::judge()
{
    if (over_)
        return;
    // The game ends when everyone still playing is on one side.
    std::vector<int> remaining;
    bool someoneOut = false;
    for (const PlayerState& player : world_.players()) {
        if (player.neutral)
            continue;
        if (isOut(player))
            someoneOut = true;
        else
            remaining.push_back(player.id);
    }
    // Without this test a game whose players are all allies, or which has a single player, would
    // end on frame 0.
    if (!someoneOut)
        return;
    // With nobody remaining all_of is true without calling the lambda, so front() is not touched;
    // winners_ then stays empty, which outcome reports as a draw.
    bool oneSide = std::all_of(remaining.begin(), remaining.end(),
                               [&](int id) { return world_.player(remaining.front()).isAlly(id); });
    if (!oneSide)
        return;
    over_ = true;
    winners_ = remaining;
    for (int id : winners_)
        world_.player(id).victorious = true;
}

Outcome Match::outcome(int player) const
{
    if (!over_)
        return Outcome::Undecided;
    if (winners_.empty())
        return Outcome::Draw;
    // winners_ holds only those still playing at the end, so a player who left earlier has a loss
    // even if an ally wins.
    return std::find(winners_.begin(), winners_.end(), player) != winners_.end() ? Outcome::Win : Outcome::Loss;
}

void Match::finish()
{
    // The modules must exist, so start has to come first. A draw or an undecided game reaches the
    // bot as onEnd(false).
    for (auto& seat : seats_) {
        enterFolder(*seat);
        seat->module->onEnd(outcome(seat->player) == Outcome::Win);
    }
    // Modules go before their libraries: their code lives there.
    for (auto& seat : seats_)
        seat->module.reset();
}

}
