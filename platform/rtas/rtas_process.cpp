// SPDX-License-Identifier: GPL-3.0-or-later
// The control-settings chunk's data: int32 control count, then each control's int32 value in
// control order (machine byte order).
#include "platform/rtas/rtas_process.h"

#include "platform/rtas/rtas_group.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The library's record of the plug-in module.
int g_moduleRecord = 0;

// Runs the process side of a plug-in: its numbered controls, the chunks that save and restore
// them, incoming MIDI and the transport queries. Initialize hands over to EffectInit, where the
// RTAS process defines its controls; chunk sizes and limits follow from their number, so chunks
// make sense only afterwards. Restoring a chunk sets its values through SetControlValue, the same
// way as a single change. Transport answers come from the shared RtasHostEngine at the moment of
// the call.
bool isRemovable(char c) {
    return c == ' ' || c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

} // namespace

void shortenControlName(const char* name, char* out, int32_t length) {
    if (out == nullptr || length <= 0)
        return;
    std::string text = name ? name : "";
    // One place is kept for the terminator. With length 8, "Master Gain" loses a, e, the blank and
    // a, and stops at "MstrGin" as soon as its 7 characters fit.
    const size_t room = size_t(length - 1);
    // Blanks and lower-case vowels go first (after the first character), then the end.
    for (size_t i = 1; i < text.size() && text.size() > room;) {
        // After an erase i stays put, because the next character has moved into its place.
        if (isRemovable(text[i]))
            text.erase(i, 1);
        else
            ++i;
    }
    // Reached when dropping characters was not enough: with room for 4, "Threshold" shrinks to
    // "Thrshld" and is cut to "Thrs".
    if (text.size() > room)
        text.resize(room);
    // The extra byte is the terminator; it fits because the text is now at most length - 1 long.
    std::memcpy(out, text.c_str(), text.size() + 1);
}

CPlugInView::~CPlugInView() = default;

void CNoResourceView::SetSize(int16_t width, int16_t height) {
    // The top left corner stays where it is: with left 10, a width of 300 puts right at 310.
    RtasRect rect = GetRect();
    rect.right = int16_t(rect.left + width);
    rect.bottom = int16_t(rect.top + height);
    SetRect(rect);
}

// Without a MIDI part the node stands alone. With one, the part must outlive the node, whose
// destructor calls back into it.
CEffectMIDIRTASBufferedNode::CEffectMIDIRTASBufferedNode(CEffectProcessMIDI* midiPart, const char* name)
    : m_midiPart(midiPart), m_name(name ? name : "") {
    if (m_midiPart)
        m_midiPart->attachNode(this);
}

CEffectMIDIRTASBufferedNode::~CEffectMIDIRTASBufferedNode() {
    if (m_midiPart)
        m_midiPart->detachNode(this);
}

void CEffectMIDIRTASBufferedNode::deliver(const std::vector<std::vector<uint8_t>>& packets) {
    // Replaces the packets of the previous delivery. Packet i starts at i * kPacketBytes; the zero
    // fill pads short packets, and longer ones are cut to the slot.
    m_packets.assign(packets.size() * kPacketBytes, 0);
    for (size_t i = 0; i < packets.size(); ++i)
        std::memcpy(m_packets.data() + i * kPacketBytes, packets[i].data(),
                    std::min<size_t>(packets[i].size(), kPacketBytes));
}

namespace {

const RtasHostEngine::Transport& hostTransport() {
    return RtasHostEngine::current().transport;
}

} // namespace

// As in the other transport queries, false means that the output was not written, so the caller's
// earlier value stands.
bool CEffectTransport::GetCurrentTempo(double* tempo) const {
    const auto& state = hostTransport();
    if (!state.tempoKnown || tempo == nullptr)
        return false;
    *tempo = state.tempo;
    return true;
}

bool CEffectTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const {
    const auto& state = hostTransport();
    // Both parts are written or neither, so a caller never gets half a meter.
    if (!state.meterKnown || numerator == nullptr || denominator == nullptr)
        return false;
    *numerator = state.numerator;
    *denominator = state.denominator;
    return true;
}

bool CEffectTransport::IsTransportPlaying(bool* playing) const {
    const auto& state = hostTransport();
    if (!state.playKnown || playing == nullptr)
        return false;
    *playing = state.playing;
    return true;
}

