// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/delay/waveguide.h"

#include <algorithm>

namespace DSP::DELAY {

cwaveguide::cwaveguide()
    : m_storage(std::make_unique<float[]>(kLength + 2 * kGuard)), m_line(m_storage.get() + kGuard) {
    clear();
}

cwaveguide::~cwaveguide() = default;

void cwaveguide::clear() {
    std::fill_n(m_storage.get(), kLength + 2 * kGuard, 0.0f);
    m_position = 0;
}

float cwaveguide::read(float delay) const {
    const float d = std::clamp(delay, kShortestDelay, kLongestDelay);
    float p = static_cast<float>(m_position) - d;
    if (p < 0.0f) {
        p += static_cast<float>(kLength);
    }
    int i = static_cast<int>(p);
    const float f = p - static_cast<float>(i);
    if (i >= kLength) {
        i -= kLength;
    }
    const float q0 = at(i - 1);
    const float q1 = at(i);
    const float q2 = at(i + 1);
    const float q3 = at(i + 2);
    return q1 + f * (0.5f * (q2 - q0) +
                     f * (q0 - 2.5f * q1 + 2.0f * q2 - 0.5f * q3 + f * (1.5f * (q1 - q2) + 0.5f * (q3 - q0))));
}

} // namespace DSP::DELAY
