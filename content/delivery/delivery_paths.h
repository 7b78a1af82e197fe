// SPDX-License-Identifier: GPL-3.0-or-later
// Where a package entry may be installed: only entries below "content/", only into the target
// folder. A name that would reach outside the target (absolute, "..", empty components, or a
// folder link leading elsewhere) gets no destination.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace DeliveryPaths {

// True for names that begin with "content" and a separator (ASCII case ignored).
bool isContentEntry(std::string_view name);
// True for names that begin with "config" and end in ".xml" (ASCII case ignored).
bool isConfigEntry(std::string_view name);

// The destination of a content entry inside targetFolder (which ends with '/'), or nothing when
// the name is not a content entry or is not confined to the folder.
std::optional<std::string> contentDestination(std::string_view name, const std::string& targetFolder);

} // namespace DeliveryPaths
