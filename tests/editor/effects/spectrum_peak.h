// SPDX-License-Identifier: GPL-3.0-or-later
// A tone played into the large equaliser editor's spectrum, and where its drawn spectrum stands
// highest, read from the frame's
// pixels: the area is taken once before a tone reaches the spectrum, and the topmost row in
// which the drawing then differs from it holds the spectrum's peak. Shared by the tests that
// play a tone into the equaliser and look for it on the curve's frequency axis.
#pragma once

#include "editor/effects/eq_display.h"
#include "engine/effects/fx_equalizer.h"
#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/gui/picture_check.h"
#include "tests/support/gui/view_test_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

// A tone's amplitude whose peak stands well below the plot's top and well above the 0 dB line the
// curves run along.
inline constexpr float kSpectrumToneAmplitude = 0.1f;
// How far a tone's peak may stand from its frequency's place on the axis: by up to half a bin of
// the analysis, at 100 Hz about four pixels of the large editor's axis.
inline constexpr double kSpectrumPeakPixels = 5.0;

// The plot of a curve display (right of its decibel labels, above its bottom edge) in frame
// coordinates, and the frame x at which its axis puts a frequency.
struct EqPlotInFrame {
    explicit EqPlotInFrame(const Tovik::CEQDisplay& display) {
        curve = frameRect(display);
        plot = display.plotArea();
        plot.offset(curve.left - display.getViewSize().left, curve.top - display.getViewSize().top);
        plot.bottom -= 1;
    }
    double xOf(double hertz) const {
        return curve.left + Tovik::CEQDisplay::frequencyToX(float(hertz), curve.getWidth());
    }

    Tovik::CRect curve;
    Tovik::CRect plot;
};

// Two analysis buffers of one unbroken sine, played through the equaliser (its audio-thread call)
// one at a time, with the editor's poll after each, so that the spectrum takes both; false when
// the equaliser published nothing for a poll.
inline bool playTone(CFXEqualizer& equalizer, double hertz, float rate, float amplitude, int32_t block,
                     const std::function<void()>& poll) {
    const size_t length = size_t(CFXEqualizer::kAnalysisLength);
    const Signal tone = sine(2 * length, hertz, rate, amplitude);
    for (size_t start = 0; start < tone.size(); start += length) {
        Signal part(length);
        std::copy_n(tone.left.begin() + long(start), length, part.left.begin());
        std::copy_n(tone.right.begin() + long(start), length, part.right.begin());
        render(equalizer, part, block);
        if (!equalizer.isSpectrumReady())
            return false;
        poll();
    }
    return true;
}

// The area's pixels, row by row, as 0xRRGGBB.
inline std::vector<uint32_t> areaPixels(Tovik::CFrame& frame, const Tovik::CRect& area) {
    std::vector<uint32_t> out;
    for (int y = int(area.top); y < int(area.bottom); ++y)
        for (int x = int(area.left); x < int(area.right); ++x) {
            const Rgba p = framePixel(frame, x, y);
            out.push_back(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b));
        }
    return out;
}

// The frame x (a pixel's centre) of the highest drawing that changed since before was taken: the
// middle of the changed pixels of the topmost changed row; NAN when nothing changed.
inline double highestChangeX(Tovik::CFrame& frame, const Tovik::CRect& area, const std::vector<uint32_t>& before) {
    const std::vector<uint32_t> now = areaPixels(frame, area);
    const int width = int(area.right) - int(area.left);
    for (int row = 0; width > 0 && size_t((row + 1) * width) <= now.size(); ++row) {
        double sum = 0.0;
        int count = 0;
        for (int column = 0; column < width; ++column)
            if (now[size_t(row * width + column)] != before[size_t(row * width + column)]) {
                sum += column;
                ++count;
            }
        if (count > 0)
            return int(area.left) + sum / count + 0.5;
    }
    return NAN;
}

} // namespace testing_support
