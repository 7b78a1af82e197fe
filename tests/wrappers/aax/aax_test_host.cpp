// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/aax/aax_test_host.h"

#include "wrappers/aax/aax_effect_descriptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Plays the host's part around one plug-in. Descriptions go into the collection, create makes and
// initialises the parameters object, and buildContext points one component's context slots at
// storage kept here. Each render then refreshes the length, rate and audio pointers and calls the
// process procedure. The plug-in's calls back arrive at this same object as controller, transport
// and view container, which answers from its public fields and logs the requests. Chunks and
// automation use the parameters object without a null test, so create must have succeeded first.
class CAAXTestHost::MidiNode final : public AAX_IMIDINode {
public:
    explicit MidiNode(AAX_ITransport* transport) : m_transport(transport) {}
    AAX_CMidiStream* GetNodeBuffer() override {
        m_stream.mBufferSize = uint32_t(packets.size());
        m_stream.mBuffer = packets.empty() ? nullptr : packets.data();
        return &m_stream;
    }
    AAX_ITransport* GetTransport() override { return m_transport; }
    std::vector<AAX_CMidiPacket> packets;

private:
    AAX_ITransport* m_transport;
    AAX_CMidiStream m_stream;
};

struct CAAXTestHost::Fields {
    int32_t length = 0;
    float rate = 0.0f;
    // Growing the outer vector moves the inner ones but keeps their heap buffers, so slots already
    // pointing at earlier entries stay valid while buildContext adds more.
    std::vector<std::vector<uint8_t>> privateData;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
};

// Only the transport node answers with a transport, which is this host; the MIDI input node
// returns null from GetTransport.
CAAXTestHost::CAAXTestHost()
    : m_midiNode(std::make_unique<MidiNode>(nullptr)), m_transportNode(std::make_unique<MidiNode>(this)),
      m_fields(std::make_unique<Fields>()) {}

CAAXTestHost::~CAAXTestHost() {
    // Destroying the members alone would drop the GUI without first taking its view container
    // away.
    destroy();
}

AAX_Result CAAXTestHost::describe(DescriptionEntry entry) {
    return entry ? entry(&m_collection) : GetEffectDescriptions(&m_collection);
}

const AAX_SEffectRecord& CAAXTestHost::effect() const {
    return m_collection.effects().at(0).descriptor->record();
}

bool CAAXTestHost::create(uint32_t inputFormat, uint32_t outputFormat) {
    // Describes only when the collection is empty, so a description made earlier through a test's
    // own entry is the one used.
    if (m_collection.effects().empty() && describe() != kAAXSuccess)
        return false;
    if (m_collection.effects().empty() || effect().parameterProcs.empty())
        return false;
    m_parameters.reset(effect().parameterProcs.front().second());
    if (!m_parameters)
        return false;
    // Initialisation comes before buildContext because that step already calls ResetFieldData on
    // the parameters object.
    m_parameters->Initialize(this);
    buildContext(inputFormat, outputFormat);
    return m_component != nullptr;
}

void CAAXTestHost::destroy() {
    // The GUI was given this host as controller and can reach the parameters through it, so it is
    // detached and deleted before they are.
    if (m_gui) {
        m_gui->SetViewContainer(nullptr);
        m_gui.reset();
    }
    m_parameters.reset();
}

