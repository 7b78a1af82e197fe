// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/pages/pattern_preset_list.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/undo/editor_undo.h"
#include "framework/core/files.h"
#include "framework/ui/message_box.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/jtv_sampler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace Tovik {

namespace {

// Keeps the list of one kind of preset file and moves presets between those files and the selected
// pad. rescan() builds the entries from disk, and loading, stepping and marking all run it, so an
// index or entry holds only until the next scan. Loading or saving goes through the pad's
// IPadPresetFiles, while the name and the folder-relative path are stored in the drum-pad
// controller. When the controller reports another pad, that stored path is read back to find the
// entry to mark in currentIndex. What differs between the kinds sits in one table plus a few
// switches on m_kind.
struct KindInfo {
    const char* folder;
    const char* extension;
    const char* typeName;
    const char* defaultPath;
    const char* undoName; // the name of a load's undo step; null: a load records none
};

// The rows must stand in the order of the Kind values, because info() and getFileFormat() use the
// kind as an index. A new kind needs a row here, an entry in getFileFormat() and a case in each
// switch on m_kind.
constexpr std::array<KindInfo, 3> kKinds = {{
    {"Arpeggiator", "arpPreset", "Arpeggiator Preset", CDrumPadController::kDefaultArpPresetPath, "load Arp. preset"},
    {"TranceGate", "tgPreset", "Trance Gate Preset", CDrumPadController::kDefaultTGPresetPath, "load TG preset"},
    {"Chorder", "chordPreset", "Chorder Preset", CDrumPadController::kDefaultChorderPresetPath, nullptr},
}};

const KindInfo& info(IPadPresetFiles::Kind kind) {
    return kKinds[std::size_t(kind)];
}

std::string forwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    // The size test must come first: std::equal walks the whole tail and would run past the start
    // of a shorter text.
    if (tail.size() > text.size())
        return false;
    // Compares from the ends backwards. The casts are needed because std::tolower is undefined for
    // negative char values, which non-ASCII letters can produce.
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The extension from the last dot of the file name, "" without one.
std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "My.Kits/Groove" has no extension,
    // "My.Kits/Groove.v2" gives "v2".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot + 1);
}

// Cuts the folders off first, so a dot in a folder name is not taken for the extension. Only the
// last dot counts: "Sub/Groove.v2.arpPreset" becomes "Groove.v2".
std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The files of one folder with the extension, by name.
std::vector<std::string> filesIn(const std::filesystem::path& folder, const std::string& extension) {
    std::vector<std::string> found;
    std::error_code error;
    // The error_code overloads report failures without throwing. A missing or unreadable folder
    // sets error at construction, so the body does not run and the result is empty.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const std::string path = it->path().generic_string();
        if (endsWithNoCase(path, "." + extension))
            found.push_back(path);
    }
    // A directory is read in no defined order; sorting keeps the indices the same between scans
    // while the files are unchanged.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

// Goes from the controller to its editor data, the instrument and the pad. A dynamic_cast of a
// null or unrelated pointer gives null, so callers have only the final result to test.
IPadPresetFiles* padPresetFiles(CDrumPadController* controller, int32_t pad) {
    if (controller == nullptr)
        return nullptr;
    auto* instrument = dynamic_cast<CJTV_Sampler*>(controller->getEditorData());
    if (instrument == nullptr)
        return nullptr;
    return dynamic_cast<IPadPresetFiles*>(instrument->getPad(pad));
}

CPadPresetList::CPadPresetList(Kind kind, IPresetNameDisplay* page) : m_kind(kind), m_page(page) {
    std::string location = forwardSlashes(getContentLocation());
    if (!location.empty() && location.back() == '/')
        location.pop_back();
    // The folder has to end in '/', because file names are appended to it directly and
    // toRelativePath() strips it as a prefix.
    setPresetFolder((location + "/Presets/" + info(kind).folder + "/").c_str());
    Core::createDirectories(presetFolder.c_str());
    CPadPresetList::rescan();
}

