// SPDX-License-Identifier: GPL-3.0-or-later
// Tempo sync of the swept effects (flanger, phaser): thirty note divisions (ten plain lengths
// from 1/16 to 32 bars, each also dotted and triplet), their names, the LFO rate whose period
// is a division rounded down to whole samples, and the degree display of the phase controls.
#pragma once

#include "framework/nubra/parameter_value_forms.h"

#include <cstdint>

inline constexpr int32_t kNumSyncDivisions = 30;
inline constexpr int32_t kSyncDivisionNameLength = 8;

using SyncDivisionNames = char[kNumSyncDivisions][kSyncDivisionNameLength];

// Fills entries 0-9 with the plain names, 10-19 with the dotted ("D") and 20-29 with the
// triplet ("T") ones.
void buildSyncDivisionNames(SyncDivisionNames& names);

// Length of a division in ms; the index is taken into 0..29 and a tempo of 0 or below counts
// as 1 BPM.
double syncDivisionLengthMs(int32_t division, double bpm);

// The rate in Hz whose period is the division's length in whole samples, at least one sample.
double syncRateHz(int32_t division, double bpm, double sampleRate);

// The period a synced LFO could be re-aligned to, from the division index as stored: the
// division's plain length for indices 0-9, one bar for the others; at least one sample.
int64_t syncPeriodSamples(int32_t division, double bpm, double sampleRate);

// "%.1f" with a trailing degree sign when appendUnit, cut to the size bytes of text; nothing
// for a null text.
void formatDegrees(float value, char* text, int32_t size, bool appendUnit);

// Writes the name of division int(value + 0.01), limited to 0..29, cut to size bytes; nothing
// for a null text.
// How a synced effect reads its division: int(x + 0.01).
inline constexpr ValueForm::Reading kSyncDivisionReading = ValueForm::Reading::kDivision;

void formatSyncDivisionName(const SyncDivisionNames& names, float value, char* text, int32_t size);
