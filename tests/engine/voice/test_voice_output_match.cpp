// SPDX-License-Identifier: GPL-3.0-or-later
// The voice renders what it rendered when its golden renders were recorded: every case of the
// table is played through the voice with its settings, samples, note, cut-off modulation and
// note-off, and both channels must match golden/voice_output.txt bit for bit. After an intended
// change to the voice's sound, run this suite with CORVANE_UPDATE_GOLDENS=1 to record them again.
#include "content/samples/channel_buffers.h"
#include "content/samples/sample.h"
#include "engine/voice/sample_voice.h"
#include "tests/engine/voice/golden_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Builds a table of cases, plays each through a voice of its own and hands both channels to the
// golden comparison under the case's name. A case is a list of parameter settings laid over a
// common base, plus the note, rates and block size. Player turns it into a pad record, a voice and
// generated samples, then renders block by block with a moving cut-off and one note-off. Since the
// match is exact, anything that could vary between runs is pinned, such as the random seed and the
// tempo. Changing a sample formula, a base setting or the render loop therefore changes the
// expected output of many cases at once.
constexpr int kFrames = 24000;
// Where a render differs, the golden file tells in which of these stretches it first does.
constexpr int kStretchFrames = 2000;

// A generated source whose channels differ in pitch and phase, so that swapped or merged channels
// change the output.
class StereoSample : public ISample {
public:
    StereoSample(int frames, float rate, float hz, bool loop) : ISample(nullptr) {
        setChannels(2);
        setSampleRate(rate);
        setFrameCount(frames);
        setData(allocateChannelData(frames, false));
        for (int n = 0; n < frames; ++n) {
            // Falls from 1 at the first frame to e^-2, about 0.135, at the end, so reading from a
            // wrong position also shows as a wrong level.
            const float decay = std::exp(-2.0f * n / frames);
            // The second sine advances 0.37 radians a frame whatever hz is, which at 44.1 kHz is
            // about 2.6 kHz, and gives the filters something above the base tone to work on.
            getData()[0][n] = decay * (0.6f * std::sin(6.2831853f * hz * n / rate) + 0.1f * std::sin(0.37f * n));
            // Tuned 1.3 % above the left channel and started 0.4 radians later.
            getData()[1][n] = decay * 0.5f * std::sin(6.2831853f * hz * 1.013f * n / rate + 0.4f);
        }
        if (loop) {
            SampleLoop l;
            l.start = frames / 3;
            l.end = frames - frames / 5;
            l.enabled = true;
            setLoop(l);
        }
    }
    ~StereoSample() override { freeData(); }
    bool readFromStream(IDataStream*) override { return false; }
};

// The arguments of one setParameter call: the id, the value and the second value.
struct Setting {
    int id;
    float x, y;
};

// The table fills these fields by position, so a new field belongs at the end; one put in the
// middle would shift the values of the longer rows.
struct Case {
    std::string name;
    std::vector<Setting> settings;
    int note = 60;
    int antiAlias = 0;
    float engineRate = 48000.0f;
    bool twoLayers = false;
    bool chords = false;
    bool cutoffLfo = true;
    // Frame of the render at which the note is released; the default leaves 10000 of the 24000
    // frames for what follows.
    int noteOff = 14000;
    // Frames per render call. The default is 1 ms at 48 kHz and divides kFrames evenly into 500
    // blocks.
    int block = 48;
};

// What every case starts from: the amplitude envelope on, the 12 dB low-pass with its
// envelope, no pitch envelope, no retrigger, the whole sample.
const std::vector<Setting> kBase = {
    {13, 1, 0},  {15, 1, 0}, {0, 2, 0},   {3, 60, 0},    {4, 0.6f, 0},  {6, 120, 0},   {7, 0.4f, 0},
    {9, 150, 0}, {2, -1, 0}, {5, 2, 0},   {56, 1, 0},    {51, 0.5f, 0}, {52, 0.4f, 0}, {29, 1, 0},
    {55, 30, 0}, {16, 5, 0}, {19, 80, 0}, {20, 0.3f, 0}, {22, 200, 0},  {46, 0, 0},    {64, 1, 0},
    {88, 1, 0},  {73, 1, 1}, {97, 1, 1},  {106, 501, 0}, {158, 1, 0},   {159, 1, 0},
};

