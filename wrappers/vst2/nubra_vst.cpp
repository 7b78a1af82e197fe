// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst2/nubra_vst.h"

#include "gui/views/editor_base.h"
#include "wrappers/vst2/nubra_vst2_editor.h"

#include "framework/nubra/four_char_code.h"
#include "framework/nubra/host_call_scope.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/parameter_display.h"
#include "instrument/sampler/host_limits.h"
#include "wrappers/vst2/vst2_events.h"
#include "wrappers/vst2/vst2_slices.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr double kDefaultSampleRate = 44100.0;
constexpr double kDefaultTempo = 120.0;
constexpr int32_t kAllTimeInfo = 0xFFFF;
constexpr int32_t kPinActiveStereo = kVstPinIsActive | kVstPinIsStereo;
// The one host whose extra input depends on its version.
constexpr const char* kVersionedExtraInputHost = "cubase";
constexpr int32_t kExtraInputFromVersion = 7000;
constexpr int32_t kNameBufferSize = 128;

constexpr int32_t kWheelTarget1 = Nubra::makeFourCharCode("stCA");
constexpr int32_t kWheelTarget2 = Nubra::makeFourCharCode("stCa");
constexpr int32_t kWheel = Nubra::makeFourCharCode("Whee");
constexpr int32_t kResetTarget = Nubra::makeFourCharCode("tAud");
constexpr int32_t kReset = Nubra::makeFourCharCode("kRST");

// What a capability text is answered with.
enum class CanDoAnswer { midiKinds, always };
struct CanDoEntry {
    const char* text;
    CanDoAnswer answer;
};
constexpr CanDoEntry kCanDo[] = {
    {"receiveVstMidiEvent", CanDoAnswer::midiKinds},
    {"sendVstMidiEvent", CanDoAnswer::midiKinds},
    {"receiveVstEvents", CanDoAnswer::midiKinds},
    {"receiveVstTimeInfo", CanDoAnswer::always},
    {"bypass", CanDoAnswer::always},
};

// The host-set and automate flags of the calls this thread is inside. They keep a value from
// being fed back to where it came from; kept per thread, so a host setting parameters on one
// thread is neither told of its own value nor ignored because another thread is reporting one.
// They belong to one effect at a time: a call into another effect from inside one (a host that
// links plug-ins) starts with clear flags and leaves the outer effect's as they were.
struct CallFlags {
    const void* effect = nullptr;
    bool hostSet = false;
    bool automate = false;
};
thread_local CallFlags t_callFlags;

// This thread's flags for one effect, for the length of one of its calls.
class CCallFlagsScope {
public:
    explicit CCallFlagsScope(const void* effect) : m_outer(t_callFlags), m_switched(t_callFlags.effect != effect) {
        if (m_switched) {
            t_callFlags = CallFlags{effect, false, false};
        }
    }
    ~CCallFlagsScope() {
        if (m_switched) {
            t_callFlags = m_outer;
        }
    }
    CCallFlagsScope(const CCallFlagsScope&) = delete;
    CCallFlagsScope& operator=(const CCallFlagsScope&) = delete;
    CallFlags& flags() { return t_callFlags; }

private:
    const CallFlags m_outer;
    const bool m_switched;
};

VstTimeInfo makeDefaultTimeInfo() {
    VstTimeInfo info{};
    info.sampleRate = kDefaultSampleRate;
    info.tempo = kDefaultTempo;
    return info;
}

void copyText(char* destination, const char* text) {
    std::strcpy(destination, text != nullptr ? text : "");
}

// Writes into a fixed field of capacity bytes, zero-filled, always terminated.
void copyField(char* destination, const char* text, size_t capacity) {
    std::memset(destination, 0, capacity);
    if (text != nullptr) {
        std::memcpy(destination, text, strnlen(text, capacity - 1));
    }
}

// A property's normalised value as the host is given it, asked for or told.
float hostValue(const Nubra::ParameterProperty& property) {
    return static_cast<float>(HostLimits::toHostNormalized(property.getValueNormalized()));
}

} // namespace

