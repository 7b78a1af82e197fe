// SPDX-License-Identifier: GPL-3.0-or-later
// The format-independent half of an RTAS instance: it owns the framework instance, publishes one
// library control per instance parameter plus a master bypass, keeps the instance's state in the
// chunk 'tAUD' "NubraOSChunk" after the 56-byte header, turns the instance's edit gestures into
// control touches and values, hosts the editor's custom UI behind a placeholder view, and gathers
// each block's MIDI and transport for the render of CNubraWrapperProcessRTAS.
//
// Library order: construction - the library's set-up (setupControls once) - sample rate, chunks,
// controls, views and idle on the interface thread; gatherMidiEvents and readTransport on the
// audio thread inside the render - destruction (custom UI, then the instance).
#pragma once

#include "framework/nubra/audio_buses.h"
#include "framework/nubra/midi_event.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "platform/rtas/rtas_process.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr OSType kNubraRtasChunkID = makeOSType("tAUD");
inline constexpr const char* kNubraRtasChunkName = "NubraOSChunk";
// The trailing argument the library registers its own chunks with.
inline constexpr int32_t kNubraRtasChunkFlags = -152;
inline constexpr int32_t kOwnBypassKey = int32_t(0x72627970); // 'rbyp'
inline constexpr const char* kPlaceholderViewDescription = "!NoUIView[('NoID')]";
inline constexpr double kRtasDefaultTempo = 10.0;

struct RtasControlEntry {
    int32_t key = 0;           // host index of the parameter, or 'rbyp'
    int32_t controlNumber = 0; // 1-based
    bool touched = false;
};

class CTovikaneUI;

class CNubraWrapperProcess : public ITemplateProcess,
                             public Nubra::NubraCallback,
                             public Nubra::ParameterChangeListener,
                             public virtual CEffectProcessMIDI {
public:
    // Events of one block beyond this are dropped rather than grow the list on the audio thread.
    static constexpr size_t kMaxEventsPerBlock = 4096;

    explicit CNubraWrapperProcess(int32_t descriptorIndex);
    ~CNubraWrapperProcess() override;

    // The library's control-definition hook.
    void DefineControls() override { setupControls(); }
    void setupControls();
    // audio thread: appends the block's MIDI packets (at most kMaxEventsPerBlock in the list).
    void gatherMidiEvents(std::vector<MidiEventRecord>& events) const;
    // audio thread: the block's transport fields.
    void readTransport(ProcessData& data) const;

    // Library hooks.
    void DoTokenIdle() override;
    void GetViewRect(RtasRect* rect) override;
    void SetViewPort(RtasPort* port) override;
    void UpdateSampleRate(double rate) override;
    int32_t GetChunkSize(OSType chunkId, int32_t* size) override;
    int32_t GetChunk(OSType chunkId, RtasChunkRecord* record) override;
    int32_t SetChunk(OSType chunkId, const RtasChunkRecord* record) override;
    int32_t UpdateControlValueInView(int32_t control, int32_t value) override;
    int32_t SetControlHighlightInfo(int32_t control, int16_t highlight, int16_t colour) override;
    int32_t ChooseControl(int16_t horizontal, int16_t vertical, int32_t* control) override;
    CPlugInView* CreateCustomPlugInView() override;

    // ITemplateProcess (the control operations also override the library's).
    void SetControlValue(int32_t control, int32_t value) override;
    int32_t GetControlValue(int32_t control) override;
    int32_t GetControlDefaultValue(int32_t control) override;
    // Takes the custom UI over (a previous one is deleted).
    void SetCustomUI(void* customUI) override;
    void TouchControl(int32_t control) override { LibraryTouchControl(control); }
    void ReleaseControl(int32_t control) override { LibraryReleaseControl(control); }
    void ProcessDoIdle() override;
    void* GetModuleHandle() override { return m_moduleHandle; }
    void BeginResources() override { LibraryBeginResources(); }
    void EndResources() override { LibraryEndResources(); }
    uint32_t RefreshTickCount() override;

    // Nubra::NubraCallback
    void idle() override { ProcessDoIdle(); }
    int32_t beginEdit(int32_t hostIndex) override;
    int32_t endEdit(int32_t hostIndex) override;
    void performEdit(int32_t /*hostIndex*/, float /*normalized*/) override {}
    float getTempo() override { return float(kRtasDefaultTempo); }
    int32_t getWrapperKind() override { return Nubra::kWrapperRtas; }

    // Nubra::ParameterChangeListener: a touched control's parameter tells the host its value.
    void parameterChanged(Nubra::ParameterProperty* property) override;

    // What the tests read.
    const std::vector<RtasControlEntry>& controlTable() const { return m_controlTable; }
    int32_t bypassControlIndex() const { return m_bypassControlIndex; }
    bool ownBypass() const { return m_ownBypass; }
    bool bypassed() const { return m_bypassed; }
    const Nubra::ParameterProperty& bypassProperty() const { return m_bypassProperty; }
    Nubra::ParameterProperty* instanceBypass() const { return m_instanceBypass; }
    CTovikaneUI* customUI() const { return m_customUI.get(); }
    CPlugInView* placeholderView() const { return m_placeholderView; }
    int16_t windowOriginX() const { return m_originX; }
    int16_t windowOriginY() const { return m_originY; }
    int32_t pluginId() const { return m_pluginId; }
    Nubra::NubraOS* ownedInstance() const { return m_instance; }

protected:
    // The library's own handling of a new control value (the real-time class records its
    // master-bypass state there).
    virtual void librarySetControlValue(int32_t control, int32_t value) {
        CEffectProcess::SetControlValue(control, value);
    }
    RtasControlEntry* entryForKey(int32_t key);
    RtasControlEntry* entryForControl(int32_t control);
    void makeCustomUI();

    RtasPort* m_hostPort = nullptr;
    std::unique_ptr<CTovikaneUI> m_customUI;
    RtasRect m_viewRect;
    CPlugInView* m_placeholderView = nullptr;
    int16_t m_originX = 0;
    int16_t m_originY = 0;
    void* m_moduleHandle = nullptr;
    Nubra::NubraOS* m_instance = nullptr;
    CEffectTransport* m_transport = nullptr;
    CEffectMIDIRTASBufferedNode* m_midiNode = nullptr;
    // The state as the last 'tAUD' size query took it: a copy, so repeated reads give the same
    // bytes and a state call in between cannot leave it pointing at freed memory.
    std::vector<uint8_t> m_cachedState;
    bool m_stateCached = false;
    std::vector<RtasControlEntry> m_controlTable;
    int32_t m_pluginId = 0;
    bool m_ownBypass = true;
    int32_t m_bypassControlIndex = -1;
    bool m_bypassed = false;
    Nubra::ParameterProperty m_bypassProperty;
    Nubra::ParameterProperty* m_instanceBypass = nullptr;
};
