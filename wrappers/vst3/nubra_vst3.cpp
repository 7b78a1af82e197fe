// SPDX-License-Identifier: GPL-3.0-or-later
// Set-up side of the VST3 instance: creation, initialize (buses, root unit, parameters), the
// unit and program-list answers, the MIDI mapping and the interface plumbing.
#include "wrappers/vst3/nubra_vst3.h"

#include "framework/nubra/four_char_code.h"
#include "framework/nubra/host_call_scope.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/views/editor_base.h"
#include "instrument/sampler/host_limits.h"
#include "platform/vst3/vst3_strings.h"
#include "wrappers/vst3/nubra_vst3_editor_view.h"
#include "wrappers/vst3/nubra_vst3_parameter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr const char* kProgramPropertyName = "VST3PrgChange";
constexpr const char* kRootUnitName = "Root";
constexpr const char* kProgramListName = "Presets";
constexpr const char* kMusicalInstrumentAttribute = "MusicalInstrument";
constexpr const char* kMusicalInstrumentValue = "Musical FX|Other";

// The ID texts under which an instance offers its own bypass switch, compared in upper case.
bool isBypassIdText(const char* idText) {
    // At most 63 characters are copied and the end is always written. A longer text is cut, which
    // cannot make it equal to either short name, and a null text becomes an empty one that matches
    // nothing.
    char upper[64];
    size_t i = 0;
    for (; idText != nullptr && idText[i] != 0 && i + 1 < sizeof(upper); ++i) {
        // std::toupper is undefined for negative values, which a plain char above 127 can be,
        // hence the cast to unsigned char first.
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(idText[i])));
    }
    upper[i] = 0;
    return std::strcmp(upper, "BYPASS") == 0 || std::strcmp(upper, "KBYPASS") == 0;
}

} // namespace

Nubra_VST3::Nubra_VST3(int32_t descriptorIndex) : m_descriptorIndex(descriptorIndex) {
    Core::createAudioLock(&m_processLock);
    m_programProperty.setName(kProgramPropertyName);
    m_programProperty.setId(kProgramPropertyName);
    m_programProperty.setShortName(kProgramPropertyName);
    m_programProperty.fourCharCode = Nubra::makeFourCharCode("Plst");
    m_programProperty.setMin(0.0f);
    m_midiEvents.reserve(kMaxEventsPerBlock);

    // The list is ours to delete and lives only until the constructor ends, so the descriptor is
    // copied out of it. An index without a descriptor leaves m_descriptor at its initial value.
    std::unique_ptr<CPluginList> list(getNubraPluginListPTR());
    if (list != nullptr && list->get(descriptorIndex) != nullptr) {
        m_descriptor = *list->get(descriptorIndex);
    }
    m_programProperty.setMax(static_cast<float>(m_descriptor.programs));
    // This has to follow the descriptor copy, because the plug-in id in it decides which instance
    // is made.
    createInstance();
    m_scratchBus.allocate(kInitialScratchFrames);
    m_silentInput.allocate(kInitialScratchFrames);
}

Nubra_VST3::~Nubra_VST3() {
    // The adapters leave their properties before the instance deletes them.
    parameters.removeAll();
    // The lock is deleted after the instance, which holds this object as its callback for as long
    // as it lives.
    delete m_instance;
    m_instance = nullptr;
    Core::deleteCriticalSection(&m_processLock);
}

// Called by the constructor and again by initialize(): the second call does nothing when an
// instance exists and tries once more when the first attempt gave none.
void Nubra_VST3::createInstance() {
    if (m_instance == nullptr) {
        m_instance = createNubraInstance(static_cast<Nubra::NubraCallback*>(this), m_descriptor.pluginId);
    }
}

tresult Nubra_VST3::queryInterface(const TUID interfaceId, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    // Each interface is a base class of its own with its own address inside this object, so the
    // pointer handed out must come from a cast to exactly that interface. Whatever is not matched
    // here is left to the base class.
    void* found = nullptr;
    if (IUnitInfo::iid.matches(interfaceId)) {
        found = static_cast<IUnitInfo*>(this);
    } else if (IProgramListData::iid.matches(interfaceId)) {
        found = static_cast<IProgramListData*>(this);
    } else if (IMidiMapping::iid.matches(interfaceId)) {
        found = static_cast<IMidiMapping*>(this);
    }
    if (found == nullptr) {
        return SingleComponentEffect::queryInterface(interfaceId, obj);
    }
    // An interface handed out carries a reference that the caller releases later.
    addRef();
    *obj = found;
    return kResultOk;
}

