// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/rtas/nubra_wrapper_process.h"

#include "framework/core/string_helpers.h"
#include "framework/nubra/instance_factory.h"
#include "framework/nubra/parameter_math.h"
#include "platform/rtas/rtas_group.h"
#include "wrappers/rtas/cplugincontrol_nubrapp.h"
#include "wrappers/rtas/tovikane_ui.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Carries values, state and views between the host library and one framework instance. The control
// table built by setupControls links the two numberings: edit gestures arrive with a parameter's
// host index, while the library counts controls from 1. A gesture marks its entry touched, and
// while it is touched parameterChanged passes the parameter's value on to the library. Saving
// takes two calls, GetChunkSize to copy the state and GetChunk to hand out that copy. The custom
// UI is made on first need, measured, placed behind a placeholder view and opened once the host
// supplies a port.
constexpr const char* kBypassIdText = "bypass";
constexpr const char* kBypassShortName = "BYPASS";
constexpr int32_t kDefaultNumerator = 4;
constexpr int32_t kDefaultDenominator = 2;
constexpr double kSecondsPerMinute = 60.0;
constexpr int32_t kPacketOffsetAt = 0;
constexpr int32_t kPacketMidiAt = 8;

// Compares the whole ID without regard to case: "Bypass" and "kBypass" match, "bypass2" does not.
// A null ID counts as empty and does not match.
bool isBypassIdText(const char* idText) {
    std::string id = idText ? idText : "";
    stringToLower(id);
    return id == "bypass" || id == "kbypass";
}

} // namespace

// m_pluginId starts as the descriptor index and keeps that value if the list has no such
// descriptor; otherwise the descriptor's own ID replaces it before the instance is created.
CNubraWrapperProcess::CNubraWrapperProcess(int32_t descriptorIndex) : m_pluginId(descriptorIndex) {
    m_moduleHandle = GetModuleRecord();
    std::unique_ptr<CPluginList> list(getNubraPluginListPTR());
    if (const PluginDescriptor* descriptor = list ? list->get(descriptorIndex) : nullptr)
        m_pluginId = descriptor->pluginId;
    m_instance = createNubraInstance(this, m_pluginId);
    DefineChunk(kNubraRtasChunkID, kNubraRtasChunkName, kNubraRtasChunkFlags);
}

CNubraWrapperProcess::~CNubraWrapperProcess() {
    // The UI goes before the instance it was made to edit. The placeholder pointer is merely
    // dropped, as this class does not own the view.
    m_customUI.reset();
    m_placeholderView = nullptr;
    delete m_instance;
    m_instance = nullptr;
}

// Gives the parameters control numbers from 1 in index order and finds the master bypass among
// them. If the third parameter has a bypass ID, the bypass index stops at 3; with five parameters
// and no such ID it ends at 6, the number of the control added after the loop.
void CNubraWrapperProcess::setupControls() {
    m_ownBypass = true;
    m_bypassControlIndex = 1;
    m_controlTable.clear();
    int32_t count = 0;
    for (int32_t i = 0; m_instance != nullptr && i < m_instance->getNumParameters(); ++i) {
        Nubra::ParameterProperty* property = m_instance->getParameter(i);
        if (property == nullptr)
            continue;
        // Registers for parameterChanged, which carries edits made in the instance to the host.
        property->addListener(this, false);
        AddControl(new CPluginControl_NubraPP(property));
        ++count;
        // The key is the parameter index while the number counts controls actually added, so they
        // drift apart when a parameter is null: with index 1 missing, indexes 0 and 2 become
        // controls 1 and 2. Entries stay in control order without gaps, which entryForControl
        // relies on.
        m_controlTable.push_back({i, count, false});
        if (isBypassIdText(property->getId())) {
            m_ownBypass = false;
            m_instanceBypass = property;
        } else if (m_ownBypass) {
            ++m_bypassControlIndex;
        }
    }
    if (m_ownBypass) {
        ++count;
        // The wrapper's own bypass has no parameter index, so a fixed key stands in for it.
        m_controlTable.push_back({kOwnBypassKey, count, false});
        m_bypassProperty.setId(kBypassIdText);
        m_bypassProperty.setShortName(kBypassShortName);
        m_bypassProperty.setUnitCode(Nubra::kUnitOnOff);
        m_bypassProperty.setMin(0.0f);
        m_bypassProperty.setMax(1.0f);
        m_bypassProperty.fourCharCode = kOwnBypassKey;
        m_bypassProperty.setDefault(0.0f);
        m_bypassProperty.setValue(0.0f);
        // The control works on a member of this object, so the property is fully set up before it
        // is wrapped.
        AddControl(new CPluginControl_NubraPP(&m_bypassProperty));
    }
    DefineMasterBypassControlIndex(m_bypassControlIndex);
}

