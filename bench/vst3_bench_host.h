// SPDX-License-Identifier: GPL-3.0-or-later
// A VST3 host for the host-level benchmarks: loads a built bundle's module as a Linux host does
// (dlopen, ModuleEntry, GetPluginFactory), makes the factory's one class, gives it an
// instrument's state chunk in the stream layout a VST3 host stores, and plays blocks of MIDI
// notes into every output bus, measuring the thread CPU time spent inside process. Only the
// bench's players use it; it keeps no reference counts on its host objects, which outlive the
// plug-in.
#pragma once

#include "platform/vst3/vst3_controller.h"
#include "platform/vst3/vst3_factory.h"
#include "platform/vst3/vst3_processor.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

// This thread's CPU time in seconds: what a host's audio thread spends inside the plug-in.
inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The sum of squares over every channel of a block.
inline double blockEnergy(const std::vector<std::vector<float>>& channels) {
    double sum = 0.0;
    for (const auto& c : channels) {
        for (float v : c) {
            sum += static_cast<double>(v) * v;
        }
    }
    return sum;
}

// Host objects live in the player; reference counts are not kept.
template <class Interface> class CVst3HostObject : public Interface {
public:
    Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** obj) override {
        if (Steinberg::FUnknown::iid.matches(interfaceId) || Interface::iid.matches(interfaceId)) {
            *obj = static_cast<Interface*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 addRef() override { return 1; }
    Steinberg::uint32 release() override { return 1; }
};

// The state a host hands to setState: read-only bytes.
class CVst3ReadStream : public CVst3HostObject<Steinberg::IBStream> {
public:
    explicit CVst3ReadStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    Steinberg::tresult read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override {
        const size_t available = m_bytes.size() - std::min(m_position, m_bytes.size());
        const size_t n = numBytes > 0 ? std::min(available, static_cast<size_t>(numBytes)) : 0;
        if (n > 0) {
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        }
        m_position += n;
        if (numBytesRead != nullptr) {
            *numBytesRead = static_cast<Steinberg::int32>(n);
        }
        return Steinberg::kResultOk;
    }
    Steinberg::tresult write(void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kResultFalse; }
    Steinberg::tresult seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override {
        const auto base = static_cast<Steinberg::int64>(
            mode == kIBSeekCur ? m_position : (mode == kIBSeekEnd ? m_bytes.size() : 0));
        if (base + pos < 0) {
            return Steinberg::kResultFalse;
        }
        m_position = static_cast<size_t>(base + pos);
        if (result != nullptr) {
            *result = base + pos;
        }
        return Steinberg::kResultOk;
    }
    Steinberg::tresult tell(Steinberg::int64* pos) override {
        if (pos != nullptr) {
            *pos = static_cast<Steinberg::int64>(m_position);
        }
        return Steinberg::kResultOk;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// One block's events; reserved once, so filling it allocates nothing while timed.
class CVst3EventList : public CVst3HostObject<Steinberg::Vst::IEventList> {
public:
    CVst3EventList() { m_events.reserve(64); }

    Steinberg::int32 getEventCount() override { return static_cast<Steinberg::int32>(m_events.size()); }
    Steinberg::tresult getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override {
        if (index < 0 || index >= getEventCount()) {
            return Steinberg::kResultFalse;
        }
        e = m_events[static_cast<size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult addEvent(Steinberg::Vst::Event& e) override {
        m_events.push_back(e);
        return Steinberg::kResultOk;
    }
    void clear() { m_events.clear(); }

private:
    std::vector<Steinberg::Vst::Event> m_events;
};

class CVst3Player {
public:
    using ModuleEntry = bool (*)(void*);
    using ModuleExit = bool (*)();
    using GetFactory = Steinberg::IPluginFactory* (*)();

    // module: the bundle's shared object; chunk: the instrument's state chunk, as a VST2 host
    // gets it, stored here with program 0 in front as a VST3 host stores it.
    CVst3Player(const char* module, const std::vector<uint8_t>& chunk, double rate, int32_t block,
                std::string& error)
        : m_rate(rate), m_block(block) {
        using namespace Steinberg;
        using namespace Steinberg::Vst;
        m_library = dlopen(module, RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr) {
            error = dlerror();
            return;
        }
        auto entry = reinterpret_cast<ModuleEntry>(dlsym(m_library, "ModuleEntry"));
        m_exit = reinterpret_cast<ModuleExit>(dlsym(m_library, "ModuleExit"));
        auto getFactory = reinterpret_cast<GetFactory>(dlsym(m_library, "GetPluginFactory"));
        if (entry == nullptr || m_exit == nullptr || getFactory == nullptr || !entry(m_library)) {
            error = "the module has no VST3 entry points";
            m_exit = nullptr;
            return;
        }
        m_factory = getFactory();
        PClassInfo info{};
        void* object = nullptr;
        if (m_factory == nullptr || m_factory->countClasses() < 1 || m_factory->getClassInfo(0, &info) != kResultOk ||
            m_factory->createInstance(info.cid, IComponent::iid.data(), &object) != kResultOk || object == nullptr) {
            error = "the factory made no component";
            return;
        }
        m_component = static_cast<IComponent*>(object);
        m_processor = queryHostInterface<IAudioProcessor>(m_component);
        if (m_processor == nullptr || m_component->initialize(nullptr) != kResultOk) {
            error = "the component did not initialise";
            return;
        }
        m_initialized = true;
        CVst3ReadStream state(storedState(chunk));
        ProcessSetup setup{kRealtime, kSample32, block, rate};
        if (m_component->setState(&state) != kResultOk || m_processor->setupProcessing(setup) != kResultOk ||
            m_component->setActive(1) != kResultOk) {
            error = "the component refused its state or set-up";
            return;
        }
        m_active = true;
        m_processor->setProcessing(1);
        allocateBuses();
        m_context.sampleRate = rate;
        m_context.tempo = 120.0;
        m_context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
        m_ready = true;
    }
    ~CVst3Player() {
        if (m_active) {
            m_processor->setProcessing(0);
            m_component->setActive(0);
        }
        if (m_initialized) {
            m_component->terminate();
        }
        if (m_processor != nullptr) {
            m_processor->release();
        }
        if (m_component != nullptr) {
            m_component->release();
        }
        if (m_factory != nullptr) {
            m_factory->release();
        }
        if (m_exit != nullptr) {
            m_exit();
        }
        if (m_library != nullptr) {
            dlclose(m_library);
        }
    }
    CVst3Player(const CVst3Player&) = delete;
    CVst3Player& operator=(const CVst3Player&) = delete;

    bool ready() const { return m_ready; }

    // One block of MIDI notes (events with delta, status, note and velocity, in frame order);
    // returns the thread CPU seconds spent inside process.
    template <class Events> double block(const Events& events) {
        using namespace Steinberg::Vst;
        m_events.clear();
        for (const auto& midi : events) {
            Event e{};
            e.sampleOffset = midi.delta;
            const auto channel = static_cast<Steinberg::int16>(midi.status & 0x0F);
            if ((midi.status & 0xF0) == 0x90 && midi.velocity > 0) {
                e.type = Event::kNoteOnEvent;
                e.noteOn = {channel, midi.note, 0.0f, static_cast<float>(midi.velocity) / 127.0f, 0, -1};
            } else {
                e.type = Event::kNoteOffEvent;
                e.noteOff = {channel, midi.note, 0.0f, -1, 0.0f};
            }
            m_events.addEvent(e);
        }
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = m_block;
        data.numInputs = static_cast<Steinberg::int32>(m_inputBuses.size());
        data.inputs = m_inputBuses.empty() ? nullptr : m_inputBuses.data();
        data.numOutputs = static_cast<Steinberg::int32>(m_outputBuses.size());
        data.outputs = m_outputBuses.data();
        data.inputEvents = &m_events;
        data.processContext = &m_context;
        const double begin = threadSeconds();
        m_processor->process(data);
        const double took = threadSeconds() - begin;
        m_context.projectTimeSamples += m_block;
        m_context.projectTimeMusic += m_block / m_rate * m_context.tempo / 60.0;
        return took;
    }
    // The sum of squares over every output of the last block.
    double energy() const { return blockEnergy(m_outputs); }

private:
    // Layout of the stored state: int32 chunk size, int32 program, the chunk (little-endian).
    static std::vector<uint8_t> storedState(const std::vector<uint8_t>& chunk) {
        std::vector<uint8_t> bytes;
        const auto put = [&bytes](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        };
        put(static_cast<uint32_t>(chunk.size()));
        put(0);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return bytes;
    }

    // Two channels on every bus the component declares, inputs silent.
    void allocateBuses() {
        using namespace Steinberg::Vst;
        const Steinberg::int32 outputs = m_component->getBusCount(kAudio, kOutput);
        const Steinberg::int32 inputs = m_component->getBusCount(kAudio, kInput);
        m_outputs.assign(static_cast<size_t>(2 * outputs), std::vector<float>(static_cast<size_t>(m_block)));
        m_inputs.assign(static_cast<size_t>(2 * inputs), std::vector<float>(static_cast<size_t>(m_block)));
        for (auto& c : m_outputs) {
            m_outputPointers.push_back(c.data());
        }
        for (auto& c : m_inputs) {
            m_inputPointers.push_back(c.data());
        }
        for (Steinberg::int32 b = 0; b < outputs; ++b) {
            AudioBusBuffers bus{};
            bus.numChannels = 2;
            bus.channelBuffers32 = &m_outputPointers[static_cast<size_t>(2 * b)];
            m_outputBuses.push_back(bus);
        }
        for (Steinberg::int32 b = 0; b < inputs; ++b) {
            AudioBusBuffers bus{};
            bus.numChannels = 2;
            bus.channelBuffers32 = &m_inputPointers[static_cast<size_t>(2 * b)];
            m_inputBuses.push_back(bus);
        }
    }

    double m_rate;
    int32_t m_block;
    void* m_library = nullptr;
    ModuleExit m_exit = nullptr;
    Steinberg::IPluginFactory* m_factory = nullptr;
    Steinberg::Vst::IComponent* m_component = nullptr;
    Steinberg::Vst::IAudioProcessor* m_processor = nullptr;
    bool m_initialized = false;
    bool m_active = false;
    bool m_ready = false;
    CVst3EventList m_events;
    Steinberg::Vst::ProcessContext m_context{};
    std::vector<std::vector<float>> m_inputs;
    std::vector<std::vector<float>> m_outputs;
    std::vector<float*> m_inputPointers;
    std::vector<float*> m_outputPointers;
    std::vector<Steinberg::Vst::AudioBusBuffers> m_inputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> m_outputBuses;
};

} // namespace bench_support
