// SPDX-License-Identifier: GPL-3.0-or-later
// Hosts one plug-in instance from a sibling library built on the same framework: loads the
// library, creates the instance through its entry point, answers as its host and forwards the
// owner's calls. Without an instance every forwarder does nothing and process passes audio on.
#pragma once

#include "framework/nubra/audio_buses.h"
#include "framework/nubra/midi_event.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/plugin_descriptor.h"
#include "framework/plugins/dynlib_wrapper.h"
#include "instrument/sibling/sampler_interface.h"

#include <cstdint>

class CNubraContainer : public CDynlibWrapper, public Nubra::NubraCallback {
public:
    // The three exports of a sibling library.
    using CreateInstanceFunction = Nubra::NubraOS* (*)(Nubra::NubraCallback* callback, int32_t pluginId);
    using PluginListFunction = CPluginList* (*)();
    using SamplerInterfaceFunction = ISamplerInterface* (*)(Nubra::NubraOS* instance);

    static constexpr const char* kCreateInstanceName = "createNubraInstance";
    static constexpr const char* kPluginListName = "getNubraPluginListPTR";
    static constexpr const char* kSamplerInterfaceName = "getSamplerInterface";
    // The tempo the hosted instance sees without a parent.
    static constexpr float kStandaloneTempo = 120.0f;

    // name is not used. path is taken as it stands: no extension is appended.
    CNubraContainer(const char* name, const char* path, Nubra::NubraCallback* parent, int32_t pluginId);
    // Closes the sampler interface, deletes the instance, then unloads the library.
    ~CNubraContainer() override;

    Nubra::NubraOS* getInstance() const { return m_instance; }
    ISamplerInterface* getSamplerInterface() const { return m_samplerInterface; }

    void setSampleRate(float sampleRate);
    void setBlockSize(int32_t frames);
    // audio thread. Without an instance input bus 0 is copied to output bus 0.
    void process(ProcessData& data);
    // audio thread
    void midiEvent(const MidiEventRecord& event);
    // Without an instance both outputs stay as the caller set them.
    void getState(const void** data, int32_t* size);
    void setState(const void* data, int32_t size);
    void reset();
    void setBypass(bool bypass);

    // Nubra::NubraCallback, as the hosted instance sees it: edits stay inside it.
    bool getHostVendorString(char* text) override;
    bool getHostProductString(char* text) override;
    int32_t getHostVendorVersion() override { return -1; }
    int32_t beginEdit(int32_t hostIndex) override;
    int32_t endEdit(int32_t hostIndex) override;
    void performEdit(int32_t hostIndex, float normalized) override;
    float getTempo() override;
    int32_t getWrapperKind() override { return Nubra::kWrapperNone; }

private:
    CreateInstanceFunction m_createInstance = nullptr;
    PluginListFunction m_pluginList = nullptr;
    SamplerInterfaceFunction m_samplerInterfaceEntry = nullptr;
    Nubra::NubraOS* m_instance = nullptr;
    ISamplerInterface* m_samplerInterface = nullptr;
    Nubra::NubraCallback* m_parent = nullptr;
};
