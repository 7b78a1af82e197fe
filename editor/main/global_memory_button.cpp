// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/global_memory_button.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/pad_files.h"
#include "editor/main/pad_files_editor.h"
#include "editor/undo/editor_undo.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/nubra/instance_factory.h"
#include "framework/ui/message_box.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/file_selector.h"
#include "gui/views/frame.h"
#include "gui/views/message_box.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "gui/views/view_clock.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/jtv_sampler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Tovik {

namespace {

// Draws a button that glows while its popup menu is open, and runs the pad preset, bank and
// initialise commands of that menu. A left click rebuilds the menu from the current pad and the
// last bank path, and the popup's callback later hands the chosen entry's tag to the dispatcher.
// File commands get their path from one shared selector helper, then pass the work to the pad
// files or the instrument. The preset path found while building the menu is kept until the choice
// arrives, so building must come before running an entry.
constexpr const char* kBankTypeName = "Corvane Bank File";
constexpr const char* kBankTypeExtension = "CorvaneBank";
constexpr const char* kPadPresetTypeName = "Pad Preset File";
constexpr const char* kPadPresetTypeExtension = "PadPreset";
constexpr const char* kWriteFailedTitle = "Error";

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const CFileType& bankType() {
    static const CFileType type(kBankTypeName, kBankTypeExtension, kBankTypeExtension);
    return type;
}

const CFileType& padPresetType() {
    static const CFileType type(kPadPresetTypeName, kPadPresetTypeExtension, kPadPresetTypeExtension);
    return type;
}

// Decides both whether the bank entries are put in the menu and whether their commands run.
bool isMultiOutput() {
    return Nubra::currentEdition() == Nubra::Edition::multiOutput;
}

// A preset inside a content pack ('#...') cannot be written back.
bool isWritablePresetPath(const char* path) {
    return path != nullptr && *path != '\0' && *path != '#';
}

// Appends the file's base name in brackets, so a path whose base name is Kit turns "Save Bank"
// into "Save Bank (Kit)"; an empty path leaves the text bare.
std::string withName(const char* text, const std::string& path) {
    std::string entry = text;
    if (!path.empty()) {
        entry += std::string(" (") + getFileBaseName(path.c_str()) + ")";
    }
    return entry;
}

} // namespace

// Takes a reference on the bitmap, paired with the release in the destructor, and creates the menu
// as an object of its own that is never added to the frame as a child view.
CGlobalMemoryButton::CGlobalMemoryButton(const CInfo& info)
    : CControl(info.size, nullptr, 0, nullptr), m_info(info), m_instrument(info.instrument), m_bitmap(info.bitmap),
      m_controller(info.controller) {
    m_info.view = nullptr;
    setMouseableArea(info.mouseableArea);
    if (m_bitmap != nullptr) {
        m_bitmap->remember();
    }
    m_menu = new COptionMenu(info.size, nullptr, 0, nullptr, nullptr, 0);
}

CGlobalMemoryButton::~CGlobalMemoryButton() {
    if (m_bitmap != nullptr) {
        m_bitmap->release();
    }
    // The frame may still hold the menu as its focus view; the focus is dropped before the release
    // so that no pointer to a deleted menu stays behind.
    if (m_frame != nullptr && m_frame->getFocusView() == m_menu) {
        m_frame->setFocusView(nullptr);
    }
    m_menu->release();
}

bool CGlobalMemoryButton::isTypeOf(const char* className) const {
    return std::strcmp(className, "CGlobalMemoryButton") == 0 || CControl::isTypeOf(className);
}

