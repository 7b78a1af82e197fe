// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/offline_renderer.h"

#include "instrument/offline/block_scan.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr int32_t kMaxBlockSize = 65536;
// Events of one block are expected to fit; a denser block grows the list once, outside the loop.
constexpr size_t kBlockEventReserve = 1024;

} // namespace

// Keeps a reference, so the instrument must outlive the renderer, and leaves it in offline mode
// afterwards. A block size of at least 1 keeps the loop in renderTo moving forward.
COfflineRenderer::COfflineRenderer(CJTV_Sampler& instrument, int32_t blockSize)
    : m_instrument(instrument), m_blockSize(std::clamp(blockSize, 1, kMaxBlockSize)) {
    m_blockEvents.reserve(kBlockEventReserve);
    // A render to a file is a bounce: it must not depend on how fast worker threads run.
    m_instrument.setOfflineRendering(true);
}

// Needs at least one frame, as the offset clamp would otherwise have its bounds reversed. Each
// call moves m_samplePosition on by the block, so blocks must be rendered in order.
void COfflineRenderer::renderBlock(const TimedMidiEvent* events, size_t eventCount, int64_t start, int32_t frames,
                                   float* const* outputs) {
    m_blockEvents.clear();
    for (size_t i = 0; i < eventCount; ++i) {
        MidiEventRecord record;
        // Offsets count from the block's start: frame 1030 in a block that starts at 1024 becomes
        // 6.
        record.sampleOffset = static_cast<int32_t>(std::clamp<int64_t>(events[i].frame - start, 0, frames - 1));
        record.status = events[i].status;
        record.data1 = events[i].data1;
        record.data2 = events[i].data2;
        m_blockEvents.push_back(record);
    }
    m_instrument.parseMidiEvents(m_blockEvents);

    ProcessData data(nullptr, 0, outputs, RenderedAudio::kBuses, frames);
    data.tempo = 120.0f;
    data.playing = true;
    data.timeSigNumerator = 4;
    data.timeSigDenominator = 4;
    // As the wrappers that split whenever the block holds a whole slice.
    const int32_t slice = m_instrument.getProcessSliceSize();
    // With a slice of 128, a block of 300 runs as 128, 128 and 44, while a block of 100 runs in
    // one call. A slice size of 0 or less also takes the whole block, so the step is never 0.
    const int32_t step = frames >= slice && slice > 0 ? slice : frames;
    for (int32_t done = 0; done < frames; done += step) {
        data.frameCount = std::min(step, frames - done);
        data.samplePosition = m_samplePosition;
        // Seconds times beats per second, at the fixed 120 BPM set above: 48000 frames at 48 kHz
        // are 2 quarter notes.
        data.quarterNotePosition = m_samplePosition / m_instrument.getSampleRate() * data.tempo / 60.0;
        m_instrument.process(data);
        data.advanceOutputs(data.frameCount);
        m_samplePosition += data.frameCount;
    }
}

void COfflineRenderer::settle() {
    std::vector<std::vector<float>> scratch(2 * RenderedAudio::kBuses,
                                            std::vector<float>(static_cast<size_t>(m_blockSize)));
    float* pointers[2 * RenderedAudio::kBuses];
    for (size_t c = 0; c < scratch.size(); ++c) {
        pointers[c] = scratch[c].data();
    }
    // renderBlock moves the position on, so it is put back afterwards and the render still starts
    // from where it was. The scratch output is dropped.
    const double position = m_samplePosition;
    renderBlock(nullptr, 0, 0, m_blockSize, pointers);
    m_samplePosition = position;
}

int64_t COfflineRenderer::renderLength(const MidiFileContent& content, int64_t tailFrames) {
    int64_t end = content.lengthFrames;
    for (const TimedMidiEvent& e : content.events) {
        // One past the event's frame, so that the event falls inside the render: with a length of
        // 100 and an event at frame 100, the end is 101. A negative tail counts as 0.
        end = std::max(end, e.frame + 1);
    }
    return end + std::max<int64_t>(tailFrames, 0);
}

