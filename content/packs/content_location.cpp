// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/content_location.h"

#include "framework/core/folders.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"
#include "framework/ui/message_box.h"

std::string readContentLocation(bool withTrailingSlash) {
    const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    std::string location;
    readRegistryString(key.c_str(), kContentLocationValue, location, nullptr);
    location = Core::convertSlashes(Core::kSlashStyleForward, location);
    // The root of the file system would take the presets, the settings and the caches at the top
    // of every disk: it is refused, said so, and the default written in its place.
    const bool isRoot = !location.empty() && location.find_first_not_of('/') == std::string::npos;
    if (isRoot) {
        // Only slashes: the text is ASCII, and the box waits for nobody.
        const std::string text = "The content location \"" + location +
                                 "\" is the root of the file system, where the program keeps no files. The "
                                 "default content folder is used instead.";
        MessageBoxRequest request;
        request.title = u"Content location";
        request.text.assign(text.begin(), text.end());
        request.type = kBoxOk | kBoxIconStop;
        presentMessageBox(request);
        location.clear();
    }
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