NubraVST::NubraVST(audioMasterCallback host) : AudioEffectX(host, 0, 0), m_defaultTimeInfo(makeDefaultTimeInfo()) {
    Core::createAudioLock(&m_processLock);
    m_events.reserve(kMaxEventsPerBlock);

    std::unique_ptr<CPluginList> systemList(getNubraPluginListPTR());
    if (systemList != nullptr) {
        m_descriptors.assign(*systemList);
        systemList->clear();
    }
    const int32_t currentId = getCurrentUniqueId();
    const PluginDescriptor* first = m_descriptors.get(0);
    if (first == nullptr) {
        return;
    }
    m_descriptor = *first;
    PluginDescriptor chosen = *first;

    int32_t chosenId = first->pluginId;
    m_shell = m_descriptors.count() > 1;
    if (!m_shell) {
        m_instance = createNubraInstance(this, chosenId);
    } else {
        setUniqueID(0);
        m_shellIndex = 0;
        chosenId = canHostDo("shellCategory") ? currentId : first->pluginId;
        m_category = chosenId != 0 ? kPlugCategUnknown : kPlugCategShell;
        m_instance = createNubraInstance(this, chosenId);
        for (int32_t i = 0; i < m_descriptors.count(); ++i) {
            if (m_descriptors.get(i)->pluginId == chosenId) {
                chosen = *m_descriptors.get(i);
                break;
            }
        }
    }
    if (m_instance == nullptr || chosenId == 0) {
        return;
    }

    m_descriptor = chosen;
    m_category = kPlugCategUnknown;
    setInitialDelay(m_instance->getLatency());
    const int32_t parameters = m_instance->getNumParameters();
    for (int32_t i = 0; i < parameters; ++i) {
        if (Nubra::ParameterProperty* property = m_instance->getParameter(i)) {
            property->addListener(this, false);
        }
    }
    setUniqueID(m_descriptor.pluginId);
    m_stereoInputs = m_descriptor.inputBuses;
    m_stereoOutputs = m_descriptor.outputBuses;
    addExtraInput();
    AudioEffect::setNumInputs(2 * m_stereoInputs);
    AudioEffect::setNumOutputs(2 * m_stereoOutputs);
    m_inputChannels = 2 * m_stereoInputs;
    m_outputChannels = 2 * m_stereoOutputs;
    if (m_descriptor.kind == Nubra::kPluginKindInstrument && !m_shell) {
        isSynth(true);
        m_category = kPlugCategSynth;
    }
    programsAreChunks(true);
    canDoubleReplacing(false);
    setNumParameters(parameters);
    setNumPrograms(m_descriptor.programs);
    if (auto* editor = m_instance ? dynamic_cast<Tovik::CTovikaneEditor*>(m_instance->getEditor()) : nullptr) {
        m_editorWindow = std::make_unique<CNubraVST2_Editor>(this, editor);
        setEditor(m_editorWindow.get());
    }
    m_instance->setSampleRate(getSampleRate());
    m_instance->setBlockSize(getBlockSize());
    // Buffers for the default block size, so a host that processes before it sets one still
    // gets every output written.
    reallocateBuffers();
}

NubraVST::~NubraVST() {
    setEditor(nullptr);
    m_editorWindow.reset();
    delete m_instance;
    m_instance = nullptr;
    Core::deleteCriticalSection(&m_processLock);
}

bool NubraVST::isUsable() const {
    // A shell that chose no plug-in answers for its list; any other effect needs its instance.
    return m_instance != nullptr || (m_shell && m_category == kPlugCategShell);
}

