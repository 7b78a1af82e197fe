// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/bank_preview_renderer.h"

#include "engine/parameters/pad_parameter_table.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "instrument/state/state_keys.h"
#include "tests/editor/browser/browser_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using BrowserTest::ContentFolder;
using BrowserTest::RealInstrument;

// Drives a bank preview renderer through its usual sequence: load a bank if there is one, build
// the note events for a length, then render them into two channels. The first five pads decide
// which kind of note list is built, and rendering uses that list up while reporting progress and
// passing the tempo on to the simulated instrument. The file-based tests save a bank from a real
// instrument and compare the preview with that instrument's own render of the same notes.
struct Progress : IPreviewProgress {
    void showCacheProgress(float percent) override { reports.push_back(percent); }
    std::vector<float> reports;
};

struct Render {
    explicit Render(int32_t frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {}
    // The array is a member because the caller gets a pointer to it, which has to stay valid after
    // the call returns.
    float* const* channels() {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }
    std::vector<float> left;
    std::vector<float> right;
    float* pointers[2] = {};
};

// The cast is to a reference, so a pad of another type throws std::bad_cast and fails the test
// instead of yielding a null pointer.
CSamplerPad& voicePad(CCorvaneSim& sim, int32_t pad) {
    return dynamic_cast<CSamplerPadSlot&>(*sim.getPad(pad)).getSamplerPad();
}

struct PadSetup {
    // 1 puts the pad in drum-kit mode, 0 makes it a plain pad.
    int32_t mode;
    bool arp;
    int32_t channel; // the assigned channel; a pad in drum-kit mode listens on 0 whatever it is
};

void setUp(CCorvaneSim& sim, int32_t pad, const PadSetup& setup) {
    CSamplerPad& p = voicePad(sim, pad);
    p.setMidiChannel(setup.channel);
    p.setMidiMode(setup.mode);
    sim.getParameters().getPadParameter(pad, PadParam::kArpState)->setValue(setup.arp ? 1.0f : 0.0f);
}

TEST(BankPreviewRenderer, FreshSimListensOnOneChannelPerPadWithWhiteKeyDrumNotes) {
    CBankPreviewRenderer renderer(nullptr, 16);
    CCorvaneSim& sim = renderer.getSim();
    // White keys only, so a note is not simply 48 plus the pad number: pad 5 has 57, not 53.
    const int32_t notes[16] = {48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 74};
    for (int32_t pad = 0; pad < 16; ++pad) {
        EXPECT_EQ(sim.getListeningChannel(pad), pad);
        EXPECT_EQ(sim.getPad(pad)->getDrumNote(), notes[pad]);
        EXPECT_EQ(sim.getPad(pad)->getBusIndex(), 0);
    }
    // The transport and the sim each keep a tempo of their own, and they start out different.
    EXPECT_EQ(sim.getTransport().tempo, 128.0f);
    EXPECT_EQ(sim.getTempo(), 120.0f);
    EXPECT_EQ(sim.getHostVendorVersion(), -1);
}

TEST(BankPreviewRenderer, FirstFivePadsDecideHowABankIsPlayed) {
    struct Case {
        const char* what;
        PadSetup firstFive;
        int32_t kind;
    };
    const Case cases[] = {
        {"plain pads", {0, false, -1}, kPreviewChannelRun},
        {"drum-kit pads", {1, false, -1}, kPreviewDrumRun},
        {"drum-kit pads with arpeggiators", {1, true, -1}, kPreviewAllDrums},
        {"arpeggiators on channel 0", {0, true, 0}, kPreviewHeldNote},
    };
    for (const Case& c : cases) {
        CBankPreviewRenderer renderer(nullptr, 16);
        CCorvaneSim& sim = renderer.getSim();
        for (int32_t pad = 0; pad < 16; ++pad) {
            PadSetup setup = c.firstFive;
            // A negative channel in the table means that each pad listens on the channel of its
            // own number.
            if (setup.channel < 0)
                setup.channel = pad;
            // Pads from 5 on never decide; make them look like another kind.
            if (pad >= 5)
                setup = {c.firstFive.mode == 0 ? 1 : 0, !c.firstFive.arp, 0};
            setUp(sim, pad, setup);
        }
        EXPECT_EQ(renderer.buildNoteEvents(88200), c.kind) << c.what;
    }
}

TEST(BankPreviewRenderer, EventsOfEachKind) {
    using Events = std::vector<std::tuple<bool, int32_t, int32_t, int32_t>>;
    // Flattens the events into tuples of on, note, channel and offset, so a whole list is compared
    // at once, order included.
    auto listed = [](const CBankPreviewRenderer& r) {
        Events out;
        for (const PreviewNoteEvent& e : r.getEvents())
            out.emplace_back(e.on, e.note, e.channel, e.offset);
        return out;
    };
    {
        CBankPreviewRenderer renderer(nullptr, 16);
        ASSERT_EQ(renderer.buildNoteEvents(88200), kPreviewChannelRun);
        Events expected;
        // A note lasts 12600 frames, a seventh of the 88200, so six notes end at 75600 and leave a
        // seventh for the sound to die away. Each note-off is listed before the next note-on at
        // the same offset.
        for (int32_t i = 0; i < 6; ++i) {
            expected.emplace_back(true, 60, i, i * 12600);
            expected.emplace_back(false, 60, i, (i + 1) * 12600);
        }
        EXPECT_EQ(listed(renderer), expected);
        EXPECT_EQ(std::get<3>(expected.back()), 75600) << "the last note ends before the render does";
    }
    {
        CBankPreviewRenderer renderer(nullptr, 16);
        for (int32_t pad = 0; pad < 16; ++pad)
            setUp(renderer.getSim(), pad, {1, false, pad});
        // Pad 5 does not decide, but its note is the run's sixth.
        setUp(renderer.getSim(), 5, {0, false, 5});
        ASSERT_EQ(renderer.buildNoteEvents(88200), kPreviewDrumRun);
        // Pads 0 to 4 contribute their drum notes. Pad 5 is not in drum-kit mode, so its entry is
        // 60 and not its drum note 57, though it is still sent on channel 0.
        const int32_t notes[6] = {48, 50, 52, 53, 55, 60};
        Events expected;
        for (int32_t i = 0; i < 6; ++i) {
            expected.emplace_back(true, notes[i], 0, i * 12600);
            expected.emplace_back(false, notes[i], 0, (i + 1) * 12600);
        }
        EXPECT_EQ(listed(renderer), expected);
    }
    {
        CBankPreviewRenderer renderer(nullptr, 16);
        for (int32_t pad = 0; pad < 16; ++pad)
            setUp(renderer.getSim(), pad, {1, true, pad});
        ASSERT_EQ(renderer.buildNoteEvents(88200), kPreviewAllDrums);
        // One note-on per pad and no note-offs, so the list never releases the drums.
        ASSERT_EQ(renderer.getEvents().size(), 16u);
        for (const PreviewNoteEvent& e : renderer.getEvents()) {
            EXPECT_TRUE(e.on);
            EXPECT_EQ(e.offset, 0);
            EXPECT_EQ(e.channel, 0);
        }
        EXPECT_EQ(renderer.getEvents()[15].note, 74);
    }
}

TEST(BankPreviewRenderer, SingleOutputEditionRepeatsItsOnePadInTheRuns) {
    CBankPreviewRenderer renderer(nullptr, 1);
    ASSERT_EQ(renderer.getSim().getPadCount(), 1);
    ASSERT_EQ(renderer.buildNoteEvents(88200), kPreviewChannelRun);
    // Six notes with an on and an off each, although there is one pad; they go to channel 0, the
    // one it listens on.
    ASSERT_EQ(renderer.getEvents().size(), 12u);
    for (const PreviewNoteEvent& e : renderer.getEvents())
        EXPECT_EQ(e.channel, 0);
}

TEST(BankPreviewRenderer, RenderReportsProgressOncePerMillisecondBlockAndNothingForNoFrames) {
    Progress progress;
    CBankPreviewRenderer renderer(&progress, 16);
    renderer.buildNoteEvents(88200);
    Render none(1);
    EXPECT_TRUE(renderer.render(none.channels(), 120.0f, 0));
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_EQ(renderer.getEvents()[0].offset, 0) << "nothing was consumed";

    Render some(100);
    EXPECT_TRUE(renderer.render(some.channels(), 120.0f, 100));
    // The last block is shortened to what remains, and the reports are percentages of the whole:
    // 44 of 100 frames gives 44, and the final one is exactly 100.
    ASSERT_EQ(progress.reports.size(), 3u) << "44 + 44 + 12 frames";
    EXPECT_FLOAT_EQ(progress.reports[0], 44.0f);
    EXPECT_FLOAT_EQ(progress.reports.back(), 100.0f);
}

TEST(BankPreviewRenderer, EventsAreConsumedSoASecondRenderPlaysOnlyItsOwn) {
    CBankPreviewRenderer renderer(nullptr, 16);
    renderer.buildNoteEvents(88200);
    Render first(88200);
    renderer.render(first.channels(), 120.0f, 88200);
    // The last note-off is at 75600, inside the 88200 frames, so no event may keep an offset of
    // zero or more, which a further render could play again.
    for (const PreviewNoteEvent& e : renderer.getEvents())
        EXPECT_LT(e.offset, 0);
    renderer.buildNoteEvents(88200);
    EXPECT_EQ(renderer.getEvents()[2].offset, 12600) << "a new list for the next render";
}

TEST(BankPreviewRenderer, RenderTempoReachesThePadsBeforeTheFirstBlock) {
    CBankPreviewRenderer renderer(nullptr, 16);
    renderer.buildNoteEvents(44);
    Render one(44);
    // 97 differs from both starting tempos, 120 and 128, so the two values below can only come
    // from this argument.
    renderer.render(one.channels(), 97.0f, 44);
    EXPECT_EQ(renderer.getSim().getTransport().tempo, 97.0f);
    EXPECT_EQ(renderer.getSim().getTempo(), 97.0f);
}

class BankPreviewFromFiles : public testing::Test {
protected:
    // Six pads are filled because a run plays six notes. Pitch and level rise with the pad number,
    // and 8000 frames are shorter than the 12600 of a note, so a sample ends before the next one
    // starts.
    BankPreviewFromFiles() {
        for (int32_t pad = 0; pad < 6; ++pad) {
            const std::vector<float> sound =
                BrowserTest::tone(8000, 220.0f * static_cast<float>(pad + 1), 0.1f + 0.05f * pad);
            source.loadSample(pad, content.writeWav("pad" + std::to_string(pad) + ".wav", sound, sound));
        }
    }

