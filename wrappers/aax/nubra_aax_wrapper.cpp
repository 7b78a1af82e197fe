// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/aax/nubra_aax_wrapper.h"

#include "framework/nubra/instance_factory.h"
#include "wrappers/aax/aax_context_fields.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Translates between the host's text identifiers and the instance's parameter indexes, and moves
// values, edits and state across that border. EffectInit must run first: it creates the instance
// and fills the identifier table that host updates search and the instance's edits index. State is
// saved in two calls, GetChunkSize taking the copy that GetChunk then hands out. Host updates, the
// instance's own edits and loaded chunks all raise one change counter, which the host reads
// through GetNumberOfChanges.
constexpr const char* kInstanceBypassIds[] = {"kBypass", "Bypass"};
constexpr const char* kMasterBypassName = "Master Bypass";
constexpr const char* kBypassOffText = "bypass";
constexpr const char* kBypassOnText = "on";
constexpr int32_t kBypassSteps = 2;
constexpr int32_t kDisplayPrecision = 2;

bool isInstanceBypassId(const char* id) {
    for (const char* bypass : kInstanceBypassIds) {
        if (std::strcmp(id, bypass) == 0)
            return true;
    }
    return false;
}

// parameterId returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoId;

// A creation procedure takes no argument, so the position is fixed at compile time, with one
// function for each position.
template <int32_t Position> AAX_CEffectParameters* createAtPosition() {
    return Nubra_AAX_Wrapper::create(Position);
}

// The array size comes from kNubraAAXCreatorCount, and a larger count without more entries here
// would leave null procedures at the end.
constexpr std::array<AAX_CreateEffectParametersProc, kNubraAAXCreatorCount> kCreators = {
    &createAtPosition<0>, &createAtPosition<1>, &createAtPosition<2>, &createAtPosition<3>, &createAtPosition<4>,
    &createAtPosition<5>, &createAtPosition<6>, &createAtPosition<7>, &createAtPosition<8>, &createAtPosition<9>,
};

} // namespace

AAX_CEffectParameters* createNubraAAXWrapper() {
    return kCreators[0]();
}

AAX_CreateEffectParametersProc nubraAAXWrapperCreator(int32_t position) {
    if (position <= 0)
        return &createNubraAAXWrapper;
    // Positions past the table take its last entry: with ten creators, position 12 gives the
    // procedure of position 9.
    return kCreators[size_t(position < kNubraAAXCreatorCount ? position : kNubraAAXCreatorCount - 1)];
}

// The list is freed on return, so the wrapper keeps its own copy of the descriptor. The result is
// null when there is no list, no descriptor at the position or no memory.
Nubra_AAX_Wrapper* Nubra_AAX_Wrapper::create(int32_t position) {
    std::unique_ptr<CPluginList> list(getNubraPluginListPTR());
    const PluginDescriptor* descriptor = list ? list->get(position) : nullptr;
    if (descriptor == nullptr)
        return nullptr;
    return new (std::nothrow) Nubra_AAX_Wrapper(*descriptor);
}

Nubra_AAX_Wrapper::Nubra_AAX_Wrapper(const PluginDescriptor& descriptor) : m_descriptor(descriptor) {
    m_events.reserve(kMaxEventsPerBlock);
}

Nubra_AAX_Wrapper::~Nubra_AAX_Wrapper() {
    delete m_instance;
}