bool NubraVST::hostTakesExtraInput(const char* productString, int32_t vendorVersion) {
    char product[256] = {};
    std::strncat(product, productString != nullptr ? productString : "", sizeof(product) - 1);
    for (char* c = product; *c != 0; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return std::strcmp(product, kVersionedExtraInputHost) != 0 || vendorVersion >= kExtraInputFromVersion;
}

void NubraVST::addExtraInput() {
    if (!m_descriptor.sideChainInput) {
        return;
    }
    char product[256] = {};
    AudioEffectX::getHostProductString(product);
    product[sizeof(product) - 1] = 0;
    if (hostTakesExtraInput(product, AudioEffectX::getHostVendorVersion())) {
        ++m_stereoInputs;
    }
}

bool NubraVST::isInstrumentKind() const {
    return m_descriptor.kind == Nubra::kPluginKindMidiEffect || m_descriptor.kind == Nubra::kPluginKindInstrument;
}

Nubra::ParameterProperty* NubraVST::parameterAt(int32_t index) const {
    if (m_instance == nullptr || index < 0 || index >= m_instance->getNumParameters()) {
        return nullptr;
    }
    return m_instance->getParameter(index);
}

bool NubraVST::makeBuffers(int32_t blockSize, Nubra::CNChannelBuffer& input, Nubra::CNChannelBuffer& output) const {
    const auto frames = static_cast<uint64_t>(std::max(blockSize, 0));
    const int32_t inputs = std::max(2 * m_descriptor.inputBuses, std::max(2, m_inputChannels));
    const int32_t outputs = std::max(2 * m_descriptor.outputBuses, std::max(2, m_outputChannels));
    return input.allocate(frames, static_cast<uint64_t>(inputs)) &&
           output.allocate(frames, static_cast<uint64_t>(outputs));
}

void NubraVST::takeBuffers(Nubra::CNChannelBuffer& input, Nubra::CNChannelBuffer& output) {
    m_inputBuffer.swap(input);
    m_outputBuffer.swap(output);
}

void NubraVST::reallocateBuffers() {
    Nubra::CNChannelBuffer input;
    Nubra::CNChannelBuffer output;
    // Buffers that cannot be made leave the ones there are: blocks play through them in pieces.
    if (!makeBuffers(getBlockSize(), input, output)) {
        return;
    }
    // The old buffers go once the lock is left, never under a block that plays through them.
    Core::CScopedLock hold(&m_processLock);
    takeBuffers(input, output);
}

void NubraVST::writeSilence(float** outputs, int32_t frames) const {
    for (int32_t c = 0; c < m_outputChannels; ++c) {
        if (outputs[c] != nullptr) {
            std::fill_n(outputs[c], frames, 0.0f);
        }
    }
}

const VstTimeInfo& NubraVST::timeInfo(int32_t filter) const {
    const VstTimeInfo* info = getTimeInfo(filter);
    return info != nullptr ? *info : m_defaultTimeInfo;
}

void NubraVST::suspend() {
    if (m_instance != nullptr) {
        m_instance->reset();
    }
}

void NubraVST::resume() {
    if (m_instance != nullptr) {
        m_instance->reset();
    }
    AudioEffectX::resume();
}

void NubraVST::setSampleRate(float sampleRate) {
    // The host hears no answer: a rate that cannot play leaves the last good one.
    if (!HostLimits::isPlayableRate(sampleRate)) {
        return;
    }
    AudioEffect::setSampleRate(sampleRate);
    if (m_instance != nullptr) {
        m_instance->setSampleRate(sampleRate);
    }
}

void NubraVST::setBlockSize(int32_t frames) {
    // Past the maximum (or below one frame) the buffers stay as they are; the host's blocks, of
    // whatever length, play through them in pieces.
    if (!HostLimits::isPlayableBlock(frames)) {
        return;
    }
    // The buffers are made before the lock is taken, so blocks wait for no allocation; when they
    // cannot be made the ones there are stay. The old ones go once the lock is left.
    Nubra::CNChannelBuffer input;
    Nubra::CNChannelBuffer output;
    const bool made = makeBuffers(frames, input, output);
    // A host may change it while blocks play (against the rule): it is taken between two blocks.
    Core::CScopedLock hold(&m_processLock);
    AudioEffect::setBlockSize(frames);
    if (m_instance != nullptr) {
        m_instance->setBlockSize(frames);
    }
    if (made) {
        takeBuffers(input, output);
    }
}

void NubraVST::processReplacing(float** inputs, float** outputs, int32_t frames) {
    if (frames <= 0 || outputs == nullptr) {
        return;
    }
    // A block meeting a change of the buffers plays silence rather than wait for it.
    Core::CScopedTryLock hold(&m_processLock);
    if (m_instance == nullptr || !hold.held()) {
        writeSilence(outputs, frames);
        return;
    }
    if (!m_events.empty()) {
        m_instance->parseMidiEvents(m_events);
        m_events.clear();
    }
    if (bufferFrames() == 0) {
        // No buffers could be made at set-up; they are never made here. The next block size
        // the host sets tries again.
        writeSilence(outputs, frames);
        return;
    }
    // The host says per block whether it renders offline; a bounce must not depend on how fast
    // the instance's worker threads run.
    m_instance->setOfflineRendering(callHost(audioMasterGetCurrentProcessLevel) == kVstProcessLevelOffline);
    // A copy: the instance may ask the host for time info again while it renders.
    const VstTimeInfo info = timeInfo(kAllTimeInfo);
    // A block longer than the host announced runs through the buffers in pieces of their size,
    // so the audio thread never reallocates them; each piece takes the block's transport moved on
    // to where the piece starts.
    const int32_t piece = bufferFrames();
    for (int32_t done = 0; done < frames; done += piece) {
        processPiece(inputs, outputs, done, std::min(piece, frames - done), info);
    }
}

int32_t NubraVST::bufferFrames() const {
    const uint64_t frames = std::min(m_inputBuffer.frameCount(), m_outputBuffer.frameCount());
    return static_cast<int32_t>(std::min<uint64_t>(frames, static_cast<uint64_t>(INT32_MAX)));
}

void NubraVST::processPiece(float** inputs, float** outputs, int32_t offset, int32_t frames, const VstTimeInfo& info) {
    const auto n = static_cast<size_t>(frames);
    const uint64_t inputChannels = std::min(m_inputBuffer.channelCount(), static_cast<uint64_t>(m_inputChannels));
    for (uint64_t c = 0; c < inputChannels; ++c) {
        const float* source = inputs != nullptr ? inputs[c] : nullptr;
        if (source != nullptr) {
            std::copy_n(source + offset, n, m_inputBuffer.channel(c));
        } else {
            std::fill_n(m_inputBuffer.channel(c), n, 0.0f);
        }
    }
    if (m_inputChannels < 2 && m_inputBuffer.channelCount() >= 2) {
        std::copy_n(m_inputBuffer.channel(0), n, m_inputBuffer.channel(1));
    }

    ProcessData data(m_inputBuffer.channels(), static_cast<int32_t>(m_inputBuffer.channelCount() / 2),
                     m_outputBuffer.channels(), static_cast<int32_t>(m_outputBuffer.channelCount() / 2), frames);
    const double sampleRate = getSampleRate();
    setTransportFromTimeInfo(data, info, sampleRate);
    advanceTransport(data, offset, sampleRate);
    processInSlices(*m_instance, data, frames, m_instance->getProcessSliceSize(), sampleRate);

    const uint64_t outputChannels = std::min(m_outputBuffer.channelCount(), static_cast<uint64_t>(m_outputChannels));
    for (uint64_t c = 0; c < outputChannels; ++c) {
        if (outputs[c] != nullptr) {
            std::copy_n(m_outputBuffer.channel(c), n, outputs[c] + offset);
        }
    }
}

void NubraVST::setParameter(int32_t index, float given) {
    Nubra::ParameterProperty* property = parameterAt(index);
    double value = 0.0;
    if (property == nullptr || !HostLimits::takeNormalized(given, value)) {
        return;
    }
    CCallFlagsScope scope(this);
    CallFlags& flags = scope.flags();
    // The host calling back while it is told of an automation: only a host-side value goes on.
    if (flags.automate) {
        if (!flags.hostSet) {
            return;
        }
        flags.automate = false;
    }
    flags.hostSet = true;
    property->setNormalizedValueAll(static_cast<float>(value));
    flags.hostSet = false;
}

float NubraVST::getParameter(int32_t index) {
    const Nubra::ParameterProperty* property = parameterAt(index);
    return property != nullptr ? hostValue(*property) : 0.0f;
}

int32_t NubraVST::getProgram() {
    return m_instance != nullptr ? m_instance->getProgram() : AudioEffectX::getProgram();
}

void NubraVST::setProgram(int32_t program) {
    const Nubra::CHostCallScope hostCall(this);
    if (m_instance != nullptr && Nubra::isProgramOf(m_descriptor, program)) {
        m_instance->setProgram(program);
    }
}

void NubraVST::setProgramName(const char* name) {
    if (m_instance != nullptr) {
        m_instance->setProgramName(name);
    }
}

void NubraVST::getProgramName(char* name) {
    name[0] = 0;
    if (m_instance != nullptr) {
        m_instance->getProgramName(name);
    }
}

void NubraVST::getParameterLabel(int32_t index, char* label) {
    label[0] = 0;
    if (const Nubra::ParameterProperty* property = parameterAt(index)) {
        property->copyUnit(label);
    }
}

void NubraVST::getParameterDisplay(int32_t index, char* text) {
    text[0] = 0;
    if (const Nubra::ParameterProperty* property = parameterAt(index)) {
        Nubra::formatParameterValue(property, text, kTextBufferSize, true, true, true);
    }
}

void NubraVST::getParameterName(int32_t index, char* text) {
    text[0] = 0;
    if (const Nubra::ParameterProperty* property = parameterAt(index)) {
        property->copyShortName(text);
    }
}

int32_t NubraVST::getChunk(void** data, bool isPreset) {
    *data = nullptr;
    if (m_instance == nullptr) {
        return 0;
    }
    const void* bytes = nullptr;
    const int32_t size = isPreset ? m_instance->getState(&bytes) : m_instance->getBankState(&bytes);
    if (size <= 0 || bytes == nullptr) {
        return 0;
    }
    // The instance's own buffer, as this format has it: it stays valid until the instance's next
    // getState, and the host reads it before it asks again. Saves for the other formats go through
    // saveState, and the editor's own (its undo snapshots, bank files) take copies: none of them
    // writes it.
    *data = const_cast<void*>(bytes);
    return size;
}

int32_t NubraVST::setChunk(void* data, int32_t size, bool /*isPreset*/) {
    if (m_instance == nullptr || data == nullptr || size <= 0) {
        return 0;
    }
    const Nubra::CHostCallScope hostCall(this);
    const bool updateWaiting = m_displayUpdateWaiting.load(std::memory_order_acquire);
    // Program and bank chunks are the same state; the host hears whether it was taken.
    if (!m_instance->loadState(data, size)) {
        return 0;
    }
    // The values the load changed are the host's own: hosts take a display update for a change
    // of their project, and one at the next idle would mark the project just loaded modified.
    m_displayUpdateWaiting.store(updateWaiting, std::memory_order_release);
    return size;
}

bool NubraVST::canParameterBeAutomated(int32_t index) {
    const Nubra::ParameterProperty* property = parameterAt(index);
    return property != nullptr && property->isAutomatable();
}

bool NubraVST::getParameterProperties(int32_t index, VstParameterProperties* properties) {
    const Nubra::ParameterProperty* property = parameterAt(index);
    if (property == nullptr) {
        return false;
    }
    std::memset(properties, 0, sizeof(*properties));
    char name[kNameBufferSize] = {};
    property->copyName(name);
    copyField(properties->label, name, sizeof(properties->label));
    // Eight characters without a terminator when the name is that long; the zeroed fields
    // behind it end the text for hosts that read it as one.
    std::memcpy(properties->shortLabel, name, strnlen(name, sizeof(properties->shortLabel)));
    return true;
}

bool NubraVST::getProgramNameIndexed(int32_t /*category*/, int32_t index, char* text) {
    text[0] = 0;
    return m_instance != nullptr && m_instance->getProgramNameIndexed(index, text) != 0;
}

int32_t NubraVST::beginLoadBank(void*) {
    return 1;
}

int32_t NubraVST::beginLoadProgram(void*) {
    return 1;
}

bool NubraVST::getInputProperties(int32_t index, VstPinProperties* properties) {
    if (index < 0 || index >= 2 * m_descriptor.inputBuses) {
        return false;
    }
    properties->flags = kPinActiveStereo;
    properties->arrangementType = kSpeakerArrStereo;
    return true;
}

bool NubraVST::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (index < 0 || index >= 2 * m_descriptor.outputBuses) {
        return false;
    }
    copyField(properties->label, m_descriptor.name, sizeof(properties->label));
    properties->flags = kPinActiveStereo;
    properties->arrangementType = kSpeakerArrStereo;
    return true;
}