tresult Nubra_VST3::initialize(FUnknown* context) {
    // Hosts initialize through the component and again through the controller.
    if (m_initialized) {
        return kResultOk;
    }
    // The base goes first; when it fails, no unit, bus or parameter has been added yet.
    const tresult result = SingleComponentEffect::initialize(context);
    if (result != kResultOk) {
        return result;
    }
    createInstance();
    if (m_instance == nullptr) {
        return kInternalError;
    }
    // The root unit refers to its program list by the id of the program-change parameter.
    // getProgramListInfo() and getProgramName() use the same id, which is how a host connects
    // unit, list and parameter, so the three must change together.
    m_units.emplace_back(kRootUnitName, kRootUnitId, kNoParentUnitId, static_cast<ProgramListID>(kProgramChangeId));
    addBuses();
    addInstanceParameters();
    addControllerParameters();
    m_instance->setSampleRate(static_cast<float>(m_processSetup.sampleRate));
    m_instance->setBlockSize(m_processSetup.maxSamplesPerBlock);
    // Set only after everything is added. From here on a repeated call returns early, so buses,
    // units and parameters are not added twice.
    m_initialized = true;
    return result;
}

void Nubra_VST3::addBuses() {
    // However many input buses the descriptor counts, one main stereo input is added; outputs
    // below get one bus each.
    if (m_descriptor.inputBuses > 0) {
        addAudioInput("Stereo In", SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    }
    // The side chain follows the main input, so its bus index is 1 when there is a main input and
    // 0 when there is none.
    if (m_descriptor.sideChainInput) {
        addAudioInput("Sidechain", SpeakerArr::kStereo, kAux, BusInfo::kDefaultActive);
    }
    // Counted from 1 because the number goes into the name: two output buses end in "Stereo Out 1"
    // and "Stereo Out 2", at bus indices 0 and 1.
    for (int32 i = 1; i <= m_descriptor.outputBuses; ++i) {
        char name[128];
        std::snprintf(name, sizeof(name), "%s Stereo Out %i", m_descriptor.name != nullptr ? m_descriptor.name : "", i);
        addAudioOutput(name, SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    }
    if (m_descriptor.kind == Nubra::kPluginKindMidiEffect || m_descriptor.kind == Nubra::kPluginKindInstrument) {
        addEventInput("Midi In", m_descriptor.midiChannels, kMain, BusInfo::kDefaultActive);
    }
}

void Nubra_VST3::addInstanceParameters() {
    const int32_t instanceCount = m_instance->getNumParameters();
    // The two extra places are for the bypass switch made here when the instance has none and for
    // the program-change parameter.
    parameters.reserve(instanceCount + 2 + kControllerParameterCount);
    m_scheduledChanges.reserve(instanceCount);
    // The count is read again after each step: publishing may not change it, but it is the
    // instance's to say.
    for (int32_t k = 0; k < m_instance->getNumParameters(); ++k) {
        Nubra::ParameterProperty* property = m_instance->getParameter(k);
        if (property == nullptr) {
            // The parameter id is the instance's own index, so a missing property leaves a gap
            // instead of shifting the ids behind it: with nothing at index 3 the ids run 0, 1, 2,
            // 4.
            continue;
        }
        // The first property with a bypass id text becomes the host's bypass; a later one with
        // such a text is published as an ordinary parameter.
        const bool isBypass = m_bypassProperty == nullptr && isBypassIdText(property->getId());
        if (isBypass) {
            m_bypassProperty = property;
            m_bypassParameterId = static_cast<ParamID>(k);
        }
        // The bypass gets a step count of 1, which makes it a two-state switch for the host; the
        // others get 0, which means continuous.
        parameters.addParameter(
            new NubraVST3Parameter(property, static_cast<ParamID>(k), false, isBypass ? 1 : 0, isBypass));
        property->addListener(this, false);
    }
    // The host finds a bypass parameter either way. For this one m_bypassProperty stays null, as
    // no property of the instance stands behind it, and only m_bypassParameterId tells which
    // parameter it is.
    if (m_bypassProperty == nullptr) {
        auto* bypass = new StringListParameter("Bypass", kFallbackBypassId, nullptr,
                                               ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, kRootUnitId);
        bypass->appendString("Off");
        bypass->appendString("On");
        parameters.addParameter(bypass);
        m_bypassParameterId = kFallbackBypassId;
    }
    // The property behind this parameter is a member of the wrapper, not one of the instance's, so
    // it is added outside the loop and under an id of its own.
    parameters.addParameter(new NubraVST3Parameter(&m_programProperty, kProgramChangeId, true, programCount(), false));
    m_programProperty.addListener(this, false);
}

// VST3 hosts deliver MIDI controllers as changes of parameters, so each channel and controller
// pair needs a parameter id that getMidiControllerAssignment() can name.
void Nubra_VST3::addControllerParameters() {
    // This kind gets ids for a single channel's worth of controllers but no parameters for them,
    // and getMidiControllerAssignment() refuses it. The ids still count as controller ids in
    // isControllerId().
    if (m_descriptor.kind == kPluginKindOther) {
        for (int32_t cc = 0; cc < kControllersPerChannel; ++cc) {
            m_controllerIds[cc] = kFirstControllerId + static_cast<ParamID>(cc);
        }
        m_controllerIdCount = kControllersPerChannel;
        return;
    }
    for (int32_t ch = 0; ch < kMidiChannelsMapped; ++ch) {
        for (int32_t cc = 0; cc < kControllersPerChannel; ++cc) {
            // Ids run channel by channel: controller 7 on channel 1 sits at kControllersPerChannel
            // + 7. getMidiControllerAssignment() computes the same index, so both formulas have to
            // stay alike.
            const int32_t slot = ch * kControllersPerChannel + cc;
            const ParamID id = kFirstControllerId + static_cast<ParamID>(slot);
            m_controllerIds[slot] = id;
            char title[64];
            std::snprintf(title, sizeof(title), "kMidiCC%i-Channel %i", cc, ch);
            // Without flags the parameter is not offered for automation. Channel and controller in
            // its title both count from 0.
            parameters.addParameter(new Parameter(title, id, "", 0.0, 0, ParameterInfo::kNoFlags, kRootUnitId));
        }
    }
    m_controllerIdCount = kControllerParameterCount;
}

bool Nubra_VST3::isControllerId(ParamID id) const {
    // Comparing with the first and last id is enough because the ids are consecutive. The count is
    // tested first: at 0 the last index would be -1.
    return m_controllerIdCount > 0 && id >= m_controllerIds[0] && id <= m_controllerIds[m_controllerIdCount - 1];
}

tresult Nubra_VST3::getControllerClassId(TUID) {
    // Component and controller are one object here, so there is no separate controller class to
    // name.
    return kNotImplemented;
}
tresult Nubra_VST3::setIoMode(IoMode) {
    return kNotImplemented;
}
tresult Nubra_VST3::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}
uint32 Nubra_VST3::getLatencySamples() {
    return static_cast<uint32>(m_latency);
}
tresult Nubra_VST3::setProcessing(TBool state) {
    m_processing = state != 0;
    return kResultOk;
}
uint32 Nubra_VST3::getTailSamples() {
    return kTailSamples;
}

tresult Nubra_VST3::setComponentState(IBStream* state) {
    // With both halves in one object, the state meant for the controller takes the same path as
    // the component's own.
    return setState(state);
}

tresult Nubra_VST3::setParamNormalized(ParamID id, ParamValue given) {
    // While this object lives, isInsideHostCall() answers true, so a tellHostAtIdle() reached from
    // inside this call tells the host nothing yet.
    const Nubra::CHostCallScope hostCall(this);
    ParamValue value = 0.0;
    if (!HostLimits::takeNormalized(given, value)) {
        return kResultFalse;
    }
    if (id != kProgramChangeId) {
        return kResultOk;
    }
    // A save on another host thread reads the program and its parameter under the state lock: they
    // change under it too, together. The audio thread never takes this lock (the program-change
    // parameter's queue is not read there).
    struct ProgramChange final : Nubra::IStateLoadPart {
        ProgramChange(Nubra_VST3& wrapper, ParamID id, ParamValue value) : wrapper(wrapper), id(id), value(value) {}
        void applyWithLoad() override {
            // The base class is named explicitly because a plain call would come back to this
            // override. It stores the normalized value, which toPlain() then turns into the
            // program number, so parameter and instance end on the same program.
            wrapper.SingleComponentEffect::setParamNormalized(id, value);
            const Parameter* parameter = wrapper.parameters.getParameter(id);
            if (parameter != nullptr) {
                wrapper.m_instance->setProgram(ValueForm::saturated(parameter->toPlain(value)));
            }
        }
        Nubra_VST3& wrapper;
        ParamID id;
        ParamValue value;
    } change(*this, id, value);
    // The change object lives on this stack and refers to the wrapper, so it must have been
    // applied by the time changeWithState() returns. Without an instance there is no program to
    // switch and only the parameter is stored.
    if (m_instance != nullptr) {
        m_instance->changeWithState(change);
    } else {
        SingleComponentEffect::setParamNormalized(id, value);
    }
    // A host may set the program from inside its own bookkeeping, holding its own locks: it
    // re-reads the values at the next idle.
    m_hostNotices.askRestart(kParamValuesChanged);
    return kResultOk;
}

tresult Nubra_VST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (id != kProgramChangeId || m_instance == nullptr || string == nullptr) {
        return SingleComponentEffect::getParamStringByValue(id, valueNormalized, string);
    }
    // A host lists the programs by these texts; a percentage would offer presets no one made.
    const Parameter* parameter = parameters.getParameter(id);
    // A missing parameter becomes -1, which the range check below rejects like any other number
    // outside the list. The host then gets an empty text and kResultOk, and the instance is not
    // asked for a name it does not have.
    const int32_t program = parameter != nullptr ? ValueForm::saturated(parameter->toPlain(valueNormalized)) : -1;
    char text[256] = {};
    if (program >= 0 && program < programCount()) {
        m_instance->getProgramNameIndexed(program, text);
        // The instance is given no buffer size, so the last byte is set to zero to bound the text
        // before it is widened.
        text[sizeof(text) - 1] = 0;
    }
    widenText(string, text);
    return kResultOk;
}

