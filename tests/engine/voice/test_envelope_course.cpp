// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/envelope_course.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/sample.h"
#include "engine/voice/sample_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kTimeline = 4000;
// One pass with the 20 ms decay takes 192 + 960 + 1440 + 576 = 3168 samples, more than the course
// has room for. The envelope triggered at sample 0 therefore outlives the course and must finish
// by itself.
constexpr int kCourseFrames = 3000;
const int kBlocks[] = {37, 64, 1, 128, 5};

// Only the decay time differs between envelopes, which is enough to make two of them unable to
// share a course.
CADSRModule makeEnvelope(float decayMs) {
    CADSRModule env;
    env.noteOffResponse = true;
    env.setCurveType(1);
    env.setSampleRate(48000);
    env.setAttackTime(4.0f);
    env.setDecayTime(decayMs);
    env.setSustainTime(30.0f);
    env.setReleaseTime(12.0f);
    env.setAttackCurve(0.8f);
    env.setDecayCurve(-1.5f);
    env.setSustainCurve(0.5f);
    env.stop();
    return env;
}

// One envelope's part in the timeline: its settings, its trigger and what later moves it off
// its course (a setter, a note-off, a second trigger); -1 for none.
struct Part {
    const char* name;
    float decayMs;
    // Sample positions on the common timeline. The setter and the note-off in the table both fall
    // within the decay of their envelope, where values are still changing.
    int trigger, setter, release, retrigger;
};

const Part kParts[] = {
    {"first", 20.0f, 0, -1, -1, -1},
    {"later, same settings", 20.0f, 100, -1, -1, 2000},
    {"changed while it sounds", 20.0f, 250, 520, -1, -1},
    {"released", 20.0f, 400, -1, 610, -1},
    {"other settings, starting the course over", 35.0f, 700, -1, -1, -1},
    {"first settings again, starting it over again", 20.0f, 1000, -1, -1, -1},
    {"past the course's end", 20.0f, 2500, -1, -1, -1},
};

// Plays all parts side by side and records what each envelope gives. Two of these, one with the
// course and one without, go through the same events in the same blocks, so their records can be
// compared value by value.
struct Timeline {
    explicit Timeline(bool shared) : shared(shared) {
        course.allocate(kCourseFrames);
        for (const Part& p : kParts) {
            // envelopes and values are filled in the order of kParts, so one index serves all
            // three.
            envelopes.push_back(makeEnvelope(p.decayMs));
            values.emplace_back();
        }
    }

    void run() {
        int sample = 0;
        for (int b = 0; sample < kTimeline; ++b) {
            const int n = kBlocks[b % std::size(kBlocks)];
            for (size_t e = 0; e < envelopes.size(); ++e) {
                CADSRModule& env = envelopes[e];
                const Part& p = kParts[e];
                // Events are applied at the start of the block they fall in, before it is
                // rendered. For example, 250 falls in the block from 235 to 271, so that envelope
                // starts at 235 in both timelines. A position of -1 never matches, since sample
                // starts at 0.
                for (int event : {p.trigger, p.retrigger})
                    if (event >= sample && event < sample + n) {
                        env.stop();
                        env.trigger();
                    }
                if (p.setter >= sample && p.setter < sample + n)
                    env.setDecayLevel(0.3f);
                if (p.release >= sample && p.release < sample + n)
                    env.release();
                // Holds the longest entry of kBlocks, 128.
                float out[128];
                // When the course cannot serve the block it returns false, and the envelope
                // computes the block itself. An envelope may switch between the two from block to
                // block, so its own state must keep up while the course supplies the values.
                if (shared && course.render(env, out, n))
                    ++fromCourse;
                else
                    env.render(out, n);
                values[e].insert(values[e].end(), out, out + n);
            }
            sample += n;
        }
    }

    bool shared;
    CEnvelopeCourse course;
    std::vector<CADSRModule> envelopes;
    std::vector<std::vector<float>> values;
    // Blocks served by the course, counted over all envelopes; it shows that the shared run did
    // not simply fall back to computing everything.
    int fromCourse = 0;
};

// Envelopes of two settings, started at different samples, moved off their course in every way
// and run past the course's end give, through the course, exactly what they compute themselves.
TEST(EnvelopeCourse, GivesEveryEnvelopeTheValuesItWouldCompute) {
    Timeline own(false), shared(true);
    own.run();
    shared.run();
    // Most blocks come from the course, or the comparison proves little.
    EXPECT_GT(shared.fromCourse, 200);
    for (size_t e = 0; e < own.envelopes.size(); ++e) {
        SCOPED_TRACE(kParts[e].name);
        ASSERT_EQ(shared.values[e].size(), own.values[e].size());
        for (size_t i = 0; i < own.values[e].size(); ++i)
            ASSERT_EQ(shared.values[e][i], own.values[e][i]) << "sample " << i;
        float phaseOwn, phaseShared;
        int32_t stageOwn, stageShared;
        // Equal values are not enough: an envelope served by the course must also end in the stage
        // and phase it would have reached alone, or it would go wrong when it next computes for
        // itself.
        own.envelopes[e].getState(phaseOwn, stageOwn);
        shared.envelopes[e].getState(phaseShared, stageShared);
        EXPECT_EQ(phaseShared, phaseOwn);
        EXPECT_EQ(stageShared, stageOwn);
    }
}

