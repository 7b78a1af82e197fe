// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge to the sibling drum instrument: one hosted instance with its sampler interface, the
// sibling's sample and preset lists, and its parameters wrapped as ours (six fixed performance
// controls first). The instrument keeps one process-wide bridge; a pad in sibling mode owns one.
#pragma once

#include "instrument/sibling/nubra_container.h"
#include "instrument/sibling/sampler_interface.h"
#include "instrument/sibling/wrapped_tambra_parameter.h"

#include <cstdint>
#include <string>
#include <vector>

class ISample;

class CTambraWrapper : public CNubraContainer {
public:
    static constexpr const char* kContainerName = "JTV Tambra";
    static constexpr int32_t kFixedControlCount = 6;
    // The hosted parameters behind the fixed controls, by index.
    static constexpr const char* kFixedControlIds[kFixedControlCount] = {
        "PITCH_BEND", "MOD_WHEEL", "MOD_KNOB1", "MOD_KNOB2", "MOD_KNOB3", "MAIN_TUNE",
    };
    static constexpr const char* kPresetPrefix = "#TAMBRA#";
    static constexpr const char* kFrozenPath = "FROZEN TAMBRA";

    CTambraWrapper(const char* libraryPath, Nubra::NubraCallback* parent);
    ~CTambraWrapper() override;

    bool hasSamplerInterface() const { return m_sampler != nullptr; }

    // Null for an index outside 0..5 or without a sampler interface.
    WrappedTambraParameter* getFixedControl(int32_t index) const;
    int32_t getNumParameters() const { return static_cast<int32_t>(m_hosted.size()); }
    // Null for an index outside 0..count - 1.
    WrappedTambraParameter* getParameter(int32_t index) const;
    WrappedTambraParameter* getExtraParameter() const { return m_extra; }
    // The first hosted parameter with that numeric id; the fixed controls are not searched.
    WrappedTambraParameter* findParameter(int32_t fourCharCode) const;

    void refreshContentLists();
    // Replace the caller's list by the cached one; nothing while no list exists.
    void getSampleNames(std::vector<std::string>& names) const;
    void getPresetNames(std::vector<std::string>& names) const;

    bool renderSample(const char* path, void** data, int32_t* size);
    void freeRenderedSample(void* data);
    bool renderPreset(const char* path, TambraRender** render);
    void freeRenderedPreset(TambraRender* render);
    // The instance's current sound as a new WAV sample (one reference, the caller's), or null.
    ISample* freezeToSample();
    int32_t loadPreset(const char* presetName, bool frozen);

private:
    ISamplerInterface* m_sampler = nullptr;
    TambraTextList* m_sampleList = nullptr;
    TambraTextList* m_presetList = nullptr;
    std::vector<WrappedTambraParameter*> m_hosted;
    std::vector<WrappedTambraParameter*> m_fixed;
    WrappedTambraParameter* m_extra = nullptr;
};
