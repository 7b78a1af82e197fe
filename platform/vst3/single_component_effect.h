// SPDX-License-Identifier: GPL-3.0-or-later
// The base of a plug-in whose processor is its own edit controller: reference counting, the
// interface queries of the four interfaces it implements, the bus lists, the process set-up, the
// parameter container and the host's component handler. Derived classes add their own answers.
//
// Host order: createInstance, initialize (possibly twice), setComponentHandler, bus queries,
// parameter queries, state, setupProcessing, setActive(true), setProcessing, process...,
// setActive(false), setComponentHandler(null), terminate (possibly twice), release.
#pragma once

#include "platform/vst3/vst3_controller.h"
#include "platform/vst3/vst3_parameter.h"
#include "platform/vst3/vst3_processor.h"

#include <atomic>
#include <vector>

namespace Steinberg::Vst {

class SingleComponentEffect : public IComponent,
                              public IAudioProcessor,
                              public IEditController,
                              public IEditController2 {
public:
    SingleComponentEffect();
    virtual ~SingleComponentEffect();
    SingleComponentEffect(const SingleComponentEffect&) = delete;
    SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;

    // FUnknown
    tresult queryInterface(const TUID interfaceId, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // IPluginBase: a second initialize answers kResultFalse and changes nothing.
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IComponent
    tresult getControllerClassId(TUID classId) override;
    tresult setIoMode(IoMode mode) override;
    int32 getBusCount(MediaType type, BusDirection dir) override;
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
    tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
    tresult setActive(TBool state) override;
    // One override serves the component and the controller.
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    // IAudioProcessor
    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                               int32 numOuts) override;
    tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
    tresult canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 getLatencySamples() override;
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(TBool state) override;
    tresult process(ProcessData& data) override;
    uint32 getTailSamples() override;

    // IEditController
    tresult setComponentState(IBStream* state) override;
    int32 getParameterCount() override;
    tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    IPlugView* createView(FIDString name) override;

    // IEditController2
    tresult setKnobMode(KnobMode mode) override;
    tresult openHelp(TBool onlyCheck) override;
    tresult openAboutBox(TBool onlyCheck) override;

    // Edit gestures towards the host; kResultFalse without a component handler.
    tresult beginEdit(ParamID id);
    tresult performEdit(ParamID id, ParamValue valueNormalized);
    tresult endEdit(ParamID id);

    IComponentHandler* getComponentHandler() const { return m_componentHandler; }

protected:
    struct Bus {
        BusInfo info;
        SpeakerArrangement arrangement;
        bool active;
    };

    void addAudioInput(const char* name, SpeakerArrangement arrangement, BusType type, uint32 flags);
    void addAudioOutput(const char* name, SpeakerArrangement arrangement, BusType type, uint32 flags);
    void addEventInput(const char* name, int32 channels, BusType type, uint32 flags);
    void removeAllBuses();

    ParameterContainer parameters;
    ProcessSetup m_processSetup{kRealtime, kSample32, 1024, 44100.0};

private:
    std::vector<Bus>* busList(MediaType type, BusDirection dir);
    static Bus makeAudioBus(const char* name, BusDirection dir, SpeakerArrangement arrangement, BusType type,
                            uint32 flags);

    std::atomic<uint32> m_refCount{1};
    FUnknown* m_hostContext = nullptr;
    IComponentHandler* m_componentHandler = nullptr;
    std::vector<Bus> m_audioInputs;
    std::vector<Bus> m_audioOutputs;
    std::vector<Bus> m_eventInputs;
    std::vector<Bus> m_eventOutputs;
};

} // namespace Steinberg::Vst
