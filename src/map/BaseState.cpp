#include "map/BaseState.h"

void BaseState::initialize() {}

void BaseState::update() {}

void BaseState::drawBases() const {}

void BaseState::drawAreas() const {}

const Terrain::Base* BaseState::baseAt(BWAPI::TilePosition tile) const
{
    auto found = basesByLocation.find(tile);
    return found == basesByLocation.end() ? nullptr : found->second;
}

const Terrain::Base* BaseState::naturalOf(const Terrain::Base* base) const
{
    auto found = naturals.find(base);
    return found == naturals.end() ? nullptr : found->second;
}

const Terrain::Area* BaseState::areaBetweenMainAndNatural(const Terrain::Base* base) const
{
    auto found = areasBetweenMainAndNatural.find(base);
    return found == areasBetweenMainAndNatural.end() ? nullptr : found->second;
}

int BaseState::controlledGeyserCount() const { return 0; }

int BaseState::controlledMiningBaseCount() const { return 0; }

int BaseState::plannedMineralsRemaining() const { return 0; }

BaseState::BaseSet BaseState::startBasesToScout(bool) const { return {}; }

void BaseState::updateOwnBases() {}

BaseState::AreaSet BaseState::areasHeldByBuildings(bool) const { return {}; }

BaseState::AreaSet BaseState::territory(const BaseSet&, const AreaSet&) const { return {}; }

BaseState::AreaSet BaseState::enclosedAreas(const AreaSet& areas) const { return areas; }

void BaseState::updateNextExpansions() {}

const Terrain::Base* BaseState::findNatural(const Terrain::Base*) const { return nullptr; }

BaseState::AreaSet reachableAreasAvoiding(const Terrain::Area* start, const BaseState::AreaSet&) { return {start}; }

BaseState::AreaSet reachableAreasWithin(const Terrain::Area*, const BaseState::AreaSet&) { return {}; }

const Terrain::Area* findAreaBetween(const Terrain::Base*, const Terrain::Base*) { return nullptr; }
