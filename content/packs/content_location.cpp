// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/content_location.h"

#include "framework/core/folders.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"

std::string readContentLocation(bool withTrailingSlash) {
    const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    std::string location;
    readRegistryString(key.c_str(), kContentLocationValue, location, nullptr);
    location = Core::convertSlashes(Core::kSlashStyleForward, location);
    if (location.empty()) {
        char folder[1024];
        getSpecialFolderPath(folder, Core::kFolderCommonProgramFiles, kDefaultContentFolder);
        location = Core::convertSlashes(Core::kSlashStyleForward, std::string_view(folder));
        writeRegistryString(key.c_str(), kContentLocationValue, location.c_str());
    }
    if (withTrailingSlash && (location.empty() || location.back() != '/')) {
        location.push_back('/');
    }
    return location;
}
