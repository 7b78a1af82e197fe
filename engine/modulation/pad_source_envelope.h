// SPDX-License-Identifier: GPL-3.0-or-later
// An envelope as a matrix source: the pad's modulation envelope, which it advances itself, or the
// amplitude, filter or pitch envelope of the voice that started last. Four live inside each voice
// handler.
#pragma once

#include "content/samples/reference.h"
#include "engine/modulation/mod_interfaces.h"
#include "engine/voice/envelope.h"

// audio thread: advance, reset and setEnvelope run inside the audio lock.
class CModSourceEnvelope final : public IModSource {
public:
    enum Mode : int32_t { kModeNone = -1, kModeMultiply = 0, kModeInvertBlend = 1 };

    // id and name must outlive the source.
    CModSourceEnvelope(const char* id, const char* name, bool selfAdvance = false);
    ~CModSourceEnvelope() override;
    CModSourceEnvelope(const CModSourceEnvelope&) = delete;
    CModSourceEnvelope& operator=(const CModSourceEnvelope&) = delete;

    float advance(int numSamples) override;
    float getValue() override { return value; }
    // The envelope's start level, unshaped.
    void reset() override;
    const char* getId() override { return id; }
    const char* getName() override { return name; }

    // Points the source at an envelope. owner, when given, is the object the envelope lives in
    // (a voice): the source holds a reference on it, so the envelope stays valid for as long as
    // the source reads it, whatever happens to the voice meanwhile.
    void setEnvelope(IEnvelope* envelope, CReference* owner = nullptr);
    void clearEnvelope() { setEnvelope(nullptr, nullptr); }
    IEnvelope* getEnvelope() const { return envelope; }

    void setOffset(float v) { offset = v; }
    void setScale(float v) { scale = v; }
    // Mode 0: r x amount; mode 1: r + (1 - 2r) x amount; -1: r.
    void setShaping(int32_t shapingMode, float shapingAmount) {
        mode = shapingMode;
        amount = shapingAmount;
    }
    float getOffset() const { return offset; }
    float getScale() const { return scale; }
    int32_t getMode() const { return mode; }
    float getAmount() const { return amount; }

private:
    const char* name;
    const char* id;
    IEnvelope* envelope = nullptr;
    CReference* owner = nullptr;
    float value = 0.0f;
    float offset = 0.0f;
    float scale = 1.0f;
    float amount = 0.0f;
    int32_t mode = kModeNone;
    bool selfAdvance;
};
