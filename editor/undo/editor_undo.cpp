// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/editor_undo.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/pad_files.h"
#include "editor/main/pad_files_editor.h"
#include "editor/undo/undo_step_blocks.h"
#include "engine/effects/fx_manager.h"
#include "engine/modulation/mod_handler.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/paths.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "framework/settings/settings_group_store.h"
#include "gui/views/frame.h"
#include "instrument/sampler/jtv_sampler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Tovik {

namespace {

// Packs four characters into one integer, the first in the top byte, so "PADC" becomes 0x50414443.
// The array length of 5 counts the literal's terminating zero and rejects other lengths at compile
// time.
constexpr int32_t fourCC(const char (&c)[5]) {
    return int32_t(c[0]) << 24 | int32_t(c[1]) << 16 | int32_t(c[2]) << 8 | int32_t(c[3]);
}

// Gestures of these record nothing: the buttons that open the hosted editors and the customs
// switch, and every pad's pitch-bend and mod-wheel parameters.
constexpr int32_t kUnrecordedCodes[] = {fourCC("BTNP"), fourCC("Tedr"), fourCC("PADC")};
constexpr size_t kStartTextLength = 254;
constexpr size_t kEndTextLength = 256;
constexpr const char* kEffectIdPrefix = "#FX#kPad";
constexpr const char* kSlotAmountMarker = "MMX_PAD";
// The id the views' own switches and fields share.
constexpr const char* kPlaceholderId = "NOID";

// The frame messages a MIDI settings step sends after it changed the pads.
struct MidiStepKind {
    PadSetting setting;
    int32_t type;
    const char* message;
};
// Recording looks a row up by setting and replaying looks it up by step type, so both directions
// depend on this one table. A setting without a row is not recorded, and a type without a row is
// not applied.
const MidiStepKind kMidiStepKinds[] = {
    {PadSetting::midiMode, CEditorUndo::kMidiModeStep, kMsgPadMidiModeChanged},
    {PadSetting::midiChannel, CEditorUndo::kMidiChannelStep, kMsgPadMidiChannelChanged},
    {PadSetting::drumKitNote, CEditorUndo::kDrumKitNoteStep, kMsgPadMidiNoteChanged},
    {PadSetting::output, CEditorUndo::kPadOutputStep, CDrumPadController::kPadOutputChangedMessage},
};

const MidiStepKind* midiKindOf(PadSetting setting) {
    for (const MidiStepKind& kind : kMidiStepKinds) {
        if (kind.setting == setting) {
            return &kind;
        }
    }
    return nullptr;
}

const MidiStepKind* midiKindOfType(int32_t type) {
    for (const MidiStepKind& kind : kMidiStepKinds) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

// Tests the exact codes first, then the parameter's row within its pad, which catches the
// pitch-bend and mod-wheel parameters of all pads with one comparison. Negative codes can match
// only the first list.
bool isUnrecorded(const Nubra::ParameterProperty& property) {
    const int32_t code = property.fourCharCode;
    if (std::find(std::begin(kUnrecordedCodes), std::end(kUnrecordedCodes), code) != std::end(kUnrecordedCodes)) {
        return true;
    }
    const int32_t row = padParameterRowOfId(code);
    return code >= 0 && (row == PadParam::kPitchBend || row == PadParam::kModWheel);
}

bool isTextProperty(const Nubra::ParameterProperty& property) {
    return property.getUnitCode() == Nubra::kUnitText;
}

// Copies at most limit bytes and stops at a terminating zero before that, so the buffer is not
// read beyond limit. A property without text yields an empty string.
std::string textOf(const Nubra::ParameterProperty& property, size_t limit) {
    const auto* text = static_cast<const char*>(property.getFormatUserData());
    return text != nullptr ? std::string(text, strnlen(text, limit)) : std::string();
}

// An effect parameter's id names its own pad after "#FX#kPad", counted from 1.
int32_t effectPadOf(const std::string& id) {
    if (id.compare(0, std::strlen(kEffectIdPrefix), kEffectIdPrefix) != 0) {
        return -1;
    }
    // strtol stops at the first character that is not a digit, so "#FX#kPad1" followed by a name
    // gives pad index 0. Without digits it returns 0, which fails the range test and gives -1.
    const long pad = std::strtol(id.c_str() + std::strlen(kEffectIdPrefix), nullptr, 10);
    return pad >= 1 && pad <= kMaxPadCount ? int32_t(pad - 1) : -1;
}

// The effect id is tried first because it spells out its pad; otherwise the pad is worked out from
// the four-character code. Properties with a negative code are filed under pad 0.
int32_t padOf(const Nubra::ParameterProperty& property) {
    const int32_t effectPad = effectPadOf(property.getId());
    if (effectPad >= 0) {
        return effectPad;
    }
    return property.fourCharCode >= 0 ? padIndexOfId(property.fourCharCode) : 0;
}

std::string baseName(const char* path) {
    return path != nullptr ? getFileBaseName(path) : "";
}

} // namespace

CEditorUndo::CEditorUndo(CDrumPadController& controller, CJTV_Sampler* instrument, IPadFilesEditor& editor)
    : m_controller(controller), m_instrument(instrument), m_data(controller.getEditorData()), m_editor(editor) {}

// Takes this object's pointer back out of the effect chains and matrices, which would otherwise
// keep pointing at a destroyed object. m_data needs no null test here, because m_attachedToPads is
// set only after attachToPads has found it non-null.
CEditorUndo::~CEditorUndo() {
    if (!m_attachedToPads) {
        return;
    }
    for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
        if (CFXManager* chain = effectChain(pad)) {
            chain->setEditor(nullptr);
        }
        if (CModHandler* matrix = m_data->getModHandler(pad)) {
            matrix->setUndoEditor(nullptr);
        }
    }
}

