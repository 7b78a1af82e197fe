// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_files.h"

#include "content/samples/empty_sample.h"
#include "content/samples/sample_file_kind.h"
#include "content/store/sample_store.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/pad_files_editor.h"
#include "editor/undo/editor_undo.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/tambra_mode.h"
#include "engine/voice/voice_handler.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"
#include "framework/settings/settings_group_store.h"
#include "framework/ui/message_box.h"
#include "gui/views/frame.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/pad_data_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

namespace Tovik {

namespace {

// Carries out the file operations on pads: saving and loading presets, FX chains, banks and
// samples, as well as copying, clearing and initialising. loadFileOnPad is the entry for a chosen
// file and sends it to the preset, bank or sample loader by its flags and extension. The
// controller holds a request to record undo, which a loader takes before it changes anything.
// Edits end by telling the host that the project changed, and batch operations hold back the
// listener notices until all pads are done.
constexpr const char* kWarningTitle = "Warning";
constexpr const char* kErrorTitle = "Error";
constexpr const char* kBankWarning = "This overwrite all Pads!";
constexpr const char* kLeaveSiblingWarning = "This will unload Tambra and switch to Normal?";

// Compares the end of the path without regard to case. The length test comes first, since a path
// shorter than the extension would put the pointer before its start.
bool hasExtension(const std::string& path, const char* extension) {
    const size_t n = std::strlen(extension);
    return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, extension) == 0;
}

bool isSampleFile(const std::string& path) {
    return std::any_of(std::begin(kSampleFileExtensions), std::end(kSampleFileExtensions),
                       [&](const SampleFileExtension& e) { return hasExtension(path, e.extension); });
}

// Writes a settings tree whole; false when it serialised to nothing or did not reach the disk.
bool writeStore(CSettingsGroupStore& store, const char* path) {
    const void* bytes = nullptr;
    int32_t size = 0;
    store.serialize(&bytes, &size);
    // The tree is serialised before the file is touched, so an empty result does not replace an
    // existing file. The null path test here also serves saveFXChainPreset, which passes its path
    // on unchecked.
    return path != nullptr && bytes != nullptr && size > 0 && writeWholeFile(path, bytes, size);
}

// The preference may be written by hand in any letter case.
bool bankLoadOverride() {
    std::string text;
    readRegistryString(registryKeyPath(kRegistryVendor, kRegistryProduct).c_str(), "Bank Load Override", text, "");
    // Any text other than TRUE keeps the question in loadBank.
    return strcasecmp(text.c_str(), "TRUE") == 0;
}

// Normalises the separators and adds the last one just when it is missing: "D:\Content" and
// "D:/Content/" lead to the same folder.
std::string clipboardLocation() {
    std::string folder = getContentLocation();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder + CPadFiles::kClipboardFolder;
}

} // namespace

// The editor data is fetched once, here, so the controller must already have it; the methods that
// need it fail or skip that part when it is null.
CPadFiles::CPadFiles(CDrumPadController& controller, CJTV_Sampler* instrument, IPadFilesEditor& editor,
                     CEditorUndo* undo)
    : m_controller(controller), m_instrument(instrument), m_data(controller.getEditorData()), m_editor(editor),
      m_undo(undo) {}

// Reads the request and clears it in one go, so one request yields at most one undo step. It is
// cleared even when there is no undo object, or it would linger until a later load.
bool CPadFiles::takeRecordUndo() {
    const bool record = m_controller.isRecordUndo() && m_undo != nullptr;
    m_controller.setRecordUndo(false);
    return record;
}

bool CPadFiles::savePadPreset(const char* path, int32_t pad) {
    if (m_data == nullptr || path == nullptr || *path == '\0' || !m_controller.isPad(pad)) {
        return false;
    }
    CSettingsGroupStore store;
    store.setString(kPadPresetVersionKey, kPadPresetVersion);
    store.setInt(kPadPresetExpansionIdKey, m_data->getPadExpansionId(pad));
    m_data->savePadData(pad, *store.getOrCreateGroup(kPadPresetGroup));
    if (!writeStore(store, path)) {
        return false;
    }
    // Set after the write has succeeded, so a failed save leaves the pad's former path in place.
    m_controller.setPadPresetPath(path, pad);
    return true;
}

bool CPadFiles::loadPadPreset(const char* path, int32_t pad) {
    // The step has to be recorded before loadSinglePad replaces the pad's contents.
    if (takeRecordUndo()) {
        m_undo->recordLoadPresetUndo(pad, path);
    }
    if (m_data == nullptr || path == nullptr || !m_controller.isPad(pad)) {
        return false;
    }
    if (!m_data->loadSinglePad(path, pad)) {
        return false;
    }
    m_controller.setPadPresetPath(path, pad);
    noteStateEdited();
    return true;
}