// Linear search by host index or own bypass key. The pointer refers into m_controlTable and is
// valid until setupControls rebuilds it.
RtasControlEntry* CNubraWrapperProcess::entryForKey(int32_t key) {
    for (RtasControlEntry& entry : m_controlTable) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

// Control n sits at position n - 1; 0, negative numbers and numbers past the end give null.
RtasControlEntry* CNubraWrapperProcess::entryForControl(int32_t control) {
    return control >= 1 && control <= int32_t(m_controlTable.size()) ? &m_controlTable[size_t(control - 1)] : nullptr;
}

void CNubraWrapperProcess::gatherMidiEvents(std::vector<MidiEventRecord>& events) const {
    // The node exists just for instruments and MIDI effects; for other kinds nothing is appended.
    if (m_midiNode == nullptr)
        return;
    const uint8_t* packets = m_midiNode->GetPacketBuffer();
    const int32_t count = m_midiNode->GetNumPackets();
    for (int32_t i = 0; i < count && events.size() < kMaxEventsPerBlock; ++i) {
        const uint8_t* packet = packets + i * CEffectMIDIRTASBufferedNode::kPacketBytes;
        MidiEventRecord event;
        // Copied bytewise, since a packet in the raw buffer need not be aligned for the offset's
        // type.
        std::memcpy(&event.sampleOffset, packet + kPacketOffsetAt, sizeof event.sampleOffset);
        event.status = packet[kPacketMidiAt];
        event.data1 = packet[kPacketMidiAt + 1];
        event.data2 = packet[kPacketMidiAt + 2];
        event.data3 = packet[kPacketMidiAt + 3];
        events.push_back(event);
    }
}

void CNubraWrapperProcess::readTransport(ProcessData& data) const {
    // Set beforehand so that without a transport, or where a query leaves its argument alone, the
    // block still gets defined values.
    double tempo = kRtasDefaultTempo;
    int32_t numerator = kDefaultNumerator;
    int32_t denominator = kDefaultDenominator;
    bool playing = false;
    int64_t position = 0;
    if (m_transport != nullptr) {
        m_transport->GetCurrentTempo(&tempo);
        m_transport->GetCurrentMeter(&numerator, &denominator);
        m_transport->IsTransportPlaying(&playing);
        m_transport->GetCurrentSampleLocation(&position);
    }
    // A host that reports no usable tempo gets the default one rather than a division by zero.
    if (!(tempo > 0.0) || !std::isfinite(tempo))
        tempo = kRtasDefaultTempo;
    const double rate = m_instance ? double(m_instance->getSampleRate()) : double(Nubra::NubraOS::kDefaultSampleRate);
    // A beat is cut to whole samples: 130 beats per minute at 48000 Hz is 22153.8 samples and
    // counts as 22153. At 120 and 44100 Hz it is 22050, so position 44100 is quarter note 2.0. A
    // tempo so high that a beat falls below one sample gives position 0.0 rather than a division
    // by zero.
    const double samplesPerBeat = std::floor(kSecondsPerMinute / tempo * rate);
    data.samplePosition = double(position);
    data.quarterNotePosition =
        samplesPerBeat >= 1.0 && std::isfinite(samplesPerBeat) ? double(position) / samplesPerBeat : 0.0;
    data.tempo = float(tempo);
    data.timeSigNumerator = numerator;
    data.timeSigDenominator = denominator;
    data.playing = playing;
    // A stopped transport has no next beat, marked by -1.
    data.samplesToBeat = playing ? samplesToNextBeat(tempo, data.quarterNotePosition, rate) : -1;
}

void CNubraWrapperProcess::DoTokenIdle() {
    CEffectProcess::DoTokenIdle();
    if (m_customUI)
        m_customUI->Idle();
}

void CNubraWrapperProcess::makeCustomUI() {
    if (m_customUI)
        return;
    m_customUI.reset(createTovikaneUI(this));
}

// The host may ask for the size before any view exists, so the UI is made here if needed. GetRect
// fills left, top, right, bottom, whereas RtasRect is ordered top, left, bottom, right.
void CNubraWrapperProcess::GetViewRect(RtasRect* rect) {
    makeCustomUI();
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    m_customUI->GetRect(&left, &top, &right, &bottom);
    m_viewRect = {top, left, bottom, right};
    if (rect)
        *rect = m_viewRect;
}

// Builds an outer view, puts the placeholder in it and ties the custom UI to the placeholder. The
// caller receives the outer view; this object keeps the UI and a plain pointer to the placeholder.
// On any exception the UI and outer view are destroyed and null is returned, so a later call
// starts afresh.
CPlugInView* CNubraWrapperProcess::CreateCustomPlugInView() {
    std::unique_ptr<CNoResourceView> view;
    try {
        // A UI that GetViewRect already made has its size in m_viewRect and is not measured again.
        if (!m_customUI) {
            makeCustomUI();
            int16_t left = 0, top = 0, right = 0, bottom = 0;
            m_customUI->GetRect(&left, &top, &right, &bottom);
            m_viewRect = {top, left, bottom, right};
        }
        view = std::make_unique<CNoResourceView>();
        view->SetSize(m_viewRect.right, m_viewRect.bottom);
        CPlugInView* placeholder =
            CreateViewFromDescription(kPlaceholderViewDescription, {0, 0, m_viewRect.bottom, m_viewRect.right});
        // A null or differently typed placeholder both end up null here; deleting it is then right
        // in either case, as no parent view has taken it yet.
        auto* generic = dynamic_cast<CGenericRTASView*>(placeholder);
        if (generic == nullptr) {
            delete placeholder;
            throw std::runtime_error("no placeholder view");
        }
        view->AddSubView(generic);
        generic->SetCustomView(m_customUI.get());
        m_placeholderView = generic;
        // Ownership passes out last, so a failure in an earlier step still frees the view.
        return view.release();
    } catch (...) {
        m_customUI.reset();
        m_placeholderView = nullptr;
        return nullptr;
    }
}

void CNubraWrapperProcess::SetViewPort(RtasPort* port) {
    m_hostPort = port;
    CEffectProcess::SetViewPort(port);
    // A null port means the window is going away: the UI closes but is kept, so the next port can
    // open it again.
    if (port == nullptr) {
        if (m_customUI)
            m_customUI->Close();
        if (m_placeholderView)
            m_placeholderView->SetEnable(0);
        return;
    }
    if (!m_customUI)
        return;
    RtasRect bounds;
    reinterpret_cast<DigiExtPortBoundsProc>(digiExtProcByOrdinal(kDigiExtPortBounds))(port, &bounds);
    // The origin is taken from the first port whose bounds start at or before zero with some
    // offset: left -20 and top -30 give 20 and 30. Once either value is non-zero, later ports
    // leave it unchanged.
    if (bounds.left <= 0 && bounds.top <= 0 && m_originX == 0 && m_originY == 0) {
        m_originX = int16_t(-bounds.left);
        m_originY = int16_t(-bounds.top);
    }
    RtasNativeWindow* window = reinterpret_cast<DigiExtPortWindowProc>(digiExtProcByOrdinal(kDigiExtPortWindow))(port);
    m_customUI->Open(window, m_originX, m_originY);
    if (m_placeholderView)
        m_placeholderView->SetEnable(1);
    // Applied after Open, so the rectangle measured earlier goes to a UI that has its window.
    m_customUI->SetRect(m_viewRect.left, m_viewRect.top, m_viewRect.right, m_viewRect.bottom);
}

void CNubraWrapperProcess::UpdateSampleRate(double rate) {
    CEffectProcess::UpdateSampleRate(rate);
    // readTransport reads the rate back from the instance, so its beat positions follow this
    // change too.
    if (m_instance)
        m_instance->setSampleRate(float(rate));
}

// Takes a fresh copy of the state and reports its size plus the header. GetChunk serves that same
// copy, so size and content agree even if a parameter changes between the two calls.
int32_t CNubraWrapperProcess::GetChunkSize(OSType chunkId, int32_t* size) {
    if (chunkId != kNubraRtasChunkID)
        return CEffectProcess::GetChunkSize(chunkId, size);
    if (size == nullptr)
        return kRtasErrorBadChunk;
    if (m_instance != nullptr) {
        // Copied under the instance's state lock: no save or load on another thread comes inside it.
        m_cachedState = m_instance->copyState();
        m_stateCached = true;
    }
    *size = int32_t(m_cachedState.size()) + kRtasChunkHeaderSize;
    return kRtasNoError;
}

int32_t CNubraWrapperProcess::GetChunk(OSType chunkId, RtasChunkRecord* record) {
    if (chunkId != kNubraRtasChunkID)
        return CEffectProcess::GetChunk(chunkId, record);
    if (record == nullptr)
        return kRtasErrorBadChunk;
    // Without a size query there is no state to give: nothing is written, so the host never
    // stores an empty state over a real one.
    if (!m_stateCached || m_cachedState.empty())
        return kRtasErrorChunkUnavailable;
    const int32_t total = int32_t(m_cachedState.size()) + kRtasChunkHeaderSize;
    // On entry fSize is the room the host offers, on return the size used. With the 56-byte header
    // a 1000-byte state needs 1056; a smaller record is refused before anything is written.
    if (record->fSize < total)
        return kRtasErrorBadChunk;
    record->fSize = total;
    std::memcpy(record->fData, m_cachedState.data(), m_cachedState.size());
    return kRtasNoError;
}

int32_t CNubraWrapperProcess::SetChunk(OSType chunkId, const RtasChunkRecord* record) {
    if (chunkId != kNubraRtasChunkID)
        return CEffectProcess::SetChunk(chunkId, record);
    // A record shorter than its own header holds no state.
    if (m_instance != nullptr && record != nullptr && record->fSize >= kRtasChunkHeaderSize &&
        !m_instance->loadState(record->fData, record->fSize - kRtasChunkHeaderSize))
        return kRtasErrorBadChunk; // refused whole: nothing changed
    return kRtasNoError;
}

int32_t CNubraWrapperProcess::UpdateControlValueInView(int32_t control, int32_t value) {
    return m_customUI ? m_customUI->UpdateControlValueInView(control, value) : 0;
}

int32_t CNubraWrapperProcess::SetControlHighlightInfo(int32_t control, int16_t highlight, int16_t colour) {
    if (control == 1)
        CEffectProcess::SetControlHighlightInfo(control, highlight, colour);
    else if (control == 2 && m_customUI)
        m_customUI->SetControlHighlightInfo(control, highlight, colour);
    return 0;
}

// Control 0 means that no control lies at the point, which is also the answer while there is no
// UI.
int32_t CNubraWrapperProcess::ChooseControl(int16_t horizontal, int16_t vertical, int32_t* control) {
    if (control == nullptr)
        return 0;
    *control = 0;
    if (m_customUI)
        m_customUI->GetControlIndexFromPoint(horizontal, vertical, control);
    return 0;
}

// Reached from the host and from parameterChanged, so the bypass flag follows both. Any value
// above zero bypasses.
void CNubraWrapperProcess::SetControlValue(int32_t control, int32_t value) {
    if (control == m_bypassControlIndex)
        m_bypassed = value > 0;
    librarySetControlValue(control, value);
}

int32_t CNubraWrapperProcess::GetControlValue(int32_t control) {
    return CEffectProcess::GetControlValue(control);
}

int32_t CNubraWrapperProcess::GetControlDefaultValue(int32_t control) {
    return CEffectProcess::GetControlDefaultValue(control);
}

void CNubraWrapperProcess::SetCustomUI(void* customUI) {
    auto* ui = static_cast<CTovikaneUI*>(customUI);
    // Resetting to the pointer already held would delete the UI and leave the member dangling.
    if (ui != m_customUI.get())
        m_customUI.reset(ui);
}

void CNubraWrapperProcess::ProcessDoIdle() {
    LibraryProcessIdle();
    if (CEffectType* type = GetEffectType(); type && type->group())
        type->group()->GroupIdle();
}

uint32_t CNubraWrapperProcess::RefreshTickCount() {
    // The function is looked up by ordinal and cast, so the declared signature has to match the
    // real one exactly.
    return reinterpret_cast<DigiExtTickCountProc>(digiExtProcByOrdinal(kDigiExtTickCount))();
}

// The touch must come before the values: parameterChanged ignores an entry that is not touched. An
// unknown index touches nothing and still returns 1.
int32_t CNubraWrapperProcess::beginEdit(int32_t hostIndex) {
    RtasControlEntry* entry = entryForKey(hostIndex);
    if (entry != nullptr && entry->controlNumber >= 0) {
        TouchControl(entry->controlNumber);
        entry->touched = true;
    }
    return 1;
}

int32_t CNubraWrapperProcess::endEdit(int32_t hostIndex) {
    RtasControlEntry* entry = entryForKey(hostIndex);
    if (entry != nullptr && entry->controlNumber >= 0) {
        ReleaseControl(entry->controlNumber);
        entry->touched = false;
    }
    return 1;
}

void CNubraWrapperProcess::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr)
        return;
    const RtasControlEntry* entry = entryForKey(property->hostIndex);
    // Untouched means the change did not come from an edit gesture, for example when the host
    // itself set the control. Sending it back would echo the host's own value.
    if (entry == nullptr || entry->controlNumber < 0 || !entry->touched)
        return;
    SetControlValue(entry->controlNumber, RtasControlMapping::normalizedToControl(property->getValueNormalized()));
}
