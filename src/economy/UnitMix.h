#pragma once

#include <BWAPI.h>

#include <map>

// Weights per unit type that tell training what to make from one kind of producer.
class UnitMix
{
public:
    explicit UnitMix(BWAPI::UnitType producer) : producer(producer) {}

    BWAPI::UnitType producer;                  // a Gateway, a Larva, ...
    std::map<BWAPI::UnitType, double> weights; // relative; weight 0 is never chosen

    void setWeight(BWAPI::UnitType type, double weight) { weights[type] = weight; }
};