void CAAXTestHost::buildContext(uint32_t inputFormat, uint32_t outputFormat) {
    // Stays null when no component matches, which makes create return false and render do nothing.
    m_component = nullptr;
    for (const AAX_SComponentRecord& component : effect().components) {
        int32_t in = -1, out = -1;
        for (auto [id, value] : component.properties) {
            if (id == kAAXPropertyInputStemFormat)
                in = value;
            if (id == kAAXPropertyOutputStemFormat)
                out = value;
        }
        if (uint32_t(in) == inputFormat && uint32_t(out) == outputFormat)
            m_component = &component;
    }
    if (m_component == nullptr)
        return;
    // Counts the main output plus the aux stems, each taken to be as wide as the main one: 15 aux
    // stems with stereo output give 2 * 16 = 32 channels.
    const int32_t stems = 1 + int32_t(m_component->auxStems.size());
    outputChannels = outputFormat == kAAXStemFormatStereo ? 2 * stems : stems;
    int32_t inputChannels = inputFormat == kAAXStemFormatStereo ? 2 : 1;
    // Slots of an earlier build point into the Fields object replaced on the next line, so the
    // context is emptied too.
    m_context = AAX_SAlgorithmContext{};
    m_fields = std::make_unique<Fields>();
    m_inputField = m_outputField = -1;
    for (const AAX_SFieldRecord& f : m_component->fields) {
        void*& slot = m_context.fields[f.index];
        switch (f.kind) {
        // Audio fields only have their index noted here; their pointer arrays are rebuilt in
        // render, where the buffers get their size.
        case AAX_EFieldKind::audioIn:
            m_inputField = f.index;
            break;
        case AAX_EFieldKind::audioOut:
            m_outputField = f.index;
            break;
        case AAX_EFieldKind::audioBufferLength:
            slot = &m_fields->length;
            break;
        case AAX_EFieldKind::sampleRate:
            slot = &m_fields->rate;
            break;
        case AAX_EFieldKind::midiNode:
            slot = f.nodeType == kAAXMIDINodeTransport ? m_transportNode.get() : m_midiNode.get();
            break;
        // A side chain adds one input channel, so stereo becomes three, and then gets a data block
        // like the cases below.
        case AAX_EFieldKind::sideChainIn:
            ++inputChannels;
            [[fallthrough]];
        case AAX_EFieldKind::privateData:
        case AAX_EFieldKind::dataInPort: {
            // The 0xCD fill keeps bytes that ResetFieldData leaves unwritten from passing as
            // zeros. A field of size 0 gets 8 bytes of storage and is reported as 4.
            auto& bytes = m_fields->privateData.emplace_back(std::max<uint32_t>(f.size, 8), uint8_t(0xCD));
            m_parameters->ResetFieldData(f.index, bytes.data(), std::max<uint32_t>(f.size, 4));
            slot = bytes.data();
            break;
        }
        }
    }
    // Replaces whatever inputs held, so a test must fill its input channels after create.
    inputs.assign(size_t(inputChannels), {});
}

AAX_CMidiPacket CAAXTestHost::midi(uint32_t offset, uint8_t status, uint8_t data1, uint8_t data2) {
    AAX_CMidiPacket packet;
    packet.mTimestamp = offset;
    packet.mLength = 3;
    packet.mData[0] = status;
    packet.mData[1] = data1;
    packet.mData[2] = data2;
    return packet;
}

void CAAXTestHost::render(int32_t frames, const std::vector<AAX_CMidiPacket>& midi) {
    if (m_component == nullptr || m_component->processProc == nullptr)
        return;
    // The frame count is passed on unclamped, while the buffers below treat a negative count as 0.
    m_fields->length = frames;
    m_fields->rate = sampleRate;
    m_fields->inputPointers.clear();
    for (auto& channel : inputs) {
        // Short channels are padded with silence and long ones are cut for good: 100 samples
        // rendered with 64 frames lose the last 36 for later renders too.
        channel.resize(size_t(std::max(frames, 0)), 0.0f);
        m_fields->inputPointers.push_back(channel.data());
    }
    // Outputs start with a pattern, so a plug-in that leaves them alone is noticed.
    outputs.assign(size_t(outputChannels), std::vector<float>(size_t(std::max(frames, 0)), 0.5f));
    m_fields->outputPointers.clear();
    for (auto& channel : outputs)
        m_fields->outputPointers.push_back(channel.data());
    // Set on each render after the pointer vector is full, since push_back may have moved its
    // storage.
    if (m_inputField >= 0)
        m_context.fields[m_inputField] = m_fields->inputPointers.data();
    if (m_outputField >= 0)
        m_context.fields[m_outputField] = m_fields->outputPointers.data();
    m_midiNode->packets = midi;
    // The procedure takes a begin and end pair, here a range of one instance.
    AAX_SAlgorithmContext* instances[] = {&m_context};
    m_component->processProc(instances, instances + 1);
    // Cleared so that no later buffer sees these packets again.
    m_midiNode->packets.clear();
}

