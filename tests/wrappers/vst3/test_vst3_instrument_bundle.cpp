// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped bundles, with the instrument inside, loaded and played as a Linux host does.
#include "tests/wrappers/editor_window_support.h"

#include "framework/nubra/parameter_value_forms.h"
#include "tests/instrument/sampler/host_parameter_count.h"
#include "tests/support/host_rates.h"
#include "tests/wrappers/vst3/host_run_loop.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"
#include "tests/wrappers/vst3/vst3_test_host.h"
#include "wrappers/vst3/nubra_vst3.h"
#include "wrappers/vst3/vst3_state_stream.h"

#include <algorithm>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Vst3Test::Bundle;
using Vst3Test::narrow;

namespace {

// Pad 1's drum note: the pads sit on the white keys upwards from C3.
constexpr int16 kFirstPadNote = 48;
constexpr float kSilence = 1e-6f;

class Vst3InstrumentBundle : public Vst3Test::Vst3BundleHost {
protected:
    // The host parameter count the instance publishes plus the wrapper's own bypass, program
    // change and MIDI-controller parameters.
    // The bundle has one output per pad.
    int32 expectedParameters() const {
        return InstrumentTest::hostParameterCount(GetParam().outputs) + 2 + Nubra_VST3::kControllerParameterCount;
    }
};

} // namespace

TEST_P(Vst3InstrumentBundle, PublishesTheInstrumentsParametersAndBuses) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    EXPECT_EQ(plugin->controller->getParameterCount(), expectedParameters());
    ASSERT_EQ(plugin->component->getBusCount(kAudio, kOutput), GetParam().outputs);
    BusInfo bus{};
    ASSERT_EQ(plugin->component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(narrow(bus.name), GetParam().firstOutputName);
}

TEST_P(Vst3InstrumentBundle, PlaysTheFirstPadOnOutputOne) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    ASSERT_EQ(plugin->render(512), kResultOk);
    // Silence here may carry the anti-denormal offsets of the signal path, far below hearing.
    EXPECT_LT(Vst3Test::peak(plugin->output(0, 0)), kSilence) << "silent before the note";
    plugin->events.noteOn(16, 0, kFirstPadNote, 0.9f);
    float loudest = 0.0f;
    for (int block = 0; block < 8; ++block) {
        ASSERT_EQ(plugin->render(512), kResultOk);
        loudest = std::max(loudest, Vst3Test::peak(plugin->output(0, 0)));
        for (int32 b = 1; b < GetParam().outputs; ++b) {
            EXPECT_LT(Vst3Test::peak(plugin->output(b, 0)), kSilence) << "output " << b + 1;
        }
    }
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LE(loudest, 1.0f);
}

TEST_P(Vst3InstrumentBundle, StateSurvivesASecondInstanceByteForByte) {
    auto first = startPlugin();
    ASSERT_TRUE(first->valid());
    ASSERT_EQ(first->render(64), kResultOk);
    const std::vector<uint8_t> saved = first->saveState();
    ASSERT_GT(saved.size(), 8u);

    auto second = startPlugin();
    ASSERT_TRUE(second->valid());
    Vst3Test::CMemoryStream stream(saved);
    ASSERT_EQ(second->component->setState(&stream), kResultOk);
    EXPECT_EQ(second->saveState(), saved);
}

// A host's stream may hand over fewer bytes than asked, in pieces of any size: the state is taken
// whole all the same, and one cut short is still refused.
TEST_P(Vst3InstrumentBundle, TakesAStateTheHostStreamsInPieces) {
    auto first = startPlugin();
    ASSERT_TRUE(first->valid());
    // A value of its own, so that the state differs from a fresh instance's.
    ParameterInfo info{};
    ASSERT_EQ(first->controller->getParameterInfo(0, info), kResultOk);
    ASSERT_EQ(first->controller->setParamNormalized(info.id, 0.27), kResultOk);
    const std::vector<uint8_t> saved = first->saveState();
    std::vector<uint8_t> cut(saved.begin(), saved.end() - 20);
    struct Case {
        Steinberg::int32 piece;
        bool whole;
    };
    for (const Case& c : {Case{1, true}, Case{3, true}, Case{4095, true}, Case{3, false}}) {
        SCOPED_TRACE(testing::Message() << "pieces of " << c.piece << (c.whole ? "" : ", cut short"));
        auto second = startPlugin();
        ASSERT_TRUE(second->valid());
        const std::vector<uint8_t> fresh = second->saveState();
        Vst3Test::CMemoryStream stream(c.whole ? saved : cut);
        stream.limitReads(c.piece);
        EXPECT_EQ(second->component->setState(&stream), c.whole ? kResultOk : kResultFalse);
        EXPECT_EQ(second->saveState(), c.whole ? saved : fresh);
    }
}

