// SPDX-License-Identifier: GPL-3.0-or-later
// The distortion stage that the sample-voice filter owns; it only keeps the sample rate that the
// filter passes on, as the voices never drive it.
#pragma once

#include "dsp/core/fx_processor_base.h"

namespace DSP::FX {

class CDistortion : public CFXProcessorBase {
public:
    void reset() override {}
};

} // namespace DSP::FX