// The bitmap holds two states, one above the other: the upper half is drawn as the base and the
// lower half is blended over it with the highlight as its opacity. Each draw also moves the fade
// on by the time since the last one.
void CGlobalMemoryButton::draw(CDrawContext* context) {
    const double half = m_bitmap != nullptr ? m_bitmap->getHeight() / 2.0 : 0.0;
    if (m_bitmap != nullptr) {
        m_bitmap->draw(context, m_size, CPoint(0, 0));
    }
    const uint32_t now = viewTicks();
    // With 30 ticks since the last draw the step is half of kMaxHighlightStep; from 60 ticks on it
    // is the whole, so a long idle time cannot make the fade jump. The unsigned difference stays
    // right when the tick counter wraps.
    const float step =
        std::clamp(float(int32_t(now - m_lastTick)) / 60.0f * kMaxHighlightStep, 0.0f, kMaxHighlightStep);
    m_lastTick = now;
    m_highlight = m_open ? m_highlight + step : (m_highlight > 0.0f ? m_highlight - step : 0.0f);
    m_highlight = std::clamp(m_highlight, 0.0f, 255.0f);
    if (m_highlight > 0.0f && m_bitmap != nullptr) {
        m_bitmap->drawAlphaBlend(context, m_size, CPoint(0, half), unsigned(m_highlight));
    }
    // Asks for another draw only while the fade is under way: below 255 when open, above 0 when
    // closed. At either end the button stops redrawing itself.
    setDirty((m_open && m_highlight < 255.0f) || (!m_open && m_highlight > 0.0f));
}

// Runs afresh for every click, because the current pad, its preset path and the last bank may have
// changed. Choices are recognised by tag, not by position, since the bank entries exist only in
// the multi-output edition.
void CGlobalMemoryButton::buildMenu() {
    m_menu->removeAllItems();
    // Cleared first so that a pad without a writable preset cannot inherit the path of the pad
    // shown last time; an empty path also disables the "Save Preset" entry.
    m_presetPath.clear();
    const char* lastBank = m_info.editor != nullptr ? m_info.editor->getLastBankPath() : "";
    const std::string bankPath = lastBank != nullptr ? lastBank : "";
    auto add = [this](const std::string& text, int32_t tag, bool enabled) {
        m_menu->addEntry(text.c_str(), -1, enabled ? 0 : CMenuItem::kDisabled)->setTag(tag);
    };
    if (isMultiOutput()) {
        add("Load Bank...", kLoadBank, true);
        add(withName("Save Bank", bankPath), kSaveBank, !bankPath.empty());
        add("Save Bank As...", kSaveBankAs, true);
    }
    add("Load Pad Preset...", kLoadPadPreset, true);
    const char* presetPath =
        m_controller != nullptr ? m_controller->getPadPresetPath(m_controller->getCurrentPad()) : nullptr;
    if (isWritablePresetPath(presetPath)) {
        m_presetPath = presetPath;
    }
    add(withName("Save Preset", m_presetPath), kSavePreset, !m_presetPath.empty());
    add("Save Pad Preset as...", kSavePadPresetAs, true);
    m_menu->appendSeparator();
    add("Initialize Pad", kInitializePad, true);
    add("Initialize Plugin", kInitializePlugin, true);
}

// Opens the menu and returns without waiting for a choice; the callback finishes the work. Other
// mouse buttons are consumed without effect.
int CGlobalMemoryButton::onMouseDown(CPoint& /*where*/, const int& buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventHandledNoTracking;
    }
    m_open = true;
    setDirty(true);
    buildMenu();
    CRect area;
    getMouseableArea(area);
    // An empty rectangle at the mouseable area's lower left corner serves as the menu's anchor;
    // the menu's size plays no part in the button's layout.
    m_menu->setViewSize(CRect(area.left, area.bottom, area.left, area.bottom), false);
    m_menu->setFrame(m_frame);
    // The host's loop runs on while the menu is open; the choice comes when it closes.
    m_menu->showPopup([this](bool chosen) {
        // Focus goes back to the button before the entry runs, as the entry may open a dialog of
        // its own. If another view has taken the focus meanwhile, it keeps it.
        if (m_frame != nullptr && m_frame->getFocusView() == m_menu) {
            m_frame->setFocusView(this);
        }
        m_open = false;
        setDirty(true);
        if (chosen && m_menu->getCurrentItem() != nullptr) {
            runMenuEntry(m_menu->getCurrentItem()->getTag());
        }
    });
    return kMouseEventHandledNoTracking;
}

