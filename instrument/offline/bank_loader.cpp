// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/bank_loader.h"
#include "framework/core/strings.h"

#include "framework/core/files.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/sampler_state.h"
#include "instrument/state/state_keys.h"
#include "instrument/state/state_version.h"

#include <cstring>
#include <vector>

namespace {

// Why the state side refused the bytes, in the terms of the file a person gave.
std::string refusalReason(const std::vector<uint8_t>& bytes) {
    auto startsWith = [&](const char* id) {
        const size_t n = std::strlen(id);
        // The size is tested first so that memcmp never reads past the end of a file shorter than
        // the identifier.
        return bytes.size() >= n && std::memcmp(bytes.data(), id, n) == 0;
    };
    // Known foreign formats are named before the identifier test, which would otherwise give them
    // its general message.
    if (startsWith("MThd")) {
        return "is a MIDI file, not a bank";
    }
    if (startsWith("RIFF") || startsWith("FORM")) {
        return "is a WAV or AIFF file, not a bank";
    }
    if (!startsWith(CSettingStore::kBlobIdentifier)) {
        return "is not a Corvane bank (it does not start as one)";
    }
    SettingsBlob header{};
    if (bytes.size() < sizeof header) {
        return "is cut short: it holds " + std::to_string(bytes.size()) + " bytes, less than the " +
               std::to_string(sizeof header) + " of a bank's header";
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    // Through uint32_t a stored size of -1 counts as 4294967295, more than any file loadBankFile
    // accepts, so a negative size is reported as cut short.
    const uint64_t declared = sizeof header + static_cast<uint32_t>(header.storedSize);
    if (bytes.size() < declared) {
        return "is cut short: it holds " + std::to_string(bytes.size()) + " bytes of the " + std::to_string(declared) +
               " it says it has";
    }
    // Decoded again into a store of its own, only to find the reason; the instrument is not
    // touched. The version can be looked up only once this succeeds.
    CSettingsGroupStore store;
    const SettingsFault fault = store.deserialize(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (fault != SettingsFault::kNone) {
        return std::string("is damaged: ") + settingsFaultText(fault);
    }
    const char* version = store.getString(kStateVersionKey);
    if (version != nullptr && *version != 0 && !isSupportedBankVersion(version)) {
        return std::string("was saved by Corvane ") + version + ", newer than this " + kCorvaneVersionText + " reads";
    }
    if (store.getCount() == 0 && store.getGroupCount() == 0) {
        return "is damaged: its settings cannot be read";
    }
    // Reached when the bytes decode and the version, if there is one, is supported, so only the
    // state side's own refusal is left to report.
    return version == nullptr || *version == 0 ? "is damaged: it carries no version that can be read"
                                               : "is damaged: the state side could not take it";
}

} // namespace

bool loadBankFile(CJTV_Sampler& instrument, const std::string& path, std::string& error, bool* outOfMemory) {
    // Read before the state side runs, so no file is read while a pad is being filled.
    std::vector<uint8_t> bytes;
    const Core::FileCheck check = Core::readRegularFile(path.c_str(), kMaxBankFileBytes, bytes);
    if (check.refusal != Core::FileRefusal::kNone) {
        error = Core::fileRefusalMessage(check, "the bank", path, kMaxBankFileBytes);
        // Written only when the read is refused; on every other path the caller's value stays, so
        // it should start as false.
        if (outOfMemory != nullptr) {
            *outOfMemory = check.refusal == Core::FileRefusal::kNoMemory;
        }
        return false;
    }
    if (bytes.empty()) {
        error = "the bank " + Core::quotedName(path) + " is empty";
        return false;
    }
    CSamplerState& state = instrument.getSamplerState();
    // Bank mode covers just the setState call and is switched off before the result is looked at,
    // so a refused bank does not leave it on. The size cast is exact because the read was limited
    // to INT32_MAX bytes.
    state.setBankMode(true);
    const bool loaded = state.setState(bytes.data(), static_cast<int32_t>(bytes.size()));
    state.setBankMode(false);
    if (!loaded) {
        error = "the bank " + Core::quotedName(path) + " " + refusalReason(bytes);
    }
    return loaded;
}
