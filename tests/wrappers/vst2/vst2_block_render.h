// SPDX-License-Identifier: GPL-3.0-or-later
// Plays one stretch of MIDI through a VST2 effect in host blocks of a chosen length, as a
// playing host does (its time info moving on with each block), and keeps every output channel
// and the allocations the blocks made, so renders in different block lengths can be compared.
#pragma once

#include "platform/vst2/aeffect.h"
#include "tests/wrappers/vst2/vst2_test_host.h"

#include <cstdint>
#include <vector>

// A host's event list that stays valid while it lives: a count, then one pointer per event.
class CVstEventList {
public:
    explicit CVstEventList(const std::vector<VstMidiEvent>& events);
    VstEvents* list() { return m_list; }

private:
    std::vector<VstMidiEvent> m_events;
    std::vector<uint8_t> m_storage;
    VstEvents* m_list = nullptr;
};

struct CBlockRender {
    CBlockRender(AEffect* effect, int32_t frames);

    // Event offsets count from the first frame of the whole stretch. Only the blocks themselves
    // run while the allocation counter is open.
    void render(CVst2TestHost& host, const std::vector<VstMidiEvent>& notes, int32_t blockLength);

    AEffect* effect;
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    long allocations = 0;
};
