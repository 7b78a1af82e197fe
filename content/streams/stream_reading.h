// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a body whose size comes from the data itself. The memory grows with what the stream
// actually delivers, so a size field that lies about the length costs no more than the bytes
// that are really there.
#pragma once

#include "content/streams/data_stream.h"

#include <cstdint>
#include <vector>

// Reads exactly byteCount bytes into out (resized to what came); false on a short read.
bool readStreamBytes(IDataStream* stream, uint64_t byteCount, std::vector<uint8_t>& out);