std::vector<Case> cases() {
    std::vector<Case> all;
    // Note 60 is the root and the engine runs at the sample's own 44.1 kHz, so one source frame is
    // read per output frame. At 48 kHz, in the next case, the step is 44100 / 48000 = 0.91875 and
    // interpolation comes in.
    all.push_back({"drum voice, linear, rate 1", {}, 60, 0, 44100.0f});
    all.push_back({"drum voice at 48 kHz", {}});
    for (int type = 0; type < 12; ++type)
        all.push_back({"filter type " + std::to_string(type), {{56, static_cast<float>(type), 0}, {52, 0.7f, 0}}});
    all.push_back({"filter driven", {{53, 0.6f, 0}, {54, 0, 0}}});
    all.push_back({"filter driven before only", {{53, 0.4f, 0}, {54, 1, 0}, {56, 2, 0}}});
    const std::vector<Setting> loop = {{70, 1, 0}, {72, 0.3f, 0.3f}, {73, 0.6f, 0.6f}};
    const char* modeNames[] = {"forward", "reverse", "ping-pong", "cross-fade"};
    for (int mode = 0; mode < 4; ++mode) {
        // Copied afresh for each mode, so the settings pushed below do not pile up from one mode
        // to the next.
        std::vector<Setting> s = loop;
        s.push_back({71, static_cast<float>(mode), 0});
        s.push_back({75, 0.25f, 0});
        s.push_back({76, 0.5f, 0});
        for (int aa : {0, 2})
            all.push_back({std::string("loop ") + modeNames[mode] + (aa ? ", sinc" : ", linear"), s, 64, aa});
    }
    all.push_back({"loop forward with microfade", {{70, 1, 0}, {72, 0.3f, 0.3f}, {73, 0.6f, 0.6f}, {74, 0.5f, 0}}});
    all.push_back({"reverse reading", {{78, 1, 0}}});
    all.push_back({"reverse reading in a loop", {{78, 1, 0}, {70, 1, 0}, {72, 0.2f, 0.2f}, {73, 0.5f, 0.5f}}});
    // From twelve semitones below the root to nineteen above it, each with all four anti-alias
    // modes: 20 cases.
    for (int note : {48, 55, 61, 72, 79})
        for (int aa : {0, 1, 2, 3})
            all.push_back({"note " + std::to_string(note) + " kernel " + std::to_string(aa), {}, note, aa});
    all.push_back({"rate 1 sinc", {}, 60, 3, 44100.0f});
    all.push_back({"pitch envelope",
                   {{46, 1, 0}, {32, 1, 0}, {34, 40, 0}, {35, -0.5f, 0}, {37, 100, 0}, {38, 0, 0}, {45, 7, 0}},
                   60,
                   0});
    all.push_back({"pitch envelope, sinc, stepped",
                   {{46, 1, 0}, {32, 0.8f, 0}, {34, 60, 0}, {35, 0.2f, 0}, {45, 12, 0}, {44, 0.9f, 0}},
                   62,
                   2});
    all.push_back({"envelopes held", {{12, 1, 0}, {31, 1, 0}, {8, 3, 0}, {24, -2, 0}}});
    all.push_back({"envelopes one-shot", {{12, 2, 0}, {31, 2, 0}, {10, 4, 0}}});
    all.push_back({"envelopes tempo-synced and scaled", {{14, 1, 0}, {30, 1, 0}, {11, 0.5f, 0}, {28, -0.7f, 0}}});
    all.push_back({"amplitude before the filter", {{15, 0, 0}}});
    all.push_back({"amplitude envelope off", {{13, 0, 0}}, 60, 0, 48000.0f, false, false, true, 9000});
    all.push_back({"filter envelope off", {{29, 0, 0}}});
    all.push_back({"no cut-off modulation", {}, 60, 0, 48000.0f, false, false, false});
    all.push_back({"retrigger", {{106, 40, 0}, {107, 1, 0}, {108, 1, 0}, {109, 1, 0}, {111, 60, 0}}});
    all.push_back(
        {"layer shaping", {{66, 0.6f, 0}, {67, 0.2f, 0}, {68, 0.7f, 0}, {69, -6, 0}, {62, 0.4f, 0}, {50, -0.3f, 0}}});
    all.push_back({"lo-fi", {{65, 0.4f, 0}}});
    all.push_back({"start delay and random offset", {{80, 3, 0}, {79, 0.3f, 0}}});
    all.push_back({"two layers cross-faded", {{57, 0.3f, 0}, {85, 3, 0}, {93, -3, 0}}, 60, 1, 48000.0f, true});
    all.push_back({"chord copies", {}, 62, 0, 48000.0f, false, true});
    all.push_back({"chord copies, sinc", {}, 62, 2, 48000.0f, true, true});
    // 37 does not divide 24000: after 648 full blocks a last one of 24 frames remains. The
    // note-off falls 14 frames into the block that starts at 13986.
    all.push_back({"odd block size", {{46, 1, 0}, {32, 0.6f, 0}}, 60, 0, 48000.0f, false, false, true, 14000, 37});
    all.push_back({"scratch", {{112, 1, 0}, {113, 0.3f, 0}}});
    return all;
}