bool Nubra_VST3::isInsideHostCall() const {
    return Nubra::CHostCallScope::isInside(this);
}

void Nubra_VST3::tellHostAtIdle() {
    // This test stands before takeStateEdited(), so an edit is not taken at a moment when it could
    // not be passed on; it waits for the next idle.
    if (isInsideHostCall()) {
        return;
    }
    // An edited state joins the notices already waiting, so both go out in the one delivery below.
    if (m_instance != nullptr && m_instance->takeStateEdited()) {
        m_hostNotices.askDirty();
    }
    if (m_hostNotices.isWaiting()) {
        m_hostNotices.deliver(getComponentHandler(), static_cast<ProgramListID>(kProgramChangeId));
    }
}

IPlugView* Nubra_VST3::createView(FIDString name) {
    // "editor" is the one view type known here; for any other name, or without a toolkit editor,
    // the host gets null and shows no view.
    if (name == nullptr || std::strcmp(name, "editor") != 0)
        return nullptr;
    Tovik::CTovikaneEditor* editor = getToolkitEditor();
    if (editor == nullptr)
        return nullptr;
    // The host receives the view with its first reference and releases it when done.
    return new Nubra_VST3_EditorView(this, editor);
}

Tovik::CTovikaneEditor* Nubra_VST3::getToolkitEditor() const {
    // The cast also gives null when the instance has no editor or one of another type, so callers
    // have a single case to test.
    return m_instance ? dynamic_cast<Tovik::CTovikaneEditor*>(m_instance->getEditor()) : nullptr;
}