    // Declared before the instrument, so it is destroyed after it and the folder outlives the
    // instrument that loaded files from it.
    ContentFolder content;
    RealInstrument source;
};

TEST_F(BankPreviewFromFiles, RenderedBankSoundsAsTheInstrumentPlaysTheSameNotes) {
    const std::vector<uint8_t> bank = source.bank();
    CBankPreviewRenderer renderer(nullptr, 16);
    ASSERT_TRUE(renderer.loadBank(bank.data(), static_cast<int32_t>(bank.size())));
    ASSERT_EQ(renderer.buildNoteEvents(88200), kPreviewChannelRun);
    Render preview(88200);
    ASSERT_TRUE(renderer.render(preview.channels(), 120.0f, 88200));

    // The same notes through the instrument that saved the bank, on its first bus.
    MidiFileContent notes;
    // Repeats the channel run as MIDI: 0x90 and 0x80 are note-on and note-off with the channel in
    // the low four bits, so note i goes to pad i at the offsets the preview uses.
    for (int32_t i = 0; i < 6; ++i) {
        notes.events.push_back({i * 12600, static_cast<uint8_t>(0x90 | i), 60, 127});
        notes.events.push_back({(i + 1) * 12600, static_cast<uint8_t>(0x80 | i), 60, 0});
    }
    const RenderedAudio reference = source.render(notes, 88200);
    // Two silent renders would agree as well, so the reference has to sound, and the peak check
    // further down asks the same of the preview.
    ASSERT_TRUE(reference.sounds(0));
    float peak = 0.0f;
    for (size_t i = 0; i < preview.left.size(); ++i) {
        ASSERT_NEAR(preview.left[i], reference.left(0)[i], 1e-5f) << "frame " << i;
        ASSERT_NEAR(preview.right[i], reference.right(0)[i], 1e-5f) << "frame " << i;
        peak = std::max(peak, std::fabs(preview.left[i]));
    }
    EXPECT_GT(peak, 0.05f);
    // Every pad of the run sounds in its own stretch.
    for (int32_t i = 0; i < 6; ++i) {
        const auto from = preview.left.begin() + i * 12600;
        // Samples are signed, so the comparison goes by magnitude; otherwise a stretch whose
        // largest swing is negative would be measured too low.
        const float stretchPeak = std::fabs(
            *std::max_element(from, from + 12600, [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        EXPECT_GT(stretchPeak, 0.01f) << "pad " << i;
    }
}

TEST_F(BankPreviewFromFiles, UnloadingLeavesThePadsSilent) {
    const std::vector<uint8_t> bank = source.bank();
    CBankPreviewRenderer renderer(nullptr, 16);
    ASSERT_TRUE(renderer.loadBank(bank.data(), static_cast<int32_t>(bank.size())));
    renderer.unloadSamples();
    renderer.buildNoteEvents(88200);
    // 30000 frames reach into the third note, which starts at 25200, so three pads are triggered
    // without their samples.
    Render preview(30000);
    renderer.render(preview.channels(), 120.0f, 30000);
    // Nothing but the filters' denormal guards.
    for (float v : preview.left)
        ASSERT_LT(std::fabs(v), 1e-12f);
}

TEST_F(BankPreviewFromFiles, BankTempoIsTakenAndAMissingOneKeepsTheSims) {
    source.instrument->applyTempo(93.0f);
    const std::vector<uint8_t> bank = source.bank();
    CBankPreviewRenderer renderer(nullptr, 16);
    ASSERT_TRUE(renderer.loadBank(bank.data(), static_cast<int32_t>(bank.size())));
    EXPECT_EQ(renderer.getSim().getTempo(), 93.0f);

    // A store with nothing but the version is still accepted as a bank, so the load succeeds and
    // the 93 taken from the bank before it has to remain.
    CSettingsGroupStore noTempo;
    noTempo.setString(kStateVersionKey, kCorvaneVersionText);
    const void* data = nullptr;
    int32_t size = 0;
    noTempo.serialize(&data, &size);
    ASSERT_TRUE(renderer.loadBank(data, size));
    EXPECT_EQ(renderer.getSim().getTempo(), 93.0f) << "a tempo of 0 would stall the arpeggiators";
}

TEST_F(BankPreviewFromFiles, ABankOfANewerVersionIsNotRead) {
    // Channel 9 differs from the 0 that pad 0 has in a fresh sim, which shows whether a bank was
    // applied.
    source.instrument->getPad(0)->setMidiChannel(9);
    std::vector<uint8_t> bank = source.bank();
    CBankPreviewRenderer renderer(nullptr, 16);
    CSettingsGroupStore store;
    store.deserialize(bank.data(), static_cast<int32_t>(bank.size()));
    // Only the version changes in an otherwise valid bank, so the refusal can have no other cause.
    store.setString(kStateVersionKey, "9.0.0");
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    EXPECT_FALSE(renderer.loadBank(data, size));
    EXPECT_EQ(renderer.getSim().getListeningChannel(0), 0) << "the sim keeps what it had";
    EXPECT_FALSE(renderer.loadBank(nullptr, 0));
    // The unchanged bank loads into the same renderer, so the two refusals before it left the
    // renderer usable.
    ASSERT_TRUE(renderer.loadBank(bank.data(), static_cast<int32_t>(bank.size())));
    EXPECT_EQ(renderer.getSim().getListeningChannel(0), 9) << "a bank's routing keys are read";
}

} // namespace