RenderSummary COfflineRenderer::renderTo(const MidiFileContent& content, int64_t tailFrames, IRenderedBlockSink& sink,
                                         const Progress& progress) {
    RenderSummary summary;
    summary.frames = renderLength(content, tailFrames);
    std::vector<std::vector<float>> scratch(2 * RenderedAudio::kBuses,
                                            std::vector<float>(static_cast<size_t>(m_blockSize)));
    float* pointers[2 * RenderedAudio::kBuses];
    size_t next = 0;
    for (int64_t start = 0; start < summary.frames; start += m_blockSize) {
        const auto frames = static_cast<int32_t>(std::min<int64_t>(m_blockSize, summary.frames - start));
        for (size_t c = 0; c < scratch.size(); ++c) {
            pointers[c] = scratch[c].data();
        }
        size_t last = next;
        // Relies on the events being in time order. The block's end is exclusive: with blocks of
        // 512, an event at frame 511 goes to the first and one at 512 to the second. Later blocks
        // carry on from next without searching again.
        while (last < content.events.size() && content.events[last].frame < start + frames) {
            ++last;
        }
        renderBlock(content.events.data() + next, last - next, start, frames, pointers);
        next = last;
        for (size_t c = 0; c < scratch.size(); ++c) {
            // Scans only the frames just rendered; the last block may be shorter than the scratch
            // buffers, which then still hold older samples behind it.
            const OfflineScan::BlockPeak block = OfflineScan::peakOf(scratch[c].data(), frames);
            // Channels 2n and 2n + 1 share bus n, so its peak is the louder of left and right.
            summary.peak[c / 2] = std::max(summary.peak[c / 2], block.peak);
            summary.finite = summary.finite && block.finite;
            pointers[c] = scratch[c].data(); // the slices moved it on
        }
        // A block the sink refuses has already counted towards peak and finite, but not towards
        // rendered, which is how complete() can tell.
        if (!sink.takeBlock(pointers, frames)) {
            break;
        }
        summary.rendered = start + frames;
        if (progress) {
            progress(static_cast<double>(start + frames) / static_cast<double>(summary.frames));
        }
    }
    return summary;
}

namespace {

// Keeps each channel from its first sample other than +0 on (a -0 is kept too, so the file's bits
// are the render's); a channel that stays silent holds nothing.
class CMemorySink final : public IRenderedBlockSink {
public:
    explicit CMemorySink(RenderedAudio& audio) : m_audio(audio) {}

    bool takeBlock(const float* const* channels, int32_t frames) override {
        for (size_t c = 0; c < m_audio.channels.size(); ++c) {
            std::vector<float>& kept = m_audio.channels[c];
            // The first block that is not silent allocates the channel at full length, filled with
            // zeros. The silent blocks before it are thus already in place, and later ones are
            // copied without resizing.
            if (kept.empty() && !OfflineScan::onlyPositiveZeros(channels[c], frames)) {
                kept.assign(static_cast<size_t>(m_audio.frames), 0.0f);
            }
            if (!kept.empty()) {
                std::copy_n(channels[c], frames, kept.begin() + m_position);
            }
        }
        // Moves on for silent channels too, so one that starts late is written at its true time.
        m_position += frames;
        return true;
    }

private:
    RenderedAudio& m_audio;
    int64_t m_position = 0;
};

} // namespace

RenderedAudio COfflineRenderer::render(const MidiFileContent& content, int64_t tailFrames, const Progress& progress) {
    RenderedAudio audio;
    audio.frames = renderLength(content, tailFrames);
    audio.channels.resize(2 * RenderedAudio::kBuses);
    // Asks for at least one sample, because calloc may return null for a size of zero and an empty
    // render would then look like a lack of memory.
    auto* zeros =
        static_cast<float*>(std::calloc(static_cast<size_t>(std::max<int64_t>(audio.frames, 1)), sizeof(float)));
    if (zeros == nullptr) {
        throw std::bad_alloc();
    }
    // Memory from calloc must go back through free, not delete.
    audio.silence = std::shared_ptr<const float>(zeros, std::free);
    // The sink reads audio.frames and the channel count, so both are set before this. renderTo
    // works out the same length from the same arguments, so no block is copied past a channel's
    // end.
    CMemorySink sink(audio);
    const RenderSummary summary = renderTo(content, tailFrames, sink, progress);
    std::copy(std::begin(summary.peak), std::end(summary.peak), std::begin(audio.peak));
    audio.finite = summary.finite;
    return audio;
}