void Nubra_VST3::addEditorView(Nubra_VST3_EditorView* view) {
    // The list holds plain pointers and deletes none of them, so a view has to be removed before
    // it is destroyed.
    m_editorViews.push_back(view);
}

void Nubra_VST3::removeEditorView(Nubra_VST3_EditorView* view) {
    const auto found = std::find(m_editorViews.begin(), m_editorViews.end(), view);
    // A view that is not in the list is ignored, so removing one twice does no harm.
    if (found != m_editorViews.end())
        m_editorViews.erase(found);
}

tresult Nubra_VST3::setKnobMode(KnobMode) {
    return kResultFalse;
}
tresult Nubra_VST3::openHelp(TBool) {
    return kResultFalse;
}
tresult Nubra_VST3::openAboutBox(TBool) {
    return kResultFalse;
}

int32 Nubra_VST3::getUnitCount() {
    return static_cast<int32>(m_units.size());
}

tresult Nubra_VST3::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    if (unitIndex < 0 || unitIndex >= getUnitCount()) {
        return kResultFalse;
    }
    info = m_units[static_cast<size_t>(unitIndex)].getInfo();
    return kResultOk;
}

int32 Nubra_VST3::getProgramListCount() {
    // A single program is nothing to choose from, so a list is reported from two programs on.
    // getProgramListInfo() refuses below the same limit, and the two must agree.
    return programCount() > 1 ? 1 : 0;
}

