// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_dynamics_insert_fx.h"

#include <algorithm>
#include <cstdio>

// Wraps the derived class's dynamics core: pending changes first, then the copy to output, then
// core and output gain in place, so bypass leaves the plain copy.
void CDynamicsInsertFX::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport&, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    applyPendingChanges();
    passThrough(input, output, frames);
    if (isBypassed()) {
        return;
    }
    processDynamics(input, output, frames);
    outputStage.process(output, static_cast<unsigned>(frames));
}

void CDynamicsInsertFX::formatReleaseTime(float value, float autoBelowMs, const char* format, char* text,
                                          int32_t size) {
    if (text == nullptr || size <= 0) {
        return;
    }
    // The limit itself is a time: with a limit of 5, 4.9 shows "Auto" and 5.0 is printed.
    if (value < autoBelowMs) {
        writeDisplayText("Auto", text, size);
    } else {
        std::snprintf(text, static_cast<size_t>(size), format, static_cast<double>(value));
    }
}
