/*
 * Answers a bot's questions about one bullet from the world's current record, limited to what the
 * view's player may see. Each getter goes through state(), which yields null for a bullet that is
 * gone or hidden, and then falls back to null or an Unknown value. Nothing is cached, so the same
 * handle can answer differently as the world moves on.
 */
#include "host/ViewBullet.h"

#include "host/PlayerView.h"
#include "host/ViewPlayer.h"
#include "host/ViewUnit.h"

namespace host {

const BulletState* ViewBullet::state() const
{
    const World& world = view_.world();
    const BulletState& bullet = world.bullets().at(static_cast<std::size_t>(id_));
    // Converting a pixel position divides by 32: (100, 70) lies on tile (3, 2), and sight is kept
    // per tile.
    BWAPI::TilePosition tile(bullet.position);
    // Bullets of allies count as seen wherever they are; others need their tile in sight now.
    bool seen = world.player(view_.selfId()).isAlly(bullet.player) ||
                world.player(view_.selfId()).visible.at(tile.x, tile.y) != 0;
    return bullet.exists && seen ? &bullet : nullptr;
}

bool ViewBullet::exists() const { return state() != nullptr; }

BWAPI::PlayerInterface* ViewBullet::getPlayer() const
{
    const BulletState* bullet = state();
    return bullet ? view_.playerHandle(bullet->player) : nullptr;
}

BWAPI::BulletType ViewBullet::getType() const
{
    const BulletState* bullet = state();
    return bullet ? bullet->type : BWAPI::BulletType(BWAPI::BulletTypes::Unknown);
}

BWAPI::UnitInterface* ViewBullet::getSource() const
{
    const BulletState* bullet = state();
    return bullet ? view_.unitHandle(bullet->source) : nullptr;
}

BWAPI::Position ViewBullet::getPosition() const
{
    const BulletState* bullet = state();
    return bullet ? bullet->position : BWAPI::Positions::Unknown;
}

BWAPI::UnitInterface* ViewBullet::getTarget() const
{
    const BulletState* bullet = state();
    return bullet ? view_.unitHandle(bullet->target) : nullptr;
}

BWAPI::Position ViewBullet::getTargetPosition() const
{
    const BulletState* bullet = state();
    return bullet ? bullet->targetPosition : BWAPI::Positions::Unknown;
}

bool ViewBullet::isVisible(BWAPI::PlayerInterface* player) const
{
    // Null asks about this view's own player. For another player the answer is false, even if that
    // player sees the bullet, because state() knows this view's sight alone.
    if (player && view_.playerIdOf(player) != view_.selfId())
        return false;
    return state() != nullptr;
}

}
