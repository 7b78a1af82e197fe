// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's part of the instrument's state: the group EDITOR_SETTINGS of the state chunk
// and bank files, and one pad's keys in the group PAD_DATA_EDITOR of pad data.
//
// EDITOR_SETTINGS, in writing order (i the pad index in decimal):
//   CURRENT_PAD int32; CURRENT_SAMPLES blob of 4 x pads bytes (int32 LE layer per pad);
//   per pad: PAD_NAME_i string, group CUSTOM_CONTROLS_PADi, TG_PRESET_NAME_i, TG_PRESET_PATH_i,
//   ARP_PRESET_NAME_i, ARP_PRESET_PATH_i, CHORDER_PRESET_NAME_i, CHORDER_PRESET_PATH_i strings;
//   AUTO_PLAY int32; CURRENT_PAGE int32; PREVIEW_VOLUME float32;
//   CORE_REGISTERD_SETTING blob: the registered settings saved with the state (flag bit 0).
// Earlier versions stored the registered settings as REGISTERED_SETTING_COUNT and the groups
// REGISTEREDSETTING_k (string REGISTERED_SETTING_ID, blob _DATA_); they are still read.
#include "editor/main/drum_pad_controller.h"

#include "framework/core/string_helpers.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/editor_data/editor_data_interface.h"

#include <cmath>
#include <cstring>