CPadPresetList::~CPadPresetList() {
    // The controller must still exist here. One that goes earlier has to be detached with
    // setController(nullptr) first.
    if (m_controller != nullptr)
        m_controller->removeListener(this);
}

void CPadPresetList::setController(CDrumPadController* controller) {
    if (m_controller != nullptr)
        m_controller->removeListener(this);
    // Set before registering, since addListener() leads straight to padChanged(), which does
    // nothing while m_controller is null.
    m_controller = controller;
    if (m_controller != nullptr)
        m_controller->addListener(this);
}

const char* CPadPresetList::getExtension() const {
    return info(m_kind).extension;
}

const CFileType& CPadPresetList::getFileFormat() {
    // One type per kind for the whole program.
    static const std::array<CFileType, 3> types = {{
        {info(IPadPresetFiles::kArpeggiator).typeName, info(IPadPresetFiles::kArpeggiator).extension,
         info(IPadPresetFiles::kArpeggiator).extension},
        {info(IPadPresetFiles::kTranceGate).typeName, info(IPadPresetFiles::kTranceGate).extension,
         info(IPadPresetFiles::kTranceGate).extension},
        {info(IPadPresetFiles::kChorder).typeName, info(IPadPresetFiles::kChorder).extension,
         info(IPadPresetFiles::kChorder).extension},
    }};
    return types[std::size_t(m_kind)];
}

void CPadPresetList::rescan() {
    entries.clear();
    const std::string extension = getExtension();
    const std::filesystem::path folder(presetFolder);
    for (const std::string& path : filesIn(folder, extension)) {
        const std::string name = baseNameOf(path);
        // The marker may stand anywhere in the name. Files in sub-folders are not tested for it.
        if (name.find(kDefaultMarker) == std::string::npos)
            entries.push_back({path, name, "", false});
    }
    // The sub-folders are sorted before their files are added, so the entries run as the folder's
    // own files first, then folder by folder. With the files "B", "A/x" and "A/y" the indices are
    // 0, 1 and 2.
    std::vector<std::string> subFolders;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error))
            subFolders.push_back(it->path().generic_string());
    }
    std::sort(subFolders.begin(), subFolders.end());
    for (const std::string& sub : subFolders) {
        const std::string subName = std::filesystem::path(sub).filename().generic_string();
        for (const std::string& path : filesIn(sub, extension))
            entries.push_back({path, baseNameOf(path), subName, true});
    }
    // Deleted files can leave the mark beyond the end of the new list; -1 means that nothing is
    // marked.
    if (currentIndex >= getPresetCount())
        currentIndex = -1;
}

IPadPresetFiles* CPadPresetList::presetFiles() const {
    if (m_controller == nullptr)
        return nullptr;
    // The trance gate belongs to the voice handler the page handed over; without one no pad
    // change was seen yet.
    if (m_kind == IPadPresetFiles::kTranceGate && m_target == nullptr)
        return nullptr;
    return padPresetFiles(m_controller, m_controller->getCurrentPad());
}

std::string CPadPresetList::storedPath(int32_t pad) const {
    // The extra zeroed byte ends the string even when a path fills all kPresetPathLength
    // characters. Callers must have checked m_controller.
    char buffer[CDrumPadController::kPresetPathLength + 1] = {};
    switch (m_kind) {
    case IPadPresetFiles::kArpeggiator:
        m_controller->getArpPresetPath(pad, buffer);
        break;
    case IPadPresetFiles::kTranceGate:
        m_controller->getTGPresetPath(pad, buffer);
        break;
    case IPadPresetFiles::kChorder:
        m_controller->getChorderPresetPath(pad, buffer);
        break;
    }
    return buffer;
}

