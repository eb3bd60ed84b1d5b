/*
 * An abstract, read-only view of one bullet: its type, owner, source, target and motion. Callers
 * hold it through the plain pointer alias Bullet, which owns nothing, and the const methods let
 * them observe a bullet but not steer it.
 */
#pragma once

#include <BWAPI/BulletType.h>
#include <BWAPI/Position.h>

namespace BWAPI
{
class UnitInterface;
class PlayerInterface;

// A projectile or spell effect in flight.
class BulletInterface
{
public:
    virtual ~BulletInterface() = default;

    virtual int getID() const = 0;
    virtual bool exists() const = 0;
    virtual PlayerInterface* getPlayer() const = 0;
    virtual BulletType getType() const = 0;
    virtual UnitInterface* getSource() const = 0;
    virtual Position getPosition() const = 0;
    virtual double getAngle() const = 0;
    virtual double getVelocityX() const = 0;
    virtual double getVelocityY() const = 0;
    virtual UnitInterface* getTarget() const = 0;
    virtual Position getTargetPosition() const = 0;
    virtual int getRemoveTimer() const = 0;
    virtual bool isVisible(PlayerInterface* player = nullptr) const = 0;
};

using Bullet = BulletInterface*;
}
