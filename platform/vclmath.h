#pragma once

#include <cfenv>
#include <cmath>

namespace talvo {

// Round to the nearest integer, halves to the even neighbour (banker's rounding). The default floating
// point environment rounds to nearest-even; nearbyint honours it without raising inexact.
inline int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

inline int roundHalfEven(float value)
{
    return static_cast<int>(std::nearbyintf(value));
}

} // namespace talvo
