// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/preferences/global_preferences.h"

#include "content/packs/content_location.h"
#include "framework/core/decimal_text.h"
#include "framework/core/files.h"
#include "framework/core/folders.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"
#include "framework/nubra/idle_list.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Keeps the user's settings as text values under one registry key and turns them into paths, flags
// and choices. Mouse style, folder jump and sample slot display live in process-wide atomics:
// their get and set touch memory alone, and the load and save functions carry them from and to the
// registry. The other settings go to the registry at each call. The frame rate has a second
// effect, since loading or setting it also changes the redraw period.
constexpr std::size_t kPathBufferSize = 1024;
// Choice names are compared over at most this many characters.
constexpr std::size_t kChoiceCompareLength = 254;

constexpr int kGuiScaleDecimals = 2;

constexpr const char* kBankFolder = "/Presets/Pad Presets Bank/";
constexpr const char* kDefaultBank = "/Presets/Pad Presets Bank/default.CorvaneBank";

using Nubra::kFrameRates;
// A name's position is the number used in memory, while the registry holds the name itself.
// Reordering the names changes what a number means; renaming one makes values already stored
// unreadable.
constexpr std::array<const char*, kDisplaySampleSlotCount> kDisplaySampleSlotNames = {"OFF", "CURRENT", "ALWAYS"};
constexpr std::array<const char*, 2> kMouseStyleNames = {"LOAD", "CONTEXT"};

// Path buffers are per thread: two instances built on two threads at once must not write into
// one another's text.
using PathBuffer = char[kPathBufferSize];

// These values hold until the matching load function runs. They are atomic because instances on
// different threads share them.
std::atomic<int32_t> g_libMouseStyle{kLibMouseStyleContext};
std::atomic<bool> g_libFolderOpenJump{true};
std::atomic<int32_t> g_displaySampleSlot{2};

// Reads a value without storing any default: a missing one reads as empty.
void readValue(const char* name, char* buffer, std::size_t size) {
    readRegistryString(preferencesKeyPath(), name, buffer, size, nullptr);
}

void writeValue(const char* name, const char* text) {
    // A null text writes nothing and leaves the stored value alone; an empty one is written, and
    // the path getters then treat it as missing.
    if (text != nullptr)
        writeRegistryString(preferencesKeyPath(), name, text);
}