bool NubraVST::setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) {
    // The channel counts the effect announced stay; the buffers follow the stored counts.
    reallocateBuffers();
    return true;
}

bool NubraVST::setBypass(bool onOff) {
    const Nubra::CHostCallScope hostCall(this);
    suspend();
    if (m_instance != nullptr) {
        m_instance->setBypass(onOff);
    }
    return true;
}

int32_t NubraVST::getNumMidiInputChannels() {
    return isInstrumentKind() ? m_descriptor.midiChannels : 0;
}

int32_t NubraVST::getNumMidiOutputChannels() {
    return isInstrumentKind() ? m_descriptor.midiChannels : 0;
}

int32_t NubraVST::processEvents(const VstEvents* events) {
    // A full list goes to the instance at once, so no event (a note-off least of all) is lost and
    // the list never grows; the instance takes events as they come, before any of the block's audio.
    const int32_t count = events != nullptr ? events->numEvents : 0;
    int32_t next = appendVstMidiEvents(events, m_events, kMaxEventsPerBlock);
    while (next < count && m_events.size() >= kMaxEventsPerBlock) {
        if (m_instance != nullptr) {
            m_instance->parseMidiEvents(m_events);
        }
        m_events.clear();
        next = appendVstMidiEvents(events, m_events, kMaxEventsPerBlock, next);
    }
    return 1;
}

