// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/pad_effect_chain.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "engine/modulation/trance_gate.h"

// The copy comes first because the gate then works in place on the output, leaving the input bus
// unchanged.
void CPadGateChain::process(AudioStereoBus& in, AudioStereoBus& out, const ProcessData*, int frames)
{
    copyStereoSamples(out, in, frames);
    if (m_gateOn && m_gate)
        m_gate->process(out, frames);
}
