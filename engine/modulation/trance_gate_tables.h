// SPDX-License-Identifier: GPL-3.0-or-later
// The trance gate's musical values: step speeds, start delays and fades as names and fractions
// of a bar, plus the value-to-text hooks of its pad parameters. Stored gate settings and preset
// files keep these names, so the lists are part of the file formats and must never change.
#pragma once

#include <cstdint>

inline constexpr int32_t kTGSpeedCount = 24;
inline constexpr int32_t kTGDelayCount = 9;
inline constexpr int32_t kTGFadeCount = 17;
// The speed indexes whose steps can be shuffled.
inline constexpr int32_t kTGSpeed32nd = 2;
inline constexpr int32_t kTGSpeed16th = 3;

// Each list is kTG*Count zero-terminated names.
const char* const* getTGSpeedNames();
const char* const* getTGDelayNames();
int32_t getTGDelayNameCount();
const char* const* getTGFadeNames();
int32_t getTGFadeNameCount();

// Index of the exact (case-sensitive) name; 0 for a null or unknown name.
int32_t findTGSpeedIndex(const char* name);
int32_t findTGDelayIndex(const char* name);
int32_t findTGFadeIndex(const char* name);

// Fractions of a bar (four beats) per index; the index is clamped into the table.
double getTGSpeedFactor(int32_t index);
double getTGDelayFactor(int32_t index);
double getTGFadeFactor(int32_t index);

// Value-to-text hooks of "TG Speed", "TG Mode", "TG Delay" and "TG Fade In/Out", and the step
// level hint of the pattern editor. Each writes one NUL-terminated text within size bytes; an
// index outside its table writes an empty text.
void formatTGSpeed(float value, char* text, int32_t size, bool withUnit);
void formatTGMode(float value, char* text, int32_t size, bool withUnit);
void formatTGDelay(float value, char* text, int32_t size, bool withUnit);
// "Off", "in 1/16" .. "in 4/1", "out 1/16" .. "out 4/1".
void formatTGFade(float value, char* text, int32_t size, bool withUnit);
// "%.2f%%" of value x 100.
void formatPercent2(float value, char* text, int32_t size, bool withUnit);

// 1 when a step starts late under shuffle at that speed: every third sixteenth of a group of
// four at "1/32", every odd step at "1/16"; 0 otherwise and for negative steps.
int32_t isTGShuffleStep(int32_t step, int32_t speedIndex);
