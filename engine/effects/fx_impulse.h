// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution insert effect (type "IMPU", id 18): converts the pad's signal from the host
// rate to 44.1 kHz, runs the impulse processor and converts back; nineteen parameters, the
// impulse record and the property chunk in its state, the "THREADING" preference for the tail's
// worker thread, and the entry its editor loads impulses through. Made by the effect factory.
#pragma once

#include "dsp/resample/sample_rate_convert_32.h"
#include "engine/effects/fx_impulse_editor.h"
#include "engine/effects/fx_type_table.h"
#include "engine/effects/impulse_processor.h"
#include "engine/effects/insert_fx.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/settings/setting_store.h"

#include <cstdint>
#include <memory>

class CFXImpulse final : public CInsertFX, public Nubra::ParameterChangeListener, public IImpulseEditorInterface {
public:
    static constexpr int32_t kEffectId = 18;
    static constexpr const char* kThreadingPreference = "THREADING";
    static constexpr int32_t kInitialBlockSize = 1024;

    explicit CFXImpulse(const FXCreateContext& context = {});
    ~CFXImpulse() override;

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }

    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    void reset() override;
    // Made on the first call on the interface thread, showing the impulse and preset name.
    IFXEditorView* getEditor() override;
    bool hasEditor() const override { return editor != nullptr; }

    int32_t getNumParameters() override { return CImpulseProcessor::kNumParameters; }
    const char* getTypeName() override { return "Impulse"; }
    float* getModulationPair(int32_t index) override;
    void onModulationChanged(int32_t index, Nubra::ParameterProperty* property) override;
    const ParameterTableEntry* getParameterTableEntry(int32_t index) override;

    // The impulse record as "IMPULSE" and the property chunk as "PP_DATA" in a settings store.
    void getState(const uint8_t** data, int32_t* size) override;
    // Also reads a state that is nothing but an impulse record, as older versions wrote.
    void setState(const void* data, int32_t size) override;

    void parameterChanged(Nubra::ParameterProperty* property) override;

    void loadImpulseFile(const char* path) override;
    void queryInt(int32_t first, int32_t second, int32_t* result) override;
    void parameterEdited(uint32_t index) override;

    CImpulseProcessor& getProcessor() { return *processor; }
    int32_t getConvertedBlockCapacity() const { return capacity; }

private:
    // audio thread: at most one set-up block.
    void processPiece(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n);
    // Shows the impulse, its name and, when failed or the processor reports an error, the error,
    // in an editor already made; on the interface thread only.
    void refreshEditor(bool failed = false);

    IFXEditorView* editor = nullptr;
    std::unique_ptr<CImpulseProcessor> processor;
    CSettingStore store;
    AudioStereoBus busA;
    AudioStereoBus busB;
    int32_t capacity = 0;
    CSampleRateConvert_32 inputLeft, inputRight, outputLeft, outputRight;
    float modulationPairs[CImpulseProcessor::kNumParameters][2] = {};
};

// The factory's creator for the effect's row.
CInsertFX* createFXImpulse(const FXTypeRow& row, const FXCreateContext& context);

// Display of row 4 ("%.2f%%" of the value x 100) and of rows 9 and 12 (the share and the time
// it stands for in the impulse).
void formatImpulsePercent(float value, char* text, int32_t size, bool appendUnit);
void formatImpulseTime(const Nubra::ParameterProperty* property, float value, char* text, int32_t size, bool appendUnit,
                       void* effect);
