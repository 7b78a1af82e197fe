// SPDX-License-Identifier: GPL-3.0-or-later
// The host side of the VST3 tests: memory streams, event lists, parameter queues, a recording
// component handler, and a hosted plug-in that creates the component through a factory, queries
// its interfaces and renders blocks into buffers for every output bus.
#pragma once

#include "platform/vst3/vst3_controller.h"
#include "platform/vst3/vst3_factory.h"
#include "platform/vst3/vst3_processor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vst3Test {

// Host objects live on the test's stack; reference counts are not kept.
template <class Interface> class CHostObject : public Interface {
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

class CMemoryStream : public CHostObject<Steinberg::IBStream> {
public:
    CMemoryStream() = default;
    explicit CMemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    Steinberg::tresult read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult write(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult tell(Steinberg::int64* pos) override;

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    void rewind() { m_position = 0; }
    // Writes fail with this result once set.
    void failWrites(Steinberg::tresult result) { m_writeResult = result; }
    size_t bytesRead() const { return m_bytesRead; }
    // Every read hands over at most this many bytes, as a host streaming its state in pieces does.
    void limitReads(Steinberg::int32 most) { m_readLimit = most; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    size_t m_bytesRead = 0;
    Steinberg::int32 m_readLimit = INT32_MAX;
    Steinberg::tresult m_writeResult = Steinberg::kResultOk;
};

class CEventList : public CHostObject<Steinberg::Vst::IEventList> {
public:
    Steinberg::int32 getEventCount() override { return static_cast<Steinberg::int32>(m_events.size()); }
    Steinberg::tresult getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult addEvent(Steinberg::Vst::Event& e) override;

    void noteOn(int32_t offset, int16_t channel, int16_t pitch, float velocity);
    void noteOff(int32_t offset, int16_t channel, int16_t pitch);
    void clear() { m_events.clear(); }

private:
    std::vector<Steinberg::Vst::Event> m_events;
};

class CParamValueQueue final : public CHostObject<Steinberg::Vst::IParamValueQueue> {
public:
    explicit CParamValueQueue(Steinberg::Vst::ParamID id) : m_id(id) {}

    Steinberg::Vst::ParamID getParameterId() override { return m_id; }
    Steinberg::int32 getPointCount() override { return static_cast<Steinberg::int32>(m_points.size()); }
    Steinberg::tresult getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                Steinberg::int32& index) override;

private:
    Steinberg::Vst::ParamID m_id;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> m_points;
};

class CParameterChanges : public CHostObject<Steinberg::Vst::IParameterChanges> {
public:
    Steinberg::int32 getParameterCount() override { return static_cast<Steinberg::int32>(m_queues.size()); }
    Steinberg::Vst::IParamValueQueue* getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* addParameterData(const Steinberg::Vst::ParamID& id,
                                                       Steinberg::int32& index) override;

    void add(Steinberg::Vst::ParamID id, int32_t offset, double value);
    void clear() { m_queues.clear(); }

private:
    std::vector<std::unique_ptr<CParamValueQueue>> m_queues;
};

class CComponentHandler : public CHostObject<Steinberg::Vst::IComponentHandler> {
public:
    Steinberg::tresult beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult restartComponent(Steinberg::int32 flags) override;

    std::vector<std::string> calls;
};

// One component created through a factory, with every interface it answers.
class CHostedPlugin {
public:
    static constexpr int32_t kMaxBlock = 1024;

    CHostedPlugin(Steinberg::IPluginFactory* factory, const char* classId);
    ~CHostedPlugin();
    CHostedPlugin(const CHostedPlugin&) = delete;
    CHostedPlugin& operator=(const CHostedPlugin&) = delete;

    bool valid() const { return component != nullptr && processor != nullptr && controller != nullptr; }
    // initialize, handler, setupProcessing (44100 Hz, 1024 frames), activation.
    Steinberg::tresult start();
    // Renders one block into fresh buffers for every output bus; returns the process result.
    Steinberg::tresult render(int32_t frames, bool withContext = true, bool withInputs = true);
    // Allocations made inside the plug-in's process during the last render.
    long lastProcessAllocations() const { return m_processAllocations; }
    const std::vector<float>& output(int32_t bus, int32_t channel) const {
        return m_outputs[static_cast<size_t>(2 * bus + channel)];
    }
    std::vector<uint8_t> saveState();

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IEditController2* controller2 = nullptr;
    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    Steinberg::Vst::IProgramListData* programListData = nullptr;
    Steinberg::Vst::IMidiMapping* midiMapping = nullptr;
    CEventList events;
    CParameterChanges changes;
    CComponentHandler handler;
    Steinberg::Vst::ProcessContext context{};

private:
    std::vector<std::vector<float>> m_outputs;
    std::vector<float> m_input[2];
    long m_processAllocations = 0;
};

float peak(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX);
std::string narrow(const Steinberg::Vst::TChar* text);

} // namespace Vst3Test
