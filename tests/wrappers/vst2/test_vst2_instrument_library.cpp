// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped VST2 libraries, with the instrument inside, loaded and played as a host does.
#include "tests/wrappers/editor_window_support.h"

#include "framework/core/files.h"
#include "framework/core/registry.h"
#include "framework/nubra/four_char_code.h"
#include "framework/plugins/dynlib_wrapper.h"
#include "gui/views/dialog_look.h"
#include "gui/views/message_box_view.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/instrument/sampler/host_parameter_count.h"
#include "tests/support/file_open_count.h"
#include "tests/support/foreign_file_lock.h"
#include "tests/support/host_rates.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/wrappers/vst2/vst2_block_render.h"
#include "tests/wrappers/vst2/vst2_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using EntryPoint = AEffect* (*)(audioMasterCallback);

// Pad 1's drum note: the pads sit on the white keys upwards from C3.
constexpr uint8_t kFirstPadNote = 48;
// Silence may carry the signal path's anti-denormal offsets, far below hearing.
constexpr float kSilence = 1e-6f;

struct Edition {
    const char* path;
    const char* name;
    int32_t uniqueId;
    int32_t outputs;
    int32_t pads;
};

void PrintTo(const Edition& edition, std::ostream* out) {
    *out << edition.name;
}

class Vst2InstrumentLibrary : public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.isLoaded());
        entry = reinterpret_cast<EntryPoint>(library.getProcAddress("VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        effect = entry(&CVst2TestHost::callback);
        ASSERT_NE(effect, nullptr);
        host.dispatch(effect, effOpen);
    }
    void TearDown() override {
        if (effect != nullptr) {
            host.dispatch(effect, effMainsChanged, 0, 0);
            host.dispatch(effect, effClose);
        }
    }

    CDynlibWrapper library{GetParam().path, false};
    CVst2TestHost host;
    EntryPoint entry = nullptr;
    AEffect* effect = nullptr;
};

