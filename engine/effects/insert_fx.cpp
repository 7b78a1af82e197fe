// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/insert_fx.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/parameter_math.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Carries what insert effects have in common: parameters, names, state, the editor link and the
// silence count, while the audio and event handlers do nothing here. Table rows become properties
// in createParameters, and setPadAndSlot then writes their ids and names from the two stored
// indices. setState steers saved ids to the same indices through the converter, so pad and slot
// must be set before a state is read. Editor calls go through the virtual getEditor, which may
// create the editor or return null.
constexpr const char* kStatePrefix = "#FX#";
constexpr std::size_t kStatePrefixLength = 4;
constexpr const char* kBareKeyFormat = "#FX#kPad%iFX%i";
constexpr const char* kPlaceholder = "%i";
// The slot part is looked for behind the leading "#FX".
constexpr std::size_t kSlotSearchStart = 3;
// Counts the terminator, so ids and names keep at most 127 characters, the same limit as
// kMaxResultLength.
constexpr std::size_t kNameBufferSize = 128;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The row formats carry at most the placeholders the caller passes arguments for.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void formatRow(char* buffer, const std::string& format, int32_t first, int32_t second) {
    // Surplus arguments are ignored by printf formatting, so a row with fewer placeholders works;
    // longer text is cut to fit.
    std::snprintf(buffer, kNameBufferSize, format.c_str(), first, second);
}
void formatRow(char* buffer, const std::string& format, int32_t only) {
    std::snprintf(buffer, kNameBufferSize, format.c_str(), only);
}
#pragma GCC diagnostic pop

} // namespace

// With padIndex 2 and slotIndex 5, "#FX#kPad1FX12Gain" has its slot "FX" at 9, the digits end at
// 13, and the result is "#FX#kPad3FX5Gain". A bare "Gain" first becomes "#FX#kPad1FX1Gain" and
// ends up the same.
std::string CInsertFX::CInserFXPPIDConverter::convert(const char* storedIdText) {
    const std::string stored = storedIdText != nullptr ? storedIdText : "";
    std::string working = stored.compare(0, kStatePrefixLength, kStatePrefix) == 0 ? stored : kBareKeyFormat + stored;
    // Each pass replaces the first placeholder still left, pad before slot. Prefixed ids that
    // still hold "%i" are filled in too.
    for (int replaced = 0; replaced < 2; ++replaced) {
        const std::size_t at = working.find(kPlaceholder);
        if (at == std::string::npos) {
            break;
        }
        working.replace(at, 2, "1");
    }
    const std::size_t fx = working.find("FX", kSlotSearchStart);
    if (fx == std::string::npos) {
        return {};
    }
    // Whatever number of digits the stored slot has, all of them belong to it.
    std::size_t rest = fx + 2;
    while (rest < working.size() && isDigit(working[rest])) {
        ++rest;
    }
    // The pad is written 1-based and the slot as it stands, matching the arguments setPadAndSlot
    // passes for ids.
    std::string result = "#FX#kPad" + std::to_string(padIndex + 1) + "FX" + std::to_string(slotIndex);
    result.append(working, rest, std::string::npos);
    if (result.size() > kMaxResultLength) {
        result.resize(kMaxResultLength);
    }
    return result;
}

CInsertFX::CInsertFX() {
    // During construction getEditor resolves to the base version, which returns null, so no editor
    // is made here.
    setPresetName(kDefaultPresetName);
}

CInsertFX::~CInsertFX() = default;

void CInsertFX::process(AudioStereoBus&, AudioStereoBus&, const FXTransport&, int32_t) {}

void CInsertFX::noteEvent(int32_t, int32_t, float, int32_t) {}

void CInsertFX::midiEvent(const MidiEventRecord&) {}

void CInsertFX::setBypass(bool bypass) {
    bypassed.store(bypass, std::memory_order_relaxed);
    // Runs on each call with true, even if the effect was already bypassed; switching bypass off
    // leaves the signal state alone.
    if (bypass) {
        reset();
    }
}

int32_t CInsertFX::openEditor(IFXEditorContainer* container, IFXCustomisationOverlay* overlay) {
    IFXEditorView* editor = getEditor();
    return editor != nullptr ? editor->attachTo(container, overlay) : 0;
}

void CInsertFX::closeEditor() {
    // An editor never made has nothing to close: none is made for it.
    if (!hasEditor()) {
        return;
    }
    if (IFXEditorView* editor = getEditor()) {
        editor->detach();
    }
}

IFXEditorView* CInsertFX::editorOnInterfaceThread(IFXEditorView*& held) {
    if (!Nubra::isInterfaceThread()) {
        return nullptr;
    }
    // held refers to the caller's own pointer, so the new editor is kept there. Without a factory
    // it stays null and a later call tries again.
    if (held == nullptr && editorFactory != nullptr) {
        held = editorFactory->createEffectEditor(this);
    }
    return held;
}

