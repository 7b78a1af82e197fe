// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a ".CorvaneBank" file into an instrument the way the editor's bank menu does: the file is
// read whole first, then handed to the state side in bank mode. Used by the offline host.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

class CJTV_Sampler;

// The most a state's size field holds; a larger file is refused before it is read.
inline constexpr uint64_t kMaxBankFileBytes = INT32_MAX;

// False with a message in error for a file that is not a regular file of at most
// kMaxBankFileBytes, cannot be read, is empty, or whose state the instrument refuses (damaged
// anywhere, its entry counts included: nothing changes; a version it does not read: its pads are
// then on the initial preset). outOfMemory, when given, tells a file that could not be held
// for want of memory.
bool loadBankFile(CJTV_Sampler& instrument, const std::string& path, std::string& error, bool* outOfMemory = nullptr);