struct Player {
    explicit Player(const Case& c) {
        pad.setRootNote(0, 60);
        pad.setRootNote(1, 60);
        // Two milliseconds at the engine rate: 96 frames at 48 kHz, 88 at 44.1 kHz.
        pad.chordBuffer.allocate(static_cast<uint64_t>(c.engineRate * 0.002f), 2);
        if (c.chords) {
            pad.chordModeOn = true;
            pad.chordMainVolume = 0.8f;
            // The ratios put the copies 3, 7 and 11 semitones up, that is about 1.189, 1.498 and
            // 1.888.
            for (int k = 0; k < 3; ++k)
                pad.chordVoices[k] = {true, 4.0f * k, 0.0f, 0.6f, std::pow(2.0f, (3.0f + 4.0f * k) / 12.0f), 0.3f * k};
        }
        voice = new CSampleVoice(&pad);
        voice->setSampleRate(c.engineRate);
        // A fixed seed makes random offsets come out the same in every run, without which a
        // bit-for-bit match could not hold.
        voice->setRandomSeed(7);
        voice->setTempo(100.0f);
        // The base goes first, so a case that names the same id replaces the base value.
        for (const Setting& s : kBase)
            voice->setParameter(s.id, s.x, s.y);
        for (const Setting& s : c.settings)
            voice->setParameter(s.id, s.x, s.y);
        voice->setAntiAliasMode(c.antiAlias);
        StereoSample* a = new StereoSample(30000, 44100.0f, 220.0f, false);
        voice->setLayerSample(0, a);
        // The voice holds its own reference, so the creator's is given up here.
        a->release();
        if (c.twoLayers) {
            // Differs from layer A in length, rate and pitch, which makes its share of the mix
            // distinct.
            StereoSample* b = new StereoSample(20000, 48000.0f, 1500.0f, false);
            voice->setLayerSample(1, b);
            b->release();
        }
        // Loop and region settings that depend on the frame count take effect with the sample.
        for (const Setting& s : c.settings)
            voice->setParameter(s.id, s.x, s.y);
        voice->start(c.note, 0.8f, 3);
    }
    // The body runs before the members are destroyed, so the pad record still exists while the
    // voice built on it is let go. Called without an argument, release is not the note-off that
    // render sends.
    ~Player() { voice->release(); }

    void render(const Case& c) {
        left.assign(kFrames, 0.0f);
        right.assign(kFrames, 0.0f);
        int block = 0;
        for (int pos = 0; pos < kFrames; pos += c.block, ++block) {
            // Swings between 0.2 and 0.8 and advances once per block, not per frame, so the block
            // size is part of what a golden render depends on.
            if (c.cutoffLfo)
                voice->setParameter(51, 0.5f + 0.3f * std::sin(0.07f * block), 0.0f);
            // True for exactly one block. With 48-frame blocks a note-off at 14000 falls in the
            // block starting at 13968, at offset 32.
            if (pos <= c.noteOff && c.noteOff < pos + c.block)
                voice->release(c.noteOff - pos);
            // The last block may be shorter, and a full one would run past the end of both
            // vectors.
            const int n = std::min(c.block, kFrames - pos);
            AudioStereoBus bus;
            bus.attach(left.data() + pos, right.data() + pos, n);
            voice->render(bus, n);
        }
    }

    PadVoiceData pad;
    CSampleVoice* voice;
    std::vector<float> left, right;
};

// Sum of squares, added up in double so that small values are not lost to float rounding over a
// long render.
double energyOf(const std::vector<float>& samples) {
    double energy = 0.0;
    for (float v : samples)
        energy += static_cast<double>(v) * v;
    return energy;
}

TEST(VoiceOutputMatch, RendersItsGoldenOutputForEveryCase) {
    VoiceGolden::CGoldenRenders golden("voice_output.txt", kStretchFrames);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A new voice for each case, so no envelope, filter or random state carries over from the
        // one before.
        Player player(c);
        player.render(c);
        // A silent case would prove nothing.
        EXPECT_GT(energyOf(player.left), 1e-3);
        EXPECT_GT(energyOf(player.right), 1e-3);
        golden.expectMatches(c.name, {&player.left, &player.right});
    }
}

} // namespace