void CInsertFX::setPresetName(const char* name) {
    Nubra::checkInterfaceEdit("an effect's preset name set");
    const char* text = name != nullptr ? name : "";
    // Leaves one byte for the terminator: a 300-character name keeps its first 259. Null is stored
    // as an empty name.
    const std::size_t length = strnlen(text, kPresetNameCapacity - 1);
    std::memcpy(presetName, text, length);
    presetName[length] = 0;
    if (IFXEditorView* editor = getEditor()) {
        editor->setPresetName(presetName);
    }
}

void CInsertFX::createParameters(const std::vector<ParameterTableEntry>& table,
                                 Nubra::ParameterChangeListener* listener) {
    for (const ParameterTableEntry& entry : table) {
        Nubra::ParameterProperty* property = properties.createProperty(entry);
        if (property != nullptr && listener != nullptr) {
            // The true asks for an immediate call, so the listener has seen each starting value
            // before this method returns.
            property->addListener(listener, true);
        }
    }
}

void CInsertFX::setPadAndSlot(int32_t pad, int32_t slot) {
    padIndex = pad;
    slotIndex = slot;
    char text[kNameBufferSize];
    for (int32_t i = 0; i < getNumParameters(); ++i) {
        Nubra::ParameterProperty* property = getParameter(i);
        if (property == nullptr) {
            continue;
        }
        // Rows are looked up by fourCharCode, not by i, so property order need not follow table
        // order.
        if (const ParameterTableEntry* row = getParameterTableEntry(property->fourCharCode)) {
            formatRow(text, row->idText, pad + 1, slot);
            property->setId(text);
            formatRow(text, row->name, slot);
            property->setName(text);
        }
        // Comes after the id and name are set, because listeners such as CInsertFXModTarget
        // re-read the id in this call.
        property->notifyListeners(nullptr);
        property->hostIndex = -1;
    }
}

void CInsertFX::loadDefaultPreset() {
    if (presetSource != nullptr) {
        const std::string path =
            singleEffectPresetPath(presetSource->getContentLocation(), getTypeName(), getDefaultPresetName());
        if (!path.empty() && presetSource->readSinglePreset(this, path.c_str())) {
            return;
        }
    }
    // Reached without a preset source, with an empty path or after a failed read.
    properties.suspendNotifications();
    properties.resetAllToDefault();
    properties.resumeNotifications();
}

void CInsertFX::getState(const uint8_t** data, int32_t* size) {
    const uint8_t* chunk = nullptr;
    const int32_t written = properties.writeChunk(&chunk);
    if (data != nullptr) {
        *data = chunk;
    }
    if (size != nullptr) {
        *size = written;
    }
}

void CInsertFX::setState(const void* data, int32_t size) {
    properties.suspendNotifications();
    // Parameters the chunk doesn't mention end at their defaults rather than keeping earlier
    // values; null or empty data leaves them all there.
    properties.resetAllToDefault();
    // Slot comes before pad here, the reverse of setPadAndSlot; both are int32_t, so a swap would
    // compile.
    CInserFXPPIDConverter converter(slotIndex, padIndex);
    if (data != nullptr && size > 0) {
        properties.readChunkWithConverter(data, size, &converter);
    }
    properties.resumeNotifications();
    reset();
}

// The count carries over between blocks: 300 plus 64 silent frames gives 364, but one loud sample
// anywhere in the block gives 0, even if silence follows it. tailActive compares this count with
// tailLength.
void CInsertFX::countSilence(const AudioStereoBus& output, int32_t frames) {
    int32_t count = silentCount.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < frames; ++i) {
        const float l = output.left[i];
        const float r = output.right[i];
        if (l > kSilenceLimit || l < -kSilenceLimit || r > kSilenceLimit || r < -kSilenceLimit) {
            count = 0;
            break;
        }
        // Saturates instead of wrapping after a very long silence.
        if (count < INT32_MAX) {
            ++count;
        }
    }
    silentCount.store(count, std::memory_order_relaxed);
}

// For example, position 0.5 with c1 0.4 gives e 0.7. If the skew leaves that at 0.7, c0 0.5 moves
// it to 0.85 and c0 -0.5 to 0.35; over a range of 0 to 10 these are 8.5 and 3.5.
float effectiveParameterValue(float normalized, float minimum, float maximum, float skew, float c0, float c1) {
    if (!std::isfinite(c0)) {
        c0 = 0.0f;
    }
    if (!std::isfinite(c1)) {
        c1 = 0.0f;
    }
    float e = Nubra::clampNormalized(normalized + 0.5f * c1);
    // c1 is already finite here, so this catches a bad normalized position that gets through the
    // clamp.
    if (!std::isfinite(e)) {
        e = 0.0f;
    }
    double u = Nubra::normalizedToPlainSkewed(e, 0.0f, 1.0f, skew);
    // c0 scales the distance left to the chosen end: 1 reaches the maximum, -1 the minimum. u is
    // not clamped afterwards, so staying in range depends on c0 lying in [-1, 1].
    u = c0 > 0.0f ? u + c0 * (1.0 - u) : u + c0 * u;
    return static_cast<float>(static_cast<double>(minimum) + (static_cast<double>(maximum) - minimum) * u);
}

void CInsertFX::passThrough(const AudioStereoBus& input, AudioStereoBus& output, int32_t frames) {
    copyStereoSamples(output, input, frames);
}
