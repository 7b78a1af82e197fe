// SPDX-License-Identifier: GPL-3.0-or-later
// The sample a rendered pad preset becomes: two float channels exactly as long as the render,
// owned by the sample, at 44100 Hz. The temporary pad that renders it reports into it, so it
// answers the pads' callback with nothing. Never saved and never read from a stream.
#pragma once

#include "content/samples/sample.h"
#include "engine/voice/sampler_callback.h"

#include <cstdint>
#include <vector>

namespace Tovik {

class CPreviewSample : public ISample, public ISamplerCallback {
public:
    static constexpr float kRate = 44100.0f;

    // Two zero-filled channels of frames frames (0 when frames is negative).
    explicit CPreviewSample(int32_t frames);

    bool readFromStream(IDataStream*) override { return false; }

    // ISamplerCallback: the temporary pad's reports go nowhere.
    bool isAnyPadInDrumKitMode() override { return false; }
    void reportMessage(const void*, const char*) override {}
    void setPadExpansionId(int32_t, int32_t) override {}
    int32_t getPadExpansionId(int32_t) override { return 0; }
    void notifyPresetChange(int32_t, void*) override {}
    void setShuffleOnAllPads(float) override {}
    int32_t isBankMode() override { return 0; }

private:
    ~CPreviewSample() override;

    std::vector<float> m_left;
    std::vector<float> m_right;
    float* m_channels[2] = {};
};

} // namespace Tovik
