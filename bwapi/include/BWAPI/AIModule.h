#pragma once

#include <BWAPI/Position.h>

#include <string>

namespace BWAPI
{
class PlayerInterface;
class UnitInterface;

// The player object the host drives. The virtual slot order is the host's and must not change.
class AIModule
{
public:
    virtual ~AIModule() = default;
    virtual void onStart() {}
    virtual void onEnd(bool /*isWinner*/) {}
    virtual void onFrame() {}
    virtual void onSendText(std::string /*text*/) {}
    virtual void onReceiveText(PlayerInterface* /*player*/, std::string /*text*/) {}
    virtual void onPlayerLeft(PlayerInterface* /*player*/) {}
    virtual void onNukeDetect(Position /*target*/) {}
    virtual void onUnitDiscover(UnitInterface* /*unit*/) {}
    virtual void onUnitEvade(UnitInterface* /*unit*/) {}
    virtual void onUnitShow(UnitInterface* /*unit*/) {}
    virtual void onUnitHide(UnitInterface* /*unit*/) {}
    virtual void onUnitCreate(UnitInterface* /*unit*/) {}
    virtual void onUnitDestroy(UnitInterface* /*unit*/) {}
    virtual void onUnitMorph(UnitInterface* /*unit*/) {}
    virtual void onUnitRenegade(UnitInterface* /*unit*/) {}
    virtual void onSaveGame(std::string /*gameName*/) {}
    virtual void onUnitComplete(UnitInterface* /*unit*/) {}
};

// The signatures of the two functions a bot library exports.
using GameInitFunction = void (*)(class Game*);
using NewAIModuleFunction = AIModule* (*)();
}
