// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/libfx/fx_base.h"

#include "framework/nubra/audio_buses.h"

namespace libFX {

// Supplies empty defaults for processing and parameters, and the silence count that isSounding
// compares with its limit.
void CFXBase::process(const AudioStereoBus&, const AudioStereoBus&, int) {}

void CFXBase::setParameter(int, float) {}

void CFXBase::countSilence(const AudioStereoBus& block, int count) {
    if (block.left == nullptr || block.right == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        const float l = block.left[i], r = block.right[i];
        if (l < -kSilenceThreshold || l > kSilenceThreshold || r < -kSilenceThreshold || r > kSilenceThreshold) {
            // Silent pairs later in this block go uncounted, so the tail is held longer, not cut
            // short.
            m_silenceCounter = 0;
            return;
        }
        ++m_silenceCounter;
    }
}

} // namespace libFX
