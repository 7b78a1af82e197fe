// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the RTAS plug-in library's process side: the control base, the process bases
// (controls, chunks, views, idle, MIDI and the real-time render), the interfaces through which a
// process and its custom editor reach each other, the MIDI input node, the transport and the aux
// output stem record. A plug-in derives its process from these; a host drives the process
// through the host entries below (here the test host does).
//
// Host order: the effect type's creation procedure - Initialize (the plug-in's EffectInit, which
// runs the library's set-up and with it the control definition) - sample rate - RenderAudio per
// block on the audio thread, control values, meters and chunks in between - view creation, view
// ports and idle on the interface thread - delete.
#pragma once

#include "platform/rtas/rtas_host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int32_t kRtasNoError = 0;
inline constexpr int32_t kRtasErrorBadChunk = -9093;
inline constexpr int32_t kRtasErrorChunkUnavailable = -9094;
inline constexpr int32_t kRtasErrorNoControl = -9095;
inline constexpr int32_t kRtasErrorViewFailed = -9096;

// Stem formats of an effect type and of aux stems.
inline constexpr int32_t kRtasStemMono = 0;
inline constexpr int32_t kRtasStemStereo = 1;

// The chunk record: a 56-byte header whose first field is the record's size in bytes, then the
// data. For a read the host allocates the size the query answered and enters it in fSize.
struct RtasChunkRecord {
    int32_t fSize;
    uint8_t fHeader[52];
    uint8_t fData[1];
};
inline constexpr int32_t kRtasChunkHeaderSize = 56;

// The library's own chunks beside a plug-in's: the control settings and the MIDI connections.
inline constexpr OSType kRtasControlsChunkID = makeOSType("elck");
inline constexpr OSType kRtasMidiChunkID = makeOSType("mcon");

// One control as the library stores, automates and shows it: a signed 32-bit value.
class CPluginControl {
public:
    CPluginControl() = default;
    virtual ~CPluginControl() = default;
    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;

    virtual OSType GetID() const = 0;
    virtual int32_t GetDefaultValue() const = 0;
    virtual void SetDefaultValue(int32_t value) = 0;
    virtual int32_t GetNumSteps() const = 0;
    virtual int32_t ConvertStringToValue(const char* text) const = 0;
    virtual int32_t IsKeyValid(char key) const = 0;
    // name holds length bytes, terminator included.
    virtual void GetNameOfLength(char* name, int32_t length) const = 0;
    virtual int32_t GetOrientation() const = 0;
    virtual int32_t GetFocusStyle() const = 0;
    virtual int32_t IsAutomatable() const = 0;
    // text holds length characters and the terminator: length + 1 bytes.
    virtual void GetValueString(char* text, int32_t length, int32_t value) const = 0;
    virtual int32_t IsUserVisible() const = 0;

    // The library's stored value (starts at the default when the control is added).
    int32_t GetValue() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }

private:
    int32_t m_value = 0;
};

// The library's shortening of a name into length bytes, terminator included.
void shortenControlName(const char* name, char* out, int32_t length);

class CPlugInView;
class CEffectProcessMIDI;
class CEffectType;
class CProcessGroup;
class CEffectProcess;

// How the library and a custom editor reach the process.
class ITemplateProcess {
public:
    virtual ~ITemplateProcess() = default;
    virtual void SetControlValue(int32_t control, int32_t value) = 0;
    virtual int32_t GetControlValue(int32_t control) = 0;
    virtual int32_t GetControlDefaultValue(int32_t control) = 0;
    virtual void SetCustomUI(void* customUI) = 0;
    virtual void TouchControl(int32_t control) = 0;
    virtual void ReleaseControl(int32_t control) = 0;
    virtual void ProcessDoIdle() = 0;
    virtual void* GetModuleHandle() = 0;
    virtual void BeginResources() = 0;
    virtual void EndResources() = 0;
    virtual void* getInstance() { return nullptr; }
    virtual uint32_t RefreshTickCount() = 0;
};

