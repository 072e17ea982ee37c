#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace tools {

// A deterministic source of noise; std::normal_distribution differs between libraries, this does not.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_engine(seed) {}
    double uniform() { return (m_engine() >> 8) * (1.0 / 16777216.0); }
    double gaussian();

private:
    std::mt19937 m_engine;
};

// Smooth value noise over the photograph, for blotches in the solder mask and the mat: random values on a
// grid of `cell` photograph pixels, eased between.
class ValueNoise {
public:
    ValueNoise(int cell, std::uint32_t seed);
    double at(double x, double y) const;

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    int m_cell, m_cols, m_rows;
    std::vector<double> m_values;
};

} // namespace tools
