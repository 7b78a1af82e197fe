// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a whole downloaded body as a new file in a folder, never over, through or in place of
// anything there: the file is created exclusively (no symbolic link is followed), under the
// download's name or, while that is taken, "name (2)", "name (3)" and so on, and never gets an
// execute bit. A write that fails removes the file it made. Used by the downloader's thread.
#pragma once

#include "services/update/download_name.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace Pyxen {

class CDownloadFile {
public:
    static constexpr mode_t kMode = 0644;
    // Numbers tried before the folder counts as full.
    static constexpr int32_t kNumberLimit = 100;

    // The path written (folder with or without its trailing '/'), or empty when nothing was.
    static std::string save(const std::string& folder, const CDownloadName& name, const char* body, std::size_t size);
};

} // namespace Pyxen