// The program chunk as the host stores it.
std::vector<uint8_t> saveChunk(CVst2TestHost& host, AEffect* effect) {
    void* data = nullptr;
    const auto size = host.dispatch(effect, effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// What effSetChunk answers: the size taken, 0 for a chunk refused.
intptr_t loadChunk(CVst2TestHost& host, AEffect* effect, std::vector<uint8_t> chunk, bool program = true) {
    return host.dispatch(effect, effSetChunk, program ? 1 : 0, static_cast<intptr_t>(chunk.size()), chunk.data());
}

// The editor's message box over a window of the given size: a panel of its own colour in the
// middle, whose left margin holds nothing else.
class CWarningBox {
public:
    CWarningBox(const EditorWindowTest::CHostWindow& window, Window child, int width, int height)
        : m_window(window), m_child(child),
          m_left(int((width - Tovik::CMessageBoxView::kPanelWidth) / 2) + kMarginInset), m_top(height / 2 - 20) {}

    bool shown() const {
        const Tovik::CColor c = Tovik::DialogPalette::kPanel;
        const unsigned long panel = (unsigned long)c.red << 16 | (unsigned long)c.green << 8 | c.blue;
        const std::vector<unsigned long> strip = m_window.pixels(m_child, m_left, m_top, 6, 40);
        return !strip.empty() && std::all_of(strip.begin(), strip.end(), [&](unsigned long p) { return p == panel; });
    }

private:
    static constexpr int kMarginInset = 4;
    const EditorWindowTest::CHostWindow& m_window;
    Window m_child;
    int m_left, m_top;
};

} // namespace

TEST_P(Vst2InstrumentLibrary, DescribesTheInstrument) {
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_TRUE(effect->flags & effFlagsIsSynth);
    EXPECT_TRUE(effect->flags & effFlagsProgramChunks);
    EXPECT_EQ(effect->uniqueID, GetParam().uniqueId);
    EXPECT_EQ(effect->numParams, InstrumentTest::hostParameterCount(GetParam().pads));
    EXPECT_EQ(effect->numOutputs, GetParam().outputs);
    EXPECT_EQ(host.text(effect, effGetEffectName), GetParam().name);
}

TEST_P(Vst2InstrumentLibrary, PlaysTheFirstPadOnTheFirstOutput) {
    host.start(effect, 48000.0f, 512);
    host.process(effect, 512);
    EXPECT_LT(*std::max_element(host.outputs[0].begin(), host.outputs[0].end()), kSilence);
    host.sendMidi(effect, {CVst2TestHost::midi(64, 0x90, kFirstPadNote, 110)});
    float loudest = 0.0f;
    for (int block = 0; block < 8; ++block) {
        host.process(effect, 512);
        for (float v : host.outputs[0])
            loudest = std::max(loudest, std::fabs(v));
        for (size_t c = 2; c < host.outputs.size(); ++c) {
            for (float v : host.outputs[c])
                ASSERT_LT(std::fabs(v), kSilence) << "output channel " << c;
        }
    }
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LE(loudest, 1.0f);
}

TEST_P(Vst2InstrumentLibrary, ChunkSurvivesASecondInstanceByteForByte) {
    host.start(effect, 48000.0f, 512);
    host.process(effect, 512);
    const std::vector<uint8_t> saved = saveChunk(host, effect);
    ASSERT_GT(saved.size(), 8u);

    AEffect* second = entry(&CVst2TestHost::callback);
    ASSERT_NE(second, nullptr);
    host.dispatch(second, effOpen);
    EXPECT_EQ(loadChunk(host, second, saved), static_cast<intptr_t>(saved.size()));
    EXPECT_EQ(saveChunk(host, second), saved);
    host.dispatch(second, effClose);
}

// An instance reads and writes the user's preferences as it is made. While another program holds
// the store's lock for good (a stopped debugger, a hung host) it is made all the same: it says what
// it could not save, and the store stays as it was.
TEST_P(Vst2InstrumentLibrary, IsMadeWhileAnotherProgramHoldsThePreferencesLock) {
    const std::string store = Core::registryRootFolder(HKEY_CURRENT_USER) + "/corvane.reg";
    struct Case {
        const char* what;
        bool emptyStore;
        bool saysSo;
    };
    const Case cases[] = {
        {"its preferences stored already", false, false},
        {"an empty store", true, true},
        {"an empty store again", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.emptyStore)
            std::remove(store.c_str());
        const std::string before = testing_support::readText(store);
        testing_support::CForeignFileLock held(store + ".lock");
        testing::internal::CaptureStderr();
        auto made = held.callWhileHeld([&] { return entry(&CVst2TestHost::callback); });
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(made.returned) << "making the instance waits for the lock without end";
        AEffect* second = made.result.get();
        ASSERT_NE(second, nullptr);
        host.dispatch(second, effOpen);
        host.dispatch(second, effClose);
        EXPECT_EQ(said.find("not saved") != std::string::npos, c.saysSo) << said;
        EXPECT_EQ(testing_support::readText(store), before);
    }
}

// Every preference an instance reads comes from the store the process keeps: a big store is read
// once, and again only once another program changed it; its values all stay.
TEST_P(Vst2InstrumentLibrary, ReadsABigPreferencesStoreOncePerChange) {
    constexpr int kForeignValues = 2000;
    const std::string store = Core::registryRootFolder(HKEY_CURRENT_USER) + "/corvane.reg";
    std::string text = testing_support::readText(store);
    ASSERT_FALSE(text.empty()) << "the fixture's instance stored its preferences";
    for (int i = 0; i < kForeignValues; ++i)
        text += "Software\\Other Vendor\\Product " + std::to_string(i % 50) + "\tValue " + std::to_string(i) +
                "\tsz\t" + std::to_string(i) + "\n";
    ASSERT_TRUE(writeWholeFile(store.c_str(), text.data(), std::int64_t(text.size())));
    const std::size_t values = Core::CRegistryStore::parse(text).size();

    testing_support::CFileOpenCount opens(store);
    for (int instance = 0; instance < 3; ++instance) {
        AEffect* another = entry(&CVst2TestHost::callback);
        ASSERT_NE(another, nullptr);
        host.dispatch(another, effOpen);
        host.dispatch(another, effClose);
    }
    EXPECT_LE(opens.opens(), 1);
    EXPECT_EQ(Core::CRegistryStore::parse(testing_support::readText(store)).size(), values);
}

TEST_P(Vst2InstrumentLibrary, RefusesACorruptChunkWithoutChangingItsState) {
    const std::vector<uint8_t> before = saveChunk(host, effect);
    ASSERT_GT(before.size(), 8u);
    std::vector<uint8_t> corrupt(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(before.size() / 2));
    for (const bool program : {true, false}) {
        SCOPED_TRACE(program ? "program chunk" : "bank chunk");
        EXPECT_EQ(loadChunk(host, effect, corrupt, program), 0) << "the host hears it was refused";
        EXPECT_EQ(loadChunk(host, effect, std::vector<uint8_t>(64, 0xA5), program), 0);
        EXPECT_EQ(saveChunk(host, effect), before);
    }
}

// A program past the ones the instrument can be on is not taken: it would be kept and saved with every song.
TEST_P(Vst2InstrumentLibrary, KeepsItsProgramWhenAskedForOnePastItsList) {
    for (const intptr_t program :
         {intptr_t(-1), intptr_t(effect->numPrograms + 1), intptr_t(1000), intptr_t(INT32_MAX)}) {
        host.dispatch(effect, effSetProgram, 0, program);
        EXPECT_EQ(host.dispatch(effect, effGetProgram), 0) << program;
    }
}

TEST_P(Vst2InstrumentLibrary, PlaysABlockLongerThanAnnouncedAsAnnouncedBlocksWithoutAllocating) {
    constexpr int32_t kAnnounced = 256;
    constexpr int32_t kLong = 8 * kAnnounced + 77;
    // The instrument's output may differ between host block sizes by at most this much.
    constexpr float kBlockSizeTolerance = 1e-4f;
    const std::vector<VstMidiEvent> notes = {
        CVst2TestHost::midi(10, 0x90, kFirstPadNote, 100), CVst2TestHost::midi(255, 0x90, kFirstPadNote, 64),
        CVst2TestHost::midi(256, 0x80, kFirstPadNote, 0),  CVst2TestHost::midi(900, 0x90, kFirstPadNote, 127),
        CVst2TestHost::midi(1700, 0x80, kFirstPadNote, 0),
    };
    AEffect* second = entry(&CVst2TestHost::callback);
    ASSERT_NE(second, nullptr);
    host.dispatch(second, effOpen);
    host.start(effect, 48000.0f, kAnnounced);
    host.start(second, 48000.0f, kAnnounced);
    // A warm-up block, so both instances have made what a first block makes.
    host.process(effect, kAnnounced);
    host.process(second, kAnnounced);

    CBlockRender announced(effect, kLong);
    announced.render(host, notes, kAnnounced);
    CBlockRender longBlock(second, kLong);
    longBlock.render(host, notes, kLong);
    host.dispatch(second, effMainsChanged, 0, 0);
    host.dispatch(second, effClose);

    EXPECT_EQ(longBlock.allocations, 0);
    float loudest = 0.0f;
    for (size_t c = 0; c < announced.out.size(); ++c) {
        for (size_t i = 0; i < announced.out[c].size(); ++i) {
            ASSERT_NEAR(longBlock.out[c][i], announced.out[c][i], kBlockSizeTolerance)
                << "channel " << c << ", frame " << i;
            loudest = std::max(loudest, std::fabs(announced.out[c][i]));
        }
    }
    EXPECT_GT(loudest, 0.01f) << "the notes sound";
}

// A rate that cannot play, set while the effect is suspended, is not taken: the instrument plays
// on exactly as at the last good rate. A rate at either end of the range plays too.
TEST_P(Vst2InstrumentLibrary, PlaysAtTheLastGoodRateWhenARateCannotPlay) {
    constexpr float kGood = 48000.0f;
    constexpr int32_t kBlock = 512;
    // The blocks at kGood; a faster rate plays as many times more, so the same length of time.
    constexpr int32_t kBlocks = 8;
    // The first output of a fresh effect set to kGood and then to rate, playing one note.
    const auto play = [&](float rate, int32_t blocks) {
        AEffect* e = entry(&CVst2TestHost::callback);
        std::vector<float> out;
        if (e == nullptr)
            return out;
        host.dispatch(e, effOpen);
        host.start(e, kGood, kBlock);
        host.dispatch(e, effMainsChanged, 0, 0);
        host.dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
        host.dispatch(e, effMainsChanged, 0, 1);
        host.sendMidi(e, {CVst2TestHost::midi(64, 0x90, kFirstPadNote, 110)});
        for (int32_t block = 0; block < blocks; ++block) {
            host.process(e, kBlock);
            out.insert(out.end(), host.outputs[0].begin(), host.outputs[0].end());
        }
        host.dispatch(e, effMainsChanged, 0, 0);
        host.dispatch(e, effClose);
        return out;
    };
    host.timeInfo.sampleRate = kGood;
    const std::vector<float> reference = play(kGood, kBlocks);
    ASSERT_EQ(reference.size(), static_cast<size_t>(kBlock * kBlocks));
    for (const test_host_rates::Case& c : test_host_rates::kCases) {
        SCOPED_TRACE(c.rate);
        const int32_t blocks = c.taken ? static_cast<int32_t>(kBlocks * c.rate / kGood) : kBlocks;
        const std::vector<float> out = play(static_cast<float>(c.rate), blocks);
        ASSERT_EQ(out.size(), static_cast<size_t>(kBlock * blocks));
        EXPECT_TRUE(test_host_rates::playsWithinFullScale(out));
        if (!c.taken) {
            EXPECT_EQ(out, reference) << "as at the last good rate";
        }
    }
}

TEST_P(Vst2InstrumentLibrary, OpensItsEditorInAHostWindowAndClosesItTwentyTimes) {
    testing_support::CDisplayLock displayLock;
    EditorWindowTest::CHostWindow window;
    if (!window.valid())
        GTEST_SKIP() << "no X server could be reached (DISPLAY unset or unreachable); editor windows are not tested";
    ASSERT_TRUE(effect->flags & effFlagsHasEditor);
    const bool multi = GetParam().outputs == 32;
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, multi ? 1280 : 966);
    EXPECT_EQ(rect->bottom - rect->top, multi ? 912 : 900);
    host.automations.clear();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
        const std::vector<Window> children = window.children();
        ASSERT_EQ(children.size(), 1u);
        if (round == 0 || round == 19) {
            EXPECT_TRUE(testing_support::waitUntil([&] {
                host.dispatch(effect, effEditIdle);
                return window.countLitPixels(children[0]) > window.visiblePixels(children[0]) / 2;
            }));
        }
        host.dispatch(effect, effEditClose);
        EXPECT_TRUE(window.children().empty());
        // Opening the editor changes no parameter: a host writing automation records nothing.
        EXPECT_TRUE(host.automations.empty()) << host.automations.size() << " parameters reported, the first "
                                              << (host.automations.empty() ? -1 : host.automations[0].index);
    }
}

