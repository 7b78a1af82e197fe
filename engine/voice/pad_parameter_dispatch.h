// SPDX-License-Identifier: GPL-3.0-or-later
// The routing of the pad parameter ids: one handler per id, laid out once as a table, that
// takes the id's effective value to the voices, the voice handler's own state, the pad's
// modulation envelope, LFOs, trance gate, arpeggiator, chord settings or output gain; beside it,
// how a pad's drawn preview takes the same ids. Stateless; CVoiceHandler::applyParameter walks
// the routing on the audio thread, CPadPreviewVoice the preview's table on the interface thread.
#pragma once

#include <cstdint>

class CVoiceHandler;
struct PadVoiceData;

// How the preview of a pad's sound takes an id's plain value: as the voices take it, as pad data
// the voices read (root notes, chord settings), as a loop marker worked out from its layer's
// loop window, or not at all (what acts around the voices, and scratch and pitch flip, which
// only the playing voices follow).
enum class PreviewUse : uint8_t { kNone, kVoice, kPadData, kLoopMarker };

// One change as the routing sees it.
struct PadParameterChange {
    int id;
    // The value under its modulation, which the voices and modules take.
    float effective;
    // The plain value as set, before modulation (the loop markers and the synced LFO rate read it).
    float plain;
    int changeMask;
};

class CPadParameterDispatch {
public:
    using Handler = void (*)(CVoiceHandler& handler, const PadParameterChange& change);

    // audio thread
    static void route(CVoiceHandler& handler, const PadParameterChange& change);
    // True for the ids whose whole effect is to be forwarded to the voices.
    static bool isForwardedOnly(int id);
    // How the preview takes an id; kNone outside the table.
    static PreviewUse previewUse(int id);

    // A loop marker under its modulation pair, kept within lower..upper (in either order).
    static float loopMarker(float value, float lower, float upper, float m0, float m1);
    // The points of a linked loop: its length kept around the link position (under the
    // position's modulation pair), within 0..1.
    static void linkedLoop(float position, float loopStart, float loopEnd, float m0, float m1, float* start,
                           float* end);
    // A chord id (kChorderEnabledAll..kChorderPanorama4) into the pad data the voices read.
    static void applyChordParameter(PadVoiceData& pad, int id, float t);
};