// A process's own editor.
class ITemplateCustomUI {
public:
    explicit ITemplateCustomUI(ITemplateProcess* process) : m_process(process) {}
    virtual ~ITemplateCustomUI() = default;
    // May throw the system's error code (uint32_t) when no window can be made.
    virtual int32_t Open(RtasNativeWindow* parent, int16_t x, int16_t y) = 0;
    virtual int32_t Close() = 0;
    virtual int32_t UpdateControlValueInView(int32_t control, int32_t value) = 0;
    virtual void Idle() = 0;
    virtual void SetRect(int16_t left, int16_t top, int16_t right, int16_t bottom) = 0;
    virtual void GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) = 0;
    virtual void Resize(int16_t left, int16_t top, int16_t right, int16_t bottom) = 0;
    virtual void SetControlHighlightInfo(int32_t control, int16_t highlight, int16_t colour) = 0;
    virtual void GetControlIndexFromPoint(int32_t horizontal, int32_t vertical, int32_t* control) = 0;
    ITemplateProcess* process() const { return m_process; }

private:
    ITemplateProcess* m_process;
};

// Views of the library's view tree.
class CPlugInView {
public:
    virtual ~CPlugInView();
    void SetRect(const RtasRect& rect) { m_rect = rect; }
    const RtasRect& GetRect() const { return m_rect; }
    // The library's state flag of a view (shown or hidden).
    void SetEnable(int32_t state) { m_state = state; }
    int32_t GetEnable() const { return m_state; }
    // Adds a sub-view, owned by this view.
    void AddSubView(CPlugInView* view) { m_children.emplace_back(view); }
    const std::vector<std::unique_ptr<CPlugInView>>& subViews() const { return m_children; }

private:
    RtasRect m_rect;
    int32_t m_state = 0;
    std::vector<std::unique_ptr<CPlugInView>> m_children;
};

class CNoResourceView : public CPlugInView {
public:
    void SetSize(int16_t width, int16_t height);
};

// A view a plug-in draws itself.
class CCustomView : public CPlugInView {};

// The placeholder view a custom editor stands behind: it keeps the editor and passes rectangle
// changes to it.
class CGenericRTASView : public CCustomView {
public:
    void SetCustomView(ITemplateCustomUI* customUI) { m_customUI = customUI; }
    ITemplateCustomUI* GetCustomView() const { return m_customUI; }

private:
    ITemplateCustomUI* m_customUI = nullptr;
};

// The record of one aux output stem.
struct CAOSInfo {
    int32_t enabled = 0;
    int32_t firstChannel = 0; // 1-based among the process's output channels
    int32_t stemFormat = kRtasStemStereo;
    std::string name;
};

// The process's MIDI input: the packets of one block, 14 bytes apart (bytes 0..3 the sample
// offset, 8..11 the MIDI bytes).
class CEffectMIDIRTASBufferedNode {
public:
    static constexpr int32_t kPacketBytes = 14;
    // Attaches itself to the MIDI part, which hands it the host's packets.
    CEffectMIDIRTASBufferedNode(CEffectProcessMIDI* midiPart, const char* name);
    ~CEffectMIDIRTASBufferedNode();
    CEffectMIDIRTASBufferedNode(const CEffectMIDIRTASBufferedNode&) = delete;
    CEffectMIDIRTASBufferedNode& operator=(const CEffectMIDIRTASBufferedNode&) = delete;
    void SetChannelMask(uint32_t mask) { m_mask = mask; }
    uint32_t GetChannelMask() const { return m_mask; }
    const std::string& GetName() const { return m_name; }
    const uint8_t* GetPacketBuffer() const { return m_packets.data(); }
    int32_t GetNumPackets() const { return int32_t(m_packets.size() / kPacketBytes); }
    // Host side: the packets of the next block.
    void deliver(const std::vector<std::vector<uint8_t>>& packets);

private:
    CEffectProcessMIDI* m_midiPart;
    std::string m_name;
    uint32_t m_mask = 0;
    std::vector<uint8_t> m_packets;
};

