// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/wrappers/vst2/vst2_block_render.h"

#include "tests/support/allocation_counter.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

constexpr double kSecondsPerMinute = 60.0;
// Outputs start as noise, so a channel the effect does not write shows.
constexpr float kUnwritten = 7.0f;

} // namespace

// Entries point into m_events and m_list into m_storage. Moving the object, as a growing vector
// does, keeps both buffers and so the pointers; a copy's m_list would still point into the source.
CVstEventList::CVstEventList(const std::vector<VstMidiEvent>& events) : m_events(events) {
    // Room for at least two pointers, even with no events, because the VstEvents constructed here
    // declares two.
    m_storage.resize(offsetof(VstEvents, events) + sizeof(VstEvent*) * std::max<size_t>(m_events.size(), 2));
    m_list = new (m_storage.data()) VstEvents{};
    m_list->numEvents = static_cast<int32_t>(m_events.size());
    // The list runs on past the two entries the structure declares, into the storage sized above.
    VstEvent** entries = m_list->events;
    for (size_t i = 0; i < m_events.size(); ++i) {
        entries[i] = reinterpret_cast<VstEvent*>(&m_events[i]);
    }
}

CBlockRender::CBlockRender(AEffect* effect, int32_t frames)
    : effect(effect),
      in(static_cast<size_t>(std::max(effect->numInputs, 2)), std::vector<float>(static_cast<size_t>(frames), 0.0f)),
      out(static_cast<size_t>(effect->numOutputs), std::vector<float>(static_cast<size_t>(frames), kUnwritten)) {}

// Everything the blocks need is built before the counter opens, so the vectors growing here are
// not counted. For 2125 frames in blocks of 256 that makes nine blocks, the last of 77 frames.
void CBlockRender::render(CVst2TestHost& host, const std::vector<VstMidiEvent>& notes, int32_t blockLength) {
    const auto total = static_cast<int32_t>(out[0].size());
    const VstTimeInfo start = host.timeInfo;
    std::vector<CVstEventList> lists;
    std::vector<std::vector<float*>> ins;
    std::vector<std::vector<float*>> outs;
    for (int32_t at = 0; at < total; at += blockLength) {
        std::vector<VstMidiEvent> inBlock;
        for (VstMidiEvent note : notes) {
            // Half open, so each note lands in one block: with blocks of 256, offset 255 stays in
            // the first and 256 becomes offset 0 of the second.
            if (note.deltaFrames >= at && note.deltaFrames < at + blockLength) {
                note.deltaFrames -= at;
                inBlock.push_back(note);
            }
        }
        lists.emplace_back(inBlock);
        ins.emplace_back();
        for (auto& channel : in) {
            ins.back().push_back(channel.data() + at);
        }
        outs.emplace_back();
        for (auto& channel : out) {
            outs.back().push_back(channel.data() + at);
        }
    }
    testing_support::CAllocationCounter counter;
    for (size_t block = 0; block < lists.size(); ++block) {
        const int32_t at = static_cast<int32_t>(block) * blockLength;
        host.timeInfo.samplePos = start.samplePos + at;
        // At 120 beats per minute and 48000 Hz, frame 256 lies 256 * 120 / 60 / 48000, about
        // 0.0107 quarters, after the start.
        host.timeInfo.ppqPos = start.ppqPos + at * start.tempo / kSecondsPerMinute / start.sampleRate;
        effect->dispatcher(effect, effProcessEvents, 0, 0, lists[block].list(), 0.0f);
        effect->processReplacing(effect, ins[block].data(), outs[block].data(), std::min(blockLength, total - at));
    }
    allocations = counter.count();
    // Puts the host's time back, so a following render starts from the same position.
    host.timeInfo = start;
}
