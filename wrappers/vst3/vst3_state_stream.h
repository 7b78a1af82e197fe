// SPDX-License-Identifier: GPL-3.0-or-later
// The instance state as a VST3 host stores it. Layout, integers little-endian:
//   offset 0      int32  size of the instance's state chunk in bytes (greater than 0)
//   offset 4      int32  current program index
//   offset 8      size   the instance's state chunk, unchanged
//   offset 8+size        the bypass record: "Byps", int32 payload size 4, int32 bypass (0 or 1)
// States saved before the bypass record end after the chunk; their readers stop there, so the
// record is invisible to them. A record with another tag or size is ignored, as is a short one.
// The reader checks every size before it reads and reads nothing past what the stream holds.
#pragma once

#include "platform/vst3/vst3_funknown.h"

#include <cstdint>
#include <vector>

namespace Nubra {

struct Vst3StateChunk {
    int32_t program = 0;
    std::vector<uint8_t> chunk;
    // False for a state without a bypass record; bypass is then false.
    bool hasBypass = false;
    bool bypass = false;
};

// kResultOk, or the failing write's result, or kResultFalse for a short write or an empty chunk.
Steinberg::tresult writeVst3State(Steinberg::IBStream& stream, int32_t program, bool bypass, const void* chunk,
                                  int32_t size);
// kResultOk with the whole chunk, else kResultFalse (short header, a size of 0 or less, fewer
// bytes than the size says). A stream that hands over its bytes in pieces is read on until it
// ends or fails. Memory grows only with bytes actually read.
Steinberg::tresult readVst3State(Steinberg::IBStream& stream, Vst3StateChunk& state);

} // namespace Nubra