TEST(EnvelopeCourse, WithoutRoomLeavesTheEnvelopeToItself) {
    // allocate is not called, so the course has no room even for a freshly triggered envelope.
    CEnvelopeCourse course;
    CADSRModule env = makeEnvelope(20.0f);
    env.trigger();
    float out[64];
    EXPECT_FALSE(course.render(env, out, 64));
    EXPECT_EQ(env.getCourseSteps(), 0);
}

// A stereo sample made in memory, with a different tone in each channel so that mixed-up channels
// would show. It allocates its channel data itself and frees it in its destructor.
class CourseSample : public ISample {
public:
    explicit CourseSample(int frames) : ISample(nullptr) {
        setChannels(2);
        setSampleRate(48000.0f);
        setFrameCount(frames);
        setData(allocateChannelData(frames, false));
        for (int n = 0; n < frames; ++n) {
            getData()[0][n] = 0.5f * std::sin(0.031f * n);
            getData()[1][n] = 0.4f * std::sin(0.017f * n + 0.3f);
        }
    }
    ~CourseSample() override { freeData(); }
    bool readFromStream(IDataStream*) override { return false; }
};

// Voices of one pad that share its course render, sample for sample, what voices that compute
// their own amplitude envelope render: staggered starts, a note-off and a retrigger.
TEST(EnvelopeCourse, VoicesSharingThePadsCourseRenderWhatTheyRenderAlone) {
    constexpr int kVoices = 3, kBlock = 256, kLength = 48000;
    const int starts[kVoices] = {10, 1300, 2900};
    // Builds a new pad, sample and set of voices for each run, so nothing carries over from one to
    // the other; only the link to the course differs.
    auto render = [&](bool shared) {
        PadVoiceData pad;
        pad.setRootNote(0, 60);
        pad.setRootNote(1, 60);
        // The course gets its room in both runs, but only voices handed it through setAmpCourse
        // use it.
        pad.ampCourse.allocate(24000);
        CourseSample* sample = new CourseSample(30000);
        std::vector<CSampleVoice*> voices;
        for (int v = 0; v < kVoices; ++v) {
            CSampleVoice* voice = new CSampleVoice(&pad);
            voice->setSampleRate(48000.0f);
            if (shared)
                voice->setAmpCourse(&pad.ampCourse);
            for (auto [id, x] : {std::pair{13, 1.0f}, {15, 1.0f}, {3, 40.0f}, {6, 90.0f}, {9, 120.0f}, {56, 1.0f}})
                voice->setParameter(id, x, 0.0f);
            voice->setLayerSample(0, sample);
            voices.push_back(voice);
        }
        // The test gives up its own reference here; from now on the voices keep the sample alive.
        sample->release();
        std::vector<float> left(kLength, 0.0f), right(kLength, 0.0f);
        for (int pos = 0; pos < kLength; pos += kBlock) {
            for (int v = 0; v < kVoices; ++v) {
                // The start is passed as an offset into the block: 1300 lies in the block at 1280,
                // so voice 1 starts at offset 20. Offsets that differ between voices make them
                // read the course at different places.
                if (starts[v] >= pos && starts[v] < pos + kBlock)
                    voices[v]->start(60, 0.8f, starts[v] - pos);
                // Voice 1 gets its note-off at sample 2304 + 17 = 2321, and voice 2 starts again
                // at 7680 + 3 = 7683.
                if (v == 1 && pos == 9 * kBlock)
                    voices[v]->release(17);
                if (v == 2 && pos == 30 * kBlock)
                    voices[v]->start(60, 0.8f, 3);
                AudioStereoBus bus;
                bus.attach(left.data() + pos, right.data() + pos, kBlock);
                voices[v]->render(bus, kBlock);
            }
        }
        // The voices hold a pointer to pad, so they are released before it goes out of scope.
        for (CSampleVoice* voice : voices)
            voice->release();
        return std::pair{left, right};
    };
    const auto alone = render(false);
    const auto shared = render(true);
    double energy = 0.0;
    for (int i = 0; i < kLength; ++i) {
        ASSERT_EQ(shared.first[i], alone.first[i]) << i;
        ASSERT_EQ(shared.second[i], alone.second[i]) << i;
        // Two silent renders would also be equal; the energy of the left channel shows that
        // something was played.
        energy += alone.first[i] * alone.first[i];
    }
    EXPECT_GT(energy, 1.0);
}

} // namespace
