// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/bank_loader.h"

#include "framework/core/files.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/sampler_state.h"

#include <cstdint>
#include <vector>

bool loadBankFile(CJTV_Sampler& instrument, const std::string& path, std::string& error) {
    // Read before the state side runs, so no file is read while a pad is being filled.
    std::vector<uint8_t> bytes;
    const Core::FileCheck check = Core::readRegularFile(path.c_str(), kMaxBankFileBytes, bytes);
    if (check.refusal != Core::FileRefusal::kNone) {
        error = Core::fileRefusalMessage(check, "the bank", path, kMaxBankFileBytes);
        return false;
    }
    if (bytes.empty()) {
        error = "the bank \"" + path + "\" is empty";
        return false;
    }
    CSamplerState& state = instrument.getSamplerState();
    state.setBankMode(true);
    const bool loaded = state.setState(bytes.data(), static_cast<int32_t>(bytes.size()));
    state.setBankMode(false);
    if (!loaded) {
        error = "the bank \"" + path + "\" is not one this version of Corvane reads";
    }
    return loaded;
}