// A copy is a pad preset saved to the clipboard file. The path of an earlier copy is used again,
// so the folder is made just for the first one. The controller learns the path and name after a
// successful save, so a failed copy does not register a new entry.
bool CPadFiles::copyPad(int32_t pad) {
    if (!m_controller.isPad(pad)) {
        return false;
    }
    std::string path = CDrumPadController::getPadClipboardPath();
    if (path.empty()) {
        const std::string folder = clipboardLocation();
        // A fresh content location has no settings folder yet; copying must still work.
        createDirectories(folder.c_str());
        path = folder + kClipboardFile;
    }
    const std::string name = m_controller.getPadName(pad);
    if (!savePadPreset(path.c_str(), pad)) {
        return false;
    }
    CDrumPadController::setPadClipboard(path.c_str(), name.c_str());
    return true;
}

// Pasting is an ordinary preset load and so also takes a pending undo request.
bool CPadFiles::pastePad(int32_t pad) {
    if (!hasCopiedPad()) {
        return false;
    }
    const std::string path = CDrumPadController::getPadClipboardPath();
    return loadPadPreset(path.c_str(), pad);
}

bool CPadFiles::hasCopiedPad() {
    // The file is checked as well, because it can be deleted after the copy was made.
    return CDrumPadController::hasCopiedPad() && fileExists(CDrumPadController::getPadClipboardPath().c_str());
}

const std::string& CPadFiles::getCopiedPadName() {
    return CDrumPadController::getCopiedPadName();
}

bool CPadFiles::saveFXChainPreset(int32_t pad, const char* path) {
    if (m_data == nullptr || !m_controller.isPad(pad)) {
        return false;
    }
    CSettingsGroupStore store;
    store.setString(kFXChainVersionKey, kFXChainVersion);
    m_data->saveFXChain(pad, *store.getOrCreateGroup(kFXChainGroup));
    return writeStore(store, path);
}

bool CPadFiles::loadFXChainPreset(int32_t pad, const char* path) {
    if (m_data == nullptr || path == nullptr || !m_controller.isPad(pad)) {
        return false;
    }
    char* bytes = nullptr;
    int32_t size = 0;
    if (!readWholeFile(path, &bytes, &size)) {
        return false;
    }
    // Takes over the array from readWholeFile, so that each return below frees it.
    const std::unique_ptr<char[]> owned(bytes);
    CSettingsGroupStore store;
    store.deserialize(bytes, size);
    const char* version = store.getString(kFXChainVersionKey);
    CSettingsGroupStore* chain = store.findGroup(kFXChainGroup);
    // Version and group are checked before anything is applied, so a file of another kind leaves
    // the pad's chain as it was.
    if (version == nullptr || std::strcmp(version, kFXChainVersion) != 0 || chain == nullptr) {
        return false;
    }
    m_data->loadFXChain(pad, *chain);
    noteStateEdited();
    return true;
}

void CPadFiles::setPadTambraMode(int32_t pad, bool on) {
    if (CSamplerPad* p = m_controller.getPad(pad)) {
        p->getVoiceHandler().getTambraMode().setTambraMode(on);
        noteStateEdited();
    }
}

void CPadFiles::noteStateEdited() {
    // Every operation here is a person's, in the editor (a host's load never passes here): the
    // host is told its project changed, whether or not the operation recorded an undo step.
    if (CFrame* frame = m_editor.getEditorFrame()) {
        frame->noteStateEdited();
    }
}

void CPadFiles::refreshLayer(int32_t pad, int32_t layer) {
    m_controller.refreshPadSample(pad, layer);
    m_controller.invalidatePadPreviews(pad);
}

void CPadFiles::clearLayer(int32_t pad, int32_t layer) {
    CSamplerPad* p = m_controller.getPad(pad);
    if (p == nullptr) {
        return;
    }
    // The layer receives the shared empty sample in place of a null pointer. Any layer number
    // other than 1 means layer 0, here and in the refresh.
    p->setSample(layer == 1 ? 1 : 0, &g_emptySample);
    refreshLayer(pad, layer == 1 ? 1 : 0);
    noteStateEdited();
}

void CPadFiles::clearPadSample(int32_t pad, int32_t layer) {
    if (pad < 0) {
        return;
    }
    clearLayer(pad, layer);
    // Batch callers set the flag and send the two notices themselves when they finish.
    if (!m_batchUpdate) {
        m_controller.notifyPadDataChanged();
        m_controller.notifyPadChanged();
    }
}

