// SPDX-License-Identifier: GPL-3.0-or-later
// Drives one instrument the way a format wrapper does, without a host: hands each block's MIDI
// to parseMidiEvents, then processes the block in slices of the instrument's slice size over 16
// stereo buses, and hands each block to a sink as it is rendered (the offline host's files), or
// keeps every bus of the whole render that left silence in memory (tests and the bench). It tells
// the instrument that it renders offline, so the render is the same however fast the worker
// threads run.
#pragma once

#include "instrument/offline/midi_file.h"
#include "instrument/sampler/jtv_sampler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct RenderedAudio {
    static constexpr int32_t kBuses = 16;

    int64_t frames = 0;
    // Two channels per bus, left then right, each of `frames` samples; a channel whose every
    // sample was zero holds none, so a long render keeps only the buses that played.
    std::vector<std::vector<float>> channels;
    // `frames` zeros that stand for every silent channel. Allocated zeroed and only ever read,
    // they take up no memory of their own.
    std::shared_ptr<const float> silence;
    float peak[kBuses] = {};
    bool finite = true;

    const float* channel(size_t c) const { return channels[c].empty() ? silence.get() : channels[c].data(); }
    const float* left(int32_t bus) const { return channel(static_cast<size_t>(2 * bus)); }
    const float* right(int32_t bus) const { return channel(static_cast<size_t>(2 * bus + 1)); }
    // A bus sounds when any sample rises above the threshold.
    bool sounds(int32_t bus) const { return peak[bus] > kSoundThreshold; }

    static constexpr float kSoundThreshold = 1e-5f;
};

// Where a render's blocks go as they are rendered, in order.
class IRenderedBlockSink {
public:
    // channels: two per bus (left, right) of RenderedAudio::kBuses, each of frames samples, the
    // frames that follow the previous block's. False stops the render there.
    virtual bool takeBlock(const float* const* channels, int32_t frames) = 0;

protected:
    ~IRenderedBlockSink() = default;
};

// What a render to a sink found.
struct RenderSummary {
    int64_t frames = 0;   // the render's length
    int64_t rendered = 0; // the frames the sink took; less than frames when it stopped the render
    float peak[RenderedAudio::kBuses] = {};
    bool finite = true;

    bool complete() const { return rendered == frames; }
    bool sounds(int32_t bus) const { return peak[bus] > RenderedAudio::kSoundThreshold; }
};

class COfflineRenderer {
public:
    // fraction done, 0..1, after each block
    using Progress = std::function<void(double fraction)>;

    // blockSize: frames per host block (1..65536).
    COfflineRenderer(CJTV_Sampler& instrument, int32_t blockSize);

    // The frames a render of the content takes: its length or just past its last event,
    // whichever is later, plus tailFrames. Known before the render starts.
    static int64_t renderLength(const MidiFileContent& content, int64_t tailFrames);

    // Renders the events plus tailFrames of silence after the last of them (or the content's
    // length, whichever is later), block by block into the sink; nothing of the render is kept.
    RenderSummary renderTo(const MidiFileContent& content, int64_t tailFrames, IRenderedBlockSink& sink,
                           const Progress& progress = nullptr);
    // The same render kept whole in memory.
    RenderedAudio render(const MidiFileContent& content, int64_t tailFrames, const Progress& progress = nullptr);

    // Processes one block of silence without events and without moving the song position, as a
    // host runs a plug-in before it starts playing: the pads take up parameter changes at the start
    // of their next block, and some of them (the arpeggiator's state) stop the notes playing, so a
    // note at frame 0 must find them in place.
    void settle();

    // audio thread: one host block from frame start; events are those with start <= frame < end.
    void renderBlock(const TimedMidiEvent* events, size_t eventCount, int64_t start, int32_t frames,
                     float* const* outputs);

private:
    CJTV_Sampler& m_instrument;
    int32_t m_blockSize;
    std::vector<MidiEventRecord> m_blockEvents;
    double m_samplePosition = 0.0;
};
