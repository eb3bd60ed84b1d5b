// A tiny bot library for the host's tests. It writes down every call the host makes, in order,
// and exports that record (and its own globals) so a test can read them.
#include <BWAPI.h>

#include <filesystem>
#include <string>

#define TESTBOT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string calls;     // one line per call from the host
int gameInitCalls = 0; // a global of this copy of the library

void record(const std::string& line)
{
    calls += line + "\n";
}

std::string describe(BWAPI::Unit unit)
{
    return std::to_string(unit->getID()) + " " + unit->getType().getName();
}

class TestModule : public BWAPI::AIModule
{
public:
    void onStart() override
    {
        BWAPI::Game* game = BWAPI::BroodwarPtr;
        record("start " + game->self()->getName() + " " + game->self()->getRace().getName() + " " +
               game->mapFileName() + " frame " + std::to_string(game->getFrameCount()));
        game->sendText("glhf from %s", game->self()->getName().c_str());
    }

    void onFrame() override
    {
        BWAPI::Game* game = BWAPI::BroodwarPtr;
        int frame = game->getFrameCount();
        record("frame " + std::to_string(frame));
        // A string too long to live inside its object: allocated by the host, freed here.
        if (game->mapHash().size() != 40)
            record("bad map hash");
        if (frame == 1)
            for (BWAPI::Unit unit : game->self()->getUnits())
                if (unit->getType().isWorker()) {
                    unit->move(BWAPI::Position(100, 100));
                    break;
                }
        // A marker file in the working directory asks the bot to leave.
        if (frame == 3 && std::filesystem::exists("leave.txt"))
            game->leaveGame();
    }

    void onEnd(bool isWinner) override { record(std::string("end ") + (isWinner ? "win" : "loss")); }
    void onReceiveText(BWAPI::Player player, std::string text) override { record("text " + player->getName() + ": " + text); }
    void onPlayerLeft(BWAPI::Player player) override { record("left " + player->getName()); }
    void onUnitDiscover(BWAPI::Unit unit) override { record("discover " + describe(unit)); }
    void onUnitEvade(BWAPI::Unit unit) override { record("evade " + describe(unit)); }
    void onUnitShow(BWAPI::Unit unit) override { record("show " + describe(unit)); }
    void onUnitHide(BWAPI::Unit unit) override { record("hide " + describe(unit)); }
    void onUnitCreate(BWAPI::Unit unit) override { record("create " + describe(unit)); }
    void onUnitDestroy(BWAPI::Unit unit) override { record("destroy " + describe(unit)); }
    void onUnitMorph(BWAPI::Unit unit) override { record("morph " + describe(unit)); }
    void onUnitRenegade(BWAPI::Unit unit) override { record("renegade " + describe(unit)); }
    void onUnitComplete(BWAPI::Unit unit) override { record("complete " + describe(unit)); }
};

}

TESTBOT_EXPORT void gameInit(BWAPI::Game* game)
{
    BWAPI::BroodwarPtr = game;
    ++gameInitCalls;
    record("gameInit");
}

TESTBOT_EXPORT BWAPI::AIModule* newAIModule()
{
    record("newAIModule");
    return new TestModule();
}

TESTBOT_EXPORT const char* testbotCalls()
{
    return calls.c_str();
}

TESTBOT_EXPORT int testbotGameInitCalls()
{
    return gameInitCalls;
}

TESTBOT_EXPORT BWAPI::Game* testbotGame()
{
    return BWAPI::BroodwarPtr;
}
