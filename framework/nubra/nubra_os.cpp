// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/nubra_os.h"

#include <utility>

namespace Nubra {

namespace {

// Library-wide, unguarded: only wrappers use it, on one thread.
int32_t g_globalValue = -1;

// Indexed by WrapperKind, so the order and the count must follow that enum.
constexpr const char* kWrapperNames[] = {"-", "VST2", "VST3", "RTAS", "AU", "AAX", "Nubra"};

} // namespace

NubraOS::NubraOS(NubraCallback* callback) : m_callback(callback) {}

NubraOS::~NubraOS() {
    delete m_editor;
    m_editor = nullptr;
}

void NubraOS::parameterChanged(ParameterProperty*) {}
void NubraOS::setProgramName(const char*) {}

// The default name is empty. A non-null buffer needs room for at least the terminator.
int32_t NubraOS::getProgramName(char* text) {
    if (text != nullptr) {
        text[0] = 0;
    }
    return 0;
}

// Unlike getProgramName, this leaves the caller's buffer untouched.
int32_t NubraOS::getProgramNameIndexed(int32_t, char*) {
    return 0;
}
ParameterProperty* NubraOS::findParameter(const char*) {
    return nullptr;
}
ParameterProperty* NubraOS::getAutomationSlot(int32_t) {
    return nullptr;
}
ParameterProperty* NubraOS::getAutomationProperty(int32_t) {
    return nullptr;
}
// By default a host index is an automation slot index, so a subclass that overrides
// getAutomationSlot alone also changes this lookup and the search in getParameterIndex.
ParameterProperty* NubraOS::getParameter(int32_t hostIndex) {
    return getAutomationSlot(hostIndex);
}

// Searches by code rather than by address, so a different property object with the same code is
// found too. The search costs one virtual getParameter call per index.
int32_t NubraOS::getParameterIndex(ParameterProperty* property) {
    if (property == nullptr) {
        return -1;
    }
    const int32_t count = getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        const ParameterProperty* candidate = getParameter(i);
        // An index may have no property; such gaps are skipped and do not end the search.
        if (candidate != nullptr && candidate->fourCharCode == property->fourCharCode) {
            return i;
        }
    }
    return -1;
}

int32_t NubraOS::getNumParameters() {
    return 0;
}
int32_t NubraOS::getNumHostParameters() {
    return getNumParameters();
}
void NubraOS::process(ProcessData&) {}
void NubraOS::setSampleRate(float sampleRate) {
    m_sampleRate = sampleRate;
}
float NubraOS::getSampleRate() {
    return m_sampleRate;
}
void NubraOS::setBlockSize(int32_t blockSize) {
    m_blockSize = blockSize;
}
int32_t NubraOS::getBlockSize() {
    return m_blockSize;
}
void NubraOS::midiEvent(const MidiEventRecord&) {}

void NubraOS::parseMidiEvents(std::vector<MidiEventRecord>& events) {
    // The count is taken before the dispatch, so records appended by a midiEvent override are not
    // delivered undecoded. The second test in the loop keeps the index valid if the vector shrinks
    // meanwhile.
    const size_t count = events.size();
    // The whole block is decoded before the first hand-over, because an all-notes-off late in the
    // vector may still move ahead of earlier events.
    decodeMidiEvents(events);
    for (size_t i = 0; i < count && i < events.size(); ++i) {
        midiEvent(events[i]);
    }
}

int32_t NubraOS::getState(const void**) {
    return 0;
}
void NubraOS::setState(const void*, int32_t) {}
// Without an override a bank is the same chunk as a single state, for saving and for loading.
int32_t NubraOS::getBankState(const void** data) {
    return getState(data);
}
void NubraOS::setBankState(const void* data, int32_t size) {
    setState(data, size);
}

void NubraOS::saveState(IStateSink& sink) {
    if (m_stateUnit != nullptr) {
        m_stateUnit->saveState(sink);
        return;
    }
    // The default getState leaves the pointer alone, so a stateless instance hands the sink null
    // and size 0. The bytes stay the instance's, and the sink gets them before this call returns.
    const void* data = nullptr;
    const int32_t size = getState(&data);
    sink.takeState(data, size);
}

std::vector<uint8_t> NubraOS::copyState() {
    CStateCopy copy;
    saveState(copy);
    // A member of a local is not moved implicitly on return; without the move the whole chunk
    // would be copied.
    return std::move(copy.bytes);
}

bool NubraOS::loadState(const void* data, int32_t size, IStateLoadPart* part) {
    // With a unit set, the unit alone handles the chunk and the part, and its answer is the
    // result.
    if (m_stateUnit != nullptr)
        return m_stateUnit->loadState(data, size, part);
    // changeWithState arrives here with null and size 0, so a setState override in an instance
    // without a unit must accept that pair. The part follows the chunk, so it has the last word
    // where both touch the same data.
    setState(data, size);
    if (part != nullptr)
        part->applyWithLoad();
    return true;
}