// The index of the stored choice among the names, or -1.
template <std::size_t N> int32_t readChoice(const char* name, const std::array<const char*, N>& names) {
    char text[256];
    readValue(name, text, sizeof text);
    for (std::size_t i = 0; i < N; ++i) {
        // The comparison runs through the terminator, so the whole name must match, case included:
        // "OFF" is found, "OFFSET" and "off" are not. An empty text matches no name and ends in
        // -1.
        if (std::strncmp(text, names[i], kChoiceCompareLength) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool readFlag(const char* name) {
    char text[256];
    readValue(name, text, sizeof text);
    // Only the exact text "TRUE" counts, so a missing value reads as false.
    return std::strcmp(text, "TRUE") == 0;
}

// The library's one idle list paces every open editor's redraw.
void applyIdlePeriod(int32_t periodMs) {
    Nubra::IdleList::instance().setPeriod(periodMs);
}

// Reads a path value with '\' turned into '/'.
void readPath(const char* name, char* buffer) {
    readValue(name, buffer, kPathBufferSize);
    Core::convertSlashes(Core::kSlashStyleForward, buffer, buffer, kPathBufferSize);
}

void appendText(char* buffer, const char* text) {
    // The buffer must already hold a terminated string. Text that does not fit is cut: with 1020
    // characters used, three more and the terminator go in.
    const std::size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, kPathBufferSize - used, "%s", text);
}

} // namespace

const char* preferencesKeyPath() {
    // Built once, on the first call, so the returned pointer stays valid for later callers.
    static const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    return key.c_str();
}

const char* getContentLocation(bool withTrailingSlash) {
    // The content layer owns the value's rules (default, first write, slashes); this keeps the
    // callers' buffer form.
    thread_local PathBuffer location;
    // The caller gets a pointer into this thread's buffer, which the next call on the same thread
    // overwrites; copy the text to keep it. The other path getters work the same way, each with a
    // buffer of its own, so they can call this one while filling theirs.
    std::snprintf(location, kPathBufferSize, "%s", readContentLocation(withTrailingSlash).c_str());
    return location;
}

void setContentLocation(const char* path) {
    writeValue("ContentLocation", path);
}

const char* getLastFilePath() {
    thread_local PathBuffer path;
    readPath("LastFilePath", path);
    return path;
}

void setLastFilePath(const char* path) {
    writeValue("LastFilePath", path);
}

const char* getLastBankPath() {
    thread_local PathBuffer path;
    readPath("LastBankPath", path);
    // With no path stored, the bank folder under the content location is returned and created if
    // needed. The fallback is not written back, so it follows a later change of the content
    // location.
    if (path[0] == '\0') {
        std::snprintf(path, kPathBufferSize, "%s", getContentLocation());
        appendText(path, kBankFolder);
        createDirectories(path);
    }
    return path;
}

void setLastBankPath(const char* path) {
    writeValue("LastBankPath", path);
}

const char* getStartupPreset() {
    thread_local PathBuffer path;
    readPath("StartupPreset", path);
    if (path[0] == '\0') {
        std::snprintf(path, kPathBufferSize, "%s", getContentLocation());
        const std::size_t length = std::strlen(path);
        // kDefaultBank starts with a slash, so one at the end of the location is dropped first:
        // "/Content/" gives "/Content/Presets/...", not a double slash. Whether the bank exists is
        // not checked here.
        if (length > 0 && path[length - 1] == '/')
            path[length - 1] = '\0';
        appendText(path, kDefaultBank);
    }
    return path;
}

void setStartupPreset(const char* path) {
    writeValue("StartupPreset", path);
}

std::string guiScaleText(double factor) {
    return Core::decimalText(factor, kGuiScaleDecimals);
}

double getGuiScale() {
    char text[256] = {};
    readRegistryString(preferencesKeyPath(), kGuiScalePreference, text, "1.0");
    // An empty text means normal size and is not handed to the number parser.
    return text[0] == '\0' ? 1.0 : Core::leadingDecimal(text);
}

void loadLibMouseStyle() {
    char text[256];
    readValue("LibMouseStyle", text, sizeof text);
    // A missing value becomes the context style; a text that matches neither name leaves the
    // current style as it is.
    if (text[0] == '\0')
        std::snprintf(text, sizeof text, "%s", kMouseStyleNames[kLibMouseStyleContext]);
    for (std::size_t i = 0; i < kMouseStyleNames.size(); ++i) {
        if (std::strncmp(text, kMouseStyleNames[i], kChoiceCompareLength) == 0)
            g_libMouseStyle = static_cast<int32_t>(i);
    }
}

void saveLibMouseStyle() {
    // One read of the atomic serves both the test and the index, so a change on another thread
    // cannot slip between them. A style outside the two known ones is not saved.
    const int32_t style = g_libMouseStyle;
    if (style == kLibMouseStyleLoad || style == kLibMouseStyleContext)
        writeValue("LibMouseStyle", kMouseStyleNames[static_cast<std::size_t>(style)]);
}

int32_t getLibMouseStyle() {
    return g_libMouseStyle;
}
void setLibMouseStyle(int32_t style) {
    g_libMouseStyle = style;
}

void loadLibFolderOpenJump() {
    char text[256];
    readValue("LibFolderOpenJump", text, sizeof text);
    // A missing value turns the jump on, while any text other than the two words keeps the current
    // setting.
    if (text[0] == '\0' || std::strncmp(text, "TRUE", kChoiceCompareLength) == 0)
        g_libFolderOpenJump = true;
    else if (std::strncmp(text, "FALSE", kChoiceCompareLength) == 0)
        g_libFolderOpenJump = false;
}

void saveLibFolderOpenJump() {
    writeValue("LibFolderOpenJump", g_libFolderOpenJump ? "TRUE" : "FALSE");
}
bool getLibFolderOpenJump() {
    return g_libFolderOpenJump;
}
void setLibFolderOpenJump(bool jump) {
    g_libFolderOpenJump = jump;
}

const char* targetFPSName(int32_t index) {
    if (index < 0 || index >= kTargetFPSCount)
        index = kTargetFPSDefault;
    return kFrameRates[static_cast<std::size_t>(index)].name;
}

int32_t targetFPSPeriod(int32_t index) {
    if (index < 0 || index >= kTargetFPSCount)
        index = kTargetFPSDefault;
    return kFrameRates[static_cast<std::size_t>(index)].periodMs;
}

int32_t loadTargetFPS() {
    char text[256];
    readValue("TargetFPS", text, sizeof text);
    // Stays the default when the stored name is missing or unknown, so a valid period is applied
    // in each case.
    int32_t index = kTargetFPSDefault;
    for (int32_t i = 0; i < kTargetFPSCount; ++i) {
        if (std::strncmp(text, kFrameRates[static_cast<std::size_t>(i)].name, kChoiceCompareLength) == 0)
            index = i;
    }
    applyIdlePeriod(targetFPSPeriod(index));
    return index;
}

void setTargetFPS(int32_t index) {
    // Corrected before both uses, so the stored name and the applied period belong to the same
    // rate.
    if (index < 0 || index >= kTargetFPSCount)
        index = kTargetFPSDefault;
    writeValue("TargetFPS", targetFPSName(index));
    applyIdlePeriod(targetFPSPeriod(index));
}

void loadDisplaySampleSlot() {
    const int32_t index = readChoice("DisplaySampleSlot", kDisplaySampleSlotNames);
    // A missing or unknown name gives 0, "OFF", and not the 2 the variable starts with.
    g_displaySampleSlot = index < 0 ? 0 : index;
}

void saveDisplaySampleSlot() {
    int32_t mode = g_displaySampleSlot;
    // The setter takes any number, so the range is enforced here: -1 is saved as "OFF" and one
    // past the end as the last name. The corrected mode is stored back so that memory and registry
    // agree.
    mode = mode < 0 ? 0 : (mode >= kDisplaySampleSlotCount ? kDisplaySampleSlotCount - 1 : mode);
    g_displaySampleSlot = mode;
    writeValue("DisplaySampleSlot", kDisplaySampleSlotNames[static_cast<std::size_t>(mode)]);
}

int32_t getDisplaySampleSlot() {
    return g_displaySampleSlot;
}
void setDisplaySampleSlot(int32_t mode) {
    g_displaySampleSlot = mode;
}

bool getSaveSamplesInProject() {
    return readFlag("SaveSamplesInProject");
}
void setSaveSamplesInProject(bool save) {
    writeValue("SaveSamplesInProject", save ? "TRUE" : "FALSE");
}
bool getBankLoadOverride() {
    return readFlag("Bank Load Override");
}
void setBankLoadOverride(bool override) {
    writeValue("Bank Load Override", override ? "TRUE" : "FALSE");
}