bool NubraVST::getEffectName(char* name) {
    copyText(name, m_descriptor.name);
    return true;
}

bool NubraVST::getVendorString(char* text) {
    copyText(text, m_descriptor.vendor);
    return true;
}

bool NubraVST::getProductString(char* text) {
    copyText(text, m_descriptor.family);
    return true;
}

int32_t NubraVST::getVendorVersion() {
    return m_descriptor.versionCode;
}

intptr_t NubraVST::vendorSpecific(int32_t index, intptr_t value, void*, float opt) {
    if ((index == kWheelTarget1 || index == kWheelTarget2) && value == kWheel) {
        return m_editorWindow && m_editorWindow->onWheel(opt) ? 1 : 0;
    }
    if (index == kResetTarget && value == kReset && m_instance != nullptr) {
        m_instance->reset();
        return 1;
    }
    return 0;
}

int32_t NubraVST::canDo(const char* text) {
    for (const CanDoEntry& entry : kCanDo) {
        if (std::strcmp(text, entry.text) == 0) {
            return entry.answer == CanDoAnswer::always || isInstrumentKind() ? 1 : 0;
        }
    }
    return 0;
}

int32_t NubraVST::getPlugCategory() {
    return isSynthFlagSet() ? kPlugCategSynth : m_category;
}