void CPadPresetList::setStoredPath(int32_t pad, const std::string& path) {
    switch (m_kind) {
    case IPadPresetFiles::kArpeggiator:
        m_controller->setArpPresetPath(pad, path.c_str());
        break;
    case IPadPresetFiles::kTranceGate:
        m_controller->setTGPresetPath(pad, path.c_str());
        break;
    case IPadPresetFiles::kChorder:
        m_controller->setChorderPresetPath(pad, path.c_str());
        break;
    }
}

void CPadPresetList::setStoredName(int32_t pad, const char* name) {
    switch (m_kind) {
    case IPadPresetFiles::kArpeggiator:
        m_controller->setArpPresetName(pad, name);
        break;
    case IPadPresetFiles::kTranceGate:
        m_controller->setTGPresetName(pad, name);
        break;
    case IPadPresetFiles::kChorder:
        m_controller->setChorderPresetName(pad, name);
        break;
    }
}

void CPadPresetList::storeCurrentPadName(const char* name) {
    if (m_controller != nullptr)
        setStoredName(m_controller->getCurrentPad(), name);
}

void CPadPresetList::refreshNames() {
    if (m_page != nullptr)
        m_page->refreshPresetNames();
}

void CPadPresetList::loadPreset(int32_t n) {
    // Taken over before the checks, so a negative n clears the mark and then leaves at the null
    // entry.
    currentIndex = n;
    const Entry* entry = getPresetEntry(n);
    if (entry == nullptr || m_controller == nullptr)
        return;
    const PresetEntry chosen = *entry; // the rescan below replaces the entries
    const int32_t pad = m_controller->getCurrentPad();
    IPadPresetFiles* files = presetFiles();
    // Only the trance gate gives up without pad files; the other kinds still store the name and
    // path.
    if (m_kind == IPadPresetFiles::kTranceGate && files == nullptr)
        return;
    // Recorded before the lines below change the pad, its name or its path, so the state before
    // the load can still be read.
    if (m_undo != nullptr) {
        const char* name = info(m_kind).undoName;
        switch (m_kind) {
        case IPadPresetFiles::kTranceGate:
            m_undo->recordTGPresetUndo(pad, chosen.path.c_str(), name);
            break;
        case IPadPresetFiles::kArpeggiator:
            m_undo->recordArpPresetUndo(pad, chosen.path.c_str(), name);
            break;
        case IPadPresetFiles::kChorder:
            // Loading a chord preset is not one of the edits the history keeps.
            break;
        }
    }
    setStoredName(pad, chosen.name.c_str());
    if (files != nullptr)
        files->loadPresetFile(m_kind, chosen.path.c_str());
    setStoredPath(pad, toRelativePath(chosen.path));
    // This rescans and sets currentIndex to where the file stands now, or to -1 if it has
    // disappeared meanwhile.
    selectPresetByPath(chosen.path.c_str(), false);
    onPresetSelected(chosen.name.c_str());
    // The chord preset records no step, the default below none either: the host hears of them here.
    m_controller->noteStateEdited();
}

void CPadPresetList::step(int32_t direction) {
    rescan();
    const int32_t count = getPresetCount();
    if (count == 0)
        return;
    // Adding count keeps the remainder from going negative: with 3 entries, index 0 and direction
    // -1 give (0 - 1 + 3) % 3 = 2. Without a mark, forward starts at 0 and backward at the last
    // entry.
    int32_t next = currentIndex < 0 ? (direction > 0 ? 0 : count - 1) : (currentIndex + direction + count) % count;
    loadPreset(next);
}

void CPadPresetList::onPresetSelected(const char* name) {
    if (m_controller == nullptr || name == nullptr)
        return;
    setStoredName(m_controller->getCurrentPad(), name);
    refreshNames();
}

void CPadPresetList::loadDefault() {
    currentIndex = -1;
    if (m_controller == nullptr)
        return;
    const int32_t pad = m_controller->getCurrentPad();
    if (IPadPresetFiles* files = presetFiles())
        files->loadDefaultPreset(m_kind);
    setStoredName(pad, CDrumPadController::kDefaultPresetName);
    refreshNames();
    setStoredPath(pad, toRelativePath(info(m_kind).defaultPath));
    m_controller->noteStateEdited();
}

