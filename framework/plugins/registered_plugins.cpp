// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plugins/registered_plugins.h"

#include "framework/core/files.h"
#include "framework/core/registry.h"

#include <iterator>

namespace {

// Indexed by product number; the names under which the sibling products register.
constexpr const char* kProductNames[] = {
    "",              // none
    "Tambra",        // the sibling drum instrument
    "Vellox Duck",   // the side-chain effect
    "Vellox Stereo", // the stereo effect bundle
    "Vellox XL",     // the filter effect
    "Vellox Echo",   // a further effect
    "Vellox Crush",  // a further effect
};

// Indexed by format number.
constexpr const char* kFormatNames[] = {"", "VST", "VST3", "RTAS", "AU", "AAX"};

constexpr bool kSixtyFourBit = sizeof(void*) == 8;

const std::string& keyPath() {
    static const std::string path = registryKeyPath(kRegistryVendor, kRegistryPluginsKey);
    return path;
}

std::string& resultBuffer() {
    static std::string buffer;
    return buffer;
}

} // namespace

std::string registeredPluginValueName(std::int32_t product, std::int32_t format) {
    if (product <= kProductNone || product >= static_cast<std::int32_t>(std::size(kProductNames)) ||
        format <= kFormatAny || format >= static_cast<std::int32_t>(std::size(kFormatNames))) {
        return {};
    }
    std::string name = std::string(kProductNames[product]) + " " + kFormatNames[format];
    if (kSixtyFourBit) {
        name += " x64";
    }
    return name;
}

const char* getRegisteredPluginPath(std::int32_t product, std::int32_t format) {
    std::string& buffer = resultBuffer();
    buffer.clear();
    if (format == kFormatAny) {
        for (std::int32_t each = kFormatVst; each <= kFormatAax; ++each) {
            if (const char* path = getRegisteredPluginPath(product, each)) {
                return path;
            }
        }
        return nullptr;
    }
    const std::string valueName = registeredPluginValueName(product, format);
    if (valueName.empty()) {
        return nullptr;
    }
    readRegistryString(keyPath().c_str(), valueName.c_str(), buffer, nullptr);
    if (buffer.empty() || !fileExists(buffer.c_str())) {
        buffer.clear();
        return nullptr;
    }
    return buffer.c_str();
}