void CPadFiles::clearAllPads() {
    // With 16 pads, clearing both layers would otherwise send 16 x 2 x 2 = 64 notices; this way
    // listeners get 2, and they see the finished state.
    m_batchUpdate = true;
    for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
        clearPadSample(pad, 0);
        clearPadSample(pad, 1);
    }
    m_batchUpdate = false;
    m_controller.notifyPadDataChanged();
    m_controller.notifyPadChanged();
}

void CPadFiles::resetAllPads() {
    m_batchUpdate = true;
    for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
        clearPadSample(pad, 0);
        clearPadSample(pad, 1);
    }
    // Pad data is initialised after the samples are cleared and before the names and preset paths
    // are set, so those defaults are the last word.
    if (m_data != nullptr) {
        m_data->initAllPads();
    }
    for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
        if (m_controller.getPad(pad) != nullptr) {
            m_controller.setPadMidiMode(pad, 0);
        }
        m_controller.setPadName(pad, CDrumPadController::defaultPadName(pad).c_str());
        if (IDrumPadTile* tile = m_controller.getPadView(pad)) {
            tile->refreshPadName();
        }
        m_controller.setPadPresetPath("", pad);
    }
    // Selected while the batch flag is still set; the listeners are notified further down, once
    // the first pad is current.
    m_controller.selectPadView(m_controller.getPadView(0));
    m_batchUpdate = false;
    noteStateEdited();
    m_controller.notifyPadDataChanged();
    m_controller.notifyPadChanged();
}

// Resets the pad's data, custom list, name, preset path and FX chain name. It does not clear the
// sample layers itself and sends no notices to the controller's listeners;
// initializePadWithSamples clears both layers first.
void CPadFiles::initializePad(int32_t pad) {
    if (!m_controller.isPad(pad)) {
        return;
    }
    if (IPadCustomsList* customs = m_controller.getPadCustomsDB(pad)) {
        customs->clear();
    }
    if (m_data != nullptr) {
        m_data->initPad(pad);
    }
    m_controller.setPadName(pad, CDrumPadController::defaultPadName(pad).c_str());
    if (IDrumPadTile* tile = m_controller.getPadView(pad)) {
        tile->refreshPadName();
    }
    m_controller.setPadPresetPath("", pad);
    m_controller.setFXChainPresetName(pad, CDrumPadController::kDefaultPresetName);
    noteStateEdited();
}

void CPadFiles::initializePadWithSamples(int32_t pad) {
    clearPadSample(pad, 0);
    clearPadSample(pad, 1);
    initializePad(pad);
}

void CPadFiles::loadInitSaw(int32_t pad) {
    if (!m_controller.isPad(pad)) {
        return;
    }
    m_editor.setBusyLoading(true);
    // Recorded before the instrument writes to the pad, so that the step can hold what was there.
    if (takeRecordUndo()) {
        m_undo->recordInitSawUndo(pad);
    }
    m_controller.notifyPadDataChanged();
    m_controller.notifyPadChanged();
    if (m_instrument != nullptr) {
        m_instrument->loadInitSawIntoPad(pad, m_controller.getShownLayer(pad));
        noteStateEdited();
    }
    // Both layers are refreshed although the saw goes into the shown one. This also runs without
    // an instrument, and the busy state is ended on that path too.
    refreshLayer(pad, 0);
    refreshLayer(pad, 1);
    m_editor.setBusyLoading(false);
}

bool CPadFiles::loadBank(const char* path, bool ask) {
    if (path == nullptr || m_instrument == nullptr) {
        return false;
    }
    // The question appears when the caller asks for it and the preference does not override it.
    // Cancelling returns before the undo request is taken, so the caller has to clear it, as
    // loadFileOnPad does.
    if (ask && !bankLoadOverride() &&
        !showMessageBox(m_editor.getEditorFrame(), kMessageKindOkCancel, kWarningTitle, "%s", kBankWarning)) {
        return false;
    }
    // Has to come before setState, which replaces the instrument's state.
    if (takeRecordUndo()) {
        m_undo->recordLoadBankUndo(path);
    }
    for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
        m_controller.setArpLocked(pad, false);
        m_controller.setTGLocked(pad, false);
    }
    char* bytes = nullptr;
    int32_t size = 0;
    int32_t contentId = 0;
    // An unreadable bank changes nothing: neither the pads, nor the bank's name, nor the path.
    if (!readContentFile(path, &bytes, &size, &contentId) || bytes == nullptr || size <= 0) {
        // The reader may have allocated a buffer even though the result is unusable; deleting a
        // null pointer does nothing.
        delete[] bytes;
        return false;
    }
    const std::unique_ptr<char[]> owned(bytes);
    // The mode brackets the state load and the new bank name. An early return added in between
    // would leave it on.
    m_editor.setPresetFileMode(true);
    m_instrument->setState(bytes, size);
    m_instrument->setBankName(getFileBaseName(path));
    // Sent even if the new name equals the old one, so that displays refresh after every bank
    // load.
    m_instrument->getBankNameProperty()->notifyListenersUnconditionally();
    m_editor.setPresetFileMode(false);
    m_editor.setLastBankPath(path);
    noteStateEdited();
    return true;
}

