// SPDX-License-Identifier: GPL-3.0-or-later
// Frozen copy of the voice renderer as it stood before the speed work, kept in namespace
// VoiceReference so the fast voice can be compared with it sample by sample. Not to be edited.
// The two segment curves of the envelopes, also used for velocity, glide and modulation depth.
// Both map 0 to 0 and 1 to 1; the curve value bends the way between.
#pragma once

namespace VoiceReference {

// audio thread
using ShapeFunction = float (*)(float x, float curve);

// Negative curves rise fast, positive ones slowly; 0 is linear.
float shapeRational(float x, float curve);
// Blends the line with a cubic; |curve| above 1 overshoots between the ends.
float shapeCubicBlend(float x, float curve);

} // namespace VoiceReference