// A host sizes its frame from effEditGetRect: before opening, after it, after every page shown and
// after a GUI scale chosen while the window is open, it is the size of the window shown (the new
// scale applies from the next opening).
TEST_P(Vst2InstrumentLibrary, ReportsTheSizeOfTheWindowItShows) {
    testing_support::CDisplayLock displayLock;
    EditorWindowTest::CHostWindow window(1400, 1000);
    if (!window.valid())
        GTEST_SKIP() << "no X server could be reached (DISPLAY unset or unreachable); editor windows are not tested";
    const bool multi = GetParam().outputs == 32;
    const int width = multi ? 1280 : 966, height = multi ? 912 : 900;
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, width);
    EXPECT_EQ(rect->bottom - rect->top, height);
    ASSERT_EQ(host.dispatch(effect, effEditOpen, 0, 0, window.handle()), 1);
    const std::vector<Window> children = window.children();
    ASSERT_EQ(children.size(), 1u);
    // A few of the host's idles.
    auto idle = [&] {
        for (int i = 0; i < 12; ++i)
            host.dispatch(effect, effEditIdle);
    };
    auto expectWindowSize = [&](const std::string& when) {
        const XWindowAttributes a = window.attributes(children[0]);
        ASSERT_EQ(host.dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(rect->right - rect->left, a.width) << when;
        EXPECT_EQ(rect->bottom - rect->top, a.height) << when;
        EXPECT_EQ(a.width, width) << when;
        EXPECT_EQ(a.height, height) << when;
    };
    idle();
    expectWindowSize("after opening");
    // The page bar's eight buttons, side by side.
    const double barLeft = multi ? 313 : -4, barTop = multi ? 579 : 565, buttonWidth = 972.0 / 8;
    const int pageTop = multi ? 614 : 600, pageLeft = multi ? 318 : 0;
    auto clickPage = [&](int page) {
        window.click(children[0], int(barLeft + buttonWidth * (page + 0.5)), int(barTop + 23));
    };
    auto pageArea = [&] { return window.pixels(children[0], pageLeft, pageTop, 600, 250); };
    // An instance without content warns of it a second after opening, on the plug-in's own clock: a
    // modal box that shades the window and takes every click until it is answered, as the user does.
    const CWarningBox warning(window, children[0], width, height);
    auto answerWarning = [&] {
        if (!warning.shown())
            return false;
        EXPECT_EQ(host.dispatch(effect, effEditKeyDown, 0, Tovik::VKEY_RETURN), 1);
        EXPECT_TRUE(testing_support::waitUntil([&] {
            idle();
            return !warning.shown();
        }));
        return true;
    };
    for (int page = 7; page >= 0; --page) {
        // What the page area shows with no box over it.
        std::vector<unsigned long> before;
        do {
            answerWarning();
            before = pageArea();
        } while (warning.shown());
        clickPage(page);
        // The page bar cross-fades; a slow build (the sanitizers) takes its time to show the page.
        // A click the box took is made again once it is answered.
        EXPECT_TRUE(testing_support::waitUntil([&] {
            idle();
            if (answerWarning())
                clickPage(page);
            // The box shades the page too: the page only counts as shown with no box over it.
            const bool changed = pageArea() != before;
            return changed && !warning.shown();
        })) << "page "
            << page << " is shown";
        expectWindowSize("after showing page " + std::to_string(page));
    }
    ASSERT_TRUE(writeRegistryString(preferencesKeyPath(), "GuiScale", "1.50"));
    expectWindowSize("after a scale was chosen");
    host.dispatch(effect, effEditClose);
    ASSERT_EQ(host.dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->bottom - rect->top, height * 3 / 2) << "the next window opens at the new scale";
    writeRegistryString(preferencesKeyPath(), "GuiScale", "1.0");
}

INSTANTIATE_TEST_SUITE_P(Editions, Vst2InstrumentLibrary,
                         ::testing::Values(Edition{CORVANE_VST2_INSTRUMENT_MULTI_OUTPUT_LIBRARY, "JTV Corvane",
                                                   Nubra::makeFourCharCode("JTCV"), 32, kMaxPadCount},
                                           Edition{CORVANE_VST2_INSTRUMENT_SINGLE_OUTPUT_LIBRARY, "JTV Corvane Single",
                                                   Nubra::makeFourCharCode("JTCv"), 2, 1}));
