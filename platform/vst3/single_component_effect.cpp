// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vst3/single_component_effect.h"

#include "platform/vst3/vst3_strings.h"

#include <bit>

namespace Steinberg::Vst {

// One reference-counted object answers as component, audio processor and edit controller, and
// queryInterface picks the base pointer for the interface asked for. initialize takes a reference
// to the host context; terminate drops it along with the parameters, the buses and the component
// handler. Buses live in four lists chosen by media type and direction, and a bus's position in
// its list is the index the host uses. Parameter calls look into one shared container, while edits
// go out to the host through the handler. Several operations, process among them, are defaults
// that answer kNotImplemented.
SingleComponentEffect::SingleComponentEffect() = default;

SingleComponentEffect::~SingleComponentEffect() {
    // Covers an object destroyed without terminate. After terminate both pointers are null, so
    // nothing is released twice.
    if (m_componentHandler != nullptr) {
        m_componentHandler->release();
    }
    if (m_hostContext != nullptr) {
        m_hostContext->release();
    }
}

tresult SingleComponentEffect::queryInterface(const TUID interfaceId, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    void* found = nullptr;
    // Each cast may shift the address to the matching base part of the object, so the void pointer
    // must be set from the cast result and not from this. FUnknown goes through IComponent because
    // several bases contain it, and a fixed choice gives the host the same address each time,
    // which it can compare for identity.
    if (FUnknown::iid.matches(interfaceId) || IPluginBase::iid.matches(interfaceId) ||
        IComponent::iid.matches(interfaceId)) {
        found = static_cast<IComponent*>(this);
    } else if (IAudioProcessor::iid.matches(interfaceId)) {
        found = static_cast<IAudioProcessor*>(this);
    } else if (IEditController::iid.matches(interfaceId)) {
        found = static_cast<IEditController*>(this);
    } else if (IEditController2::iid.matches(interfaceId)) {
        found = static_cast<IEditController2*>(this);
    }
    *obj = found;
    // The output has been written by now, so an unknown interface leaves null there and takes no
    // reference.
    if (found == nullptr) {
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 SingleComponentEffect::addRef() {
    return ++m_refCount;
}

uint32 SingleComponentEffect::release() {
    // Kept in a local, since the member no longer exists after the delete.
    const uint32 count = --m_refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult SingleComponentEffect::initialize(FUnknown* context) {
    // A second call before terminate is refused and the first context stays. The test looks at the
    // pointer alone, so after a null context a further call still succeeds.
    if (m_hostContext != nullptr) {
        return kResultFalse;
    }
    m_hostContext = context;
    if (m_hostContext != nullptr) {
        m_hostContext->addRef();
    }
    return kResultOk;
}

tresult SingleComponentEffect::terminate() {
    // Parameters and buses go too, so an effect that is initialized again has to add them anew.
    parameters.removeAll();
    removeAllBuses();
    if (m_componentHandler != nullptr) {
        m_componentHandler->release();
        // Set to null so that neither the destructor nor a second terminate releases it again.
        m_componentHandler = nullptr;
    }
    if (m_hostContext != nullptr) {
        m_hostContext->release();
        m_hostContext = nullptr;
    }
    return kResultOk;
}

tresult SingleComponentEffect::getControllerClassId(TUID) {
    // There is no separate controller class to name, as this object answers for IEditController
    // itself.
    return kNotImplemented;
}
tresult SingleComponentEffect::setIoMode(IoMode) {
    return kNotImplemented;
}

// Returns the address of the member list, so activateBus can change the bus in place. An unknown
// type or direction gives null, which callers must test before use.
std::vector<SingleComponentEffect::Bus>* SingleComponentEffect::busList(MediaType type, BusDirection dir) {
    if (type == kAudio) {
        return dir == kInput ? &m_audioInputs : (dir == kOutput ? &m_audioOutputs : nullptr);
    }
    if (type == kEvent) {
        return dir == kInput ? &m_eventInputs : (dir == kOutput ? &m_eventOutputs : nullptr);
    }
    return nullptr;
}

int32 SingleComponentEffect::getBusCount(MediaType type, BusDirection dir) {
    const std::vector<Bus>* list = busList(type, dir);
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

tresult SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    const std::vector<Bus>* list = busList(type, dir);
    // The null test has to precede size(), and the negative test has to precede the cast to
    // size_t, where -1 would turn into a huge index.
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size())) {
        return kInvalidArgument;
    }
    bus = (*list)[static_cast<size_t>(index)].info;
    return kResultOk;
}

tresult SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

tresult SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    // Just records the state in the bus; no buffer or processing setting changes here.
    std::vector<Bus>* list = busList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size())) {
        return kInvalidArgument;
    }
    (*list)[static_cast<size_t>(index)].active = state != 0;
    return kResultOk;
}

