// SPDX-License-Identifier: GPL-3.0-or-later
// The preset list behind every preset bar: IPresetBrowserInterface is what the bar talks to,
// CPresetInterface the folder-and-file part every kind of list shares (one preset folder and one
// level of sub-folders, the current preset, rename, delete, the overwrite check). The lists of
// each kind derive from it and add loading and writing their own data. Interface thread.
#pragma once

#include "gui/views/file_selector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tovik {
class CFrame;
class CTextEdit;
class CView;
} // namespace Tovik

// One listed preset file.
struct PresetEntry {
    // Full path with '/' separators.
    std::string path;
    // The file's base name, as menus and the bar show it.
    std::string name;
    // The sub-folder holding the file; empty for a file directly in the preset folder.
    std::string subFolder;
    bool inSubFolder = false;
};

class IPresetBrowserInterface {
public:
    // Bits of getMenuFlags: which optional entries the preset menu offers.
    static constexpr int32_t kMenuPresetFolder = 4;
    static constexpr int32_t kMenuDeleteRename = 8;
    static constexpr int32_t kMenuDefaultSettings = 16;

    virtual ~IPresetBrowserInterface() = default;

    virtual int32_t getPresetCount() = 0;
    // Null outside the list.
    virtual const PresetEntry* getPresetEntry(int32_t index) = 0;
    virtual void onPresetSelected(const char* name) = 0;
    // Null outside the list.
    virtual const char* getPresetName(int32_t index) = 0;
    virtual const char* getCurrentPresetName() { return "NoName"; }
    virtual void renameCurrentPreset(const char* newName) = 0;
    virtual int32_t getCurrentIndex() = 0;
    virtual const char* getPresetFolder() = 0;
    virtual void loadPreset(int32_t index) = 0;
    virtual void loadDefault() {}
    // True when the file may be written (missing, or the user agreed to overwrite it).
    virtual bool checkOverwrite(const char* text, bool inFolder) = 0;
    virtual bool writePresetFile(const char* text, bool inFolder) = 0;
    virtual void deletePreset(int32_t index) = 0;
    virtual void selectPresetByPath(const char* path, bool relative) = 0;
    virtual void rescan() = 0;
    virtual const Tovik::CFileType& getFileFormat() = 0;
    virtual int32_t getMenuFlags() { return 0; }
    virtual void restoreFactoryPresets() {}
    virtual void clearCurrentIndex() = 0;
    virtual Tovik::CView* getEditor() { return owner; }
    virtual void setEditor(Tovik::CView* view) { owner = view; }

protected:
    Tovik::CView* owner = nullptr;
};

class CPresetInterface : public IPresetBrowserInterface {
public:
    CPresetInterface() = default;
    ~CPresetInterface() override = default;

    int32_t getPresetCount() override { return int32_t(entries.size()); }
    const PresetEntry* getPresetEntry(int32_t index) override;
    void onPresetSelected(const char*) override {}
    const char* getPresetName(int32_t index) override;
    const char* getCurrentPresetName() override;
    void renameCurrentPreset(const char* newName) override;
    int32_t getCurrentIndex() override { return currentIndex; }
    const char* getPresetFolder() override { return presetFolder.c_str(); }
    void loadPreset(int32_t) override {}
    bool checkOverwrite(const char* text, bool inFolder) override;
    bool writePresetFile(const char*, bool) override { return true; }
    void deletePreset(int32_t index) override;
    void selectPresetByPath(const char* path, bool relative) override;
    void rescan() override;
    const Tovik::CFileType& getFileFormat() override;
    void clearCurrentIndex() override { currentIndex = -1; }

    virtual void setPresetFolder(const char* path) { presetFolder = path != nullptr ? path : ""; }
    virtual void clearList() { entries.clear(); }
    // Lists the file when its name carries the list's extension (and nothing after it).
    virtual void addPresetFile(const char* folder, const char* name, bool inSubFolder);

    // The path behind the preset folder; the path itself when the folder is not part of it.
    std::string toRelativePath(const char* path) const;
    // The field whose text is the current preset name.
    void setNameDisplay(Tovik::CTextEdit* display) { nameDisplay = display; }
    Tovik::CTextEdit* getNameDisplay() const { return nameDisplay; }

protected:
    // The frame of the owner, parent of the question boxes; null without one.
    Tovik::CFrame* ownerFrame() const;
    std::string listExtension();

    std::string secondText;
    std::string presetFolder;
    std::vector<PresetEntry> entries;
    int32_t currentIndex = -1;
    Tovik::CTextEdit* nameDisplay = nullptr;
};

// Renames a file without ever replacing an existing one; false when the target exists or the
// file system refuses.
bool renameFileNoReplace(const char* from, const char* to);
