// SPDX-License-Identifier: GPL-3.0-or-later
// A linear ramp value: the sample voice lowers it by its step per sample read in scratch mode
// and fades the layer in by (1 - value). One per layer, owned by the voice.
#pragma once

namespace DSP::Fader {

class CSimpleFader {
public:
    virtual ~CSimpleFader() = default;
    virtual double getValue() const { return value; }

    // audio thread: one step down, not below 0.
    void stepDown() {
        value -= step;
        if (value < 0.0)
            value = 0.0;
    }

    double step = 0.0;
    double value = 0.0;
};

} // namespace DSP::Fader