// A stream whose header and records are whole around a chunk the instrument refuses changes
// nothing: not the program, not the bypass, not a pad; the host is told it failed.
TEST_P(Vst3InstrumentBundle, AStateWhoseChunkIsRefusedChangesNothing) {
    const std::vector<uint8_t> fresh = startPlugin()->saveState();
    ASSERT_GT(fresh.size(), 60u);
    // The instrument's own chunk with the entry count of its settings cut to 2 (pad 1 alone).
    std::vector<uint8_t> cutCount(fresh.begin() + 8, fresh.end() - 12);
    cutCount[48] = 2;
    cutCount[49] = cutCount[50] = cutCount[51] = 0;
    const std::string garbage = "GARBAGE!";
    struct Case {
        const char* what;
        std::vector<uint8_t> chunk;
    };
    const Case cases[] = {
        {"eight bytes of text", std::vector<uint8_t>(garbage.begin(), garbage.end())},
        {"the instrument's chunk with its entry count cut", cutCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto plugin = startPlugin();
        auto reference = startPlugin();
        ASSERT_TRUE(plugin->valid() && reference->valid());
        const std::vector<uint8_t> before = plugin->saveState();
        Vst3Test::CMemoryStream stream;
        ASSERT_EQ(Nubra::writeVst3State(stream, 5, true, c.chunk.data(), static_cast<int32_t>(c.chunk.size())),
                  kResultOk);
        stream.rewind();
        EXPECT_EQ(plugin->component->setState(&stream), kResultFalse);
        EXPECT_EQ(plugin->saveState(), before) << "the program, the bypass and the pads as they were";
        // It plays as an instance that was never handed the state.
        plugin->events.noteOn(16, 0, kFirstPadNote, 0.9f);
        reference->events.noteOn(16, 0, kFirstPadNote, 0.9f);
        float loudest = 0.0f;
        for (int block = 0; block < 8; ++block) {
            ASSERT_EQ(plugin->render(512), kResultOk);
            ASSERT_EQ(reference->render(512), kResultOk);
            ASSERT_EQ(plugin->output(0, 0), reference->output(0, 0)) << "block " << block;
            loudest = std::max(loudest, Vst3Test::peak(plugin->output(0, 0)));
        }
        EXPECT_GT(loudest, 0.01f) << "not bypassed";
    }
}

// A set-up at a rate that cannot play is refused, and the instrument plays on exactly as at the
// last good rate; a rate at either end of the range plays too.
TEST_P(Vst3InstrumentBundle, PlaysAtTheLastGoodRateWhenARateCannotPlay) {
    constexpr double kGood = 48000.0;
    constexpr int32 kBlock = 512;
    // The blocks at kGood; a faster rate plays as many times more, so the same length of time.
    constexpr int32 kBlocks = 8;
    // The first output of a fresh instance set up at kGood and then at rate, playing one note.
    const auto play = [&](double rate, tresult& answer) {
        auto plugin = startPlugin();
        std::vector<float> out;
        if (!plugin->valid())
            return out;
        plugin->component->setActive(0);
        ProcessSetup good{kRealtime, kSample32, kBlock, kGood};
        ProcessSetup asked{kRealtime, kSample32, kBlock, rate};
        EXPECT_EQ(plugin->processor->setupProcessing(good), kResultOk);
        answer = plugin->processor->setupProcessing(asked);
        plugin->component->setActive(1);
        const double playing = answer == kResultOk ? rate : kGood;
        plugin->context.sampleRate = playing;
        plugin->events.noteOn(64, 0, kFirstPadNote, 0.9f);
        const auto blocks = static_cast<int32>(kBlocks * playing / kGood);
        for (int32 block = 0; block < blocks; ++block) {
            EXPECT_EQ(plugin->render(kBlock), kResultOk);
            out.insert(out.end(), plugin->output(0, 0).begin(), plugin->output(0, 0).end());
        }
        return out;
    };
    tresult answer = kResultFalse;
    const std::vector<float> reference = play(kGood, answer);
    ASSERT_EQ(reference.size(), static_cast<size_t>(kBlock * kBlocks));
    for (const test_host_rates::Case& c : test_host_rates::kCases) {
        SCOPED_TRACE(c.rate);
        const std::vector<float> out = play(c.rate, answer);
        EXPECT_EQ(answer, c.taken ? kResultOk : kResultFalse);
        ASSERT_FALSE(out.empty());
        EXPECT_TRUE(test_host_rates::playsWithinFullScale(out));
        if (!c.taken) {
            EXPECT_EQ(out, reference) << "as at the last good rate";
        }
    }
}

// A host's typed text converts to what the editor's text entry would set, within the parameter's
// range; a text that holds no value is refused. A conversion changes nothing: neither the
// parameter, nor the saved state, nor anything the host hears.
TEST_P(Vst3InstrumentBundle, ReadsATypedTextAsTheEditorDoes) {
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    IEditController& c = *plugin->controller;
    const auto idOf = [&](const char* title) {
        for (int32 i = 0; i < c.getParameterCount(); ++i) {
            ParameterInfo info{};
            if (c.getParameterInfo(i, info) == kResultOk && narrow(info.title) == title)
                return std::optional<ParamID>(info.id);
        }
        return std::optional<ParamID>();
    };
    struct Case {
        const char* title;
        const char* text;
        bool taken;
        double normalized;
    };
    const Case cases[] = {
        {"Aut 0", "37.00%", true, 0.37},
        {"VCA Attack Level", "37.00%", true, 0.37},
        {"VCA Attack Curve", "-26.00%", true, 0.37},
        {"Slot Volume", "-oodB", true, 0.0},
        {"Fine Tune A", "-26 cent", true, 0.37},
        {"VCA Envlope Mode", "OneShot", true, 1.0},
        {"Filter Type", "HP 12dB", true, 4.0 / 11.0},
        {"Loop A on/off", "On", true, 1.0},
        {"Aut 0", "250%", true, 1.0},
        {"Aut 0", "-3%", true, 0.0},
        {"Aut 0", "abc", false, 0.0},
        {"Aut 0", "", false, 0.0},
        {"Slot Pan", "Left 26", false, 0.0},
        {"Root Note A", "48", true, 48.0 / 110.0},
        {"Root Note A", "5", true, 5.0 / 110.0},
        {"Root Note A", "-5", true, 0.0},
        {"Root Note A", "C 3", true, 60.0 / 110.0},
        {"Root Note A", "Db3", true, (61.0 + ValueForm::kMenuNudge) / 110.0},
        {"Root Note A", "d#7", true, 1.0},
        {"Root Note A", "H3", false, 0.0},
        {"Root Note A", "C", false, 0.0},
    };
    const std::vector<uint8_t> saved = plugin->saveState();
    plugin->handler.calls.clear();
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.title << ": \"" << row.text << "\"");
        const std::optional<ParamID> id = idOf(row.title);
        ASSERT_TRUE(id.has_value());
        const ParamValue before = c.getParamNormalized(*id);
        std::u16string text;
        for (const char* p = row.text; *p != 0; ++p)
            text.push_back(static_cast<char16_t>(*p));
        ParamValue normalized = -1.0;
        ASSERT_EQ(c.getParamValueByString(*id, text.data(), normalized), row.taken ? kResultOk : kResultFalse);
        if (row.taken) {
            EXPECT_NEAR(normalized, row.normalized, 1e-4);
        } else {
            EXPECT_EQ(normalized, -1.0);
        }
        EXPECT_EQ(c.getParamNormalized(*id), before) << "the parameter stays as it was";
    }
    EXPECT_EQ(plugin->saveState(), saved);
    EXPECT_TRUE(plugin->handler.calls.empty());
}

