// SPDX-License-Identifier: GPL-3.0-or-later
// Block operations of a pad's audio path: the stereo copy of the effects' dry and bypass paths,
// the sample-wise add of the voice handler, and the add into a pad's output bus that records
// the peaks the pad meter reads.
#pragma once

struct AudioStereoBus;

// audio thread: all of these.
void copyStereoSamples(const AudioStereoBus& destination, const AudioStereoBus& source, int count);
void addSamples(float* destination, const float* source, int count);
// The largest magnitude among count samples; 0 for none.
float peakOf(const float* samples, int count);
// Adds source into destination; with both peak pointers given, raises each peak to the largest
// magnitude among that channel's source samples (peaks are never lowered here).
void mixStereoWithPeaks(const AudioStereoBus& destination, const AudioStereoBus& source, int count, float* peakLeft,
                        float* peakRight);
