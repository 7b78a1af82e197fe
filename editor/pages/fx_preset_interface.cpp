// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/fx_preset_interface.h"

#include "editor/browser/preset_browser.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/pad_files.h"
#include "engine/effects/fx_manager.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/text_edit.h"

#include <cstring>

namespace Tovik {

// Moves effect chains between preset files and the selected pad, and keeps the preset field and
// name field bound to that pad's preset-name parameter. Loads from the list or from a free path go
// through loadChainFile, which brackets the file operation with the chain's undo flag and then
// tells the controller; loadDefault does its own bracketing, because it may reset the chain
// instead. padChanged swaps the name parameter and keeps one list index per pad. setFields and
// padChanged may run in either order, since each binds only once both a field and the parameter
// exist.
CFXPresetInterface::CFXPresetInterface(CDrumPadController* controller, CPadFiles* files)
    : m_controller(controller), m_files(files) {
    // -1 means no entry of the list; a pad keeps it until padChanged leaves that pad with a chosen
    // index.
    m_lastIndex.fill(-1);
}

CFXPresetInterface::~CFXPresetInterface() {
    if (m_controller)
        m_controller->removeListener(this);
}

void CFXPresetInterface::setFields(CPresetBrowser* presetField, Tovik_TextEdit* nameField) {
    m_presetField = presetField;
    m_nameField = nameField;
    setNameDisplay(nameField);
    if (m_presetField && m_nameParameter)
        m_presetField->setParameter(m_nameParameter);
    if (m_nameField && m_nameParameter)
        m_nameField->setParameterProperty(m_nameParameter);
}

void CFXPresetInterface::onPresetSelected(const char* name) {
    if (m_nameParameter && name)
        m_nameParameter->setValueFromText(name);
}

void CFXPresetInterface::loadPreset(int32_t index) {
    const PresetEntry* entry = getPresetEntry(index);
    if (entry == nullptr || m_controller == nullptr || m_files == nullptr)
        return;
    loadChainFile(entry->path.c_str());
    onPresetSelected(entry->name.c_str());
    currentIndex = index;
}

bool CFXPresetInterface::loadPresetFile(const std::string& path) {
    if (m_controller == nullptr || m_files == nullptr)
        return false;
    // A failed load returns before the name and the index are touched, so both still describe the
    // chain that is there.
    if (!loadChainFile(path.c_str()))
        return false;
    onPresetSelected(Core::pathBaseName(path).c_str());
    currentIndex = -1;
    // The file may also be an entry of the list. Full paths are compared as text, so the same file
    // reached by another spelling of its path stays at -1.
    for (int32_t index = 0; index < getPresetCount(); ++index) {
        const PresetEntry* entry = getPresetEntry(index);
        if (entry != nullptr && entry->path == path)
            currentIndex = index;
    }
    return true;
}

// Callers check m_controller and m_files first; both are used here without a test.
bool CFXPresetInterface::loadChainFile(const char* path) {
    const int32_t pad = m_controller->getCurrentPad();
    CFXManager* chain = m_controller->getFXManager(pad);
    if (chain)
        chain->setRecordUndo(true); // the chain change that follows is one undo step
    const bool loaded = m_files->loadFXChainPreset(pad, path);
    // A load that failed changed nothing and took no request: the next change must not take it.
    if (chain)
        chain->setRecordUndo(false);
    // The page shows the editor the loaded chain names as open, not the emptied area.
    m_controller->notifyFXChainReplaced(pad);
    return loaded;
}

void CFXPresetInterface::loadDefault() {
    if (m_controller == nullptr)
        return;
    const int32_t pad = m_controller->getCurrentPad();
    CFXManager* chain = m_controller->getFXManager(m_shownPad >= 0 ? m_shownPad : pad);
    if (chain)
        chain->setRecordUndo(true);
    const std::string path = presetFolder + kDefaultFile;
    // Without a default file, or without pad operations to read it, the chain is reset instead.
    if (fileExists(path.c_str()) && m_files)
        m_files->loadFXChainPreset(pad, path.c_str());
    else if (chain)
        chain->resetChain();
    // As for a preset: a default file that did not load leaves no request behind.
    if (chain)
        chain->setRecordUndo(false);
    m_controller->notifyFXChainReplaced(pad);
    onPresetSelected(kDefaultName);
    // addPresetFile keeps the default out of the list, so there is no index to show for it.
    currentIndex = -1;
}

bool CFXPresetInterface::writePresetFile(const char* text, bool inFolder) {
    if (text == nullptr || m_controller == nullptr || m_files == nullptr)
        return false;
    // The name is appended directly, so presetFolder has to end with its separator.
    const std::string path = inFolder ? presetFolder + text : std::string(text);
    return m_files->saveFXChainPreset(m_controller->getCurrentPad(), path.c_str());
}

const CFileType& CFXPresetInterface::getFileFormat() {
    static const CFileType type("Corvane FX Preset", "corvaneFX", "corvaneFX");
    return type;
}

void CFXPresetInterface::addPresetFile(const char* folder, const char* name, bool inSubFolder) {
    // The chain's own default is no preset of the list.
    if (!inSubFolder && name != nullptr) {
        // Only the part before the last dot is compared, by length and then by case-sensitive
        // text. "Default.CorvaneFX" has 7 characters before the dot and is left out, while
        // "Default 2.CorvaneFX" has 9 and is listed.
        const char* dot = std::strrchr(name, '.');
        const std::size_t base = dot ? std::size_t(dot - name) : std::strlen(name);
        if (base == std::strlen(kDefaultName) && std::strncmp(name, kDefaultName, base) == 0)
            return;
    }
    CPresetInterface::addPresetFile(folder, name, inSubFolder);
}

void CFXPresetInterface::padChanged(int pad) {
    if (m_controller == nullptr)
        return;
    m_nameParameter = m_controller->getFXChainPresetNameProperty(pad);
    if (m_presetField && m_nameParameter)
        m_presetField->setParameter(m_nameParameter);
    if (m_nameField && m_nameParameter)
        m_nameField->setParameterProperty(m_nameParameter);
    // The old pad's index is stored before m_shownPad and currentIndex are overwritten. Leaving
    // pad 2 with index 5 writes 5 to its slot, and coming back reads 5 again. A repeated call for
    // the same pad stores and rereads the same value.
    if (m_shownPad >= 0 && m_shownPad < int32_t(m_lastIndex.size()))
        m_lastIndex[size_t(m_shownPad)] = currentIndex;
    m_shownPad = pad;
    currentIndex = pad >= 0 && pad < int32_t(m_lastIndex.size()) ? m_lastIndex[size_t(pad)] : -1;
}

} // namespace Tovik
