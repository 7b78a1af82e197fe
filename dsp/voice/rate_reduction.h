// SPDX-License-Identifier: GPL-3.0-or-later
// Lowers a signal's effective sample rate (sample and hold) and its resolution (quantisation).
// Rate and depth run 0 to 1, where 1 leaves the signal untouched, through curved laws that
// put most of the control range at the subtle end. Owned by each sample voice and delay path.
#pragma once

#include "dsp/core/fx_processor_base.h"

struct AudioStereoBus;

namespace DSP::FX {

// audio thread: everything but construction.
class CRateReduction : public CFXProcessorBase {
public:
    CRateReduction();

    void setDepth(float depth);
    void setRate(float rate);
    void reset() override;

    void process(const AudioStereoBus& bus, int count);
    void processSampleStereo(float* left, float* right);
    // Continues from the stereo phase and holds in the left slot.
    void processSampleMono(float* sample);

    float getLevels() const { return m_levels; }
    float getStep() const { return m_step; }

private:
    float quantise(float v) const;
    bool advance();

    float m_depth = 1.0f;
    float m_rate = 1.0f;
    float m_levels = 0.0f;
    float m_inverseLevels = 0.0f;
    float m_step = 1.0f;
    float m_heldLeft = 0.0f;
    float m_heldRight = 0.0f;
    float m_phase = 0.0f;
};

} // namespace DSP::FX