int32_t NubraVST::getNextShellPlugin(char* name) {
    m_category = kPlugCategUnknown;
    if (m_shellIndex >= m_descriptors.count()) {
        m_shellIndex = 0;
        name[0] = 0;
        return 0;
    }
    const PluginDescriptor* entry = m_descriptors.get(m_shellIndex++);
    copyText(name, entry->name);
    return entry->pluginId;
}

void NubraVST::parameterChanged(Nubra::ParameterProperty* property) {
    CCallFlagsScope scope(this);
    CallFlags& flags = scope.flags();
    // A value the host set is not reported back to it.
    if (flags.hostSet) {
        if (!flags.automate) {
            return;
        }
        flags.hostSet = false;
    }
    if (property == nullptr || !property->isAutomatable() || property->hostIndex < 0) {
        return;
    }
    if (Nubra::CHostCallScope::isInside(this)) {
        m_displayUpdateWaiting.store(true, std::memory_order_release);
        return;
    }
    flags.automate = true;
    callHost(audioMasterAutomate, property->hostIndex, 0, nullptr, hostValue(*property));
    flags.automate = false;
}

void NubraVST::idle() {
    masterIdle();
}

bool NubraVST::getHostVendorString(char* text) {
    return AudioEffectX::getHostVendorString(text);
}

