// SPDX-License-Identifier: GPL-3.0-or-later
// Which names of a pack's table may become paths on disk: relative names that stay inside the
// folder they are extracted to (no root, no drive, no ".." step).
#pragma once

#include <string_view>

namespace FileSystem {

bool isConfinedPackName(std::string_view name);

} // namespace FileSystem
