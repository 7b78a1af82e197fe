// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/sample_voice_preview.h"

#include "engine/parameters/pad_parameter_table.h"

#include <cstring>

// Builds a voice that draws its chord into two buffers of its own and holds three parameters
// fixed. Both parameter paths, setParameter and applyParameterNow, ask keepsOwnValue first and
// drop a change to one of those ids.
CSampleVoicePreview::CSampleVoicePreview(PadVoiceData* padData) : CSampleVoice(padData) {
    getAmpEnvelope().setHold(false);
    getFilterEnvelope().setHold(false);
    getPitchEnvelope().setHold(false);
    std::memset(m_chordLeft, 0, sizeof(m_chordLeft));
    std::memset(m_chordRight, 0, sizeof(m_chordRight));
    // getChordBuffer hands out this pair, which points into the object itself and so lasts only as
    // long as it.
    m_chordPair[0] = m_chordLeft;
    m_chordPair[1] = m_chordRight;
}

bool CSampleVoicePreview::keepsOwnValue(int id) {
    return id == PadParam::kSampleARandomOffst || id == PadParam::kSampleBRandomOffst || id == PadParam::kScratchEnable;
}

void CSampleVoicePreview::setParameter(int id, float value, float setValue) {
    if (!keepsOwnValue(id))
        CSampleVoice::setParameter(id, value, setValue);
}

void CSampleVoicePreview::applyParameterNow(int id, float value, float setValue) {
    if (!keepsOwnValue(id))
        CSampleVoice::applyParameterNow(id, value, setValue);
}