bool NubraVST::getHostProductString(char* text) {
    return AudioEffectX::getHostProductString(text);
}

int32_t NubraVST::getHostVendorVersion() {
    return AudioEffectX::getHostVendorVersion();
}

int32_t NubraVST::updateDisplay() {
    if (Nubra::CHostCallScope::isInside(this)) {
        m_displayUpdateWaiting.store(true, std::memory_order_release);
        return 1;
    }
    return AudioEffectX::updateDisplay() ? 1 : 0;
}

int32_t NubraVST::ioChanged() {
    if (Nubra::CHostCallScope::isInside(this)) {
        m_ioChangeWaiting.store(true, std::memory_order_release);
        return 1;
    }
    return AudioEffectX::ioChanged() ? 1 : 0;
}

void NubraVST::tellHostAtIdle() {
    if (Nubra::CHostCallScope::isInside(this)) {
        return;
    }
    // This format has no call of its own for a changed state: a display update is how its hosts
    // hear that what a save would write has changed.
    const bool edited = m_instance != nullptr && m_instance->takeStateEdited();
    if (m_displayUpdateWaiting.exchange(false, std::memory_order_acq_rel) || edited) {
        AudioEffectX::updateDisplay();
    }
    if (m_ioChangeWaiting.exchange(false, std::memory_order_acq_rel)) {
        AudioEffectX::ioChanged();
    }
}

int32_t NubraVST::setNumInputs(int32_t channels) {
    m_stereoInputs = channels / 2;
    AudioEffect::setNumInputs(channels);
    return ioChanged();
}

int32_t NubraVST::setNumOutputs(int32_t channels) {
    m_stereoOutputs = channels / 2;
    AudioEffect::setNumOutputs(channels);
    return ioChanged();
}

int32_t NubraVST::setLatency(int32_t samples) {
    setInitialDelay(samples);
    return ioChanged();
}

int32_t NubraVST::beginEdit(int32_t hostIndex) {
    // An edit made inside the host's own call is the host's: it re-reads the values at the idle.
    if (hostIndex >= 0 && !Nubra::CHostCallScope::isInside(this)) {
        AudioEffectX::beginEdit(hostIndex);
    }
    return 1;
}

int32_t NubraVST::endEdit(int32_t hostIndex) {
    if (hostIndex >= 0 && !Nubra::CHostCallScope::isInside(this)) {
        AudioEffectX::endEdit(hostIndex);
    }
    return 1;
}

void NubraVST::performEdit(int32_t hostIndex, float given) {
    double normalized = 0.0;
    if (hostIndex < 0 || !hasHost() || !HostLimits::takeNormalized(given, normalized)) {
        return;
    }
    if (Nubra::CHostCallScope::isInside(this)) {
        m_displayUpdateWaiting.store(true, std::memory_order_release);
        return;
    }
    CCallFlagsScope scope(this);
    scope.flags().automate = true;
    callHost(audioMasterAutomate, hostIndex, 0, nullptr, static_cast<float>(normalized));
    scope.flags().automate = false;
}

float NubraVST::getTempo() {
    return static_cast<float>(timeInfo(kVstTempoValid).tempo);
}

int32_t NubraVST::getWrapperKind() {
    return Nubra::kWrapperVst2;
}

void NubraVST::updateHost() {
    updateDisplay();
    ioChanged();
}