namespace Tovik {

namespace {

constexpr const char* kCurrentPadKey = "CURRENT_PAD";
constexpr const char* kCurrentSamplesKey = "CURRENT_SAMPLES";
constexpr const char* kPadNameKey = "PAD_NAME_%i";
constexpr const char* kCustomsGroup = "CUSTOM_CONTROLS_PAD%i";
constexpr const char* kAutoPlayKey = "AUTO_PLAY";
constexpr const char* kCurrentPageKey = "CURRENT_PAGE";
constexpr const char* kPreviewVolumeKey = "PREVIEW_VOLUME";
constexpr const char* kRegisteredSettingsKey = "CORE_REGISTERD_SETTING";
constexpr const char* kLegacyCountKey = "REGISTERED_SETTING_COUNT";
constexpr const char* kLegacyGroup = "REGISTEREDSETTING_%i";
constexpr const char* kLegacyIdKey = "REGISTERED_SETTING_ID";
constexpr const char* kLegacyDataKey = "_DATA_";

// The six preset keys of a pad, with the default a missing key reads as.
struct PresetKey {
    const char* key;
    const char* fallback;
    bool isPath;
};
constexpr PresetKey kTGKeys[2] = {{"TG_PRESET_NAME_%i", CDrumPadController::kDefaultPresetName, false},
                                  {"TG_PRESET_PATH_%i", CDrumPadController::kDefaultTGPresetPath, true}};
constexpr PresetKey kArpKeys[2] = {{"ARP_PRESET_NAME_%i", CDrumPadController::kDefaultPresetName, false},
                                   {"ARP_PRESET_PATH_%i", CDrumPadController::kDefaultArpPresetPath, true}};
constexpr PresetKey kChorderKeys[2] = {{"CHORDER_PRESET_NAME_%i", CDrumPadController::kDefaultPresetName, false},
                                       {"CHORDER_PRESET_PATH_%i", CDrumPadController::kDefaultChorderPresetPath, true}};

std::string key(const char* format, int32_t index) {
    return formatString(format, index);
}

// A stored preset text, cut to what the controller keeps, or the default when absent.
std::string storedText(const CSettingsGroupStore& group, const PresetKey& preset, int32_t index) {
    const char* text = group.getString(key(preset.key, index).c_str());
    if (text == nullptr)
        return preset.fallback;
    const std::size_t limit =
        preset.isPath ? CDrumPadController::kStoredPresetPathLength : CDrumPadController::kPresetNameLength;
    return std::string(text, strnlen(text, limit));
}

void writeLE32(uint8_t* out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}

int32_t readLE32(const uint8_t* in) {
    return static_cast<int32_t>(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
}

} // namespace

void CDrumPadController::writePadKeys(int32_t pad, CSettingsGroupStore& group, int32_t keyIndex) {
    PadData& data = m_pads[std::size_t(pad)];
    group.setString(key(kPadNameKey, keyIndex).c_str(), data.name.c_str());
    CSettingsGroupStore& customs = *group.getOrCreateGroup(key(kCustomsGroup, keyIndex).c_str());
    if (data.customs != nullptr)
        data.customs->writeState(customs);
    else
        data.storedCustoms.restoreInto(customs);
    const std::string* values[6] = {&data.tgName,  &data.tgPath,      &data.arpName,
                                    &data.arpPath, &data.chorderName, &data.chorderPath};
    const PresetKey* keys[6] = {&kTGKeys[0],  &kTGKeys[1],      &kArpKeys[0],
                                &kArpKeys[1], &kChorderKeys[0], &kChorderKeys[1]};
    for (int i = 0; i < 6; ++i)
        group.setString(key(keys[i]->key, keyIndex).c_str(), values[i]->c_str());
}

void CDrumPadController::readPadKeys(int32_t pad, CSettingsGroupStore& group, int32_t keyIndex) {
    PadData& data = m_pads[std::size_t(pad)];
    if (const char* name = group.getString(key(kPadNameKey, keyIndex).c_str())) {
        // A pad that was never named keeps being named by its own number wherever it lands: a
        // pad preset saved from pad 1 and loaded onto pad 2 must not make two "PadSlot 1"s.
        setPadName(pad, isDefaultPadName(name) ? defaultPadName(pad).c_str() : name);
        if (data.view != nullptr)
            data.view->refreshPadName();
    }
    if (CSettingsGroupStore* customs = group.findGroup(key(kCustomsGroup, keyIndex).c_str())) {
        if (data.customs != nullptr)
            data.customs->readState(*customs);
        else
            data.storedCustoms.keep(customs); // for the list its view installs later
    }
    if (!isTGLocked(pad)) {
        data.tgName = storedText(group, kTGKeys[0], keyIndex);
        data.tgPath = storedText(group, kTGKeys[1], keyIndex);
    }
    if (!isArpLocked(pad)) {
        data.arpName = storedText(group, kArpKeys[0], keyIndex);
        data.arpPath = storedText(group, kArpKeys[1], keyIndex);
    }
    data.chorderName = storedText(group, kChorderKeys[0], keyIndex);
    data.chorderPath = storedText(group, kChorderKeys[1], keyIndex);
}

void CDrumPadController::writeState(CSettingsGroupStore& group) {
    group.setInt(kCurrentPadKey, m_currentPad);
    std::vector<uint8_t> layers(std::size_t(4 * m_padCount));
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        writeLE32(&layers[std::size_t(4 * pad)], m_pads[std::size_t(pad)].currentLayer);
    group.setBlob(kCurrentSamplesKey, layers.data(), int32_t(layers.size()));
    for (int32_t pad = 0; pad < m_padCount; ++pad)
        writePadKeys(pad, group, pad);
    group.setInt(kAutoPlayKey, m_autoPlay.load() ? 1 : 0);
    group.setInt(kCurrentPageKey, m_currentPage);
    group.setFloat(kPreviewVolumeKey, m_previewVolume.getValue());

    const uint32_t size = m_registeredSettings.getSerializedSize(kSettingSaved, 0);
    if (size > 0) {
        void* blob = group.allocBlob(kRegisteredSettingsKey, int32_t(size));
        uint32_t written = size;
        if (blob != nullptr)
            m_registeredSettings.serialize(&blob, &written, kSettingSaved, 0);
    }
}

void CDrumPadController::writePadState(int32_t pad, CSettingsGroupStore& group, bool indexZero) {
    if (isPad(pad))
        writePadKeys(pad, group, indexZero ? 0 : pad);
}

void CDrumPadController::readPadState(int32_t pad, CSettingsGroupStore& group, bool indexZero) {
    if (isPad(pad))
        readPadKeys(pad, group, indexZero ? 0 : pad);
}

void CDrumPadController::readRegisteredSettings(CSettingsGroupStore& group, bool presetFile) {
    const void* blob = nullptr;
    int32_t size = 0;
    group.getBlob(kRegisteredSettingsKey, &blob, &size);
    if (blob != nullptr && size > 0) {
        // A stored entry whose view has not registered yet (the editor is closed while a project
        // loads) becomes an entry that is saved again, so a state written before the window
        // opens still carries it. A blob that does not parse is ignored.
        const int32_t restore = presetFile ? (kSettingSaved | kSettingInPresets) : kSettingSaved;
        m_registeredSettings.deserialize(blob, uint32_t(size), restore, 0);
        return;
    }
    const int32_t count = group.getInt(kLegacyCountKey);
    for (int32_t k = 0; k < count; ++k) {
        CSettingsGroupStore* entry = group.findGroup(key(kLegacyGroup, k).c_str());
        if (entry == nullptr)
            break;
        const char* name = entry->getString(kLegacyIdKey);
        const void* data = nullptr;
        int32_t length = 0;
        entry->getBlob(kLegacyDataKey, &data, &length);
        if (name == nullptr || name[0] == 0 || data == nullptr || length <= 0)
            continue;
        void* bytes = m_registeredSettings.getEntry(name, uint32_t(length), nullptr, kSettingSaved);
        if (!presetFile && bytes != nullptr)
            std::memcpy(bytes, data, std::size_t(length));
    }
}

void CDrumPadController::readState(CSettingsGroupStore& group) {
    const bool presetFile = m_editorData != nullptr && m_editorData->isBankMode() != 0;

    const void* layers = nullptr;
    int32_t layersSize = 0;
    group.getBlob(kCurrentSamplesKey, &layers, &layersSize);
    if (layers != nullptr && layersSize > 0) {
        const int32_t count = std::min(layersSize, 4 * m_padCount) / 4;
        for (int32_t pad = 0; pad < count; ++pad)
            m_pads[std::size_t(pad)].currentLayer = readLE32(static_cast<const uint8_t*>(layers) + 4 * pad);
    }
    if (!presetFile) {
        m_autoPlay.store(group.getInt(kAutoPlayKey) != 0);
        const int32_t page = group.getInt(kCurrentPageKey);
        m_currentPage = page >= 0 && page < kPageCount ? page : 0;
        const float volume = group.getFloat(kPreviewVolumeKey);
        m_previewVolume.setValue(std::isfinite(volume) ? volume : 0.0f);
    }
    readRegisteredSettings(group, presetFile);
    if (m_editorData != nullptr)
        m_editorData->notifyEditor(this, kRegisteredSettingsChangedMessage);

    for (int32_t pad = 0; pad < m_padCount; ++pad)
        readPadKeys(pad, group, pad);

    for (int32_t pad = 0; pad < m_padCount; ++pad) {
        if (IDrumPadTile* tile = getPadView(pad))
            tile->reapplyBackgroundColor();
    }
    if (m_midiKeys != nullptr)
        m_midiKeys->refresh();
    if (m_styleControl != nullptr)
        m_styleControl->refresh();
    if (m_browserMenuBar != nullptr)
        m_browserMenuBar->showCurrentTab();

    if (!presetFile) {
        const int32_t stored = group.getInt(kCurrentPadKey);
        const int32_t pad = stored >= 0 ? stored % m_padCount : 0;
        if (IDrumPadTile* tile = getPadView(pad)) {
            selectTile(tile);
        } else {
            // No window yet: the pad is kept for the tiles, which take it as they register.
            m_currentPad = pad;
            if (m_editorData != nullptr)
                m_editorData->setPreviewPad(pad);
        }
    }
}

} // namespace Tovik
