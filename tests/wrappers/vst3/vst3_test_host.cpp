// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/vst3/vst3_test_host.h"

#include "tests/support/allocation_counter.h"
#include "tests/support/signal/test_signals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace Vst3Test {

// Supplies the host half of a plug-in test: in-memory objects that a plug-in talks to through VST3
// interfaces, and an owner that creates a component, starts it and renders blocks. Control runs
// from the factory call in the constructor through start() to render(), which hands the queued
// events and parameter points to process() and then empties both queues. Saved state passes
// through the memory stream, whose single position is shared by reading, writing and seeking.
// Interface pointers obtained on the way are held until the destructor gives them back.
tresult CMemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    // seek() accepts targets past the end, so the position is clamped before subtracting; with 10
    // bytes and position 15 the unsigned difference would otherwise wrap to a huge count.
    const size_t available = m_bytes.size() - std::min(m_position, m_bytes.size());
    // The smallest of request, read limit and remaining bytes wins: asking for 100 with a limit of
    // 16 and 40 bytes left gives 16. A short or empty read still returns kResultOk, so the caller
    // has to look at numBytesRead.
    const size_t n = numBytes > 0 ? std::min(available, static_cast<size_t>(std::min(numBytes, m_readLimit))) : 0;
    if (n > 0) {
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    }
    m_position += n;
    m_bytesRead += n;
    if (numBytesRead != nullptr) {
        *numBytesRead = static_cast<int32>(n);
    }
    return kResultOk;
}

tresult CMemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    // A forced failure returns before anything is touched: bytes, position and numBytesWritten all
    // stay as they were.
    if (m_writeResult != kResultOk) {
        return m_writeResult;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const size_t n = numBytes > 0 ? static_cast<size_t>(numBytes) : 0;
    // Writing overwrites in place and grows the vector only by what reaches past the end: 4 bytes
    // at position 6 of 8 make it 10 long. After a seek past the end, resize fills the gap with
    // zeros.
    if (m_position + n > m_bytes.size()) {
        m_bytes.resize(m_position + n);
    }
    std::memcpy(m_bytes.data() + m_position, bytes, n);
    m_position += n;
    if (numBytesWritten != nullptr) {
        *numBytesWritten = static_cast<int32>(n);
    }
    return kResultOk;
}

tresult CMemoryStream::seek(int64 pos, int32 mode, int64* result) {
    // Any mode other than current or end counts from the start. Seeking -4 from the end of 10
    // bytes lands on 6.
    const int64 base = mode == kIBSeekCur ? static_cast<int64>(m_position)
                                          : (mode == kIBSeekEnd ? static_cast<int64>(m_bytes.size()) : 0);
    const int64 target = base + pos;
    // A target before the start is refused with the position unchanged. There is no upper check;
    // read() and write() deal with positions past the end.
    if (target < 0) {
        return kResultFalse;
    }
    m_position = static_cast<size_t>(target);
    if (result != nullptr) {
        *result = target;
    }
    return kResultOk;
}

tresult CMemoryStream::tell(int64* pos) {
    if (pos != nullptr) {
        *pos = static_cast<int64>(m_position);
    }
    return kResultOk;
}

tresult CEventList::getEvent(int32 index, Event& e) {
    // On a bad index the caller's event is left untouched.
    if (index < 0 || index >= getEventCount()) {
        return kResultFalse;
    }
    e = m_events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult CEventList::addEvent(Event& e) {
    m_events.push_back(e);
    return kResultOk;
}

// Events stay in the order they were added and are not sorted by offset, so a test that needs time
// order has to add them that way.
void CEventList::noteOn(int32_t offset, int16_t channel, int16_t pitch, float velocity) {
    Event e{};
    e.sampleOffset = offset;
    e.type = Event::kNoteOnEvent;
    e.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
    m_events.push_back(e);
}

void CEventList::noteOff(int32_t offset, int16_t channel, int16_t pitch) {
    Event e{};
    e.sampleOffset = offset;
    e.type = Event::kNoteOffEvent;
    // The fields follow another order than in noteOn: release velocity, note id and tuning here,
    // but tuning, velocity, length and note id there. The id -1 means that the note carries none.
    e.noteOff = {channel, pitch, 0.5f, -1, 0.0f};
    m_events.push_back(e);
}

tresult CParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= getPointCount()) {
        return kResultFalse;
    }
    sampleOffset = m_points[static_cast<size_t>(index)].first;
    value = m_points[static_cast<size_t>(index)].second;
    return kResultOk;
}

// Points are appended as they come, without sorting or merging equal offsets, so the returned
// index is that of the newest point.
tresult CParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    index = getPointCount();
    m_points.emplace_back(sampleOffset, value);
    return kResultOk;
}

IParamValueQueue* CParameterChanges::getParameterData(int32 index) {
    return index >= 0 && index < getParameterCount() ? m_queues[static_cast<size_t>(index)].get() : nullptr;
}

// Keeps one queue per parameter: a known id gets its existing queue back. The returned pointer
// survives growth of the vector because each queue is allocated on its own, but it dies with
// clear().
IParamValueQueue* CParameterChanges::addParameterData(const ParamID& id, int32& index) {
    for (size_t i = 0; i < m_queues.size(); ++i) {
        if (m_queues[i]->getParameterId() == id) {
            index = static_cast<int32>(i);
            return m_queues[i].get();
        }
    }
    index = getParameterCount();
    m_queues.push_back(std::make_unique<CParamValueQueue>(id));
    return m_queues.back().get();
}

void CParameterChanges::add(ParamID id, int32_t offset, double value) {
    int32 index = 0;
    int32 point = 0;
    addParameterData(id, index)->addPoint(offset, value, point);
}