// Hands this object to each pad's effect chain and modulation matrix. Without editor data it
// leaves m_attachedToPads false, so the destructor has nothing to detach.
void CEditorUndo::attachToPads() {
    if (m_data == nullptr) {
        return;
    }
    for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
        if (CFXManager* chain = effectChain(pad)) {
            chain->setEditor(this);
        }
        if (CModHandler* matrix = m_data->getModHandler(pad)) {
            matrix->setUndoEditor(this);
        }
    }
    m_attachedToPads = true;
}

// Yields null both without editor data and for a pad index the controller does not accept, so
// callers need to test only the result.
CFXManager* CEditorUndo::effectChain(int32_t pad) const {
    return m_data != nullptr && m_controller.isPad(pad) ? m_data->getFXManager(pad) : nullptr;
}

// The list holds plain pointers that are dereferenced when a step is replayed, so a view must
// unregister its property before the property is destroyed. Registering the same one twice has no
// effect.
void CEditorUndo::registerEditorProperty(Nubra::ParameterProperty* property) {
    if (property != nullptr &&
        std::find(m_editorProperties.begin(), m_editorProperties.end(), property) == m_editorProperties.end()) {
        m_editorProperties.push_back(property);
    }
}

// Must run while edits may still be pending: endEdit reads each pending property's id, name and
// value through its pointer, so an entry for a destroyed property must not stay in the list.
void CEditorUndo::unregisterEditorProperty(Nubra::ParameterProperty* property) {
    m_editorProperties.erase(std::remove(m_editorProperties.begin(), m_editorProperties.end(), property),
                             m_editorProperties.end());
    // A gesture on a view that goes away mid-drag records nothing of it.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&](const PendingEdit& e) { return e.property == property; }),
                    m_pending.end());
}

// Captures the state before the gesture, so it has to be called before the value changes. The text
// is copied because the property's own buffer will hold the new text by the time endEdit runs.
// False means that the gesture is not recorded.
bool CEditorUndo::beginEdit(Nubra::ParameterProperty* property) {
    if (property == nullptr || isUnrecorded(*property)) {
        return false;
    }
    PendingEdit edit{property, property->getValueNormalized(), true, {}};
    if (isTextProperty(*property)) {
        edit.startText = textOf(*property, kStartTextLength);
    }
    m_pending.push_back(std::move(edit));
    return true;
}

