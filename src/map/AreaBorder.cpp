#include "map/AreaBorder.h"

AreaBorder::AreaBorder(const std::set<const Terrain::Area*>&) {}

std::vector<const Terrain::ChokePoint*> AreaBorder::chokePointsOf(const Terrain::Area*) const { return {}; }

const Terrain::ChokePoint* AreaBorder::widestChokePoint(const Terrain::Area*) const { return nullptr; }
