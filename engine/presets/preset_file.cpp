// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/presets/preset_file.h"

#include "framework/core/files.h"

#include <memory>

// Moves a whole settings store to or from one file, with the buffer held in memory in between.
// Reading reports a missing path or an empty file separately from a failed read.
PresetFileStatus readPresetFile(const char* path, CSettingStore& store) {
    if (path == nullptr || Core::getFileSize(path) <= 0)
        return PresetFileStatus::kAbsent;
    char* data = nullptr;
    int32_t size = 0;
    if (!readWholeFile(path, &data, &size))
        return PresetFileStatus::kReadFailed;
    // The buffer is owned from here on, so it is released with delete[] once the store has parsed
    // it.
    std::unique_ptr<char[]> owned(data);
    store.deserialize(owned.get(), size);
    return PresetFileStatus::kRead;
}

bool writePresetFile(const char* path, CSettingStore& store) {
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    if (data == nullptr || size <= 0 || path == nullptr)
        return false;
    return Core::writeFile(path, data, static_cast<uint32_t>(size)) == Core::kFileOk;
}