// Gestures that overlap become one step. If A and B both begin and A ends, one edit is still open
// and nothing is written; when B ends, both go into a single block whose name lists them as "A/B".
void CEditorUndo::endEdit(Nubra::ParameterProperty* property) {
    if (property == nullptr) {
        return;
    }
    int32_t open = 0;
    // Closes all pending entries of this property, then counts those still open for others. A
    // property that began twice is therefore closed by one call.
    for (PendingEdit& edit : m_pending) {
        if (edit.property == property) {
            edit.open = false;
        }
        open += edit.open ? 1 : 0;
    }
    // The empty case covers the end of a gesture that beginEdit refused, which has no entry here.
    if (open > 0 || m_pending.empty()) {
        return;
    }
    std::vector<UndoBlocks::ParameterRecord> records;
    m_undoName = kParameterStepName;
    int32_t pad = -1;
    for (size_t k = 0; k < m_pending.size(); ++k) {
        const PendingEdit& edit = m_pending[k];
        const Nubra::ParameterProperty& p = *edit.property;
        UndoBlocks::ParameterRecord record;
        // The address is kept as a plain number. applyParameters only compares it with registered
        // properties and does not turn it back into a pointer, so a step may outlive the view it
        // came from.
        record.address = uint64_t(reinterpret_cast<uintptr_t>(edit.property));
        record.id = p.getId();
        record.startValue = edit.startValue;
        // Read when the last open gesture ends, not when this one did, so a change made to this
        // property in between is part of the step.
        record.endValue = p.getValueNormalized();
        if (isTextProperty(p)) {
            record.startText = edit.startText;
            record.endText = textOf(p, kEndTextLength);
        }
        records.push_back(std::move(record));
        if (k > 0) {
            m_undoName += "/";
        }
        m_undoName += p.getName();
        // Overwritten on each pass, so a step with edits on several pads is filed under the pad of
        // the last one begun.
        pad = padOf(p);
    }
    if (property->fourCharCode == kPadNameCode) {
        m_undoName = kPadNameStepName;
    }
    // Cleared before the block is written, so the next gesture starts from an empty list even when
    // no block comes back.
    m_pending.clear();
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeParameterBlock(records, &size)) {
        addUndoStep(kParameterStep, pad, block, size, m_undoName.c_str());
    }
}

// Searches from the widest source to the narrowest: the instrument's own parameters, then the rows
// of the modulation matrices, then the properties that views have registered. Null means that
// nothing known carries the id, and applyParameters then skips that record.
Nubra::ParameterProperty* CEditorUndo::resolveParameter(const std::string& id) const {
    if (id.empty() || m_data == nullptr) {
        return nullptr;
    }
    const int32_t effectPad = effectPadOf(id);
    // An id that begins with "#FX#" but names no valid pad is kept from the instrument's finder.
    // Ids of other kinds have effectPad -1, which std::max turns into pad 0 for the call.
    if (effectPad >= 0 || id.compare(0, 4, "#FX#") != 0) {
        if (Nubra::ParameterProperty* found = m_data->findParameterById(std::max(effectPad, 0), id.c_str())) {
            return found;
        }
    }
    // The instrument's finder knows the first rows of each matrix only; a step may hold any row.
    int32_t row = -1;
    if (CModHandler* matrix = slotAmountOf(id, &row)) {
        return matrix->getSlotAmountProperty(row);
    }
    // A placeholder id names no property of its own.
    if (id == kPlaceholderId) {
        return nullptr;
    }
    // The first registered property with the id wins, so shared ids are ambiguous here. That is
    // why applyParameters compares addresses before it calls this method.
    for (Nubra::ParameterProperty* property : m_editorProperties) {
        if (id == property->getId()) {
            return property;
        }
    }
    return nullptr;
}

// The marker test spares other ids the search through the rows of all pads. On a match it returns
// the matrix and writes the row; otherwise it returns null and leaves row as the caller set it.
CModHandler* CEditorUndo::slotAmountOf(const std::string& id, int32_t* row) const {
    if (m_data == nullptr || id.find(kSlotAmountMarker) == std::string::npos) {
        return nullptr;
    }
    for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
        CModHandler* matrix = m_data->getModHandler(pad);
        for (int32_t k = 0; matrix != nullptr && k < CModHandler::kNumAmountProperties; ++k) {
            Nubra::ParameterProperty* amount = matrix->getSlotAmountProperty(k);
            if (amount != nullptr && id == amount->getId()) {
                *row = k;
                return matrix;
            }
        }
    }
    return nullptr;
}

