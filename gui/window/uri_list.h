// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file paths of a "text/uri-list" drag: one URI per line, comments skipped, local "file:"
// URIs percent-decoded into paths; URIs of other hosts or schemes are left out.

#include <string>
#include <string_view>
#include <vector>

namespace Tovik {

std::vector<std::string> filePathsFromUriList(std::string_view list);

} // namespace Tovik