void CPadFiles::loadSample(int32_t pad, int32_t layer, const PadFileItem& item) {
    // The request is taken first in the condition on purpose of order: with the tests swapped, a
    // file that is not a sample would leave it set for the next load.
    if (takeRecordUndo() && isSampleFile(item.path)) {
        m_undo->recordLoadSampleUndo(pad, layer, item.path.c_str());
    }
    CSamplerPad* p = m_controller.getPad(pad);
    CSampleStore* store = m_controller.getSampleStore();
    if (p == nullptr || store == nullptr) {
        return;
    }
    // A range counts when it is not empty and does not start below 0: 0 to 44100 is used, while
    // 100 to 100 is passed on as -1 and -1.
    const bool ranged = item.rangeStart >= 0 && item.rangeEnd > 0 && item.rangeStart < item.rangeEnd;
    std::string failure;
    if (ISample* sample =
            store->loadSample(item.path, ranged ? item.rangeStart : -1, ranged ? item.rangeEnd : -1, &failure)) {
        p->setSample(layer, sample);
        // Gives up this function's reference after the pad has been handed the sample; releasing
        // first could destroy it too early.
        sample->release();
        noteStateEdited();
    } else {
        // The layer keeps what it had; the person learns why the file did not take its place.
        showMessageBox(m_editor.getEditorFrame(), kMessageKindStop, kErrorTitle, "\"%s\" cannot be loaded:\n%s",
                       item.path.c_str(), failure.empty() ? CSampleStore::kErrorUnreadable : failure.c_str());
    }
    // Runs after a failed load as well, when the layer still has its former sample.
    refreshLayer(pad, layer);
}

// Sorts one chosen item. The busy state must be ended on each way out, including the early return
// when the person declines. For example, a preset item dropped on a pad in Tambra mode first asks,
// then switches the mode off and empties layer 0, and after that loads.
void CPadFiles::loadFileOnPad(int32_t pad, int32_t layer, const PadFileItem& item) {
    layer = layer == 1 ? 1 : 0;
    m_editor.setBusyLoading(true);
    if (m_controller.isPad(pad)) {
        // A sibling item for a pad that is not in that mode skips the question and is loaded like
        // any other item, by its flags.
        const bool sibling = (item.flags & PadFileItem::kSiblingItem) != 0;
        // Loading a sibling instrument's preset onto a pad in that mode goes through the hosted
        // instrument itself; nothing of ours changes here.
        bool proceed = !(sibling && m_data != nullptr && m_data->isPadTambraMode(pad));
        if (proceed && !sibling && m_data != nullptr && m_data->isPadTambraMode(pad)) {
            if (!showMessageBox(m_editor.getEditorFrame(), kMessageKindOkCancel, kWarningTitle, "%s",
                                kLeaveSiblingWarning)) {
                // Nothing loads, so the request to record the load must not reach the next one.
                m_controller.setRecordUndo(false);
                m_editor.setBusyLoading(false);
                return;
            }
            setPadTambraMode(pad, false);
            clearLayer(pad, 0);
        }
        if (proceed && (item.flags & PadFileItem::kPresetOrBank) != 0) {
            // Both kinds share one flag, so the extension decides; anything that is not a pad
            // preset is treated as a bank.
            if (hasExtension(item.path, kPadPresetExtension)) {
                loadPadPreset(item.path.c_str(), pad);
            } else {
                loadBank(item.path.c_str(), true);
            }
        } else if (proceed) {
            loadSample(pad, layer, item);
        }
    }
    // Cleared here too, because some routes do not take the request: a sibling item that is not
    // loaded here, or a bank the person declined.
    m_controller.setRecordUndo(false);
    m_editor.setBusyLoading(false);
    m_controller.notifyPadDataChanged();
}

// The layer is the one the controller shows for this pad, which need not be the current pad.
void CPadFiles::loadFileOnCurrentLayer(int32_t pad, const PadFileItem& item) {
    loadFileOnPad(pad, m_controller.getShownLayer(pad), item);
}

} // namespace Tovik
