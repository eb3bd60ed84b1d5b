#pragma once
#include <BWAPI.h>

namespace host {

// How an attack plays out in time: the attack animation winds up before the shot leaves, and the
// shot either hits at once or flies to its target as a projectile.
struct WeaponTiming
{
    int windUpFrames = 1;
    BWAPI::BulletType bullet = BWAPI::BulletTypes::None; // the projectile, None when the hit is at once
    double speed = 0;                                    // projectile pixels per frame
};

WeaponTiming weaponTiming(BWAPI::WeaponType weapon);

}