AAX_Result Nubra_AAX_Wrapper::EffectInit() {
    m_instance = createNubraInstance(this, m_descriptor.pluginId);
    m_parameterCount = m_instance ? m_instance->getNumParameters() : 0;
    // A negative count would turn into a huge size in the cast below.
    if (m_parameterCount < 0)
        m_parameterCount = 0;
    // Slots match the instance's parameter indexes. A parameter that comes back null keeps its
    // empty string, so later indexes do not shift.
    m_parameterIds.assign(size_t(m_parameterCount), std::string());
    m_masterBypassId = kAAXMasterBypassID;
    for (int32_t i = 0; i < m_parameterCount; ++i) {
        Nubra::ParameterProperty* property = m_instance->getParameter(i);
        if (property == nullptr)
            continue;
        const char* idText = property->getId();
        // The identifier is the one form used everywhere: updates, edits and the bypass ID.
        std::string identifier(idText, std::min(std::strlen(idText), kAAXIdentifierLength));
        // The full ID text is compared here, not the shortened identifier. A match makes the
        // instance's own parameter the master bypass, and no separate one is added below.
        if (isInstanceBypassId(idText)) {
            m_bypassProperty = property;
            m_masterBypassId = identifier;
        }
        m_parameterIds[size_t(i)] = identifier;
        // Keeps the parameter out of the library's own chunk, since its value is saved with the
        // instance's state.
        FilterParameterIDOnSave(identifier.c_str());
        // The host sees a plain 0 to 1 range, so its value is already the normalized value that
        // the instance takes. The default is the value the property holds at this moment.
        mParameterManager.AddParameter(new AAX_CParameter<float>(
            identifier.c_str(), idText, property->getValueNormalized(), AAX_CLinearTaperDelegate<float>(0.0f, 1.0f),
            AAX_CNumberDisplayDelegate<float>(kDisplayPrecision), true));
    }
    // This bypass has no instance parameter behind it and no slot in m_parameterIds, so
    // UpdateParameterNormalizedValue handles it in a branch of its own.
    if (m_bypassProperty == nullptr) {
        auto* bypass =
            new AAX_CParameter<bool>(kAAXMasterBypassID, kMasterBypassName, false, AAX_CBinaryTaperDelegate<bool>(),
                                     AAX_CBinaryDisplayDelegate<bool>(kBypassOffText, kBypassOnText), true);
        bypass->SetNumberOfSteps(kBypassSteps);
        bypass->SetType(AAX_EParameterType::discrete);
        mParameterManager.AddParameter(bypass);
    }
    // Registered only after the loop, because until then the bypass identifier may still change
    // from the default to that of an instance parameter.
    mPacketDispatcher.RegisterPacket(m_masterBypassId.c_str(), kFieldBypassPort);
    if (m_instance) {
        // The default rate stands when there is no controller to ask.
        float rate = Nubra::NubraOS::kDefaultSampleRate;
        if (Controller())
            Controller()->GetSampleRate(&rate);
        m_instance->setSampleRate(rate);
        m_instance->setBlockSize(kNubraAAXBlockSize);
    }
    m_hasMidi = m_descriptor.kind == Nubra::kPluginKindMidiEffect || m_descriptor.kind == Nubra::kPluginKindInstrument;
    // Asks the base class by name, because this class's override adds its own chunk to the count.
    AAX_CEffectParameters::GetNumberOfChunks(&m_libraryChunkCount);
    return kAAXSuccess;
}

const std::string& Nubra_AAX_Wrapper::parameterId(int32_t index) const {
    return index >= 0 && index < int32_t(m_parameterIds.size()) ? m_parameterIds[size_t(index)] : kNoId;
}

// Returns the first match, so parameter IDs must differ within their first 31 characters. Empty
// text is refused because it would match the slot of a parameter that was not published.
int32_t Nubra_AAX_Wrapper::indexOfParameterId(const char* id) const {
    if (id == nullptr || *id == 0)
        return -1;
    for (size_t i = 0; i < m_parameterIds.size(); ++i) {
        if (m_parameterIds[i] == id)
            return int32_t(i);
    }
    return -1;
}

AAX_Result Nubra_AAX_Wrapper::GetMasterBypassParameter(std::string* id) const {
    if (m_bypassProperty == nullptr)
        return AAX_CEffectParameters::GetMasterBypassParameter(id);
    if (id == nullptr)
        return kAAXErrorNullObject;
    *id = m_masterBypassId;
    return kAAXSuccess;
}

AAX_Result Nubra_AAX_Wrapper::UpdateParameterNormalizedValue(const char* id, double value, int32_t source) {
    // A chunk's own values, and the host's echo of the wrapper's own edit, are not applied again.
    if (source == kAAXUpdateSourceChunk || m_editInProgress)
        return kAAXSuccess;
    const int32_t index = indexOfParameterId(id);
    Nubra::ParameterProperty* property = index >= 0 && m_instance ? m_instance->getParameter(index) : nullptr;
    if (property != nullptr) {
        // The property's value is read before and after the set, so an update that leaves it where
        // it was does not count as a change.
        const float before = property->getValue();
        property->setNormalizedValueAll(float(value));
        if (property->getValue() != before)
            ++m_changeCount;
    } else if (id != nullptr && std::strcmp(id, kAAXMasterBypassID) == 0 && m_bypassProperty == nullptr &&
               m_instance != nullptr) {
        // Any value other than zero switches the bypass on.
        const bool bypass = value != 0.0;
        if (bypass != m_instance->isBypassed())
            ++m_changeCount;
        m_instance->setBypass(bypass);
    }
    return AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
}

AAX_Result Nubra_AAX_Wrapper::ResetFieldData(int32_t field, void* data, uint32_t size) const {
    if (field != kFieldWrapper)
        return AAX_CEffectParameters::ResetFieldData(field, data, size);
    if (data == nullptr || size < sizeof(void*))
        return kAAXErrorInvalidArgument;
    const Nubra_AAX_Wrapper* self = this;
    // The field receives the wrapper's address, not a copy of the object, so the pointer is good
    // only while the wrapper lives.
    std::memcpy(data, &self, sizeof self);
    return kAAXSuccess;
}

AAX_Result Nubra_AAX_Wrapper::GetNumberOfChunks(int32_t* count) const {
    if (count == nullptr)
        return kAAXErrorNullObject;
    *count = m_libraryChunkCount + 1;
    return kAAXSuccess;
}

