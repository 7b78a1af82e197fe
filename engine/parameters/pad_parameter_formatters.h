// SPDX-License-Identifier: GPL-3.0-or-later
// The plain value-to-text hooks of the pad parameters whose value is a choice or a time with a
// special meaning, and the skewed step index some readers map stored values with. A choice is
// picked by the form the engine plays its row by (pad_value_readings.h). Every hook has
// the framework's plain-hook form and writes one NUL-terminated text within size bytes; none keeps
// state, so any thread may ask.
#pragma once

#include <cstdint>

// Sustain Off / Sustain On / OneShot of int(v + 0.02), clamped.
void formatEnvelopeMode(float value, char* text, int32_t size, bool withUnit);
// The filter responses (one per CSampleVoiceFilter type) of int(v + 0.02); empty outside them.
void formatFilterType(float value, char* text, int32_t size, bool withUnit);
// Forward / Reverse / PingPong / XFade of floor(v + 0.02); empty outside 0..3.
void formatLoopMode(float value, char* text, int32_t size, bool withUnit);
// "near C" at 15.2..15.3 ms, "%.2fms" up to 500 ms, "Off" above.
void formatRetriggerTime(float value, char* text, int32_t size, bool withUnit);
// First Note / All Notes; 2 also reads "First Note" (the pad restarts the envelope on every note
// only in mode 1); "index error" outside 0..2.
void formatModEnvRetrigger(float value, char* text, int32_t size, bool withUnit);
// The LFO shapes of int(v); empty outside 0..6.
void formatLFOShape(float value, char* text, int32_t size, bool withUnit);
// The modulation-master effect's LFO shapes of int(v + 0.02); empty outside 0..7.
void formatModMasterShape(float value, char* text, int32_t size, bool withUnit);
// The tempo-sync name of int(v + 0.02); "index error" outside 0..25.
void formatLFOSyncRate(float value, char* text, int32_t size, bool withUnit);
// Writes nothing but the terminator (the LFO retrigger rows).
void formatEmpty(float value, char* text, int32_t size, bool withUnit);
// The note name of 36 + int(v + 0.02) for an index below 49, "Off" from 49.
void formatStopNote(float value, char* text, int32_t size, bool withUnit);
// The index of a typed note of the stop-note row (a name as notes are typed, or a note number),
// 49 for "Off"; false for any other text and for a note the row does not list.
bool readStopNote(const char* text, float& value);
// "R%.0f%%" below 0, "A%.0f%%" above, "Off" at 0.
void formatPanorama(float value, char* text, int32_t size, bool withUnit);
// The filter envelope's amount in percent, "%.2f" as the percent rows beside it show theirs.
void formatFilterEnvelope(float value, char* text, int32_t size, bool withUnit);
// -100% .. Off .. 100% in quarter steps of int(v); empty outside 0..8.
void formatPanKeytrack(float value, char* text, int32_t size, bool withUnit);
// Off / Poly / Legato of int(v + 0.5) (in float); 3 also reads "Legato"; empty outside 0..3.
void formatPortamentoMode(float value, char* text, int32_t size, bool withUnit);

// The 1-based step (1 .. steps + 1) that a value of minimum..maximum falls on after the skew.
// An empty range gives step 1.
int32_t skewedStepIndex(float value, float minimum, float maximum, float skew, int32_t steps);
