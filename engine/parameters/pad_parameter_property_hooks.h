// SPDX-License-Identifier: GPL-3.0-or-later
// The pad parameters' value-to-text hooks that read their property or its user data: the sample
// markers (user data: the layer's sample), the LFO rates (user data: the same LFO's Sync
// property) and the velocity curve. They have the
// framework's user-data hook form, write within size bytes and keep no state.
#pragma once

#include "framework/nubra/parameter_property.h"

// "%.2fms / %.2f%%" of the frame the position falls on, "No Sample" without a sample. The voice
// handler sets and clears the user data as it swaps the layer's sample.
void formatSamplePosition(const Nubra::ParameterProperty* property, float value, char* text, int32_t size,
                          bool withUnit, void* userData);
// Hertz ("%0.3f" below 1, "%.2f" from 1, "Hz" with the unit) while sync is off, else the
// tempo-sync name of int(v + 0.02); "Error" without a Sync property.
void formatLFORate(const Nubra::ParameterProperty* property, float value, char* text, int32_t size, bool withUnit,
                   void* userData);
// The curve in percent of its end, shown with the opposite sign: the top end reads -100.00%.
void formatVelocityCurve(const Nubra::ParameterProperty* property, float value, char* text, int32_t size, bool withUnit,
                         void* userData);