std::vector<uint8_t> CAAXTestHost::saveChunk(AAX_CTypeID chunkId, AAX_Result* result) {
    uint32_t size = 0;
    AAX_Result r = m_parameters->GetChunkSize(chunkId, &size);
    if (result)
        *result = r;
    if (r != kAAXSuccess)
        return {};
    // The extra byte keeps the data position inside the record even when the chunk has no data.
    std::vector<uint8_t> record(kAAXChunkHeaderSize + size + 1, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    r = m_parameters->GetChunk(chunkId, chunk);
    if (result)
        *result = r;
    // A size that is negative or above the announced one also returns empty, though result then
    // still holds the success from GetChunk.
    if (r != kAAXSuccess || chunk->fSize < 0 || uint32_t(chunk->fSize) > size)
        return {};
    lastChunkName = chunk->fName;
    lastChunkVersion = chunk->fVersion;
    return std::vector<uint8_t>(record.begin() + kAAXChunkHeaderSize,
                                record.begin() + std::ptrdiff_t(kAAXChunkHeaderSize) + chunk->fSize);
}

AAX_Result CAAXTestHost::restoreChunk(AAX_CTypeID chunkId, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> record(kAAXChunkHeaderSize + data.size() + 1, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    // Only size and ID are filled in; the other header fields reach SetChunk as zeros.
    chunk->fSize = int32_t(data.size());
    chunk->fChunkID = chunkId;
    std::memcpy(chunk->fData, data.data(), data.size());
    return m_parameters->SetChunk(chunkId, chunk);
}

AAX_Result CAAXTestHost::automate(const char* id, double normalized, int32_t source) {
    return m_parameters->UpdateParameterNormalizedValue(id, normalized, source);
}

AAX_CEffectGUI* CAAXTestHost::createGui() {
    if (m_collection.effects().empty() || effect().guiProcs.empty())
        return nullptr;
    m_gui.reset(effect().guiProcs.front().second());
    if (m_gui)
        m_gui->Initialize(this);
    return m_gui.get();
}

void CAAXTestHost::showGui(int32_t containerType, void* window) {
    // Stored before SetViewContainer, because the GUI may ask for type and window during that
    // call.
    m_containerType = containerType;
    m_window = window;
    if (m_gui)
        m_gui->SetViewContainer(this);
}

void CAAXTestHost::hideGui() {
    if (m_gui)
        m_gui->SetViewContainer(nullptr);
}

AAX_Result CAAXTestHost::GetSampleRate(float* rate) const {
    *rate = sampleRate;
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::SetSignalLatency(int32_t samples) {
    latency = samples;
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::GetHostName(char* text, int32_t size) const {
    std::snprintf(text, size_t(size), "%s", hostName.c_str());
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::TouchParameter(const char* id) {
    // Touches and releases go to separate lists, so the order within each is kept but not the
    // order between them.
    touched.emplace_back(id);
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::ReleaseParameter(const char* id) {
    released.emplace_back(id);
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::PostSetValueRequest(const char* id, double normalized) {
    valueRequests.emplace_back(id, normalized);
    // The update re-enters the parameters object from inside its own request. The request is
    // logged first, so it is recorded whether or not the echo is on.
    if (echoValueRequests && m_parameters)
        m_parameters->UpdateParameterNormalizedValue(id, normalized, kAAXUpdateSourceParameter);
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::GetCurrentTempo(double* bpm) const {
    // With an unknown transport the caller's variable is left untouched; the other transport
    // queries do the same.
    if (!transport.known)
        return kAAXErrorNullObject;
    *bpm = transport.tempo;
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const {
    if (!transport.known)
        return kAAXErrorNullObject;
    *numerator = transport.numerator;
    *denominator = transport.denominator;
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::IsTransportPlaying(bool* playing) const {
    if (!transport.known)
        return kAAXErrorNullObject;
    *playing = transport.playing;
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::GetCurrentNativeSampleLocation(int64_t* location) const {
    if (!transport.known)
        return kAAXErrorNullObject;
    *location = transport.location;
    return kAAXSuccess;
}

AAX_Result CAAXTestHost::SetViewSize(AAX_Point& size) {
    viewSizes.push_back(size);
    return kAAXSuccess;
}