// The host transport as the library presents it (the host's state is RtasHostEngine's). A query
// the host cannot answer returns false and leaves the out value alone.
class CEffectTransport {
public:
    explicit CEffectTransport(CEffectProcessMIDI* midiPart) : m_midiPart(midiPart) {}
    bool GetCurrentTempo(double* tempo) const;
    bool GetCurrentMeter(int32_t* numerator, int32_t* denominator) const;
    bool IsTransportPlaying(bool* playing) const;
    bool GetCurrentSampleLocation(int64_t* location) const;
    CEffectProcessMIDI* midiPart() const { return m_midiPart; }

private:
    CEffectProcessMIDI* m_midiPart;
};

class CProcess {
public:
    CProcess() = default;
    virtual ~CProcess() = default;
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;
};

class CDSPProcess : public virtual CProcess {};

class CEffectProcess : public virtual CDSPProcess {
public:
    CEffectProcess() = default;

    // Host entries.
    // Runs EffectInit; the library's result.
    int32_t Initialize();
    void SetMainChannels(int32_t inputs, int32_t outputs);
    void SetSampleRate(double rate) { UpdateSampleRate(rate); }
    // Through the library's hooks.
    virtual int32_t GetChunkSize(OSType chunkId, int32_t* size);
    virtual int32_t GetChunk(OSType chunkId, RtasChunkRecord* record);
    virtual int32_t SetChunk(OSType chunkId, const RtasChunkRecord* record);
    virtual void SetControlValue(int32_t control, int32_t value);
    virtual int32_t GetControlValue(int32_t control);
    virtual int32_t GetControlDefaultValue(int32_t control);
    virtual CPlugInView* CreateCustomPlugInView() { return nullptr; }
    virtual void GetViewRect(RtasRect* rect);
    virtual void SetViewPort(RtasPort* port);
    virtual void DoTokenIdle();
    virtual int32_t UpdateControlValueInView(int32_t control, int32_t value);
    virtual int32_t SetControlHighlightInfo(int32_t control, int16_t highlight, int16_t colour);
    virtual int32_t ChooseControl(int16_t horizontal, int16_t vertical, int32_t* control);
    // The host's view-port change: an error the plug-in's hook raises (a system error code) is
    // the host's result, never an exception into the host.
    int32_t ChangeViewPort(RtasPort* port);

    // Library operations for the plug-in.
    virtual int32_t EffectInit() { return kRtasNoError; }
    // The control-definition hook, run once by the library's set-up.
    virtual void DefineControls() {}
    virtual void UpdateSampleRate(double rate) { m_sampleRate = rate; }
    virtual void updateControlInAlgorithm(int32_t /*control*/) {}
    void AddControl(CPluginControl* control);
    // 1-based; null outside the list.
    CPluginControl* GetControl(int32_t control) const;
    int32_t GetNumControls() const { return int32_t(m_controls.size()); }
    void DefineMasterBypassControlIndex(int32_t control) { m_masterBypass = control; }
    int32_t GetMasterBypassControl() const { return m_masterBypass; }
    void DefineChunk(OSType chunkId, const char* name, int32_t flags);
    struct ChunkDefinition {
        OSType id;
        std::string name;
        int32_t flags;
    };
    const std::vector<ChunkDefinition>& chunkDefinitions() const { return m_chunks; }
    // The library's touch and release: the host's automation gestures.
    void LibraryTouchControl(int32_t control);
    void LibraryReleaseControl(int32_t control);
    void LibraryProcessIdle() { ++m_processIdles; }
    void LibraryTokenIdle() { ++m_tokenIdles; }
    void LibraryBeginResources() { ++m_resourceDepth; }
    void LibraryEndResources() { --m_resourceDepth; }
    void LibraryHighlight(int32_t control) { m_highlighted = control; }
    CPlugInView* CreateViewFromDescription(const char* description, const RtasRect& rect);
    double GetSampleRate() const { return m_sampleRate; }
    int32_t GetNumMainInputChannels() const { return m_mainInputs; }
    int32_t GetNumMainOutputChannels() const { return m_mainOutputs; }
    void AddAuxOutputStem(const CAOSInfo& stem) { m_auxStems.push_back(stem); }
    int32_t GetNumAuxOutputStems() const { return int32_t(m_auxStems.size()); }
    const std::vector<CAOSInfo>& auxOutputStems() const { return m_auxStems; }
    void SetClipIndicator(bool clipped) { m_clip = clipped; }
    bool GetClipIndicator() const { return m_clip; }
    CEffectType* GetEffectType() const { return m_type; }
    void SetEffectType(CEffectType* type) { m_type = type; }
    void* GetModuleRecord() const;

