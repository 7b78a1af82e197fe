// SPDX-License-Identifier: GPL-3.0-or-later
// The voice a pad's sound is drawn from: a preview voice with pad data of its own, made anew
// from the pad's parameter values, samples and tempo each time it is set up, as the pad's
// voices take those values when nothing modulates them. Owned by whoever draws the pad and used
// on the interface thread only; the audio thread never reaches it.
#pragma once

#include "engine/voice/pad_voice_data.h"

#include <memory>

class CSampleVoicePreview;
class CVoiceHandler;

class CPadPreviewVoice {
public:
    // Previews render at this rate, whatever the host's.
    static constexpr float kSampleRate = 44100.0f;
    // Makes the voice; for tests that record what it is given.
    using VoiceFactory = CSampleVoicePreview* (*)(PadVoiceData* padData);

    explicit CPadPreviewVoice(VoiceFactory factory = nullptr);
    ~CPadPreviewVoice();
    CPadPreviewVoice(const CPadPreviewVoice&) = delete;
    CPadPreviewVoice& operator=(const CPadPreviewVoice&) = delete;

    // A fresh voice for the handler's pad as it is now (the one before goes); it takes its
    // parameter values at its next start, render or reset.
    CSampleVoicePreview& setUp(const CVoiceHandler& handler);
    // Null before the first set-up.
    CSampleVoicePreview* getVoice() const { return m_voice; }
    const PadVoiceData* getPadData() const { return m_padData.get(); }

private:
    void releaseVoice();

    VoiceFactory m_factory;
    std::unique_ptr<PadVoiceData> m_padData;
    CSampleVoicePreview* m_voice = nullptr;
};