bool CEffectTransport::GetCurrentSampleLocation(int64_t* location) const {
    const auto& state = hostTransport();
    if (!state.locationKnown || location == nullptr)
        return false;
    *location = state.location;
    return true;
}

int32_t CEffectProcess::Initialize() {
    return EffectInit();
}

void CEffectProcess::SetMainChannels(int32_t inputs, int32_t outputs) {
    // No inputs are allowed, but at least one output is kept: (-2, 0) becomes 0 and 1.
    m_mainInputs = std::max(inputs, 0);
    m_mainOutputs = std::max(outputs, 1);
}

void CEffectProcess::AddControl(CPluginControl* control) {
    // The default goes straight into the control, without updateControlInAlgorithm. The control
    // must not be null, and the process owns it from here on; the order of these calls gives the
    // controls their numbers.
    control->SetValue(control->GetDefaultValue());
    m_controls.emplace_back(control);
}

CPluginControl* CEffectProcess::GetControl(int32_t control) const {
    // Controls count from 1 and the list from 0, so control 1 is entry 0; 0 and numbers past the
    // end give null.
    return control >= 1 && control <= GetNumControls() ? m_controls[size_t(control - 1)].get() : nullptr;
}

void CEffectProcess::DefineChunk(OSType chunkId, const char* name, int32_t flags) {
    m_chunks.push_back({chunkId, name ? name : "", flags});
}

void CEffectProcess::LibraryTouchControl(int32_t control) {
    m_touches.push_back(control);
}

void CEffectProcess::LibraryReleaseControl(int32_t control) {
    m_releases.push_back(control);
}

void CEffectProcess::SetControlValue(int32_t control, int32_t value) {
    CPluginControl* c = GetControl(control);
    if (c == nullptr)
        return;
    // Stored before the algorithm is told, so an update that reads the control back finds the new
    // value.
    c->SetValue(value);
    updateControlInAlgorithm(control);
}

int32_t CEffectProcess::GetControlValue(int32_t control) {
    const CPluginControl* c = GetControl(control);
    return c ? c->GetValue() : 0;
}

int32_t CEffectProcess::GetControlDefaultValue(int32_t control) {
    const CPluginControl* c = GetControl(control);
    return c ? c->GetDefaultValue() : 0;
}

std::vector<uint8_t> CEffectProcess::controlSettings() const {
    const int32_t count = GetNumControls();
    // Three controls make 16 bytes: 4 for the count and 4 for each value.
    std::vector<uint8_t> bytes(size_t(4 + 4 * count));
    std::memcpy(bytes.data(), &count, 4);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t value = m_controls[size_t(i)]->GetValue();
        std::memcpy(bytes.data() + 4 + 4 * i, &value, 4);
    }
    return bytes;
}

int32_t CEffectProcess::GetChunkSize(OSType chunkId, int32_t* size) {
    if (size == nullptr)
        return kRtasErrorBadChunk;
    // The size includes the header and must agree with what GetChunk demands, since a caller
    // allocates its record by it.
    if (chunkId == kRtasControlsChunkID)
        *size = kRtasChunkHeaderSize + int32_t(controlSettings().size());
    else if (chunkId == kRtasMidiChunkID)
        *size = kRtasChunkHeaderSize + 4;
    else
        return kRtasErrorBadChunk;
    return kRtasNoError;
}

int32_t CEffectProcess::GetChunk(OSType chunkId, RtasChunkRecord* record) {
    if (record == nullptr)
        return kRtasErrorBadChunk;
    std::vector<uint8_t> bytes;
    // The MIDI chunk carries no state: four zero bytes, which SetChunk accepts without reading.
    if (chunkId == kRtasControlsChunkID)
        bytes = controlSettings();
    else if (chunkId == kRtasMidiChunkID)
        bytes.assign(4, 0);
    else
        return kRtasErrorBadChunk;
    // On entry fSize tells how much room the record has, header included; on success it becomes
    // the size used. A record that is too small is left unchanged.
    if (record->fSize < kRtasChunkHeaderSize + int32_t(bytes.size()))
        return kRtasErrorBadChunk;
    record->fSize = kRtasChunkHeaderSize + int32_t(bytes.size());
    std::memcpy(record->fData, bytes.data(), bytes.size());
    return kRtasNoError;
}