tresult Nubra_VST3::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    if (programCount() < 2 || listIndex != 0) {
        return kResultFalse;
    }
    info.id = static_cast<ProgramListID>(kProgramChangeId);
    widenText(info.name, kProgramListName);
    info.programCount = programCount();
    return kResultOk;
}

tresult Nubra_VST3::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    if (listId != static_cast<ProgramListID>(kProgramChangeId) || m_instance == nullptr) {
        return kResultFalse;
    }
    // Program names are at most 24 characters in every format; the buffer leaves room to spare.
    char text[256] = {};
    // The buffer starts zeroed, so an instance that writes nothing yields an empty name.
    m_instance->getProgramNameIndexed(programIndex, text);
    text[sizeof(text) - 1] = 0;
    widenText(name, text);
    return kResultOk;
}

tresult Nubra_VST3::getProgramInfo(ProgramListID, int32, const char* attributeId, String128 attributeValue) {
    // One attribute is answered, with the same value for whatever list and program the host names.
    if (attributeId == nullptr || std::strcmp(attributeId, kMusicalInstrumentAttribute) != 0) {
        return kResultFalse;
    }
    widenText(attributeValue, kMusicalInstrumentValue);
    return kResultOk;
}

tresult Nubra_VST3::hasProgramPitchNames(ProgramListID, int32) {
    return kResultFalse;
}
tresult Nubra_VST3::getProgramPitchName(ProgramListID, int32, int16, String128) {
    return kResultFalse;
}
UnitID Nubra_VST3::getSelectedUnit() {
    return m_selectedUnit;
}

tresult Nubra_VST3::selectUnit(UnitID unitId) {
    m_selectedUnit = unitId;
    return unitId;
}

tresult Nubra_VST3::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) {
    return kResultFalse;
}
tresult Nubra_VST3::setUnitProgramData(int32, int32, IBStream*) {
    return kResultFalse;
}
tresult Nubra_VST3::programDataSupported(ProgramListID) {
    return kResultOk;
}
tresult Nubra_VST3::getProgramData(ProgramListID, int32, IBStream*) {
    return kResultFalse;
}
tresult Nubra_VST3::setProgramData(ProgramListID, int32, IBStream*) {
    return kResultFalse;
}

tresult Nubra_VST3::getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                ParamID& id) {
    // The count test refuses hosts that ask before initialize() has filled the ids, when the table
    // holds nothing to hand out. The range tests keep the index below inside the table.
    if (busIndex != 0 || midiControllerNumber < 0 || midiControllerNumber >= kControllersPerChannel ||
        m_descriptor.kind == kPluginKindOther || channel < 0 || channel >= kMidiChannelsMapped ||
        m_controllerIdCount < kControllerParameterCount) {
        return kResultFalse;
    }
    // Channel 2 with controller 7 reads index 2 * kControllersPerChannel + 7, the parameter titled
    // "kMidiCC7-Channel 2".
    id = m_controllerIds[channel * kControllersPerChannel + midiControllerNumber];
    return kResultOk;
}
