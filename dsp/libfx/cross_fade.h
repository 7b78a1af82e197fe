// SPDX-License-Identifier: GPL-3.0-or-later
// The dry/wet cross-fade of the libFX cores: the mix glides per sample towards its target; at 0.5
// both the wet and the dry signal pass at full level, the ends are pure dry (0) and pure wet (1).
#pragma once

namespace libFX {

class CCrossFade {
public:
    static constexpr float kGlide = 0.005f;
    static constexpr float kSettled = 1e-6f;

    void setTarget(float mix) { m_target = mix; }
    float getTarget() const { return m_target; }
    float getCurrent() const { return m_current; }
    // The mix stands at its target (a reset: nothing glides in from before).
    void settle() { m_current = m_target; }

    // audio thread: wet[i] = wet[i] * wetGain + dry[i] * dryGain, in place on wet.
    void process(const float* dryLeft, const float* dryRight, float* wetLeft, float* wetRight, int count);

private:
    float m_target = 1.0f;
    float m_current = 1.0f;
};

} // namespace libFX
