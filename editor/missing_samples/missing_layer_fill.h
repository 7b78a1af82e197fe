// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace Tovik {

class CDrumPadController;

// Puts a found file into a pad layer that still misses missingPath, as a state load would: the
// layer keeps its stored markers, loop and scratch settings. True when the layer now plays the
// file; when the file cannot be read as a sample, failure (if given) says why.
bool fillMissingLayer(CDrumPadController& controller, int32_t pad, int32_t layer, const std::string& missingPath,
                      const std::string& path, std::string* failure = nullptr);

} // namespace Tovik
