// SPDX-License-Identifier: GPL-3.0-or-later
// The pad parameters' value-to-text hooks that read their property or its user data: the sample
// markers (user data: the layer's CSamplePositionScale), the LFO rates (user data: the same LFO's Sync
// property) and the velocity curve. They have the
// framework's user-data hook form, write within size bytes and keep no state.
#pragma once

#include "framework/nubra/parameter_property.h"

#include <atomic>
#include <cstdint>

class ISample;

// What a sample marker's text needs of its layer's sample, held by value: the host's threads and
// the editor format markers while a load swaps or releases the sample itself. The voice handler
// owns one per layer, for as long as the markers' properties are bound to it, and sets it as it
// swaps the layer's sample; any thread reads both values at once.
class CSamplePositionScale {
public:
    struct Scale {
        int32_t frames = 0;
        float rate = 0.0f;
    };
    // Takes frame count and rate of sample; null leaves no sample.
    void set(const ISample* sample);
    Scale get() const;

private:
    std::atomic<uint64_t> m_packed{0};
};

// "%.2fms / %.2f%%" of the frame the position falls on, "No Sample" without a sample; userData
// is the layer's CSamplePositionScale.
void formatSamplePosition(const Nubra::ParameterProperty* property, float value, char* text, int32_t size,
                          bool withUnit, void* userData);
// Hertz ("%0.3f" below 1, "%.2f" from 1, "Hz" with the unit) while sync is off, else the
// tempo-sync name of int(v + 0.02); "Error" without a Sync property.
void formatLFORate(const Nubra::ParameterProperty* property, float value, char* text, int32_t size, bool withUnit,
                   void* userData);
// The curve in percent of its end, shown with the opposite sign: the top end reads -100.00%.
void formatVelocityCurve(const Nubra::ParameterProperty* property, float value, char* text, int32_t size, bool withUnit,
                         void* userData);
