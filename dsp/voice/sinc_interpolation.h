// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed-sinc reader of the sample voices: the value of two channels at a fractional
// position, from 2 * halfWidth + 1 taps under a raised-cosine window, band-limited for playback
// rates above 1.
#pragma once

// audio thread: both forms.
// The caller keeps halfWidth valid samples on each side of the position.
void interpolateSincStereo(double position, const float* channelA, const float* channelB, float* outA, float* outB,
                           float rate, int halfWidth);
// For a caller that cannot keep those guard samples: reads only frames [0, frames) of the
// channels and takes every sample outside them as 0.
void interpolateSincStereoBounded(double position, const float* channelA, const float* channelB, int frames,
                                  float* outA, float* outB, float rate, int halfWidth);
