/*
 * Declares the handle through which a bot refers to a bullet. It holds just an id and the view it
 * belongs to, and the private state() turns these into a record, or null, whenever a getter is
 * called.
 */
#pragma once
#include "host/World.h"

#include <BWAPI.h>

namespace host {

class PlayerView;

// One bullet as one view sees it: visible when its position is in sight.
class ViewBullet : public BWAPI::BulletInterface
{
public:
    ViewBullet(const PlayerView& view, int id) : view_(view), id_(id) {}

    int getID() const override { return id_; }
    bool exists() const override;
    BWAPI::PlayerInterface* getPlayer() const override;
    BWAPI::BulletType getType() const override;
    BWAPI::UnitInterface* getSource() const override;
    BWAPI::Position getPosition() const override;
    double getAngle() const override { return 0; }
    double getVelocityX() const override { return 0; }
    double getVelocityY() const override { return 0; }
    BWAPI::UnitInterface* getTarget() const override;
    BWAPI::Position getTargetPosition() const override;
    int getRemoveTimer() const override { return 0; }
    bool isVisible(BWAPI::PlayerInterface* player = nullptr) const override;

private:
    const BulletState* state() const;

    // Kept by reference, so the view must outlive the handle; PlayerView owns its bullet handles.
    const PlayerView& view_;
    int id_;
};

}
