#pragma once

// Minerals, gas and supply (half units) per minute of 1440 frames.
struct ResourceRates
{
    double minerals = 0.0;
    double gas = 0.0;
    double supply = 0.0;

    ResourceRates& operator+=(const ResourceRates& other)
    {
        minerals += other.minerals;
        gas += other.gas;
        supply += other.supply;
        return *this;
    }

    ResourceRates operator*(double factor) const { return {minerals * factor, gas * factor, supply * factor}; }
};