bool CPadPresetList::writePresetFile(const char* path, bool inPresetFolder) {
    if (m_controller == nullptr || path == nullptr)
        return false;
    // Separators stay '/', the only ones the file system here knows.
    std::string full = forwardSlashes((inPresetFolder ? presetFolder : std::string()) + path);
    // "Groove" becomes "Groove.arpPreset" and "Groove.v2" becomes "Groove.v2.arpPreset", while
    // "Groove.arpPreset" stays as it is.
    if (extensionOf(full).find(getExtension()) == std::string::npos)
        full += std::string(".") + getExtension();
    bool written = false;
    if (IPadPresetFiles* files = presetFiles())
        written = files->savePresetFile(m_kind, full.c_str());
    setStoredPath(m_controller->getCurrentPad(), toRelativePath(full));
    return written;
}

bool CPadPresetList::checkOverwrite(const char* text, bool inFolder) {
    if (text == nullptr)
        return false;
    // Builds the name by the same rules as writePresetFile(), so the question is about the file a
    // save would write. A change to one has to be made in both.
    std::string full = forwardSlashes((inFolder ? presetFolder : std::string()) + text);
    if (extensionOf(full).find(getExtension()) == std::string::npos)
        full += std::string(".") + getExtension();
    return confirmOverwrite(full.c_str(), true, ownerFrame());
}

bool CPadPresetList::savePresetAs(const char* name) {
    if (name == nullptr || *name == 0 || !writePresetFile(name, true))
        return false;
    // writePresetFile() has just stored the path with its extension, so "Groove" comes back as
    // "Groove.tgPreset" and is shown as "Groove".
    const std::string relative = storedPath(m_controller->getCurrentPad());
    selectPresetByPath(relative.c_str(), true);
    onPresetSelected(baseNameOf(relative).c_str());
    return true;
}

void CPadPresetList::selectPresetByPath(const char* path, bool relative) {
    std::string text = path != nullptr ? forwardSlashes(path) : std::string();
    // Both forms become relative and then get the folder put in front, so one comparison serves
    // both.
    if (!relative)
        text = toRelativePath(text);
    std::string full = presetFolder + text;
    if (!endsWithNoCase(full, std::string(".") + getExtension()))
        full += std::string(".") + getExtension();
    full = forwardSlashes(full);
    rescan();
    // Cleared between the rescan and the search, so that a path not found leaves nothing marked.
    currentIndex = -1;
    for (int32_t i = 0; i < getPresetCount(); ++i) {
        if (entries[std::size_t(i)].path == full) {
            currentIndex = i;
            break;
        }
    }
}

std::string CPadPresetList::toRelativePath(const std::string& path) const {
    const std::string text = forwardSlashes(path);
    // A path shorter than the folder simply compares unequal. Below the chorder folder,
    // ".../Presets/Chorder/Jazz/A.chordPreset" becomes "Jazz/A.chordPreset".
    if (text.compare(0, presetFolder.size(), presetFolder) == 0)
        return text.substr(presetFolder.size());
    return text;
}

void CPadPresetList::padChanged(int pad) {
    if (m_controller == nullptr)
        return;
    const std::string path = storedPath(pad);
    refreshNames();
    selectPresetByPath(path.c_str(), true);
}

void CPadPresetList::padLoadEnd(int pad) {
    // The mark belongs to the selected pad, so loads of other pads are ignored.
    if (m_controller == nullptr || pad != m_controller->getCurrentPad())
        return;
    const std::string path = storedPath(pad);
    selectPresetByPath(path.c_str(), true);
}

CTGBrowserInterface::CTGBrowserInterface(Kind kind, IPresetNameDisplay* page) : CPadPresetList(kind, page) {}

} // namespace Tovik
