// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/envelope_course.h"

#include <algorithm>
#include <cstring>

void CEnvelopeCourse::allocate(int frames) {
    m_values.assign(static_cast<size_t>(std::max(0, frames)), 0.0f);
    m_rendered = 0;
    m_started = false;
}

bool CEnvelopeCourse::render(CADSRModule& env, float* out, int n) {
    const int64_t from = env.getCourseSteps();
    if (from < 0 || n <= 0 || from + n > static_cast<int64_t>(m_values.size()))
        return false;
    if (!m_started || !m_model.hasSameCourse(env)) {
        // Only an envelope at its trigger starts a course over: one further on would have all
        // of it computed again, and voices of other settings would take turns at that.
        if (from != 0)
            return false;
        m_model = env;
        m_model.trigger();
        m_rendered = 0;
        m_started = true;
    }
    const int to = static_cast<int>(from) + n;
    if (m_rendered < to) {
        m_model.render(m_values.data() + m_rendered, to - m_rendered);
        m_rendered = to;
    }
    std::memcpy(out, m_values.data() + from, sizeof(float) * static_cast<size_t>(n));
    env.advance(n);
    return true;
}
