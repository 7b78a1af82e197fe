// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/data_file.h"

namespace FileSystem {

// The manager stays set even when the base initialize returns a failure.
CResult CDataFile::attach(CDataManager* manager) {
    dataManager = manager;
    return CBaseObject::initialize();
}

} // namespace FileSystem