// Runs the file selector and returns the first selected path, or an empty string when nothing was
// chosen, which callers treat as a cancel. Callers pass mode 1 to load and 0 to save.
std::string CGlobalMemoryButton::choose(int32_t mode, bool bank, const char* title, const char* startPath,
                                        const char* defaultName) {
    CFileSelector selector(m_frame);
    selector.addFileType(bank ? bankType() : padPresetType());
    selector.setTitle(title);
    selector.setInitialDirectory(getFileFolder(startPath != nullptr ? startPath : ""));
    if (defaultName != nullptr) {
        selector.setDefaultFileName(defaultName);
    }
    if (selector.run(mode) != 1 || selector.getSelectedFiles().empty()) {
        return "";
    }
    std::string path = selector.getSelectedFiles().front();
    const char* extension = bank ? kBankExtension : kPadPresetExtension;
    // A name typed without the extension gets it here, before the callers ask about overwriting,
    // so that question concerns the file that will really be written.
    if (!hasFileExtension(path.c_str(), extension)) {
        path += extension;
    }
    return path;
}

void CGlobalMemoryButton::reportWriteFailure(const std::string& path) {
    showMessageBox(m_frame, kMessageKindStop, kWriteFailedTitle, "The file could not be written:\n%s", path.c_str());
}

void CGlobalMemoryButton::loadPadPreset() {
    const std::string path = choose(1, false, "Load Corvane Pad Preset", getLastFilePath(), nullptr);
    if (path.empty()) {
        return;
    }
    if (m_info.padFiles != nullptr && m_controller != nullptr) {
        m_info.padFiles->loadPadPreset(path.c_str(), m_controller->getCurrentPad());
    }
    if (m_frame != nullptr) {
        m_frame->setDirty(true);
    }
    setLastFilePath(path.c_str());
}

void CGlobalMemoryButton::savePadPreset(const std::string& path) {
    if (path.empty() || !confirmOverwrite(path.c_str(), true, m_frame)) {
        return;
    }
    if (m_info.padFiles != nullptr && m_controller != nullptr) {
        if (m_info.editor != nullptr) {
            // The mode is on only around the write, and is switched off before the result is
            // looked at, so a failed save does not leave it set.
            m_info.editor->setPresetFileMode(true);
        }
        const bool written = m_info.padFiles->savePadPreset(path.c_str(), m_controller->getCurrentPad());
        if (m_info.editor != nullptr) {
            m_info.editor->setPresetFileMode(false);
        }
        if (!written) {
            reportWriteFailure(path);
            return;
        }
    }
    setDirty(true);
    setLastFilePath(path.c_str());
}

void CGlobalMemoryButton::loadBank() {
    const std::string path = choose(1, true, "Load Corvane Bank", getLastBankPath(), nullptr);
    if (path.empty()) {
        return;
    }
    char* data = nullptr;
    int32_t size = 0;
    // An unreadable or empty bank leaves the instrument, its bank name and the last bank path.
    if (!readWholeFile(path.c_str(), &data, &size) || data == nullptr || size <= 0) {
        delete[] data;
        showMessageBox(m_frame, kMessageKindStop, "Error", "The bank could not be read:\n%s", path.c_str());
        return;
    }
    // Takes over the buffer from here on, so every later return frees it; the failure branch above
    // has to delete it by hand.
    const std::unique_ptr<char[]> owned(data);
    if (m_instrument == nullptr) {
        return;
    }
    m_instrument->setState(data, size);
    if (m_frame != nullptr) {
        m_frame->setDirty(true);
        // The bank records no undo step, and yet a save now writes it.
        m_frame->noteStateEdited();
    }
    if (m_info.editor != nullptr) {
        m_info.editor->setLastBankPath(path.c_str());
    }
    // Set after the state, so the name shown is that of the file, whatever the loaded state did to
    // it. Listeners are then told even if the name is the same as before.
    m_instrument->setBankName(getFileBaseName(path.c_str()));
    m_instrument->getBankNameProperty()->notifyListenersUnconditionally();
}

