// SPDX-License-Identifier: GPL-3.0-or-later
// The routing of the 228 pad parameter ids: one handler per id, laid out once as a table, that
// takes the id's effective value to the voices, the voice handler's own state, the pad's
// modulation envelope, LFOs, trance gate, arpeggiator, chord settings or output gain.
// Stateless; CVoiceHandler::applyParameter walks it on the audio thread.
#pragma once

#include <cstdint>

class CVoiceHandler;

// One change as the routing sees it: t the effective value, u the plain value as set.
struct PadParameterChange {
    int id;
    float t;
    float u;
    int changeMask;
};

class CPadParameterDispatch {
public:
    using Handler = void (*)(CVoiceHandler& handler, const PadParameterChange& change);

    // audio thread
    static void route(CVoiceHandler& handler, const PadParameterChange& change);
    // True for the ids whose whole effect is to be forwarded to the voices.
    static bool isForwardedOnly(int id);

    // Derived forms of an effective value.
    static int menuIndex(float t) { return static_cast<int>(t + 0.02f); }
    static bool switchOn(float t) { return t > 0.5f; }
    static float pan(float t) { return (t + 1.0f) * 0.5f; }
};
