// SPDX-License-Identifier: GPL-3.0-or-later
// The voice a pad's sound is drawn from: given the pad's samples and parameter values as the
// playing voices take them, rendered offline on the editor's side into chord buffers of its
// own, never through the pad. Owned by the CPadPreviewVoice that sets it up.
#pragma once

#include "engine/voice/sample_voice.h"

class CSampleVoicePreview : public CSampleVoice {
public:
    static constexpr int kChordFrames = 44;

    explicit CSampleVoicePreview(PadVoiceData* padData);
    ~CSampleVoicePreview() override = default;

    float** getChordBuffer() override { return m_chordPair; }
    int getChordBufferFrames() override { return kChordFrames; }
    // The random start offsets and the scratch switch keep their construction values.
    void setParameter(int id, float value, float setValue) override;
    void applyParameterNow(int id, float value, float setValue) override;

private:
    static bool keepsOwnValue(int id);

    float* m_chordPair[2];
    float m_chordLeft[kChordFrames];
    float m_chordRight[kChordFrames];
};