tresult CComponentHandler::beginEdit(ParamID id) {
    calls.push_back("begin " + std::to_string(id));
    return kResultOk;
}

// Values are recorded with six decimals, so 0.5 on parameter 7 reads "perform 7 0.500000";
// comparisons in tests must use that form.
tresult CComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
    calls.push_back("perform " + std::to_string(id) + " " + std::to_string(valueNormalized));
    return kResultOk;
}

tresult CComponentHandler::endEdit(ParamID id) {
    calls.push_back("end " + std::to_string(id));
    return kResultOk;
}

tresult CComponentHandler::restartComponent(int32 flags) {
    calls.push_back("restart " + std::to_string(flags));
    return kResultOk;
}

namespace {

// A successful query adds a reference that the caller has to give back, here through
// releaseAndClear(). A null object or an unsupported interface gives null.
template <class Interface> Interface* query(FUnknown* object) {
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.data(), &result) != kResultOk) {
        return nullptr;
    }
    return static_cast<Interface*>(result);
}

template <class Interface> void releaseAndClear(Interface*& object) {
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}

} // namespace

// When creation fails, every interface pointer stays null and valid() reports false.
CHostedPlugin::CHostedPlugin(IPluginFactory* factory, const char* classId) {
    void* object = nullptr;
    if (factory == nullptr || factory->createInstance(classId, IComponent::iid.data(), &object) != kResultOk) {
        return;
    }
    component = static_cast<IComponent*>(object);
    processor = query<IAudioProcessor>(component);
    controller = query<IEditController>(component);
    controller2 = query<IEditController2>(component);
    unitInfo = query<IUnitInfo>(component);
    programListData = query<IProgramListData>(component);
    midiMapping = query<IMidiMapping>(component);
    context.sampleRate = 44100.0;
    context.tempo = 120.0;
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
}

// The order matters: processing stops first, then the controller lets go of the handler, which is
// a member about to be destroyed, then both sides terminate. Only after that are the references
// released, the component's last.
CHostedPlugin::~CHostedPlugin() {
    if (component != nullptr) {
        component->setActive(0);
        if (controller != nullptr) {
            controller->setComponentHandler(nullptr);
            controller->terminate();
        }
        component->terminate();
    }
    releaseAndClear(midiMapping);
    releaseAndClear(programListData);
    releaseAndClear(unitInfo);
    releaseAndClear(controller2);
    releaseAndClear(controller);
    releaseAndClear(processor);
    releaseAndClear(component);
}

// Call only when valid() is true, since the interface pointers are used unchecked.
tresult CHostedPlugin::start() {
    tresult result = component->initialize(nullptr);
    if (result != kResultOk) {
        return result;
    }
    controller->initialize(nullptr);
    controller->setComponentHandler(&handler);
    ProcessSetup setup{kRealtime, kSample32, kMaxBlock, 44100.0};
    result = processor->setupProcessing(setup);
    if (result != kResultOk) {
        return result;
    }
    return component->setActive(1);
}

tresult CHostedPlugin::render(int32_t frames, bool withContext, bool withInputs) {
    const int32 outputBuses = component->getBusCount(kAudio, kOutput);
    // Buffers start at 0.25 rather than silence, so a channel the plug-in leaves unwritten shows
    // up in the output.
    m_outputs.assign(static_cast<size_t>(2 * outputBuses), std::vector<float>(static_cast<size_t>(frames), 0.25f));
    std::vector<float*> outputPointers;
    for (auto& channel : m_outputs) {
        outputPointers.push_back(channel.data());
    }
    std::vector<AudioBusBuffers> outputs(static_cast<size_t>(outputBuses));
    for (int32 b = 0; b < outputBuses; ++b) {
        outputs[static_cast<size_t>(b)].numChannels = 2;
        // Each bus takes two neighbouring pointers: bus 3 starts at entry 6. The pointer list must
        // be complete by now, because growing it could move the entries addressed here.
        outputs[static_cast<size_t>(b)].channelBuffers32 = &outputPointers[static_cast<size_t>(2 * b)];
    }
    for (auto& channel : m_input) {
        channel.assign(static_cast<size_t>(frames), 0.0f);
    }
    float* inputPointers[2] = {m_input[0].data(), m_input[1].data()};
    AudioBusBuffers input{};
    input.numChannels = 2;
    input.channelBuffers32 = inputPointers;

    Vst::ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = withInputs ? 1 : 0;
    data.inputs = withInputs ? &input : nullptr;
    data.numOutputs = outputBuses;
    data.outputs = outputs.data();
    data.inputParameterChanges = &changes;
    data.inputEvents = &events;
    data.processContext = withContext ? &context : nullptr;
    tresult result;
    {
        // The counter lives only around process(), so the buffers and lists built above are not
        // counted.
        testing_support::CAllocationCounter counter;
        result = processor->process(data);
        m_processAllocations = counter.count();
    }
    // Offsets refer to one block, so nothing may carry over into the next render.
    events.clear();
    changes.clear();
    return result;
}

// A failed getState gives an empty vector, the same as a plug-in that writes nothing.
std::vector<uint8_t> CHostedPlugin::saveState() {
    CMemoryStream stream;
    if (component->getState(&stream) != kResultOk) {
        return {};
    }
    return stream.bytes();
}

float peak(const std::vector<float>& samples, size_t from, size_t to) {
    return test_signals::peak(samples, from, to);
}

// Each character is cut to its low byte, so only plain ASCII text comes through unchanged. Null
// gives an empty string.
std::string narrow(const TChar* text) {
    std::string result;
    for (size_t i = 0; text != nullptr && text[i] != 0 && i < 128; ++i) {
        result.push_back(static_cast<char>(text[i]));
    }
    return result;
}

} // namespace Vst3Test
