/*
 * Holds the fixed properties of techs as rows in one vector, built on the first lookup and then
 * shared by all callers. A lookup goes straight from id to position without looking at the row's
 * own type field, so order is the one link between a tech and its data. Positions 0 to 34 are
 * written out, two of them as placeholders, nine filler rows cover 35 to 43, and None, Unknown and
 * Nuclear_Strike close the table at 44, 45 and 46. The filler rows come from a helper so that they
 * stay identical apart from their id.
 */
#include "TypeData.h"

namespace BWAPI::data {

namespace {
namespace O = Orders::Enum;
namespace R = Races::Enum;
namespace T = TechTypes::Enum;
namespace U = UnitTypes::Enum;
namespace W = WeaponTypes::Enum;

// A tech id the game leaves unused: it reads like None.
TechTypeRow unused(int id)
{
    // The cast is needed because an int doesn't convert to an enum by itself, and ids 35 to 43 are
    // passed as plain numbers. Only the type field varies: unused(35) gives type 35, race None,
    // zero costs, both target flags false and an empty list of users. A caller that reads such a
    // row gets neutral values instead of an exception. The race is None here, whereas the Unknown
    // row has race Unknown, so the two can be told apart. The values follow the field order of
    // TechTypeRow.
    return {static_cast<T::Enum>(id), R::None, 0, 0, 0, 0, U::None, W::None, false, false, O::None, U::None, {}};
}
} // namespace

// Columns: type, race, minerals, gas, research time (frames), energy cost, researching building, weapon,
// targets a unit, targets a position, order of a unit using it, unit required, units that use it.
const TechTypeRow& techTypeRow(int index)
{
    // Position must equal id, so a new row goes in at its id, and a dropped filler row would shift
    // None from 44 to 43 and make each later lookup read its neighbour. Zero prices with None as
    // researcher mark a tech that isn't researched, such as Scanner_Sweep, which still costs 50
    // energy; Stim_Packs is the reverse, with 100 minerals, 100 gas, 1200 frames and no energy.
    // Lurker_Aspect is the one row that requires a unit, Zerg_Lair. Spider_Mines is the one row
    // that targets a position but not a unit, while rows such as Plague allow both.
    static const std::vector<TechTypeRow> rows = {
        {T::Stim_Packs, R::Terran, 100, 100, 1200, 0, U::Terran_Academy, W::None, false, false, O::None, U::None,
            {U::Terran_Marine, U::Terran_Firebat, U::Hero_Jim_Raynor_Marine, U::Hero_Gui_Montag}},
        {T::Lockdown, R::Terran, 200, 200, 1500, 100, U::Terran_Covert_Ops, W::Lockdown, true, false, O::CastLockdown,
            U::None,
            {U::Terran_Ghost, U::Hero_Sarah_Kerrigan, U::Hero_Samir_Duran, U::Hero_Infested_Duran, U::Hero_Alexei_Stukov}},
        {T::EMP_Shockwave, R::Terran, 200, 200, 1800, 100, U::Terran_Science_Facility, W::EMP_Shockwave, true, true,
            O::CastEMPShockwave, U::None, {U::Terran_Science_Vessel, U::Hero_Magellan}},
        {T::Spider_Mines, R::Terran, 100, 100, 1200, 0, U::Terran_Machine_Shop, W::Spider_Mines, false, true,
            O::PlaceMine, U::None, {U::Terran_Vulture, U::Hero_Jim_Raynor_Vulture}},
        {T::Scanner_Sweep, R::Terran, 0, 0, 0, 50, U::None, W::None, true, true, O::CastScannerSweep, U::None,
            {U::Terran_Comsat_Station}},
        {T::Tank_Siege_Mode, R::Terran, 150, 150, 1200, 0, U::Terran_Machine_Shop, W::None, false, false, O::Sieging,
            U::None,
            {U::Terran_Siege_Tank_Tank_Mode, U::Terran_Siege_Tank_Siege_Mode, U::Hero_Edmund_Duke_Tank_Mode, U::Hero_Edmund_Duke_Siege_Mode}},
        {T::Defensive_Matrix, R::Terran, 0, 0, 0, 100, U::None, W::None, true, false, O::CastDefensiveMatrix, U::None,
            {U::Terran_Science_Vessel, U::Hero_Magellan}},
        {T::Irradiate, R::Terran, 200, 200, 1200, 75, U::Terran_Science_Facility, W::Irradiate, true, false,
            O::CastIrradiate, U::None, {U::Terran_Science_Vessel, U::Hero_Magellan}},
        {T::Yamato_Gun, R::Terran, 100, 100, 1800, 150, U::Terran_Physics_Lab, W::Yamato_Gun, true, false,
            O::FireYamatoGun, U::None,
            {U::Terran_Battlecruiser, U::Hero_Arcturus_Mengsk, U::Hero_Hyperion, U::Hero_Norad_II, U::Hero_Gerard_DuGalle}},
        {T::Cloaking_Field, R::Terran, 150, 150, 1500, 25, U::Terran_Control_Tower, W::None, false, false, O::Cloak,
            U::None, {U::Terran_Wraith, U::Hero_Tom_Kazansky}},
        {T::Personnel_Cloaking, R::Terran, 100, 100, 1200, 25, U::Terran_Covert_Ops, W::None, false, false, O::Cloak,
            U::None,
            {U::Terran_Ghost, U::Hero_Sarah_Kerrigan, U::Hero_Samir_Duran, U::Hero_Infested_Duran, U::Hero_Alexei_Stukov}},
        {T::Burrowing, R::Zerg, 100, 100, 1200, 0, U::Zerg_Hatchery, W::None, false, false, O::Burrowing, U::None,
            {U::Zerg_Zergling, U::Zerg_Hydralisk, U::Zerg_Drone, U::Zerg_Defiler, U::Zerg_Infested_Terran, U::Hero_Unclean_One, U::Hero_Hunter_Killer, U::Hero_Devouring_One, U::Zerg_Lurker}},
        {T::Infestation, R::Zerg, 0, 0, 0, 0, U::None, W::None, true, false, O::CastInfestation, U::None,
            {U::Zerg_Queen, U::Hero_Matriarch}},
        {T::Spawn_Broodlings, R::Zerg, 100, 100, 1200, 150, U::Zerg_Queens_Nest, W::Spawn_Broodlings, true, false,
            O::CastSpawnBroodlings, U::None, {U::Zerg_Queen, U::Hero_Matriarch}},
        {T::Dark_Swarm, R::Zerg, 0, 0, 0, 100, U::None, W::Dark_Swarm, true, true, O::CastDarkSwarm, U::None,
            {U::Zerg_Defiler, U::Hero_Unclean_One}},
        {T::Plague, R::Zerg, 200, 200, 1500, 150, U::Zerg_Defiler_Mound, W::Plague, true, true, O::CastPlague,
            U::None, {U::Zerg_Defiler, U::Hero_Unclean_One}},
        {T::Consume, R::Zerg, 100, 100, 1500, 0, U::Zerg_Defiler_Mound, W::Consume, true, false, O::CastConsume,
            U::None, {U::Zerg_Defiler, U::Hero_Unclean_One}},
        {T::Ensnare, R::Zerg, 100, 100, 1200, 75, U::Zerg_Queens_Nest, W::Ensnare, true, true, O::CastEnsnare,
            U::None, {U::Zerg_Queen, U::Hero_Matriarch}},
        {T::Parasite, R::Zerg, 0, 0, 0, 75, U::None, W::Parasite, true, false, O::CastParasite, U::None,
            {U::Zerg_Queen, U::Hero_Matriarch}},
        {T::Psionic_Storm, R::Protoss, 200, 200, 1800, 75, U::Protoss_Templar_Archives, W::Psionic_Storm, true, true,
            O::CastPsionicStorm, U::None, {U::Protoss_High_Templar, U::Hero_Tassadar, U::Hero_Aldaris}},
        {T::Hallucination, R::Protoss, 150, 150, 1200, 100, U::Protoss_Templar_Archives, W::None, true, false,
            O::CastHallucination, U::None, {U::Protoss_High_Templar, U::Hero_Tassadar, U::Hero_Aldaris}},
        {T::Recall, R::Protoss, 150, 150, 1800, 150, U::Protoss_Arbiter_Tribunal, W::None, true, true, O::CastRecall,
            U::None, {U::Protoss_Arbiter, U::Hero_Danimoth}},
        {T::Stasis_Field, R::Protoss, 150, 150, 1500, 100, U::Protoss_Arbiter_Tribunal, W::Stasis_Field, true, true,
            O::CastStasisField, U::None, {U::Protoss_Arbiter, U::Hero_Danimoth}},
        {T::Archon_Warp, R::Protoss, 0, 0, 0, 0, U::None, W::None, true, false, O::ArchonWarp, U::None,
            {U::Protoss_High_Templar}},
        {T::Restoration, R::Terran, 100, 100, 1200, 50, U::Terran_Academy, W::Restoration, true, false,
            O::CastRestoration, U::None, {U::Terran_Medic}},
        {T::Disruption_Web, R::Protoss, 200, 200, 1200, 125, U::Protoss_Fleet_Beacon, W::Disruption_Web, true, true,
            O::CastDisruptionWeb, U::None, {U::Protoss_Corsair, U::Hero_Raszagal}},
        {T::Unused_26, R::None, 0, 0, 0, 0, U::None, W::None, false, false, O::None, U::None, {}},
        {T::Mind_Control, R::Protoss, 200, 200, 1800, 150, U::Protoss_Templar_Archives, W::Mind_Control, true, false,
            O::CastMindControl, U::None, {U::Protoss_Dark_Archon}},
        {T::Dark_Archon_Meld, R::Protoss, 0, 0, 0, 0, U::None, W::None, true, false, O::DarkArchonMeld, U::None,
            {U::Protoss_Dark_Templar}},
        {T::Feedback, R::Protoss, 0, 0, 0, 50, U::None, W::Feedback, true, false, O::CastFeedback, U::None,
            {U::Protoss_Dark_Archon}},
        {T::Optical_Flare, R::Terran, 100, 100, 1800, 75, U::Terran_Academy, W::Optical_Flare, true, false,
            O::CastOpticalFlare, U::None, {U::Terran_Medic}},
        {T::Maelstrom, R::Protoss, 100, 100, 1500, 100, U::Protoss_Templar_Archives, W::Maelstrom, true, true,
            O::CastMaelstrom, U::None, {U::Protoss_Dark_Archon}},
        {T::Lurker_Aspect, R::Zerg, 200, 200, 1800, 0, U::Zerg_Hydralisk_Den, W::None, false, false, O::None,
            U::Zerg_Lair, {U::Zerg_Hydralisk}},
        {T::Unused_33, R::None, 0, 0, 0, 0, U::None, W::None, false, false, O::None, U::None, {}},
        {T::Healing, R::Terran, 0, 0, 0, 1, U::None, W::None, true, false, O::MedicHeal, U::None, {U::Terran_Medic}},
        unused(35),
        unused(36),
        unused(37),
        unused(38),
        unused(39),
        unused(40),
        unused(41),
        unused(42),
        unused(43),
        {T::None, R::None, 0, 0, 0, 0, U::None, W::None, false, false, O::None, U::None, {}},
        {T::Unknown, R::Unknown, 0, 0, 0, 0, U::None, W::None, false, false, O::None, U::None, {}},
        {T::Nuclear_Strike, R::Terran, 0, 0, 0, 0, U::None, W::Nuclear_Strike, true, true, O::NukePaint, U::None,
            {U::Terran_Ghost, U::Hero_Sarah_Kerrigan, U::Hero_Samir_Duran, U::Hero_Infested_Duran, U::Hero_Alexei_Stukov}},
    };
    // The checked at() throws std::out_of_range for an index past 46, and also for a negative one,
    // which turns into a huge unsigned value. Plain indexing would read outside the vector
    // instead. The vector is const and static, so the returned reference stays valid until the
    // program ends and callers may keep it. For example, index 34 gives Healing, with energy cost
    // 1, and index 46 gives Nuclear_Strike, the last row.
    return rows.at(index);
}

} // namespace BWAPI::data
