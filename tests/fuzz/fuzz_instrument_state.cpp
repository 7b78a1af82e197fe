// SPDX-License-Identifier: GPL-3.0-or-later
// Hands arbitrary bytes to the instrument's state reader, then saves and reads the state again.
// The first byte picks the input's use: odd, the rest is a whole chunk; even, the rest is laid
// over a real chunk of an instrument with assignments, mute and solo and pad state (byte i
// replaces chunk byte (i * 7919) mod size), so the deep keys are reached without a corpus.
#include "tests/instrument/state/state_host_fake.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

std::vector<uint8_t> makeSeedChunk() {
    StateTests::FakeInstrument source;
    for (int32_t pad = 0; pad < source.getPadCount(); ++pad) {
        source.pads[static_cast<std::size_t>(pad)].bus = pad;
        source.pads[static_cast<std::size_t>(pad)].sample.assign(8, 0.5f);
    }
    source.list.add(7, "kPad1LFO1Rate", 0);
    source.list.add(74, "kPad3LFO1Rate", 2);
    source.muteSolo.setPadSolo(3, true);
    return source.saveState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    // The version message would otherwise go to standard error for every rejected input.
    static const bool quiet = [] {
        setMessageBoxHandler([](const MessageBoxRequest&) { return kAnswerOk; });
        return true;
    }();
    (void)quiet;
    static const std::vector<uint8_t> seed = makeSeedChunk();
    static StateTests::FakeInstrument instrument;
    std::vector<uint8_t> chunk;
    if ((data[0] & 1) != 0) {
        chunk.assign(data + 1, data + size);
    } else {
        chunk = seed;
        for (size_t i = 1; i < size; ++i)
            chunk[(i * 7919) % chunk.size()] = data[i];
    }
    instrument.loadState(chunk);
    instrument.loadState(instrument.saveState());
    if (!instrument.loadingBalanced())
        __builtin_trap();
    instrument.reports.clear();
    instrument.refreshed.clear();
    instrument.readFlags.clear();
    return 0;
}