// The instance's chunk comes right after the library's own: with one library chunk the count is 2
// and index 1 is this chunk.
AAX_Result Nubra_AAX_Wrapper::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const {
    if (index != m_libraryChunkCount)
        return AAX_CEffectParameters::GetChunkIDFromIndex(index, chunkId);
    if (chunkId == nullptr)
        return kAAXErrorNullObject;
    *chunkId = kNubraChunkID;
    return kAAXSuccess;
}

AAX_Result Nubra_AAX_Wrapper::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) {
    if (chunkId != kNubraChunkID)
        return AAX_CEffectParameters::GetChunkSize(chunkId, size);
    if (m_instance == nullptr)
        return kAAXErrorNullObject;
    if (size == nullptr)
        return kAAXErrorInvalidArgument;
    // Copied under the instance's state lock: no save or load on another thread comes inside it.
    m_chunk = m_instance->copyState();
    *size = uint32_t(m_chunk.size());
    return kAAXSuccess;
}

// Hands out the copy made by the last GetChunkSize instead of taking a new one, so the bytes
// always fit the size already reported. Without such a call, or with an empty state, the chunk is
// unavailable. The record must have room for that many data bytes.
AAX_Result Nubra_AAX_Wrapper::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* record) {
    if (chunkId != kNubraChunkID)
        return AAX_CEffectParameters::GetChunk(chunkId, record);
    if (m_chunk.empty())
        return kAAXErrorChunkUnavailable;
    if (record == nullptr)
        return kAAXErrorNullObject;
    record->fSize = int32_t(m_chunk.size());
    record->fVersion = kNubraChunkVersion;
    std::memset(record->fName, 0, sizeof record->fName);
    // Copies one byte less than the field holds, so the zero set above always ends the name.
    std::strncpy(record->fName, kNubraChunkName, sizeof record->fName - 1);
    std::memcpy(record->fData, m_chunk.data(), m_chunk.size());
    return kAAXSuccess;
}

AAX_Result Nubra_AAX_Wrapper::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* record) {
    if (chunkId != kNubraChunkID)
        return AAX_CEffectParameters::SetChunk(chunkId, record);
    // With no instance, no record or a negative size, nothing is loaded and the call still reports
    // success.
    if (m_instance != nullptr && record != nullptr && record->fSize >= 0) {
        // A chunk the instance refuses changed nothing: the host is told, and no change is counted.
        if (!m_instance->loadState(record->fData, record->fSize))
            return kAAXErrorInvalidArgument;
        ++m_changeCount;
    }
    return kAAXSuccess;
}

AAX_Result Nubra_AAX_Wrapper::GetNumberOfChanges(int32_t* count) const {
    if (count == nullptr)
        return kAAXErrorNullObject;
    *count = m_changeCount;
    return kAAXSuccess;
}

bool Nubra_AAX_Wrapper::getHostVendorString(char* text) {
    if (text != nullptr)
        text[0] = 0;
    return false;
}

// The buffer must hold at least kHostProductTextSize bytes. Without a controller the text is empty
// and the result is still true.
bool Nubra_AAX_Wrapper::getHostProductString(char* text) {
    if (text == nullptr)
        return false;
    text[0] = 0;
    if (Controller())
        Controller()->GetHostName(text, kHostProductTextSize);
    // Ends the text even when the host's name fills the whole buffer.
    text[kHostProductTextSize - 1] = 0;
    return true;
}

int32_t Nubra_AAX_Wrapper::setLatency(int32_t samples) {
    if (Controller())
        Controller()->SetSignalLatency(samples);
    return 1;
}

// Opens the host's touch on the parameter, which endEdit must release with the same index. An
// index outside the table is ignored.
int32_t Nubra_AAX_Wrapper::beginEdit(int32_t hostIndex) {
    if (hostIndex >= 0 && hostIndex < m_parameterCount)
        TouchParameter(m_parameterIds[size_t(hostIndex)].c_str());
    return 0;
}

int32_t Nubra_AAX_Wrapper::endEdit(int32_t hostIndex) {
    if (hostIndex >= 0 && hostIndex < m_parameterCount)
        ReleaseParameter(m_parameterIds[size_t(hostIndex)].c_str());
    return 0;
}

void Nubra_AAX_Wrapper::performEdit(int32_t hostIndex, float normalized) {
    if (hostIndex < 0 || hostIndex >= m_parameterCount)
        return;
    // While this is set, UpdateParameterNormalizedValue returns at once. It therefore covers only
    // updates that arrive before SetParameterNormalizedValue returns.
    m_editInProgress = true;
    SetParameterNormalizedValue(m_parameterIds[size_t(hostIndex)].c_str(), normalized);
    m_editInProgress = false;
    // Counted here because the skipped update never reaches its own count.
    ++m_changeCount;
}

// The host's tempo is used only when the transport reports success; otherwise the framework's
// default applies.
float Nubra_AAX_Wrapper::getTempo() {
    double bpm = 0.0;
    if (AAX_ITransport* transport = Transport(); transport && transport->GetCurrentTempo(&bpm) == kAAXSuccess)
        return float(bpm);
    return Nubra::kDefaultHostTempo;
}
