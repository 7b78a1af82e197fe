// SPDX-License-Identifier: GPL-3.0-or-later
// One VST3 plug-in instance: a single component (processor and controller in one object) that
// owns one framework instance and translates between the two, nothing more. Made by the module's
// factory for one descriptor entry; deleted when the host releases its last reference.
//
// Host order: factory createInstance (the framework instance is made here), initialize (buses,
// root unit, parameters; a second call does nothing), setComponentHandler, bus and parameter
// queries, getState/setComponentState, setupProcessing, setActive(true), process... (audio
// thread), getState/setState at any time, setActive(false), terminate (the framework instance is
// deleted; a second call does nothing), release.
#pragma once

#include "framework/core/locks.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/midi_event.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/plugin_descriptor.h"
#include "platform/vst3/single_component_effect.h"
#include "platform/vst3/vst3_unit.h"
#include "wrappers/vst3/scheduled_parameter_changes.h"
#include "wrappers/vst3/vst3_host_notices.h"

#include <atomic>
#include <vector>

class NubraVST3Parameter;
class Nubra_VST3_EditorView;
namespace Tovik {
class CTovikaneEditor;
}

class Nubra_VST3 : public Steinberg::Vst::SingleComponentEffect,
                   public Nubra::NubraCallback,
                   public Nubra::ParameterChangeListener,
                   public Steinberg::Vst::IUnitInfo,
                   public Steinberg::Vst::IProgramListData,
                   public Steinberg::Vst::IMidiMapping {
public:
    static constexpr int32_t kMaxDescriptors = 10;
    static constexpr int32_t kMidiChannelsMapped = 16;
    static constexpr int32_t kControllersPerChannel = 130; // 128 controllers, aftertouch, pitch bend
    static constexpr int32_t kControllerParameterCount = kMidiChannelsMapped * kControllersPerChannel;
    static constexpr Steinberg::Vst::ParamID kProgramChangeId = 0x506C7374;   // 'Plst'
    static constexpr Steinberg::Vst::ParamID kFallbackBypassId = 0x4D427970;  // 'MByp'
    static constexpr Steinberg::Vst::ParamID kFirstControllerId = 0x43303030; // 'C000'
    static constexpr int32_t kPluginKindOther = 1000;
    static constexpr int32_t kInitialScratchFrames = 4096;
    static constexpr Steinberg::uint32 kTailSamples = 44100;
    // The event list's fixed size: a block with more events hands them over in lists of this many.
    static constexpr int32_t kMaxEventsPerBlock = 4096;

    // The creation step of the factory's callback for descriptor position descriptorIndex.
    explicit Nubra_VST3(int32_t descriptorIndex);
    ~Nubra_VST3() override;

    // FUnknown (three interfaces beyond the base's)
    Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** obj) override;
    Steinberg::uint32 addRef() override { return SingleComponentEffect::addRef(); }
    Steinberg::uint32 release() override { return SingleComponentEffect::release(); }

    // IPluginBase
    Steinberg::tresult initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult terminate() override;

    // IComponent
    Steinberg::tresult getControllerClassId(Steinberg::TUID classId) override;
    Steinberg::tresult setIoMode(Steinberg::Vst::IoMode mode) override;
    Steinberg::tresult getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                      Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult setActive(Steinberg::TBool state) override;
    Steinberg::tresult setState(Steinberg::IBStream* state) override;
    Steinberg::tresult getState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::uint32 getLatencySamples() override;
    // Refuses (kResultFalse, nothing changed) a rate or a maximum block outside HostLimits, or a
    // sample size other than 32 bits.
    Steinberg::tresult setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult setProcessing(Steinberg::TBool state) override;
    // audio thread
    Steinberg::tresult process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 getTailSamples() override;

    // IEditController
    Steinberg::tresult setComponentState(Steinberg::IBStream* state) override;
    // A value that is not a number is refused (kResultFalse), one past 0..1 taken clamped; only the
    // program-change parameter acts here, the others reach the instance through process().
    // The host hears of it at the editor's next idle (restartComponent), never from inside this call.
    Steinberg::tresult setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    // The program-change parameter's values read as the programs' names (empty past the last).
    Steinberg::tresult getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized,
                                             Steinberg::Vst::String128 string) override;
    Steinberg::IPlugView* createView(Steinberg::FIDString name) override;

    // IEditController2
    Steinberg::tresult setKnobMode(Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult openHelp(Steinberg::TBool onlyCheck) override;
    Steinberg::tresult openAboutBox(Steinberg::TBool onlyCheck) override;

    // IUnitInfo
    Steinberg::int32 getUnitCount() override;
    Steinberg::tresult getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 getProgramListCount() override;
    Steinberg::tresult getProgramListInfo(Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                      Steinberg::Vst::String128 name) override;
    Steinberg::tresult getProgramInfo(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                      const char* attributeId, Steinberg::Vst::String128 attributeValue) override;
    Steinberg::tresult hasProgramPitchNames(Steinberg::Vst::ProgramListID listId,
                                            Steinberg::int32 programIndex) override;
    Steinberg::tresult getProgramPitchName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                           Steinberg::int16 midiPitch, Steinberg::Vst::String128 name) override;
    Steinberg::Vst::UnitID getSelectedUnit() override;
    Steinberg::tresult selectUnit(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                    Steinberg::int32 busIndex, Steinberg::int32 channel,
                                    Steinberg::Vst::UnitID& unitId) override;
    Steinberg::tresult setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                          Steinberg::IBStream* data) override;

    // IProgramListData
    Steinberg::tresult programDataSupported(Steinberg::Vst::ProgramListID listId) override;
    Steinberg::tresult getProgramData(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                      Steinberg::IBStream* data) override;
    Steinberg::tresult setProgramData(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                      Steinberg::IBStream* data) override;

    // IMidiMapping
    Steinberg::tresult getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                   Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                   Steinberg::Vst::ParamID& id) override;

    // Nubra::NubraCallback: the instance's way to the host. Asked from inside one of the host's
    // calls, what would call the host waits for the editor's next idle instead.
    void idle() override {}
    bool getHostVendorString(char* text) override;
    bool getHostProductString(char* text) override;
    Steinberg::int32 getHostVendorVersion() override { return -1; }
    Steinberg::int32 updateDisplay() override;
    Steinberg::int32 ioChanged() override;
    Steinberg::int32 setNumInputs(Steinberg::int32) override { return 0; }
    Steinberg::int32 setNumOutputs(Steinberg::int32) override { return 0; }
    Steinberg::int32 setLatency(Steinberg::int32 samples) override;
    Steinberg::int32 beginEdit(Steinberg::int32 hostIndex) override;
    Steinberg::int32 endEdit(Steinberg::int32 hostIndex) override;
    void performEdit(Steinberg::int32 hostIndex, float normalized) override;
    float getTempo() override { return m_tempo; }
    Steinberg::int32 getWrapperKind() override { return Nubra::kWrapperVst3; }
    void updateHost() override;

    // Nubra::ParameterChangeListener: registered on every published property; nothing to do.
    void parameterChanged(Nubra::ParameterProperty*) override {}

    // Interface thread, at the editor's idle, outside every host call: tells the host, once, what
    // waits for it (restarts asked from inside its calls, the state changed by editor edits).
    void tellHostAtIdle();

    Nubra::NubraOS* getInstance() const { return m_instance; }
    // The instance's editor, null when it has none (or no instance).
    Tovik::CTovikaneEditor* getToolkitEditor() const;
    // The views made by createView register here while they live.
    void addEditorView(Nubra_VST3_EditorView* view);
    void removeEditorView(Nubra_VST3_EditorView* view);
    int32_t getEditorViewCount() const { return static_cast<int32_t>(m_editorViews.size()); }
    const PluginDescriptor& getDescriptor() const { return m_descriptor; }

