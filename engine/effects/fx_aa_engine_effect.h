// SPDX-License-Identifier: GPL-3.0-or-later
// What the room simulator and the AA reverb share: the reverb engine behind its parameter
// wrapper, every engine call made under the chain's lock (so a room change or a clear never
// lands inside a block), and a pass-through when no engine could be made.
#pragma once

#include "engine/effects/aar_refx.h"
#include "engine/effects/table_insert_fx.h"

class CAAEngineEffect : public CTableInsertFX {
public:
    ~CAAEngineEffect() override;

    bool hasTail() override { return true; }
    // Under the chain's lock.
    void setSampleRate(float rate) override;
    // The engine's block size only; blocks above it run in pieces.
    void setBlockSize(int32_t frames) override;
    // Any thread: clears the engine under the chain's lock.
    void reset() override;

    // Null when the engine could not be made.
    IAAR_ReFx* getEngine() { return engine; }

protected:
    static constexpr float kEngineRate = 44100.0f;
    static constexpr int32_t kEngineBlock = 1024;

    // Takes the engine over (null: none).
    CAAEngineEffect(const std::vector<ParameterTableEntry>& table, IAAR_ReFx* engine);
    // Runs f with the engine under the chain's lock (recursive: the audio thread may already
    // hold it); nothing without an engine.
    template <class F> void withEngine(F&& f) {
        if (engine == nullptr) {
            return;
        }
        if (lock != nullptr) {
            Core::CScopedLock guard(lock);
            f(*engine);
        } else {
            f(*engine);
        }
    }
    // audio thread: the engine's output replacing the output bus, or the input passed through.
    void runEngine(AudioStereoBus& input, AudioStereoBus& output, int32_t frames);

    IAAR_ReFx* engine = nullptr;
};
