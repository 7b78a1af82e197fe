// SPDX-License-Identifier: GPL-3.0-or-later
// The common frame of the built-in insert effects that run from one static parameter table: the
// parameters and their modulation pairs, the editor made on first request, and the hand-over of
// parameter edits to the audio thread. An edit (on whatever thread changes the property) only
// records the property's value in atomics and marks it; the audio thread applies the marked
// parameters at the start of its next block, and a changed modulation pair at once, so the
// effect's signal state is only ever touched by the thread that processes it. An effect that
// hands its own settings over to its signal path (through its own atomics) may take each edit
// at once instead, on the thread of the edit.
#pragma once

#include "engine/effects/insert_fx.h"
#include "framework/nubra/parameter_value_forms.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Copies text into a value-to-text buffer of size bytes.
void writeDisplayText(const char* text, char* buffer, int32_t size);

class CTableInsertFX : public CInsertFX, public Nubra::ParameterChangeListener {
public:
    static constexpr int32_t kMaxParameters = 32;

    // When an edit reaches applyParameter.
    enum class EditDelivery {
        kNextBlock, // on the audio thread, at the start of the next block
        kAtOnce,    // on the thread of the edit; the effect defers its signal state itself
    };

    // The table outlives the effect (each effect keeps its own as a function-local static).
    explicit CTableInsertFX(const std::vector<ParameterTableEntry>& table,
                            EditDelivery delivery = EditDelivery::kNextBlock);
    ~CTableInsertFX() override;

    int32_t getNumParameters() override { return numParameters; }
    float* getModulationPair(int32_t index) override;
    const ParameterTableEntry* getParameterTableEntry(int32_t index) override;
    // Made through the editor factory on the first call on the interface thread, null without one.
    IFXEditorView* getEditor() override { return editorOnInterfaceThread(editor); }
    bool hasEditor() const override { return editor != nullptr; }

    // The listener operation: records the property and marks it for the audio thread (or, with
    // kAtOnce, applies it).
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // audio thread: the pair changed, so the parameter is applied now.
    void onModulationChanged(int32_t index, Nubra::ParameterProperty* property) override;
    // Any thread: the signal state is cleared at the start of the next block.
    void reset() override { resetPending.store(true, std::memory_order_release); }

    // audio thread (or while nothing processes): applies every marked parameter and a pending
    // reset. process calls it first; tests call it to see an edit take effect.
    void applyPendingChanges();
    // The value the effect uses for the parameter under its modulation pair.
    float effectiveValue(int32_t index) const;
    // The parameter's last edited value, without its modulation.
    float controlValue(int32_t index) const;

protected:
    // Creates the parameters (with this effect as their listener) and applies their values.
    // Called at the end of the derived constructor, when applyParameter already reaches it.
    void buildParameters();
    // audio thread (with kAtOnce also the thread of the edit): one parameter's effective value
    // reaches the effect.
    virtual void applyParameter(int32_t index, float value) = 0;
    // Applies parameter index again from its property's current value and modulation, as an
    // edit of it would.
    void refreshParameter(int32_t index) { parameterChanged(getParameter(index)); }
    // audio thread: clears the signal state.
    virtual void resetSignal() {}
    // The thread of the edit: what an edit does besides reaching the audio thread (range
    // constraints, switch interlocks). Not run for modulation.
    virtual void parameterEdited(int32_t /*index*/, Nubra::ParameterProperty* /*property*/) {}
    // Modulation moves the linear position by the first value of the pair only, ignoring the
    // second one and the skew (the multiband distortion's rule).
    bool linearModulation = false;

private:
    struct Recorded {
        std::atomic<float> normalized{0.0f};
        std::atomic<float> value{0.0f};
        std::atomic<float> minimum{0.0f};
        std::atomic<float> maximum{1.0f};
    };

    const std::vector<ParameterTableEntry>& table;
    const EditDelivery delivery;
    int32_t numParameters;
    float pairs[kMaxParameters][2] = {};
    Recorded recorded[kMaxParameters];
    std::atomic<uint32_t> pendingMask{0};
    std::atomic<bool> resetPending{false};
    IFXEditorView* editor = nullptr;
};