    // What the host reads back.
    const std::vector<int32_t>& hostTouches() const { return m_touches; }
    const std::vector<int32_t>& hostReleases() const { return m_releases; }
    int32_t processIdles() const { return m_processIdles; }
    int32_t tokenIdles() const { return m_tokenIdles; }

private:
    std::vector<uint8_t> controlSettings() const;

    std::vector<std::unique_ptr<CPluginControl>> m_controls;
    std::vector<ChunkDefinition> m_chunks;
    std::vector<CAOSInfo> m_auxStems;
    std::vector<int32_t> m_touches;
    std::vector<int32_t> m_releases;
    int32_t m_masterBypass = 0;
    double m_sampleRate = 44100.0;
    int32_t m_mainInputs = 2;
    int32_t m_mainOutputs = 2;
    bool m_clip = false;
    CEffectType* m_type = nullptr;
    RtasPort* m_port = nullptr;
    int32_t m_processIdles = 0;
    int32_t m_tokenIdles = 0;
    int32_t m_resourceDepth = 0;
    int32_t m_highlighted = 0;
};

class CEffectProcessMIDI : public virtual CEffectProcess {
public:
    // The MIDI side's set-up: the host's answer (0: success), after which MIDI is open.
    int32_t EffectInit() override;
    CEffectProcessMIDI* GetMIDIPart() { return this; }
    // Closes the MIDI side; true when it was open.
    bool ShutdownMIDI();
    // Host entry: the packets of the next block for the MIDI input node (none without one).
    void DeliverMIDI(const std::vector<std::vector<uint8_t>>& packets);
    void attachNode(CEffectMIDIRTASBufferedNode* node) { m_node = node; }
    void detachNode(CEffectMIDIRTASBufferedNode* node) {
        if (m_node == node)
            m_node = nullptr;
    }
    CEffectMIDIRTASBufferedNode* attachedNode() const { return m_node; }

private:
    bool m_midiOpen = false;
    CEffectMIDIRTASBufferedNode* m_node = nullptr;
};

class CEffectProcessRTAS : public virtual CEffectProcessMIDI {
public:
    // The real-time set-up: the control definition, then the per-control tables.
    int32_t EffectInit() override;
    // Also records the library's own master-bypass state.
    void SetControlValue(int32_t control, int32_t value) override;
    // Host entries.
    void RenderAudio(float** inputs, float** outputs, int32_t frames) { render(inputs, outputs, frames); }
    virtual int32_t readMeters(int32_t* values, int8_t* clips) = 0;
    virtual int32_t reportLatency(int16_t* samples) = 0;
    virtual int32_t reportLatencyLong(int32_t* samples) = 0;
    bool IsLibraryBypassed() const { return m_libraryBypassed; }
    int32_t controlTableSize() const { return int32_t(m_automationStates.size()); }

protected:
    virtual void render(float** inputs, float** outputs, int32_t frames) = 0;

private:
    std::vector<int32_t> m_automationStates;
    bool m_libraryBypassed = false;
};
