// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/content_folders.h"

#include "instrument/preferences/global_preferences.h"

#include <cstdio>
#include <cstring>

namespace {

using FolderBuffer = char[kContentFolderBufferSize];

// Joins location and folder with one slash between them: "/data//" and "/Presets/" give
// "/data/Presets/", and a location of "/" gives "/Presets/".
const char* folderUnderContent(FolderBuffer& buffer, const char* folder) {
    const char* location = getContentLocation();
    std::size_t length = strnlen(location, kContentFolderBufferSize - 1);
    while (length > 0 && location[length - 1] == '/')
        --length;
    // A location too long for the buffer is cut, never the folder's name.
    const int room = kContentFolderBufferSize - 1 - static_cast<int>(std::strlen(folder));
    std::snprintf(buffer, kContentFolderBufferSize, "%.*s%s",
                  static_cast<int>(length) < room ? static_cast<int>(length) : room, location, folder);
    return buffer;
}

} // namespace

const char* getPresetsFolder() {
    // Each function has its own buffer, so a presets and a settings path can be held together.
    thread_local FolderBuffer buffer;
    return folderUnderContent(buffer, "/Presets/");
}

const char* getSettingsFolder() {
    thread_local FolderBuffer buffer;
    return folderUnderContent(buffer, "/Settings/");
}
