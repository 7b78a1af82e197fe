// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/vst2/vst2_test_host.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Routes every callback from an effect to one host object, because a VST2 callback carries no user
// data: the constructor makes its host the current one, and the static callback looks it up here.
// Calls into the effect raise a counter on the way in and lower it on the way out, and the
// callback uses that counter to file opcodes that arrive during them. With no current host, each
// callback answers 0.
CVst2TestHost* g_current = nullptr;

} // namespace

CVst2TestHost::CVst2TestHost() {
    // The record of calls must not allocate while an effect processes.
    opcodes.reserve(1 << 16);
    // At 90 beats per minute and 48000 samples per second, a quarter note lasts 48000 * 60 / 90 =
    // 32000 samples. The flags tell the effect which fields it may read.
    timeInfo.sampleRate = 48000.0;
    timeInfo.tempo = 90.0;
    timeInfo.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    g_current = this;
}

CVst2TestHost::~CVst2TestHost() {
    // With A made before B, destroying A leaves B answering. Destroying B leaves no current host,
    // as A is not put back.
    if (g_current == this) {
        g_current = nullptr;
    }
}

intptr_t CVst2TestHost::callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    CVst2TestHost* host = g_current;
    if (host == nullptr) {
        return 0;
    }
    host->opcodes.push_back(opcode);
    // The counter is shared by all threads, so a callback from another thread is filed here too
    // while a dispatch is running.
    if (host->m_inside > 0) {
        host->opcodesFromInside.push_back(opcode);
    }
    switch (opcode) {
    case audioMasterVersion:
        return host->version;
    case audioMasterGetTime:
        // The effect gets a pointer to the member itself, so a test's later changes to timeInfo
        // show through it.
        return host->giveTimeInfo ? reinterpret_cast<intptr_t>(&host->timeInfo) : 0;
    case audioMasterGetProductString:
        std::strncpy(static_cast<char*>(ptr), host->product.c_str(), kVstMaxProductStrLen - 1);
        return 1;
    case audioMasterGetVendorVersion:
        return host->vendorVersion;
    case audioMasterGetCurrentProcessLevel:
        return host->processLevel;
    case audioMasterAutomate:
        // Recorded before the hook runs, so the hook already finds this automation in the list.
        host->automations.push_back({index, opt});
        if (host->onAutomate) {
            host->onAutomate(effect, index, opt);
        }
        return 1;
    case audioMasterCanDo:
        // Names match exactly, case included; a null name is answered with 0.
        return ptr != nullptr && std::find(host->canDos.begin(), host->canDos.end(), static_cast<const char*>(ptr)) !=
                                     host->canDos.end()
                   ? 1
                   : 0;
    case audioMasterSizeWindow:
        host->windowSizes.push_back({index, int32_t(value)});
        return 1;
    case audioMasterIOChanged:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    default:
        return 0;
    }
}

intptr_t CVst2TestHost::dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) const {
    // Editor idle adds nothing, so what an effect calls from there is not filed as coming from
    // inside. A counter rather than a flag keeps nesting right: a dispatch made by onAutomate
    // during setParameter goes 1, 2, 1, 0.
    const int inside = opcode == effEditIdle ? 0 : 1;
    m_inside += inside;
    const intptr_t result = effect->dispatcher(effect, opcode, index, value, ptr, opt);
    m_inside -= inside;
    return result;
}

void CVst2TestHost::setParameter(AEffect* effect, int32_t index, float value) const {
    ++m_inside;
    effect->setParameter(effect, index, value);
    --m_inside;
}

std::string CVst2TestHost::text(AEffect* effect, int32_t opcode, int32_t index) const {
    // The zeroed buffer turns an effect that writes nothing into an empty string.
    char buffer[256] = {};
    dispatch(effect, opcode, index, 0, buffer);
    return buffer;
}

void CVst2TestHost::start(AEffect* effect, float sampleRate, int32_t blockSize) const {
    // The rate travels in opt and the block size in value. Both come before the resume, so the
    // effect knows them when it starts.
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effect, effSetBlockSize, 0, blockSize);
    dispatch(effect, effMainsChanged, 0, 1);
}

void CVst2TestHost::process(AEffect* effect, int32_t frames) {
    // Inputs are rebuilt as silence on each call, so samples a test stored there earlier do not
    // reach the effect.
    inputs.assign(static_cast<size_t>(effect->numInputs), std::vector<float>(static_cast<size_t>(frames), 0.0f));
    // Outputs start as noise, so a channel the effect does not write shows.
    outputs.assign(static_cast<size_t>(effect->numOutputs), std::vector<float>(static_cast<size_t>(frames), 7.0f));
    std::vector<float*> in;
    std::vector<float*> out;
    for (auto& c : inputs) {
        in.push_back(c.data());
    }
    for (auto& c : outputs) {
        out.push_back(c.data());
    }
    // Called directly, without raising the inside counter: opcodes sent while processing land in
    // opcodes only, unless another call is under way.
    effect->processReplacing(effect, in.data(), out.data(), frames);
}

void CVst2TestHost::sendMidi(AEffect* effect, const std::vector<VstMidiEvent>& events) const {
    // The host's list: a count, then as many pointers as events.
    const size_t bytes = offsetof(VstEvents, events) + sizeof(VstEvent*) * std::max<size_t>(events.size(), 2);
    // Up to two events take room for two pointers, five events take room for five. The list lives
    // only until this method returns.
    auto storage = std::make_unique<uint8_t[]>(bytes);
    auto* list = new (storage.get()) VstEvents{};
    list->numEvents = static_cast<int32_t>(events.size());
    VstEvent** pointers = list->events;
    for (size_t i = 0; i < events.size(); ++i) {
        // The events are not copied: the list points into the caller's vector, and the cast is
        // there because the list holds non-const pointers.
        pointers[i] = reinterpret_cast<VstEvent*>(const_cast<VstMidiEvent*>(&events[i]));
    }
    dispatch(effect, effProcessEvents, 0, 0, list);
}

std::vector<uint8_t> CVst2TestHost::chunk(AEffect* effect, bool program) const {
    void* data = nullptr;
    // Index 1 asks for the program, 0 for the bank. The memory belongs to the effect, so its bytes
    // are copied before anything else can call into it.
    const intptr_t size = dispatch(effect, effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

intptr_t CVst2TestHost::setChunk(AEffect* effect, const std::vector<uint8_t>& bytes, bool program) const {
    // The dispatcher takes a non-const pointer, so the effect gets a copy and cannot alter the
    // caller's bytes.
    std::vector<uint8_t> copy = bytes;
    return dispatch(effect, effSetChunk, program ? 1 : 0, static_cast<intptr_t>(copy.size()),
                    copy.empty() ? nullptr : copy.data());
}

int32_t CVst2TestHost::count(int32_t opcode) const {
    return static_cast<int32_t>(std::count(opcodes.begin(), opcodes.end(), opcode));
}

VstMidiEvent CVst2TestHost::midi(int32_t delta, uint8_t status, uint8_t data1, uint8_t data2) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = delta;
    // The cast keeps the bits: 0x90 is -112 where char is signed, and reads back as 0x90 through
    // uint8_t.
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    e.midiData[2] = static_cast<char>(data2);
    return e;
}
