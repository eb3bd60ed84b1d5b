#pragma once
#include "host/World.h"
#include "host/rules/Combat.h"
#include "host/rules/Movement.h"

#include <BWAPI.h>

#include <map>
#include <vector>

namespace host {

// The casters' spells with their effects: the caster walks into the spell's range, pays its energy
// and the effect runs its course (storms burn, missiles fly, swarms shelter, timers slow, freeze,
// poison or protect). Medics heal the wounded near them unless told to move.
class Spells
{
public:
    static constexpr int kStormFrames = 72;

    Spells(Movement& movement, Combat& combat) : movement_(movement), combat_(combat) {}

    // Accepts the spell when it is known, paid for and the target suits it; casts it once the
    // caster is in range. A unit aimed at by an area spell stands for its position.
    bool cast(World& world, int caster, BWAPI::TechType tech, int target, BWAPI::Position position);
    // Scanner Sweep, Dark Swarm and Disruption Web: a spell unit that lasts `frames`.
    int spawnTemporary(World& world, int player, BWAPI::UnitType type, BWAPI::Position position, int frames);

    void step(World& world);

    // The ranged attacks of the game do nothing to a ground unit under Dark Swarm; melee and splash do.
    static bool shelteredBySwarm(const UnitState& target, BWAPI::WeaponType weapon);
    // Techs that cost nothing to research are known from the start.
    static bool hasResearched(const World& world, int player, BWAPI::TechType tech);
    // How far from its target the spell is cast, in pixels; 0 for anywhere.
    static int castRange(BWAPI::TechType tech);

private:
    struct Casting
    {
        BWAPI::TechType tech;
        int target = kNoUnit;
        BWAPI::Position position;
        int windUp = -1; // frames until a Yamato Gun fires, once it has started charging
    };
    struct Storm
    {
        int bullet = kNoUnit;
        BWAPI::Position centre;
        int age = 0;
        int player = kNoPlayer;
        std::vector<int> caught; // units it has hurt, each counted once as a hit
    };
    struct Temporary
    {
        int unit = kNoUnit;
        int framesLeft = 0;
    };

    bool suits(const World& world, const UnitState& caster, BWAPI::TechType tech, const UnitState& target) const;
    bool inRange(const World& world, const UnitState& caster, const Casting& casting) const;
    void stepCastings(World& world);
    // Answers whether the casting is over (cast, or given up).
    bool advance(World& world, UnitState& caster, Casting& casting);
    void release(World& world, int caster, const Casting& casting);
    void castOnUnit(World& world, int caster, BWAPI::TechType tech, int target);
    void applyOnUnit(World& world, int caster, BWAPI::TechType tech, int target);
    void castAtPosition(World& world, int caster, BWAPI::TechType tech, BWAPI::Position position);
    template <typename Apply>
    void inArea(World& world, BWAPI::Position centre, int radius, Apply apply);
    // The spell's effect on each unit in its splash; those it took that belong to enemies are its hits.
    template <typename Affect>
    void affectArea(World& world, int owner, BWAPI::TechType tech, BWAPI::Position centre, Affect affect);

    void stepStorms(World& world);
    void noteStormHit(World& world, Storm& storm, int victim);
    void stepEmpMissiles(World& world);
    void emp(World& world, BWAPI::Position centre, int owner);
    void stepTemporaries(World& world);
    void markSpellAreas(World& world);
    void stepLingering(World& world);
    void holdDisabled(World& world);
    void stepMedics(World& world);
    // Orders under which a Medic heals the wounded it comes across.
    static bool healsOnItsOwn(BWAPI::Order order);
    // Answers whether the Medic found someone to heal and turned to them.
    bool lookForPatient(World& world, UnitState& medic);
    void heal(World& world, UnitState& medic);
    // The patient is whole, gone or out of reach: the Medic takes up what it was doing.
    void finishHealing(World& world, UnitState& medic);
    int patientNear(const World& world, const UnitState& medic, int reach) const;

    Movement& movement_;
    Combat& combat_;
    std::map<int, Casting> castings_; // by caster id
    std::vector<Storm> storms_;
    std::vector<int> lastStormed_; // by unit id: the frame a storm last hurt it
    std::vector<std::pair<int, BWAPI::Position>> empMissiles_; // (bullet, target point)
    std::vector<Temporary> temporaries_;
    // Medics that turned to the wounded: the order and place to go back to, by Medic id.
    std::map<int, std::pair<BWAPI::Order, BWAPI::Position>> resumeAfterHealing_;
};

}
