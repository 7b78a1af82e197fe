// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a whole downloaded body as a new file in a folder, never over, through or in place of
// anything there: the body is written to a new hidden file of the folder (created exclusively,
// no symbolic link followed), and only once it is whole does that file take the download's name
// or, while that is taken, "name (2)", "name (3)" and so on, by a rename that never replaces an
// entry. It never gets an execute bit. A write that fails removes the file it made. Used by the
// downloader's thread.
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
    // Ends the hidden name of a file still being written (mkstemp's pattern).
    static constexpr const char* kTemporarySuffix = ".part-XXXXXX";

    // The path written (folder with or without its trailing '/'), or empty when nothing was.
    static std::string save(const std::string& folder, const CDownloadName& name, const char* body, std::size_t size);
};

} // namespace Pyxen
