// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CFrequencyAxis: a logarithmic frequency axis across a plot, from its lowest frequency at the
// left edge to its highest at the right. Everything drawn over one plot (grid, curves, spectrum)
// and every pointer position read from it takes its places from the one axis, so they cannot
// drift apart. A value; any thread.

#include <algorithm>
#include <cmath>

namespace Tovik {

struct CFrequencyAxis {
    double lowest;
    double highest;

    // x from the plot's left edge of a frequency, for a plot width; frequencies above the axis
    // lie on its right edge.
    double xOf(double hertz, double width) const {
        return width * std::log(std::min(hertz, highest) / lowest) / std::log(highest / lowest);
    }
    // The frequency at x from the plot's left edge: the inverse of xOf within the axis.
    double frequencyAt(double x, double width) const { return lowest * std::pow(highest / lowest, x / width); }

    bool operator==(const CFrequencyAxis&) const = default;
};

} // namespace Tovik
