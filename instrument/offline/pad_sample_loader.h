// SPDX-License-Identifier: GPL-3.0-or-later
// Puts a sample onto layer A of one of an instrument's pads through the instrument's own sample
// store, as loading a sample in the editor does (reader by extension, end fade, origin): from a
// WAV or AIFF file, or from a WAV image in memory. Used by the offline host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CJTV_Sampler;

// False with a message in error for a pad outside the edition or data the store cannot read;
// the pad keeps what it had. outOfMemory, when given, tells a load that failed for want of
// memory from a file that was refused.
bool loadPadSampleFile(CJTV_Sampler& instrument, int32_t pad, const std::string& path, std::string& error,
                       bool* outOfMemory = nullptr);
// name gives the sample its path and, by its extension, its reader.
bool loadPadSampleImage(CJTV_Sampler& instrument, int32_t pad, const std::string& name,
                        const std::vector<uint8_t>& image, std::string& error, bool* outOfMemory = nullptr);