void NubraOS::setProgram(int32_t program) {
    m_program = program;
}
int32_t NubraOS::getProgram() {
    return m_program;
}

int32_t NubraOS::setLatency(int32_t samples) {
    // Stored before the callback runs, so a host that asks for the latency during the call reads
    // the new value. Without a callback the value is still kept and the result is 0.
    m_latency = samples;
    return m_callback != nullptr ? m_callback->setLatency(samples) : 0;
}

int32_t NubraOS::getLatency() {
    return m_latency;
}
int32_t NubraOS::reserved27() {
    return 0;
}
void NubraOS::resume() {}
void NubraOS::suspend() {}

// Both steps are virtual, so a subclass gets a full reset by overriding suspend and resume, in
// that order.
void NubraOS::reset() {
    suspend();
    resume();
}

void NubraOS::beginEdit(ParameterProperty* property) {
    if (property != nullptr && property->isAutomatable() && m_callback != nullptr) {
        m_callback->beginEdit(property->hostIndex);
    }
}

// The index forms have no property to ask, so they pass the index on without the automatable test.
void NubraOS::beginEditIndex(int32_t hostIndex) {
    if (m_callback != nullptr) {
        m_callback->beginEdit(hostIndex);
    }
}

void NubraOS::endEdit(ParameterProperty* property) {
    if (property != nullptr && property->isAutomatable() && m_callback != nullptr) {
        m_callback->endEdit(property->hostIndex);
    }
}

void NubraOS::endEditIndex(int32_t hostIndex) {
    if (m_callback != nullptr) {
        m_callback->endEdit(hostIndex);
    }
}

void NubraOS::performEdit(ParameterProperty* property) {
    if (property != nullptr && property->isAutomatable() && m_callback != nullptr) {
        // The value is read from the property at this moment, so it must be set before this call
        // for the host to receive it.
        m_callback->performEdit(property->hostIndex, property->getValueNormalized());
    }
}

void NubraOS::performEditIndex(int32_t hostIndex, float normalized) {
    if (m_callback != nullptr) {
        m_callback->performEdit(hostIndex, normalized);
    }
}

void NubraOS::reserved37() {}
void NubraOS::reserved38() {}

void NubraOS::setBypass(bool bypass) {
    // Stored first, so a suspend or resume override that calls isBypassed sees the new state.
    // Nothing compares it with the old one: setting true twice suspends twice.
    m_bypass = bypass;
    if (bypass) {
        suspend();
    } else {
        resume();
    }
}

bool NubraOS::isBypassed() {
    return m_bypass;
}

void NubraOS::setNumInputBuses(int32_t stereoBuses) {
    m_inputBuses = stereoBuses;
    if (m_callback != nullptr) {
        // Buses are counted in stereo pairs and the callback takes channels: 2 buses are announced
        // as 4. The callback's answer is not kept, so the stored count is the requested one.
        m_callback->setNumInputs(2 * stereoBuses);
    }
}

void NubraOS::setNumOutputBuses(int32_t stereoBuses) {
    m_outputBuses = stereoBuses;
    if (m_callback != nullptr) {
        m_callback->setNumOutputs(2 * stereoBuses);
    }
}

int32_t NubraOS::getNumInputBuses() {
    return m_inputBuses;
}
int32_t NubraOS::getNumOutputBuses() {
    return m_outputBuses;
}

void NubraOS::hostIdle() {
    if (m_callback != nullptr) {
        m_callback->idle();
    }
}

float NubraOS::getHostTempo() {
    // Without a callback the tempo is the same default that a callback without its own getTempo
    // returns.
    return m_callback != nullptr ? m_callback->getTempo() : kDefaultHostTempo;
}
int32_t NubraOS::getProcessSliceSize() {
    return -1;
}

const char* NubraOS::getWrapperName() {
    if (m_callback == nullptr) {
        return "NO_CALLBACK";
    }
    const int32_t kind = m_callback->getWrapperKind();
    constexpr int32_t count = static_cast<int32_t>(sizeof(kWrapperNames) / sizeof(kWrapperNames[0]));
    // The kind is a plain integer from the callback, so both ends are checked before it indexes
    // the table; 7 or -1 gives an empty text, not null.
    return kind >= 0 && kind < count ? kWrapperNames[kind] : "";
}

int32_t NubraOS::reserved49() {
    return 0;
}
void NubraOS::setGlobalValue(int32_t value) {
    g_globalValue = value;
}
int32_t NubraOS::getGlobalValue() {
    return g_globalValue;
}

} // namespace Nubra
