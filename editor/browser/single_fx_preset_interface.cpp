// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/single_fx_preset_interface.h"

#include "editor/browser/fx_preset_undo.h"
#include "editor/browser/preset_browser.h"
#include "engine/effects/insert_fx.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/editor_base.h"
#include "gui/views/frame.h"
#include "gui/views/text_edit.h"
#include "instrument/preferences/global_preferences.h"

#include <algorithm>
#include <strings.h>

namespace Tovik {
namespace {

// Connects one effect's preset list to its files. A load goes through loadFile(), which asks for
// an undo step, reads the file into the effect and passes the name from the file's header to
// onPresetSelected(), which updates both the name property and the effect. loadDefault() keeps the
// same order without a file. Saving takes the effect's state chunk, builds a header for it and
// writes both. The effect may be null, so the methods test it before use.
constexpr const char* kPresetsFolder = "/Presets/FX Single Presets/";
constexpr const char* kNoFieldName = "NewPreset";
constexpr const char* kLoadStepPrefix = "load FX Preset ";
constexpr const char* kDefaultStepName = "load FX Default";

// Turns a null effect or a null type name into an empty string, so that callers can build a
// std::string or a header field from the result without a test.
const char* typeNameOf(CInsertFX* effect) {
    const char* name = effect != nullptr ? effect->getTypeName() : nullptr;
    return name != nullptr ? name : "";
}

} // namespace

std::string CSingleFXPresetInterface::presetFolderFor(const char* contentFolder, const char* effectName) {
    std::string folder = contentFolder != nullptr ? contentFolder : "";
    // With "C:\Lib\" and the effect "EQ" the result is "C:/Lib/Presets/FX Single Presets/EQ/".
    // kPresetsFolder brings its own leading slash, so a trailing one is dropped here first.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + kPresetsFolder + (effectName != nullptr ? effectName : "") + "/";
}

CSingleFXPresetInterface::CSingleFXPresetInterface(CInsertFX* effect, Nubra::ParameterProperty* presetNameProperty)
    : CSingleFXPresetInterface(effect, presetNameProperty, getContentLocation(false)) {}

CSingleFXPresetInterface::CSingleFXPresetInterface(CInsertFX* effect, Nubra::ParameterProperty* presetNameProperty,
                                                   const char* contentFolder)
    : m_presetNameProperty(presetNameProperty), m_effect(effect) {
    const std::string folder = presetFolderFor(contentFolder, typeNameOf(effect));
    createDirectories(folder.c_str());
    setPresetFolder(folder.c_str());
}

char* CSingleFXPresetInterface::getPresetNameField() const {
    // The effect's own buffer: the editor's name property writes typed names straight into it.
    return m_effect != nullptr ? const_cast<char*>(m_effect->getPresetName()) : nullptr;
}

void CSingleFXPresetInterface::onPresetSelected(const char* name) {
    if (name == nullptr) {
        return;
    }
    // Setting the property can rewrite the buffer that name points into; the copy keeps the text
    // intact for the second call.
    const std::string text = name; // the name may be the effect's own buffer
    if (m_presetNameProperty != nullptr) {
        m_presetNameProperty->setValueFromText(text.c_str());
    }
    if (m_effect != nullptr) {
        m_effect->setPresetName(text.c_str());
    }
}

const char* CSingleFXPresetInterface::getCurrentPresetName() {
    return nameDisplay != nullptr ? nameDisplay->getText() : kNoFieldName;
}

// Looks the recorder up anew through the browser field, its frame and the editor. Null means that
// the load goes ahead without an undo step.
IFXPresetUndoRecorder* CSingleFXPresetInterface::undoRecorder() const {
    if (m_browserField == nullptr || m_browserField->getFrame() == nullptr) {
        return nullptr;
    }
    return dynamic_cast<IFXPresetUndoRecorder*>(m_browserField->getFrame()->getEditor());
}

void CSingleFXPresetInterface::loadPreset(int32_t index) {
    currentIndex = index;
    if (const PresetEntry* entry = getPresetEntry(index)) {
        loadFile(entry->path.c_str());
    }
}

void CSingleFXPresetInterface::loadFile(const char* path) {
    if (m_effect == nullptr) {
        return;
    }
    // The step has to be recorded before the read, which replaces the state that undo must bring
    // back.
    if (IFXPresetUndoRecorder* recorder = undoRecorder()) {
        const std::string stepName = kLoadStepPrefix + Core::pathBaseName(path);
        recorder->recordFXPresetUndo(m_effect, m_effect->getPadIndex(), path, stepName.c_str());
    }
    if (m_file.read(m_effect, path)) {
        onPresetSelected(m_file.presetName().c_str());
    }
}

void CSingleFXPresetInterface::loadDefault() {
    if (m_effect == nullptr) {
        return;
    }
    if (IFXPresetUndoRecorder* recorder = undoRecorder()) {
        recorder->recordFXPresetUndo(m_effect, m_effect->getPadIndex(), "", kDefaultStepName);
    }
    m_effect->loadDefaultPreset();
    onPresetSelected(m_effect->getDefaultPresetName());
    // addPresetFile() keeps the default preset out of the list's top level, so no index stands for
    // it.
    currentIndex = -1;
}

bool CSingleFXPresetInterface::writePresetFile(const char* text, bool inFolder) {
    if (text == nullptr || m_effect == nullptr) {
        return false;
    }
    std::string path = inFolder ? presetFolder + text : std::string(text);
    std::replace(path.begin(), path.end(), '/', '\\');
    const uint8_t* chunk = nullptr;
    int32_t size = 0;
    m_effect->getState(&chunk, &size);
    // An effect without state writes no file, and the stored header stays as it was.
    if (chunk == nullptr || size <= 0) {
        return false;
    }
    // Must come before write(), which puts whatever header is stored in front of the chunk.
    m_file.buildHeader(typeNameOf(m_effect), Core::pathBaseName(path).c_str(), size);
    return m_file.write(path.c_str(), chunk, size);
}

// The comparison ignores case and covers the top level alone: a file of the same name in a
// subfolder is still passed to the base class.
void CSingleFXPresetInterface::addPresetFile(const char* folder, const char* name, bool inSubFolder) {
    if (name == nullptr || m_effect == nullptr) {
        return;
    }
    // The effect's default preset is loaded by "Default Settings", not listed beside the others.
    if (!inSubFolder && strcasecmp(Core::pathBaseName(name).c_str(), m_effect->getDefaultPresetName()) == 0) {
        return;
    }
    CPresetInterface::addPresetFile(folder, name, inSubFolder);
}

} // namespace Tovik
