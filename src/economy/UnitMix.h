#pragma once

#include "economy/ResourceRates.h"

#include <BWAPI.h>

#include <map>

// Weights per unit type that tell training what to make from one kind of producer.
class UnitMix
{
public:
    explicit UnitMix(BWAPI::UnitType producer) : producer(producer) {}

    BWAPI::UnitType producer;                  // a Gateway, a Larva, ...
    std::map<BWAPI::UnitType, double> weights; // relative; a weight of 0 or less is never chosen

    void setWeight(BWAPI::UnitType type, double weight) { weights[type] = weight; }
    double getWeight(BWAPI::UnitType type) const;
    bool hasPositiveWeight() const { return positiveWeightSum() > 0.0; }
    double positiveWeightSum() const;
    // A type drawn in proportion to the weights; UnitTypes::None when no weight is positive.
    BWAPI::UnitType chooseType() const;

    // One producer training the type without pause.
    static ResourceRates unitRates(BWAPI::UnitType type);
    // `count` producers each training the weighted average of the mix.
    ResourceRates resourceRates(int count) const;
    // More producers the budget can pay for and the remaining income can keep busy.
    int affordableProducerCount() const;
};