int32_t CEffectProcess::SetChunk(OSType chunkId, const RtasChunkRecord* record) {
    if (record == nullptr || record->fSize < kRtasChunkHeaderSize)
        return kRtasErrorBadChunk;
    if (chunkId == kRtasMidiChunkID)
        return kRtasNoError;
    if (chunkId != kRtasControlsChunkID)
        return kRtasErrorBadChunk;
    const int32_t size = record->fSize - kRtasChunkHeaderSize;
    int32_t count = 0;
    if (size < 4)
        return kRtasErrorBadChunk;
    std::memcpy(&count, record->fData, 4);
    // Checked in full before the first value is set, so a refused chunk changes nothing. A chunk
    // with fewer controls than the process is accepted and leaves the remaining ones as they are.
    // Bounding count first also keeps the size sum small.
    if (count < 0 || count > GetNumControls() || size < 4 + 4 * count)
        return kRtasErrorBadChunk;
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        // Copied bytewise, because the data need not be aligned for an int32.
        std::memcpy(&value, record->fData + 4 + 4 * i, 4);
        // Entry 0 of the chunk belongs to control 1.
        SetControlValue(i + 1, value);
    }
    return kRtasNoError;
}

void CEffectProcess::GetViewRect(RtasRect* rect) {
    if (rect)
        *rect = RtasRect{};
}

void CEffectProcess::SetViewPort(RtasPort* port) {
    m_port = port;
}

void CEffectProcess::DoTokenIdle() {
    LibraryTokenIdle();
}

int32_t CEffectProcess::UpdateControlValueInView(int32_t /*control*/, int32_t /*value*/) {
    return 0;
}

int32_t CEffectProcess::SetControlHighlightInfo(int32_t control, int16_t /*highlight*/, int16_t /*colour*/) {
    // Only the control's number is passed on; highlight and colour are dropped.
    LibraryHighlight(control);
    return 0;
}

int32_t CEffectProcess::ChangeViewPort(RtasPort* port) {
    // Turns any exception from setting the port into an error code, so none travels on to the
    // caller.
    try {
        SetViewPort(port);
    } catch (...) {
        return kRtasErrorViewFailed;
    }
    return kRtasNoError;
}

int32_t CEffectProcess::ChooseControl(int16_t /*horizontal*/, int16_t /*vertical*/, int32_t* control) {
    // Controls count from 1, so 0 says that no control lies at this point.
    if (control)
        *control = 0;
    return 0;
}

CPlugInView* CEffectProcess::CreateViewFromDescription(const char* description, const RtasRect& rect) {
    // View classes are registered with the group, which is reached through the type. A process
    // without a type, or whose type was never added to a group, therefore gets null.
    CProcessGroup* group = m_type ? m_type->group() : nullptr;
    CPlugInView* view = group ? group->CreateViewFromDescription(description) : nullptr;
    if (view)
        view->SetRect(rect);
    return view;
}

void* CEffectProcess::GetModuleRecord() const {
    return &g_moduleRecord;
}

int32_t CEffectProcessMIDI::EffectInit() {
    const int32_t result = RtasHostEngine::current().midiInitResult;
    // MIDI counts as open only if the set-up succeeded; the host's result is returned either way.
    m_midiOpen = result == kRtasNoError;
    return result;
}

void CEffectProcessMIDI::DeliverMIDI(const std::vector<std::vector<uint8_t>>& packets) {
    // Packets that arrive while no node is attached are dropped.
    if (m_node)
        m_node->deliver(packets);
}

bool CEffectProcessMIDI::ShutdownMIDI() {
    // Tells whether MIDI was open and closes it in one step: after a successful set-up the first
    // call returns true, a second one false.
    return std::exchange(m_midiOpen, false);
}

int32_t CEffectProcessRTAS::EffectInit() {
    // Must come first, because the automation states are sized by the number of controls it adds.
    DefineControls();
    m_automationStates.assign(size_t(GetNumControls()), 0);
    return kRtasNoError;
}

void CEffectProcessRTAS::SetControlValue(int32_t control, int32_t value) {
    // The bypass flag is updated before the base call, so it is already current when the algorithm
    // is told. Any value above 0 means bypassed.
    if (control == GetMasterBypassControl())
        m_libraryBypassed = value > 0;
    CEffectProcess::SetControlValue(control, value);
}