tresult SingleComponentEffect::setActive(TBool) {
    // Accepts both states without doing anything, so an effect with buffers to prepare or reset
    // overrides it.
    return kResultOk;
}
tresult SingleComponentEffect::setState(IBStream*) {
    return kNotImplemented;
}
tresult SingleComponentEffect::getState(IBStream*) {
    return kNotImplemented;
}

tresult SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                  int32 numOuts) {
    // Only the arrangements the buses were made with are accepted.
    const auto matches = [](const std::vector<Bus>& buses, const SpeakerArrangement* given, int32 count) {
        // Fewer arrangements than buses are accepted and the remaining buses go uncompared; more
        // are refused. With two buses, a count of 1 checks the first, a count of 3 fails, and a
        // count of 0 passes even with a null array.
        if (count < 0 || count > static_cast<int32>(buses.size()) || (count > 0 && given == nullptr)) {
            return false;
        }
        for (int32 i = 0; i < count; ++i) {
            if (given[i] != buses[static_cast<size_t>(i)].arrangement) {
                return false;
            }
        }
        return true;
    };
    // Both sides must match, and nothing is stored: the buses keep their arrangements either way.
    return matches(m_audioInputs, inputs, numIns) && matches(m_audioOutputs, outputs, numOuts) ? kResultTrue
                                                                                               : kResultFalse;
}

tresult SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    const std::vector<Bus>* list = busList(kAudio, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size())) {
        return kInvalidArgument;
    }
    arr = (*list)[static_cast<size_t>(index)].arrangement;
    return kResultOk;
}

tresult SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize) {
    // setupProcessing asks this method too, so an override that accepts another sample size widens
    // both answers at once.
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 SingleComponentEffect::getLatencySamples() {
    return 0;
}

tresult SingleComponentEffect::setupProcessing(ProcessSetup& setup) {
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) {
        return kResultFalse;
    }
    // Stored after the sample size has passed, so a refused setup leaves the previous one in
    // place.
    m_processSetup = setup;
    return kResultOk;
}

tresult SingleComponentEffect::setProcessing(TBool) {
    return kNotImplemented;
}
tresult SingleComponentEffect::process(ProcessData&) {
    // Writes no output; the sound has to come from an override.
    return kNotImplemented;
}
uint32 SingleComponentEffect::getTailSamples() {
    return 0;
}
tresult SingleComponentEffect::setComponentState(IBStream*) {
    return kNotImplemented;
}

int32 SingleComponentEffect::getParameterCount() {
    return parameters.getParameterCount();
}

tresult SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    // Takes a position in the container, unlike the methods below, which look up by parameter ID.
    // The two numbers need not be equal.
    const Parameter* parameter = parameters.getParameterByIndex(paramIndex);
    if (parameter == nullptr) {
        return kResultFalse;
    }
    info = parameter->getInfo();
    return kResultOk;
}

tresult SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    const Parameter* parameter = parameters.getParameter(id);
    if (parameter == nullptr || string == nullptr) {
        return kResultFalse;
    }
    parameter->toString(valueNormalized, string);
    return kResultOk;
}

tresult SingleComponentEffect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    const Parameter* parameter = parameters.getParameter(id);
    if (parameter == nullptr || string == nullptr) {
        return kResultFalse;
    }
    // Turns the parser's true or false into a result code; text it cannot read is reported as
    // kResultFalse.
    return parameter->fromString(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue SingleComponentEffect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    const Parameter* parameter = parameters.getParameter(id);
    // An unknown ID returns the value unchanged, so 0.5 stays 0.5; the caller gets no sign that
    // the parameter is missing. plainParamToNormalized does the same.
    return parameter != nullptr ? parameter->toPlain(valueNormalized) : valueNormalized;
}

ParamValue SingleComponentEffect::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    const Parameter* parameter = parameters.getParameter(id);
    return parameter != nullptr ? parameter->toNormalized(plainValue) : plainValue;
}

ParamValue SingleComponentEffect::getParamNormalized(ParamID id) {
    const Parameter* parameter = parameters.getParameter(id);
    // The 0.0 for an unknown ID looks the same as a parameter that stands at 0.
    return parameter != nullptr ? parameter->getNormalized() : 0.0;
}

