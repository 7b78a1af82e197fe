// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/bank_loader.h"

#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/sampler_state.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

bool loadBankFile(CJTV_Sampler& instrument, const std::string& path, std::string& error) {
    // Read before the state side runs, so no file is read while a pad is being filled.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the bank \"" + path + "\"";
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "the bank \"" + path + "\" is empty or too large";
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