// Asks before overwriting and makes the bank's bytes only after consent. With remember set, the
// path becomes the editor's last bank, but only once the write has succeeded.
void CGlobalMemoryButton::saveBank(const std::string& path, bool remember) {
    if (path.empty() || m_instrument == nullptr || !confirmOverwrite(path.c_str(), true, m_frame)) {
        return;
    }
    // One locked save in the bank's form, into bytes of its own: a host's save at the same moment
    // keeps the instance's form, and a VST2 host's kept chunk is left alone.
    const std::vector<uint8_t> bank = m_instrument->copyBankFile();
    if (bank.empty()) {
        return;
    }
    if (!writeWholeFile(path.c_str(), bank.data(), static_cast<std::int64_t>(bank.size()))) {
        reportWriteFailure(path);
        return;
    }
    setDirty(true);
    if (remember && m_info.editor != nullptr) {
        m_info.editor->setLastBankPath(path.c_str());
    }
}

// Carries out the entry with the given tag for the pad that is current now; an unknown tag does
// nothing.
void CGlobalMemoryButton::runMenuEntry(int32_t tag) {
    const int32_t pad = m_controller != nullptr ? m_controller->getCurrentPad() : 0;
    switch (tag) {
    case kLoadPadPreset:
        loadPadPreset();
        break;
    case kSavePreset:
        // Uses the path stored when the menu was built, so the file written is the one named in
        // the entry.
        if (isWritablePresetPath(m_presetPath.c_str())) {
            savePadPreset(m_presetPath);
        }
        break;
    case kSavePadPresetAs:
        savePadPreset(choose(0, false, "Save Corvane Pad Preset", getLastFilePath(),
                             m_controller != nullptr ? m_controller->getPadName(pad) : nullptr));
        break;
    case kLoadBank:
        if (isMultiOutput()) {
            loadBank();
        }
        break;
    case kSaveBank:
        if (isMultiOutput() && m_info.editor != nullptr) {
            const std::string path = m_info.editor->getLastBankPath();
            // The path came from the editor's last bank, so there is no need to store it again.
            saveBank(path, false);
        }
        break;
    case kSaveBankAs:
        if (isMultiOutput()) {
            // The text in the bank name field is offered as the file name; without a field the
            // selector gets no default.
            const char* name = m_bankNameField != nullptr ? m_bankNameField->getText() : nullptr;
            saveBank(choose(0, true, "Save Corvane Bank", getLastBankPath(), name), true);
        }
        break;
    case kInitializePad:
        if (m_info.undo != nullptr) {
            // Recorded before anything is cleared, since the undo step has to capture the pad as
            // it was. Both sample layers, 0 and 1, are then emptied before the pad is initialised.
            m_info.undo->recordInitPadUndo(pad);
        }
        if (m_info.padFiles != nullptr) {
            m_info.padFiles->clearPadSample(pad, 0);
            m_info.padFiles->clearPadSample(pad, 1);
            m_info.padFiles->initializePad(pad);
        }
        break;
    case kInitializePlugin:
        // Only this entry asks first, as it resets all pads; on cancel neither an undo step nor a
        // reset happens.
        if (showMessageBox(m_frame, kMessageKindOkCancel, "Warning", "%s",
                           "This will delete all settings. Are you sure?")) {
            if (m_info.undo != nullptr) {
                m_info.undo->recordInitPluginUndo();
            }
            if (m_info.padFiles != nullptr) {
                m_info.padFiles->resetAllPads();
            }
        }
        break;
    default:
        break;
    }
}

} // namespace Tovik