tresult SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value) {
    Parameter* parameter = parameters.getParameter(id);
    if (parameter == nullptr) {
        return kResultFalse;
    }
    // Changes the stored parameter and does not call the handler, so the host hears of a change
    // through performEdit instead.
    parameter->setNormalized(value);
    return kResultOk;
}

tresult SingleComponentEffect::setComponentHandler(IComponentHandler* handler) {
    if (handler == m_componentHandler) {
        return kResultOk;
    }
    // The new handler's reference is taken before the old one is let go, so the new one stays
    // alive even if the old one was what kept it. Null is allowed and just drops the old handler.
    if (handler != nullptr) {
        handler->addRef();
    }
    if (m_componentHandler != nullptr) {
        m_componentHandler->release();
    }
    m_componentHandler = handler;
    return kResultOk;
}

IPlugView* SingleComponentEffect::createView(FIDString) {
    // Null tells the host that there is no editor of the effect's own; one with a window overrides
    // this.
    return nullptr;
}
tresult SingleComponentEffect::setKnobMode(KnobMode) {
    return kResultFalse;
}
tresult SingleComponentEffect::openHelp(TBool) {
    return kResultFalse;
}
tresult SingleComponentEffect::openAboutBox(TBool) {
    return kResultFalse;
}

tresult SingleComponentEffect::beginEdit(ParamID id) {
    // An edit runs as beginEdit, then performEdit for each value, then endEdit with the same ID.
    // Without a handler each of the three returns kResultFalse.
    return m_componentHandler != nullptr ? m_componentHandler->beginEdit(id) : kResultFalse;
}

tresult SingleComponentEffect::performEdit(ParamID id, ParamValue valueNormalized) {
    // Reports the value to the host and leaves the parameter in the container as it is;
    // setParamNormalized is what changes that.
    return m_componentHandler != nullptr ? m_componentHandler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult SingleComponentEffect::endEdit(ParamID id) {
    return m_componentHandler != nullptr ? m_componentHandler->endEdit(id) : kResultFalse;
}

SingleComponentEffect::Bus SingleComponentEffect::makeAudioBus(const char* name, BusDirection dir,
                                                               SpeakerArrangement arrangement, BusType type,
                                                               uint32 flags) {
    Bus bus{};
    bus.info.mediaType = kAudio;
    bus.info.direction = dir;
    // An arrangement has one bit for each speaker, so the number of set bits is the channel count:
    // binary 11, left and right, gives 2.
    bus.info.channelCount = std::popcount(arrangement);
    widenText(bus.info.name, name);
    bus.info.busType = type;
    bus.info.flags = flags;
    bus.arrangement = arrangement;
    // The starting state comes from the flags; activateBus may change it later while the flags
    // stay as given.
    bus.active = (flags & BusInfo::kDefaultActive) != 0;
    return bus;
}

void SingleComponentEffect::addAudioInput(const char* name, SpeakerArrangement arrangement, BusType type,
                                          uint32 flags) {
    // Appending fixes the bus's index, so the order of these calls is the order the host sees.
    m_audioInputs.push_back(makeAudioBus(name, kInput, arrangement, type, flags));
}

void SingleComponentEffect::addAudioOutput(const char* name, SpeakerArrangement arrangement, BusType type,
                                           uint32 flags) {
    m_audioOutputs.push_back(makeAudioBus(name, kOutput, arrangement, type, flags));
}

void SingleComponentEffect::addEventInput(const char* name, int32 channels, BusType type, uint32 flags) {
    Bus bus{};
    bus.info.mediaType = kEvent;
    bus.info.direction = kInput;
    // Given directly, because an event bus has no speakers to count; its arrangement is set to the
    // empty one below.
    bus.info.channelCount = channels;
    widenText(bus.info.name, name);
    bus.info.busType = type;
    bus.info.flags = flags;
    bus.arrangement = SpeakerArr::kEmpty;
    bus.active = (flags & BusInfo::kDefaultActive) != 0;
    m_eventInputs.push_back(bus);
}

void SingleComponentEffect::removeAllBuses() {
    // Indices the host got earlier become invalid: getBusCount then gives 0 and getBusInfo refuses
    // them.
    m_audioInputs.clear();
    m_audioOutputs.clear();
    m_eventInputs.clear();
    m_eventOutputs.clear();
}

} // namespace Steinberg::Vst