TEST_P(Vst3InstrumentBundle, OpensItsEditorInAHostWindowAndClosesItTwentyTimes) {
    testing_support::CDisplayLock displayLock;
    EditorWindowTest::CHostWindow window;
    if (!window.valid())
        GTEST_SKIP() << "no X server could be reached (DISPLAY unset or unreachable); editor windows are not tested";
    auto plugin = startPlugin();
    ASSERT_TRUE(plugin->valid());
    IPlugView* view = plugin->controller->createView("editor");
    ASSERT_NE(view, nullptr);
    const bool multi = GetParam().outputs == 16;
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, multi ? 1280 : 966);
    EXPECT_EQ(size.bottom - size.top, multi ? 912 : 900);
    Vst3Test::CHostRunLoop runLoop;
    ASSERT_EQ(view->setFrame(&runLoop), kResultOk);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(view->attached(window.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        const std::vector<Window> children = window.children();
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(window.attributes(children[0]).width, size.right);
        if (round == 0 || round == 19) {
            EXPECT_TRUE(runLoop.runUntil(
                [&] { return window.countLitPixels(children[0]) > window.visiblePixels(children[0]) / 2; }));
        }
        ASSERT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(window.children().empty());
    }
    view->setFrame(nullptr);
    view->release();
}

INSTANTIATE_TEST_SUITE_P(Editions, Vst3InstrumentBundle,
                         ::testing::Values(Bundle{CORVANE_VST3_INSTRUMENT_MULTI_MODULE, "JTV Corvane", 16, "JTCV",
                                                  "JTV Corvane Stereo Out 1"},
                                           Bundle{CORVANE_VST3_INSTRUMENT_SINGLE_MODULE, "JTV Corvane Single", 1,
                                                  "JTCv", "JTV Corvane Single Stereo Out 1"}));