private:
    void createInstance();
    void addBuses();
    void addInstanceParameters();
    void addControllerParameters();
    bool isControllerId(Steinberg::Vst::ParamID id) const;
    bool isInsideHostCall() const;
    // The host's restartComponent now, or at the editor's next idle when asked inside its calls.
    void restartHost(Steinberg::int32 flags);
    int32_t programCount() const { return m_descriptor.programs; }
    // The bypass parameter as the host sees it, the wrapper's own or the instance's.
    bool isBypassOn() const;
    // A loaded state's bypass, applied to the wrapper's own bypass switch.
    void restoreBypass(bool bypassed);

    // audio thread
    void readParameterChanges(Steinberg::Vst::IParameterChanges* changes);
    void appendControllerEvent(Steinberg::Vst::ParamID id, int32_t sampleOffset, double value);
    void readEvents(Steinberg::Vst::IEventList* events);
    void appendEvent(const MidiEventRecord& record);
    // Also called by a state load.
    void setFallbackBypass(bool bypassed);
    void attachBuses(const Steinberg::Vst::ProcessData& data, float** inputs, float** outputs);
    // audio thread. Zeroes every frame of every output channel the host gave, for a block that
    // cannot play.
    static void writeSilence(Steinberg::Vst::ProcessData& data);
    void fillTransport(const Steinberg::Vst::ProcessContext* context, ::ProcessData& block);
    void renderSlices(const Steinberg::Vst::ProcessContext* context, ::ProcessData& block, int32_t frames);

    int32_t m_processMode = -1;
    Nubra::NubraOS* m_instance = nullptr;
    std::vector<Nubra_VST3_EditorView*> m_editorViews;
    PluginDescriptor m_descriptor{};
    std::vector<MidiEventRecord> m_midiEvents;
    int32_t m_descriptorIndex;
    Nubra::ParameterProperty m_programProperty;
    Nubra::ParameterProperty* m_bypassProperty = nullptr;
    Steinberg::Vst::ParamID m_bypassParameterId = kFallbackBypassId;
    std::vector<Steinberg::Vst::Unit> m_units;
    Steinberg::Vst::UnitID m_selectedUnit = Steinberg::Vst::kRootUnitId;
    int32_t m_latency = 0;
    Steinberg::Vst::ParamID m_controllerIds[kControllerParameterCount] = {};
    int32_t m_controllerIdCount = 0;
    // Stands in for output channels the host does not give; what is rendered there is dropped.
    AudioStereoBus m_scratchBus;
    // Zeroed input for an input bus or channel the host does not give; zeroed again every block.
    AudioStereoBus m_silentInput;
    // Held by a block while it plays (tried: a block that meets it busy plays silence) and by a
    // processing set-up, which a host may send while blocks play.
    LockHandle m_processLock = nullptr;
    // Between the host's setProcessing on and off: no set-up is taken then.
    std::atomic<bool> m_processing{false};
    float m_tempo = Nubra::kDefaultHostTempo;
    Nubra::CScheduledParameterChanges m_scheduledChanges;
    Nubra::CVst3HostNotices m_hostNotices;
    bool m_initialized = false;
};
