// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/tambra_library_path.h"

#include "framework/plugins/registered_plugins.h"

#include <string>

namespace {

std::string& libraryPath() {
    static std::string path;
    return path;
}

} // namespace

const char* getTambraLibraryPath() {
    std::string& path = libraryPath();
    if (!path.empty()) {
        return path.c_str();
    }
    // The VST entry first, then any format in the usual order; only an existing file is returned.
    const char* found = getRegisteredPluginPath(kProductSiblingInstrument, kFormatVst);
    if (found == nullptr) {
        found = getRegisteredPluginPath(kProductSiblingInstrument, kFormatAny);
    }
    if (found != nullptr) {
        path = found;
    }
    return path.c_str();
}

void forgetTambraLibraryPath() {
    libraryPath().clear();
}
