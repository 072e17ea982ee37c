/*
 * Produces repeatable random numbers: roughly normal ones for grain, and a seeded grid of values
 * from -1 to 1 that is filled once and then interpolated.
 */
#include "noise.h"

#include "renderscale.h"

#include <cmath>
#include <cstddef>

namespace tools {

double Noise::gaussian()
{
    // Irwin-Hall with 4 terms, scaled to a unit variance: close enough to a normal for grain.
    double s = 0;
    for (int i = 0; i < 4; ++i)
        s += uniform();
    // Four uniform draws have mean 2 and variance 4/12, hence the factor; results stay within 3.47
    // of zero.
    return (s - 2.0) * std::sqrt(3.0);
}

ValueNoise::ValueNoise(int cell, std::uint32_t seed) : m_cell(cell)
{
    Noise n(seed);
    // The extra 2 leaves room for the right and lower neighbours in at(): with a cell of 40, x =
    // 599 reads columns 14 and 15.
    m_cols = photoWidth / cell + 2;
    m_rows = photoHeight / cell + 2;
    m_values.resize(static_cast<std::size_t>(m_cols * m_rows));
    for (double &v : m_values)
        v = n.uniform() * 2.0 - 1.0;
}

double ValueNoise::at(double x, double y) const
{
    const double fx = x / m_cell, fy = y / m_cell;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = smooth(fx - ix), ty = smooth(fy - iy);
    auto v = [&](int cx, int cy) {
        return m_values[static_cast<std::size_t>(cy * m_cols + cx)];
    };
    const double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    const double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

} // namespace tools
