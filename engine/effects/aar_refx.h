// SPDX-License-Identifier: GPL-3.0-or-later
// The small parameter interface through which the room simulator and the AA reverb drive the
// algorithmic reverb engine: eleven numbered parameters (levels, decay, pre-delay, damping,
// room size, modulation, cuts, room type, quality) mapped onto the engine's own operations.
#pragma once

#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_value_forms.h"

#include <cstdint>

// How the reverb engine reads its room type: each type from one half below it.
inline constexpr ValueForm::Reading kAARoomTypeReading = ValueForm::Reading::kHalvesUp;

class CReverbBase;

class IAAR_ReFx {
public:
    enum Parameter : int32_t {
        kDry = 0,
        kWet,
        kDecay,
        kPreDelay,
        kDamping,
        kRoomSize,
        kModulation,
        kLowCut,
        kHighCut,
        kRoomType,
        kQuality,
        kNumParameters
    };

    virtual void resume() = 0;
    virtual void suspend() = 0;
    virtual void setSampleRate(float rate) = 0;
    virtual void setBlockSize(int32_t frames) = 0;
    virtual float getSampleRate() = 0;
    virtual int32_t getBlockSize() = 0;
    // audio thread: adds the reverberation into the output.
    virtual void process(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) = 0;
    // audio thread: the output becomes reverberation plus the dry part.
    virtual void processReplacing(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) = 0;
    // Indexes outside 0..10 are ignored (get: 0).
    virtual void setParameter(int32_t index, float value) = 0;
    virtual float getParameter(int32_t index) = 0;
    virtual ~IAAR_ReFx() = default;
};

class CAAR_ReFx final : public IAAR_ReFx {
public:
    // Takes the engine over.
    explicit CAAR_ReFx(CReverbBase* engine);
    ~CAAR_ReFx() override;
    CAAR_ReFx(const CAAR_ReFx&) = delete;
    CAAR_ReFx& operator=(const CAAR_ReFx&) = delete;

    void resume() override;
    void suspend() override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    float getSampleRate() override;
    int32_t getBlockSize() override;
    void process(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) override;
    void processReplacing(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;

    CReverbBase& getEngine() { return *engine; }

private:
    void run(AudioStereoBus& input, AudioStereoBus& output, int32_t frames, bool replace);

    CReverbBase* engine;
};

// A wrapper over a new engine at the rate and block size (internal rate 44.1 kHz), or null.
IAAR_ReFx* createReFx(float sampleRate, int32_t blockSize);
void destroyReFx(IAAR_ReFx* wrapper);
