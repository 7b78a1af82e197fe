// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/instrument_options.h"

#include "framework/core/registry.h"
#include "instrument/preferences/global_preferences.h"

#include <algorithm>
#include <cstring>

// Stores each playing option and then hands it to every pad the target reports, so the getters and
// the pads follow the same setter call. The anti-alias mode is also written to the registry by
// name, and antiAliasModeOfPreference() turns that name back into a number without touching any
// instance.
void CInstrumentOptions::setAntiAliasMode(int32_t mode) {
    m_antiAliasMode = mode;
    for (int32_t pad = 0; pad < m_target.getPadCount(); ++pad)
        m_target.setPadAntiAliasMode(pad, mode);
    // Mode 3 is saved as "HIGH" and so reads back as 2, while the pads keep 3; unclamped it would
    // index past the three names.
    writeRegistryString(preferencesKeyPath(), kAntiAliasPreference, kAntiAliasModeNames[std::clamp(mode, 0, 2)]);
}

int32_t CInstrumentOptions::antiAliasModeOfPreference() {
    char text[64] = {};
    readRegistryString(preferencesKeyPath(), kAntiAliasPreference, text, sizeof text, kAntiAliasModeNames[0]);
    // The comparison is exact, case included; "OFF" needs no test because it shares the fallback
    // 0.
    for (int32_t mode = 2; mode > 0; --mode) {
        if (std::strcmp(text, kAntiAliasModeNames[mode]) == 0)
            return mode;
    }
    return 0;
}

void CInstrumentOptions::setLoopFollowMode(int32_t mode) {
    m_loopFollowMode = mode;
    for (int32_t pad = 0; pad < m_target.getPadCount(); ++pad)
        m_target.setPadLoopEntry(pad, mode != kLoopFollowPitchMode);
}

void CInstrumentOptions::setIgnoreSampleLoops(bool ignore) {
    m_ignoreSampleLoops = ignore;
    for (int32_t pad = 0; pad < m_target.getPadCount(); ++pad)
        m_target.setPadIgnoreSampleLoops(pad, ignore);
}

void CInstrumentOptions::setMidiNoteOffset(int32_t offset) {
    m_midiNoteOffset = offset;
    m_target.applyMidiNoteOffset(offset);
    for (int32_t pad = 0; pad < m_target.getPadCount(); ++pad)
        m_target.stopAndResetVoices(pad);
    m_target.clearMidiKeyNotes();
}
