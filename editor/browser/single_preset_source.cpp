// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/single_preset_source.h"

#include "editor/browser/single_preset_file.h"
#include "instrument/preferences/global_preferences.h"

namespace Tovik {

// Gives the effects one shared source, built on the first call to instance(), which looks up the
// content folder and reads each preset through a temporary CSinglePresetFile.
CSinglePresetSource& CSinglePresetSource::instance() {
    static CSinglePresetSource source;
    return source;
}

std::string CSinglePresetSource::getContentLocation() {
    const char* folder = ::getContentLocation(false);
    return folder != nullptr ? folder : "";
}

bool CSinglePresetSource::readSinglePreset(CInsertFX* effect, const char* path) {
    CSinglePresetFile file;
    // The result of read() is not enough, since it is also true for a file that was refused.
    return file.read(effect, path) && file.lastResult() == CSinglePresetFile::Result::kApplied;
}

} // namespace Tovik
