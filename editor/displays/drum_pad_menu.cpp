// SPDX-License-Identifier: GPL-3.0-or-later
// The pad menu of a tile (a right click on the selected tile): copy and paste, the sibling
// instrument's mode, pad presets, clearing and initialising, revealing a sample in the browser.
#include "content/samples/empty_sample.h"
#include "content/samples/sample.h"
#include "editor/displays/drum_pad.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/pad_files.h"
#include "editor/undo/editor_undo.h"
#include "editor/undo/editor_undo_session.h"
#include "framework/core/paths.h"
#include "framework/ui/message_box.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/message_box.h"
#include "gui/views/option_menu.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sibling/tambra_library_path.h"

#include <algorithm>
#include <string>

namespace Tovik {
namespace {

// The entries' tags.
enum MenuTag : int32_t {
    // These values are set on the entries and switched on in runMenuAction, so the order of
    // entries in the menu is free: kInitializePad is 7 yet stands below kClearAllPads, which is
    // 10.
    kCopy = 0,
    kPaste = 1,
    kSiblingMode = 3,
    kLoadPreset = 4,
    kSavePreset = 5,
    kSavePresetAs = 6,
    kInitializePad = 7,
    kClearSampleA = 8,
    kClearSampleB = 9,
    kClearAllPads = 10,
    kInitializePlugin = 11,
    kLoadInitSaw = 12,
    kRevealA = 13,
    kRevealB = 14,
};

constexpr const char* kWarningTitle = "Warning";
constexpr const char* kFrozenSiblingPath = "FROZEN TAMBRA";
constexpr const char* kInitSawPath = "Init Saw";
constexpr const char* kPresetExtension = ".padPreset";

// Paths picked in a file dialog pass through here before they are stored or compared, so
// C:\Pads\Kick becomes C:/Pads/Kick.
std::string withForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A sample the browser can show: a real file, not the empty sample or a built-in render.
bool isRevealable(ISample* sample, bool allowFrozen) {
    if (sample == nullptr || dynamic_cast<CEmptySample*>(sample) != nullptr)
        return false;
    const std::string& path = sample->getPath();
    // showContextMenu passes allowFrozen as false for layer A and true for layer B, so a path
    // equal to kFrozenSiblingPath can be revealed from layer B alone.
    return path != kInitSawPath && (allowFrozen || path != kFrozenSiblingPath);
}

std::string baseNameOf(const std::string& path) {
    char base[512];
    Core::copyFileBaseName(path.c_str(), base);
    return base;
}

// Starts in the folder of the last used file; with no such file (null or empty path) it falls back
// to the preset folder under the content location.
std::string initialFolder() {
    const char* last = getLastFilePath();
    if (last != nullptr && *last != 0)
        return getFileFolder(last);
    return std::string(getContentLocation()) + "/Presets/Pad Presets Single/";
}

} // namespace

// Builds the menu afresh at each opening, so the names, check marks and enabled states match the
// pad at that moment. Without a frame, menu or controller nothing opens.
void CDrumPad::showContextMenu() {
    CFrame* frame = getFrame();
    if (frame == nullptr || m_contextMenu == nullptr || m_controller == nullptr)
        return;
    COptionMenu& menu = *m_contextMenu;
    menu.removeAllItems();
    CPoint mouse;
    frame->getCurrentMouseLocation(mouse);
    // The menu view shrinks to one unit at the mouse position, which anchors the popup there.
    menu.setViewSize(CRect(mouse.x, mouse.y, mouse.x + 1, mouse.y + 1), false);
    menu.setFrame(frame);

    menu.addEntry("Copy ")->setTag(kCopy);
    const bool copied = CDrumPadController::hasCopiedPad();
    std::string paste = "Paste";
    if (copied)
        paste += " (" + CDrumPadController::getCopiedPadName() + ")";
    CMenuItem* pasteEntry = menu.addEntry(paste.c_str());
    pasteEntry->setTag(kPaste);
    pasteEntry->setEnabled(copied);
    menu.appendSeparator();

    const char* library = getTambraLibraryPath();
    const bool hasLibrary = library != nullptr && *library != 0;
    CMenuItem* sibling = menu.addEntry(hasLibrary ? "Tambra Mode" : "Tambra Mode (missing AddIn)");
    sibling->setTag(kSiblingMode);
    sibling->setEnabled(hasLibrary);
    if (hasLibrary && m_data != nullptr && m_data->isPadTambraMode(m_pad)) {
        sibling->setChecked(true);
        // Selects by the index of the last entry, so this has to run before another entry is added
        // after the sibling one.
        menu.selectItem(menu.getItemCount() - 1);
    }
    menu.addEntry("Load Pad Preset...")->setTag(kLoadPreset);
    const char* padPreset = m_controller->getPadPresetPath(m_pad);
    // A path that starts with '#' does not count as a file to write back to; the save helper in
    // runMenuAction refuses it as well.
    const bool savable = padPreset != nullptr && *padPreset != '#';
    std::string save = "Save Pad Preset";
    if (savable)
        save += " (" + baseNameOf(padPreset) + ")";
    CMenuItem* saveEntry = menu.addEntry(save.c_str());
    saveEntry->setTag(kSavePreset);
    saveEntry->setEnabled(savable);
    menu.addEntry("Save Pad Preset as...")->setTag(kSavePresetAs);
    menu.addEntry("Clear Sample A")->setTag(kClearSampleA);
    menu.addEntry("Clear Sample B")->setTag(kClearSampleB);
    menu.addEntry("Clear All Pads")->setTag(kClearAllPads);
    menu.addEntry("Initialize Pad")->setTag(kInitializePad);
    menu.addEntry("Initialize Plugin")->setTag(kInitializePlugin);
    menu.appendSeparator();
    CMenuItem* revealA = menu.addEntry("Reveal Sample A in browser");
    revealA->setTag(kRevealA);
    revealA->setEnabled(m_data != nullptr && isRevealable(m_data->getPadSample(m_pad, 0), false));
    CMenuItem* revealB = menu.addEntry("Reveal Sample B in browser");
    revealB->setTag(kRevealB);
    revealB->setEnabled(m_data != nullptr && isRevealable(m_data->getPadSample(m_pad, 1), true));
    menu.appendSeparator();
    menu.addEntry("Load InitSaw")->setTag(kLoadInitSaw);

    // The press may have just selected this pad: its frame shows before the menu holds the window.
    frame->drawPending();
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    menu.showPopup([this](bool picked) {
        // The callback captures just this and reaches the menu through the member again, since the
        // local reference belongs to a call that may have returned by then.
        COptionMenu& shown = *m_contextMenu;
        int32_t position = -1;
        // Closing without a choice, or a result that belongs to some other menu, ends here and
        // changes nothing.
        if (!picked || shown.getLastResult(position) != &shown)
            return;
        const CMenuItem* chosen = shown.getItemAt(position);
        if (chosen != nullptr && !chosen->isSeparator() && (chosen->getFlags() & CMenuItem::kDisabled) == 0)
            runMenuAction(chosen->getTag());
    });
}

// Cases leave the switch with break rather than return, because the lines after it switch undo
// recording off again. Some cases record their own undo step before the change; the others set the
// record flag and leave the recording to the operation.
void CDrumPad::runMenuAction(int32_t tag) {
    CEditorUndoSession* session = undoSession();
    if (session == nullptr || m_controller == nullptr)
        return;
    CPadFiles& files = session->getPadFiles();
    CEditorUndo& undo = session->getUndo();
    CFrame* frame = getFrame();
    auto selector = [frame, this](const char* title) {
        CFileSelector chooser(frame);
        chooser.addFileType(CFileType("Corvane Pad Preset", "padPreset", "padPreset"));
        chooser.setTitle(title);
        chooser.setInitialDirectory(initialFolder().c_str());
        chooser.setDefaultFileName(m_controller->getPadName(m_pad));
        return chooser;
    };
    // Returns true just when the file was written. A missing path, a '#' path or a declined
    // overwrite gives false without a message; a failed write also shows the error box.
    auto save = [&](const std::string& path) {
        if (path.empty() || path.front() == '#' || !confirmOverwrite(path.c_str(), true, frame))
            return false;
        // The mode is on for the write alone and goes off before the result is looked at, so a
        // failed write cannot leave it on.
        session->setPresetFileMode(true);
        const bool written = files.savePadPreset(path.c_str(), m_pad);
        session->setPresetFileMode(false);
        if (!written)
            showMessageBox(frame, kMessageKindStop, "Error", "The file could not be written:\n%s", path.c_str());
        return written;
    };

    switch (tag) {
    case kCopy:
        files.copyPad(m_pad);
        break;
    case kPaste:
        m_controller->setRecordUndo(true);
        files.pastePad(m_pad);
        break;
    case kSiblingMode: {
        // The old mode is read first, because it decides both what is cleared and the new mode set
        // at the end.
        const bool wasOn = m_data != nullptr && m_data->isPadTambraMode(m_pad);
        // The undo step has to be recorded while the samples and the mode are still the old ones.
        // Layer 1 is then cleared in both directions, layer 0 just when the mode is being switched
        // off.
        undo.recordTambraModeUndo(m_pad);
        files.clearPadSample(m_pad, 1);
        if (wasOn)
            files.clearPadSample(m_pad, 0);
        files.setPadTambraMode(m_pad, !wasOn);
        break;
    }
    case kLoadPreset: {
        CFileSelector chooser = selector("Load Pad Preset ");
        // A cancelled dialog leaves m_presetPath, the pad and the last used path as they were.
        if (chooser.run(FileDialogRequest::kOpen) != 1 || chooser.getSelectedFiles().empty())
            break;
        m_presetPath = withForwardSlashes(chooser.getSelectedFiles().front());
        m_controller->setRecordUndo(true);
        files.loadPadPreset(m_presetPath.c_str(), m_pad);
        setLastFilePath(m_presetPath.c_str());
        break;
    }
    case kSavePreset:
        save(m_presetPath);
        break;
    case kSavePresetAs: {
        CFileSelector chooser = selector("Save Pad Preset as");
        if (chooser.run(FileDialogRequest::kSave) != 1 || chooser.getSelectedFiles().empty())
            break;
        std::string path = withForwardSlashes(chooser.getSelectedFiles().front());
        // The extension is added before saving, so the overwrite question is about the final name:
        // "Kick" becomes "Kick.padPreset", while a name that already has the extension stays as it
        // is.
        if (!hasFileExtension(path.c_str(), kPresetExtension))
            path += kPresetExtension;
        // The pad takes over the new path after a successful write, so a failed or declined save
        // keeps the former one.
        if (save(path)) {
            m_presetPath = path;
            setLastFilePath(path.c_str());
        }
        break;
    }
    case kInitializePad:
        // Recorded ahead of the reset, as the step must hold the pad's state before its settings
        // and samples go.
        undo.recordInitPadUndo(m_pad);
        files.initializePadWithSamples(m_pad);
        setColorIndex(0);
        break;
    case kClearSampleA:
    case kClearSampleB: {
        const int32_t layer = tag == kClearSampleA ? 0 : 1;
        undo.recordClearSampleUndo(m_pad, layer);
        files.clearPadSample(m_pad, layer);
        break;
    }
    case kClearAllPads:
        undo.recordClearAllPadsUndo();
        files.clearAllPads();
        break;
    case kInitializePlugin:
        // Both the undo step and the reset depend on the answer; a cancel records nothing.
        if (showMessageBox(frame, kMessageKindOkCancel, kWarningTitle, "%s",
                           "This will delete all settings. Are you sure?")) {
            undo.recordInitPluginUndo();
            files.resetAllPads();
        }
        break;
    case kLoadInitSaw:
        // The question comes up just for a pad in sibling mode. Declining it leaves the switch
        // before undo recording is turned on.
        if (m_data != nullptr && m_data->isPadTambraMode(m_pad) &&
            !showMessageBox(frame, kMessageKindOkCancel, kWarningTitle, "%s",
                            "This will unload JTV Tambra Are you sure?"))
            break;
        m_controller->setRecordUndo(true);
        files.loadInitSaw(m_pad);
        break;
    case kRevealA:
    case kRevealB:
        // The reveal is a service of this one editor class; under another editor, or none, the
        // entry does nothing.
        if (auto* editor = dynamic_cast<CJTV_SamplerEditor*>(getEditor()))
            editor->revealSampleInBrowser(m_pad, tag == kRevealA ? 0 : 1);
        break;
    default:
        break;
    }
    // Runs after each case, including those that never set the flag and those cancelled in a
    // dialog, so later edits do not record undo by accident.
    m_controller->setRecordUndo(false);
    setDirty(true);
}

} // namespace Tovik