// Has to be called before the pad is changed: the data saved here is what undo loads back.
// loadPath is kept for redo, which repeats the operation, and presetPath lets undo restore the
// preset path the pad had before.
void CEditorUndo::recordPadSnapshot(int32_t type, int32_t pad, int32_t layer, const char* loadPath,
                                    const std::string& name) {
    if (m_data == nullptr || !m_controller.isPad(pad)) {
        return;
    }
    UndoBlocks::PadSnapshot snapshot;
    snapshot.loadPath = loadPath != nullptr ? loadPath : "";
    const char* presetPath = m_controller.getPadPresetPath(pad);
    snapshot.presetPath = presetPath != nullptr ? presetPath : "";
    snapshot.layer = layer;
    CSettingsGroupStore store;
    store.setCompressFlag(0);
    m_data->savePadData(pad, store);
    store.setCompressFlag(1);
    const void* bytes = nullptr;
    int32_t size = 0;
    store.serialize(&bytes, &size);
    // The step outlives the local store, so it gets its own copy of the serialized bytes.
    snapshot.padData = UndoBlocks::copyBytes(bytes, size);
    int32_t blockSize = 0;
    if (uint8_t* block = UndoBlocks::writePadSnapshot(snapshot, &blockSize)) {
        addUndoStep(type, pad, block, blockSize, name.c_str());
    }
}

// Like the pad snapshot, this must be taken before the operation, as its state is what undo sets
// again. The last bank path is saved beside it because undo restores it through the editor and not
// through the instrument. The step belongs to no single pad, hence -1.
void CEditorUndo::recordInstrumentSnapshot(int32_t type, const char* bankPath, const std::string& name) {
    if (m_instrument == nullptr) {
        return;
    }
    UndoBlocks::InstrumentSnapshot snapshot;
    snapshot.bankPath = bankPath != nullptr ? bankPath : "";
    snapshot.lastBankPath = m_editor.getLastBankPath();
    // A copy of its own: the instance's kept chunk is a VST2 host's, which may be reading it now.
    snapshot.state = m_instrument->copyState();
    int32_t blockSize = 0;
    if (uint8_t* block = UndoBlocks::writeInstrumentSnapshot(snapshot, &blockSize)) {
        addUndoStep(type, -1, block, blockSize, name.c_str());
    }
}

// Layer 1 stays 1 and any other value becomes 0, so redo gets a valid layer. The path is stored
// because redo loads the sample from it again.
void CEditorUndo::recordLoadSampleUndo(int32_t pad, int32_t layer, const char* path) {
    recordPadSnapshot(kLoadSampleStep, pad, layer == 1 ? 1 : 0, path, "load sample " + baseName(path));
}

// The layer is -1 because a preset concerns the whole pad; redo of this step does not read it.
void CEditorUndo::recordLoadPresetUndo(int32_t pad, const char* path) {
    recordPadSnapshot(kLoadPresetStep, pad, -1, path, "load preset " + baseName(path));
}

void CEditorUndo::recordLoadBankUndo(const char* path) {
    recordInstrumentSnapshot(kLoadBankStep, path, "load bank " + baseName(path));
}

void CEditorUndo::recordTambraModeUndo(int32_t pad) {
    recordPadSnapshot(kTambraModeStep, pad, -1, nullptr, "activate Tambra mode");
}

void CEditorUndo::recordInitPadUndo(int32_t pad) {
    recordPadSnapshot(kInitPadStep, pad, -1, nullptr, "Init Pad");
}

void CEditorUndo::recordInitSawUndo(int32_t pad) {
    recordPadSnapshot(kInitSawStep, pad, -1, nullptr, "load init saw");
}

// The layer is normalised first so that the stored layer and the step's name agree: 1 gives "clear
// sample B", anything else "clear sample A".
void CEditorUndo::recordClearSampleUndo(int32_t pad, int32_t layer) {
    layer = layer == 1 ? 1 : 0;
    recordPadSnapshot(kClearSampleStep, pad, layer, nullptr, layer == 1 ? "clear sample B" : "clear sample A");
}

void CEditorUndo::recordClearAllPadsUndo() {
    recordInstrumentSnapshot(kClearAllPadsStep, nullptr, "clear all pads");
}

void CEditorUndo::recordInitPluginUndo() {
    recordInstrumentSnapshot(kInitPluginStep, nullptr, "init plugin");
}

// The indices are rows within the pad, not full parameter ids; applyParameterList combines them
// with the pad again. The three arrays must each hold count entries, with the new values passed
// before the old ones.
void CEditorUndo::recordParameterValuesUndo(const char* name, int32_t pad, const int32_t* indices, const float* after,
                                            const float* before, int32_t count) {
    if (indices == nullptr || after == nullptr || before == nullptr || count < 0) {
        return;
    }
    UndoBlocks::ParameterList list;
    list.pad = pad;
    for (int32_t k = 0; k < count; ++k) {
        list.entries.push_back({indices[k], after[k], before[k]});
    }
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeParameterList(list, &size)) {
        addUndoStep(kParameterListStep, pad, block, size, name);
    }
}

// Stores one old and one new value with the pad's own index. That index, being 0 or more, tells
// applyMidiSettings to use only the first value.
void CEditorUndo::recordPadSetting(PadSetting setting, int32_t pad, int32_t oldValue, int32_t newValue,
                                   const char* stepName) {
    const MidiStepKind* kind = midiKindOf(setting);
    if (kind == nullptr) {
        return;
    }
    UndoBlocks::MidiSettings settings;
    settings.pad = pad;
    settings.count = 1;
    settings.before[0] = oldValue;
    settings.after[0] = newValue;
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeMidiSettings(settings, &size)) {
        addUndoStep(kind->type, pad, block, size, stepName);
    }
}

// Here the position in the arrays is the pad index, and pad -1 marks the step as covering all
// pads. Values beyond kMidiValueCount are left out, since the block has fixed arrays of that size.
void CEditorUndo::recordAllPadsSetting(PadSetting setting, const int32_t* oldValues, const int32_t* newValues,
                                       int32_t count, const char* stepName) {
    const MidiStepKind* kind = midiKindOf(setting);
    if (kind == nullptr || oldValues == nullptr || newValues == nullptr || count < 0) {
        return;
    }
    UndoBlocks::MidiSettings settings;
    settings.pad = -1;
    settings.count = std::min(count, UndoBlocks::kMidiValueCount);
    for (int32_t k = 0; k < settings.count; ++k) {
        settings.before[k] = oldValues[k];
        settings.after[k] = newValues[k];
    }
    int32_t size = 0;
    if (uint8_t* block = UndoBlocks::writeMidiSettings(settings, &size)) {
        addUndoStep(kind->type, -1, block, size, stepName);
    }
}

// Without an open frame there is nobody to tell, and the step is still applied to the data.
void CEditorUndo::sendFrameMessage(const char* message) {
    if (CFrame* frame = m_editor.getEditorFrame()) {
        frame->notify(nullptr, message);
    }
}

// Undo and redo share this path; redo only selects which side of the step the handlers use. The
// start and done messages enclose the change, so a handler should return normally and not skip the
// end of this method. An unknown type changes no data but still sends both messages.
void CEditorUndo::applyUndoStep(CUndoStep* step, bool redo) {
    if (step == nullptr) {
        return;
    }
    // Whatever a step does, the controller's pad operations must not record it again.
    m_controller.setRecordUndo(false);
    sendFrameMessage(kMsgPresetLoadStart);
    switch (step->type) {
    case kParameterStep:
        applyParameters(*step, redo);
        break;
    case kLoadSampleStep:
    case kLoadPresetStep:
    case kTambraModeStep:
    case kInitPadStep:
    case kClearSampleStep:
    case kInitSawStep:
        applyPadSnapshot(*step, redo);
        break;
    case kLoadBankStep:
    case kClearAllPadsStep:
    case kInitPluginStep:
        applyInstrumentSnapshot(*step, redo);
        break;
    case kMidiModeStep:
    case kMidiChannelStep:
    case kDrumKitNoteStep:
    case kPadOutputStep:
        applyMidiSettings(*step, redo);
        break;
    case kParameterListStep:
        applyParameterList(*step, redo);
        break;
    case kAssignFXStep:
    case kFXChainStep:
    case kSwapFXSlotStep:
        applyEffectStep(*step, redo);
        break;
    case kAllSamplesStep:
        applyAllSamples(*step, redo);
        break;
    case kEnvelopePresetStep:
        applyEnvelopePreset(*step, redo);
        break;
    case kTGPresetStep:
    case kArpPresetStep:
        applyPatternPreset(*step, redo);
        break;
    case kModSourceStep:
    case kModTargetStep:
    case kModBypassStep:
        applyModulation(*step, redo);
        break;
    case kFXPresetStep:
        applyEffectPreset(*step, redo);
        break;
    case kFXEditorStep:
        applyEffectEditor(*step, redo);
        break;
    case kArpPatternStep:
    case kTGPatternStep:
        applyPattern(*step, redo);
        break;
    default:
        break;
    }
    m_controller.setRecordUndo(false);
    if (CFrame* frame = m_editor.getEditorFrame()) {
        frame->setDirty(true);
    }
    sendFrameMessage(kMsgPresetLoadDone);
}

// Replays each record by itself: one whose property no longer exists is skipped and the others
// still take effect. Nothing is applied when the block cannot be read.
void CEditorUndo::applyParameters(const CUndoStep& step, bool redo) {
    std::vector<UndoBlocks::ParameterRecord> records;
    if (!UndoBlocks::readParameterBlock(step.data, step.size, records)) {
        return;
    }
    for (const UndoBlocks::ParameterRecord& record : records) {
        // A view's own property is known by where it lives, and only while it is registered:
        // several views share a placeholder id (or none), so the id alone may name another.
        Nubra::ParameterProperty* property = nullptr;
        // Both tests are needed. The address tells apart views that share an id, and the id
        // rejects a different property that was later created at the same address. Only registered
        // candidates are dereferenced, not the stored address.
        for (Nubra::ParameterProperty* candidate : m_editorProperties) {
            if (uint64_t(reinterpret_cast<uintptr_t>(candidate)) == record.address && record.id == candidate->getId()) {
                property = candidate;
            }
        }
        if (property == nullptr) {
            property = resolveParameter(record.id);
        }
        if (property == nullptr) {
            continue;
        }
        // The live property decides whether the text or the number is used, matching the test
        // endEdit made when it filled the record.
        if (isTextProperty(*property)) {
            property->setValueFromText((redo ? record.endText : record.startText).c_str());
        } else {
            property->setNormalizedValueExcept(nullptr, redo ? record.endValue : record.startValue);
        }
        // Only the first rows' amount properties act on their matrix; the others mirror it, so
        // the row itself gets the value.
        int32_t row = -1;
        if (CModHandler* matrix = slotAmountOf(record.id, &row)) {
            matrix->setSlotStrength(row, property->getValue());
        }
    }
}

// Loads the saved settings first and refreshes both layers and the previews afterwards, so that
// these see the restored data. With empty padData the pad is loaded from an empty store.
void CEditorUndo::restorePad(int32_t pad, const std::vector<uint8_t>& padData) {
    if (m_data == nullptr || !m_controller.isPad(pad)) {
        return;
    }
    CSettingsGroupStore store;
    if (!padData.empty()) {
        store.deserialize(padData.data(), int32_t(padData.size()));
    }
    m_data->loadPadData(pad, store);
    m_controller.refreshPadSample(pad, 0);
    m_controller.refreshPadSample(pad, 1);
    m_controller.invalidatePadPreviews(pad);
    m_controller.notifyPadDataChanged();
}

// The two directions work differently. Undo loads the saved pad data back, while redo carries out
// the operation again from the stored path and layer. Redoing a load therefore uses the file as it
// is at that moment.
void CEditorUndo::applyPadSnapshot(const CUndoStep& step, bool redo) {
    UndoBlocks::PadSnapshot snapshot;
    if (step.type == kTambraModeStep || !UndoBlocks::readPadSnapshot(step.data, step.size, snapshot)) {
        return;
    }
    const int32_t pad = step.pad;
    if (!redo) {
        restorePad(pad, snapshot.padData);
        // Loading a preset and initialising a pad are the steps whose undo puts the preset path
        // back; the other types leave the current path alone.
        if (step.type == kLoadPresetStep || step.type == kInitPadStep) {
            m_controller.setPadPresetPath(snapshot.presetPath.c_str(), pad);
        }
        return;
    }
    // Only redo depends on the pad operations; undo has already returned above and works without
    // them.
    if (m_padFiles == nullptr) {
        return;
    }
    switch (step.type) {
    case kLoadSampleStep: {
        PadFileItem item;
        item.path = snapshot.loadPath;
        item.flags = 2;
        m_padFiles->loadFileOnPad(pad, snapshot.layer, item);
        break;
    }
    case kLoadPresetStep:
        m_padFiles->loadPadPreset(snapshot.loadPath.c_str(), pad);
        break;
    case kInitPadStep:
        m_padFiles->initializePadWithSamples(pad);
        break;
    case kClearSampleStep:
        m_padFiles->clearPadSample(pad, snapshot.layer);
        break;
    case kInitSawStep:
        m_padFiles->loadInitSaw(pad);
        break;
    default:
        break;
    }
}

// Undo sets the whole saved state again, whereas redo repeats the bank load, clear or reset
// through the pad operations. The step stores no state from after the operation.
void CEditorUndo::applyInstrumentSnapshot(const CUndoStep& step, bool redo) {
    UndoBlocks::InstrumentSnapshot snapshot;
    if (m_instrument == nullptr || !UndoBlocks::readInstrumentSnapshot(step.data, step.size, snapshot)) {
        return;
    }
    if (!redo) {
        // An empty state is not handed to the instrument, but the bank path and the notifications
        // below still follow.
        if (!snapshot.state.empty()) {
            m_instrument->setState(snapshot.state.data(), int32_t(snapshot.state.size()));
        }
        m_editor.setLastBankPath(snapshot.lastBankPath.c_str());
        m_controller.notifyPadDataChanged();
        m_controller.notifyPadChanged();
        return;
    }
    if (m_padFiles == nullptr) {
        return;
    }
    switch (step.type) {
    case kLoadBankStep:
        m_padFiles->loadBank(snapshot.bankPath.c_str(), true);
        break;
    case kClearAllPadsStep:
        m_padFiles->clearAllPads();
        break;
    case kInitPluginStep:
        m_padFiles->resetAllPads();
        // Redo repeats this too, as the path is kept by the editor; the undo branch above restores
        // the earlier one from the snapshot.
        m_editor.setLastBankPath("");
        break;
    default:
        break;
    }
}

// Reads the blocks of both recordPadSetting and recordAllPadsSetting, told apart by the sign of
// the stored pad. The step's type selects the setter and the message.
void CEditorUndo::applyMidiSettings(const CUndoStep& step, bool redo) {
    UndoBlocks::MidiSettings settings;
    const MidiStepKind* kind = midiKindOfType(step.type);
    if (kind == nullptr || !UndoBlocks::readMidiSettings(step.data, step.size, settings)) {
        return;
    }
    const int32_t* values = redo ? settings.after : settings.before;
    auto apply = [&](int32_t pad, int32_t value) {
        switch (kind->setting) {
        case PadSetting::midiMode:
            m_controller.setPadMidiMode(pad, value);
            break;
        case PadSetting::midiChannel:
            m_controller.setPadMidiChannel(pad, value);
            break;
        case PadSetting::drumKitNote:
            m_controller.setPadDrumKitNote(pad, value);
            break;
        case PadSetting::output:
            m_controller.setPadOutput(pad, value);
            break;
        }
        // Repeated after each setter so that the next pad in the loop below is also changed with
        // recording off, whatever the call did to the flag.
        m_controller.setRecordUndo(false);
    };
    if (settings.pad >= 0) {
        apply(settings.pad, values[0]);
    } else {
        // Bounded by both counts, because the step may hold more values than there are pads now:
        // 16 values with 12 pads set pads 0 to 11.
        for (int32_t k = 0; k < settings.count && k < m_controller.getPadCount(); ++k) {
            apply(k, values[k]);
        }
    }
    // Sent once after the last pad, so listeners find all pads already changed.
    sendFrameMessage(kind->message);
}

// Uses the pad stored in the list and rebuilds each parameter's id from pad and row. An entry with
// before 0.5 and after 0.8 sets 0.5 on undo and 0.8 on redo, as plain values and not normalized
// ones. Entries that name no parameter are passed over.
void CEditorUndo::applyParameterList(const CUndoStep& step, bool redo) {
    UndoBlocks::ParameterList list;
    if (m_data == nullptr || !UndoBlocks::readParameterList(step.data, step.size, list)) {
        return;
    }
    for (const UndoBlocks::ParameterListEntry& entry : list.entries) {
        // Only indices inside the pad's own rows name one of its parameters.
        if (!isPadParameterRow(entry.index) || !m_controller.isPad(list.pad)) {
            continue;
        }
        if (Nubra::ParameterProperty* property = m_data->getPadParameter(padParameterId(list.pad, entry.index))) {
            property->setValue(redo ? entry.after : entry.before);
        }
    }
}

} // namespace Tovik
