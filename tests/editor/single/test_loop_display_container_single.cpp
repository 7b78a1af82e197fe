// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/loop_display_container_single.h"

#include "content/samples/sample.h"
#include "editor/displays/loop_display.h"
#include "editor/displays/pad_preview_renderer_interface.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/undo/editor_undo_session.h"
#include "editor/undo/undo_history.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"
#include "gui/views/labels.h"
#include "gui/window/drag_container.h"
#include "gui/window/frame_input.h"
#include "tests/content/store/sample_images.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;
using testing_support::press;
using testing_support::release;

namespace {

// Test double for the preview: both drawing hooks do nothing, and the last gain handed to
// setDisplayGain stays in a public field where a test can read it.
class GainRenderer : public IPadPreviewRenderer {
public:
    void setDisplayMode(int) override {}
    void drawPreview(CDrawContext*, const CRect&, double, double, double) override {}
    void setDisplayGain(float g) override { gain = g; }
    // Negative on purpose, as the gains the test expects are positive: a container that does not
    // call setDisplayGain leaves -1 here and the comparison fails.
    float gain = -1.0f;
};

// Window coordinates as left, top, right, bottom. Both containers measure 478 x 263, with B 265
// below A. So (700, 100) falls in A and (700, 400) in B, which is how the drop tests choose their
// layer.
const CRect kContainerA(481, 43, 959, 306);
const CRect kContainerB(481, 308, 959, 571);

// The single-output edition's two sample containers in its window, over the real instrument.
class SampleContainerTest : public ::testing::Test {
protected:
    // The bitmaps are loaded before the editor and the containers are made. The frame exists after
    // editor.open, so the containers can be built and added after that. The closing draw fills the
    // frame, which the drag highlight test reads as its baseline before it draws anything itself.
    SampleContainerTest() {
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
        CPadFiles* files = &fixture.editor()->getUndoSession()->getPadFiles();
        containers[0] = new CLoopDisplayContainerSingle(kContainerA, frame, 0, &controller(), &renderers[0],
                                                        fixture.editor()->getSnapAtZeroParameter(0), files);
        containers[1] = new CLoopDisplayContainerSingle(kContainerB, frame, 1, &controller(), &renderers[1],
                                                        fixture.editor()->getSnapAtZeroParameter(1), files);
        frame->addView(containers[0]);
        frame->addView(containers[1]);
        // From here on the controller can reach both containers, which resetDropStates relies on.
        // The pointers are plain, so the destructor has to take them back.
        controller().setLoopDisplays(containers[0], containers[1]);
        frame->draw(nullptr);
    }
    // The controller belongs to the fixture member, which is destroyed after this body has run and
    // so outlives the window. Its container pointers are therefore cleared before editor.close.
    // The shared bitmaps go last, once the views that may use them are closed.
    ~SampleContainerTest() override {
        controller().setLoopDisplays(nullptr, nullptr);
        editor.close();
        releaseSharedBitmaps();
    }
    CDrumPadController& controller() { return fixture.controller(); }
    // The index is relative to the pad that is current in the controller, while the samples are
    // read from pad 0 by number. A test that selects another pad would have to keep the two in
    // step.
    Nubra::ParameterProperty* param(int32_t index) { return controller().getCurrentPadParameter(index); }
    std::string writeWav(const std::string& name) {
        const std::string path = fixture.machine.temp / name;
        const testing_support::Bytes bytes = SampleImages::rampWav(64);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // A platform drag of one file: enters, moves to the point and drops there.
    bool dropFile(const std::string& path, CPoint where) {
        // Declared before the drag container, which is built on its address, and in scope until
        // after the release.
        CDropData data;
        data.hasFiles = true;
        data.files = {path};
        auto* drag = new CDragContainer(&data);
        frame->onDragEnter(drag, where);
        frame->onDragMove(drag, where);
        // The result is kept so that the drag container can be released before returning, whether
        // the drop was taken or refused.
        const bool taken = frame->onDrop(drag, where);
        drag->release();
        return taken;
    }
    std::string layerPath(int32_t layer) {
        // An empty layer has no sample object, so it reads as an empty string. A before and after
        // comparison then works for empty and loaded layers alike.
        ISample* sample = fixture.data().getPadSample(0, layer);
        return sample != nullptr ? std::string(sample->getPath()) : std::string();
    }
    std::string shownName(int32_t layer) { return containers[size_t(layer)]->getNameLabel()->getText(); }

    // The order of these members matters: tmpdir takes its path from fixture, plugin takes the
    // address of host, and editor that of plugin. Destruction runs the other way round, so each
    // one outlives those built on it.
    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made, Nubra::Edition::singleOutput};
    testing_support::ScopedEnvironment tmpdir{"TMPDIR", fixture.machine.temp.path()};
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 966, 900};
    GainRenderer renderers[2];
    CLoopDisplayContainerSingle* containers[2] = {};
    CFrame* frame = nullptr;
};

TEST_F(SampleContainerTest, EachLayerBindsItsOwnLoopParameters) {
    // roles, roleOf and expectedA run in parallel, one entry per parameter. Role 4 is left out of
    // the list; the loop mode is checked separately through its constant.
    const char* roles[] = {"LoopMCFade", "LoopXFade",   "LoopXFadeCRV", "LoopEnable", "Reverse",
                           "Gain",       "RandomOffst", "LoopLink",     "SampleDelay"};
    const int32_t roleOf[] = {0, 1, 2, 3, 5, 6, 7, 8, 9};
    const int32_t expectedA[] = {74, 75, 76, 70, 78, 69, 79, 77, 80};
    for (int32_t layer = 0; layer < 2; ++layer) {
        for (size_t i = 0; i < std::size(roles); ++i) {
            const int32_t index = CLoopDisplayContainerSingle::parameterIndex(roleOf[i], layer);
            // The layers lie 24 indices apart. The gain is at 69 for layer A and at 69 + 24 = 93
            // for layer B, the two indices the gain test sets.
            EXPECT_EQ(index, expectedA[i] + 24 * layer) << roles[i];
            const std::string id = param(index)->getId();
            const std::string tail = std::string("Sample") + (layer == 0 ? "A" : "B") + roles[i];
            // Just the end of the id is compared, for example "SampleBGain" for the gain of layer
            // 1, so whatever precedes it is left open. An id shorter than the tail would make
            // substr throw.
            EXPECT_EQ(id.substr(id.size() - tail.size()), tail) << id;
        }
        EXPECT_EQ(CLoopDisplayContainerSingle::parameterIndex(CLoopDisplayContainerSingle::kLoopMode, layer),
                  71 + 24 * layer);
        EXPECT_EQ(containers[size_t(layer)]->getLoopDisplay()->getLayer(), layer);
    }
}

TEST_F(SampleContainerTest, OnlyTheCrossFadeModeActivatesItsKnobs) {
    for (int32_t layer = 0; layer < 2; ++layer) {
        Nubra::ParameterProperty* mode = param(CLoopDisplayContainerSingle::parameterIndex(4, layer));
        for (int32_t m = 0; m < 4; ++m) {
            // The plain value is the mode number. Modes 0 to 2 come first and must leave the four
            // views inactive, then 3 must switch them on.
            mode->setValue(float(m));
            for (int32_t v = 0; v < 4; ++v) {
                CView* view = containers[size_t(layer)]->getCrossFadeView(v);
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->getActive(), m == 3) << "layer " << layer << " mode " << m << " view " << v;
            }
        }
    }
}

TEST_F(SampleContainerTest, TheLayersGainScalesItsDrawnWaveform) {
    struct Case {
        float db, gain;
    };
    // The expected gain is 10^(dB / 20): 0 dB gives 1, -6 dB gives 0.50119 and +6 dB gives
    // 1.99526.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0f, 0.50119f}, Case{6.0f, 1.99526f}}) {
        // Layer B is set and checked before layer A, each against its own renderer, so swapped
        // renderers would be noticed.
        param(93)->setValue(c.db);
        EXPECT_NEAR(renderers[1].gain, c.gain, 1e-4) << c.db;
        param(69)->setValue(c.db);
        EXPECT_NEAR(renderers[0].gain, c.gain, 1e-4) << c.db;
    }
}

TEST_F(SampleContainerTest, ADroppedSampleLoadsIntoItsLayerWithAnUndoStep) {
    EXPECT_EQ(shownName(1), "no sample");
    CUndoHistory* history = fixture.editor()->getUndoHistory();
    // Taken as a baseline, so the test depends on the difference and not on what building the
    // fixture may have recorded.
    const int32_t steps = history->getStepCount();
    const std::string path = writeWav("Snare Hit.WAV");
    EXPECT_TRUE(dropFile(path, CPoint(700, 400)));
    ISample* sample = fixture.data().getPadSample(0, 1);
    ASSERT_NE(sample, nullptr);
    std::string loaded = sample->getPath();
    // The sample may report its path with backslashes, so both sides are compared with '/' as
    // separator.
    std::replace(loaded.begin(), loaded.end(), '\\', '/');
    EXPECT_EQ(loaded, path);
    EXPECT_EQ(history->getStepCount(), steps + 1);
    // The label shows the file name without folder and extension. The upper-case ".WAV" is
    // accepted like a lower-case one.
    EXPECT_EQ(shownName(1), "Snare Hit");
    EXPECT_FALSE(containers[1]->isDragActive());

    // A text file is refused and changes nothing.
    const std::string layerA = layerPath(0);
    const std::string text = fixture.machine.temp / "notes.txt";
    std::ofstream(text) << "not a sample";
    EXPECT_FALSE(dropFile(text, CPoint(700, 100)));
    EXPECT_EQ(layerPath(0), layerA);
    EXPECT_EQ(history->getStepCount(), steps + 1);
    EXPECT_FALSE(containers[0]->isDragActive());
}

TEST_F(SampleContainerTest, TheDragHighlightShowsOnlyWhileThePointerIsInside) {
    // Read from the constructor's draw, before any drag, and compared again at the end to show
    // that the highlight is gone.
    const testing_support::Rgba before = testing_support::framePixel(*frame, 484, 200);
    struct Case {
        const char* file;
        int32_t kind;
    };
    // Neither file is written by this test, so the drag kind has to follow from the path: 2 for
    // the bank, 0 for the sample.
    for (const Case& c : {Case{"Kit.CorvaneBank", 2}, Case{"Loop.aiff", 0}}) {
        SCOPED_TRACE(c.file);
        CDropData data;
        data.hasFiles = true;
        data.files = {std::string(fixture.machine.temp / c.file)};
        auto* drag = new CDragContainer(&data);
        CPoint inside(700, 200);
        frame->onDragEnter(drag, inside);
        frame->onDragMove(drag, inside);
        EXPECT_TRUE(containers[0]->isDragActive());
        EXPECT_EQ(containers[0]->getDragKind(), c.kind);
        EXPECT_TRUE(containers[0]->isDragInside());
        frame->draw(nullptr);
        // The frame line of a bank lies 2 in from the edge; a sample's letter box 1 in.
        const int edge = c.kind == 2 ? 482 : 481;
        EXPECT_NE(testing_support::framePixel(*frame, edge + 1, 200), before);
        // The leave ends the drag state, and the draw after it repaints without the highlight.
        // Without that draw the final pixel check would still see the old picture.
        frame->onDragLeave(drag, inside);
        EXPECT_FALSE(containers[0]->isDragActive());
        frame->draw(nullptr);
        drag->release();
    }
    EXPECT_EQ(testing_support::framePixel(*frame, 484, 200), before);
}

TEST_F(SampleContainerTest, TheBrowsersDragHoverFollowsThePoint) {
    // The state is set directly, with no platform drag behind it. The first point tested is the
    // bottom left corner of B, and (480, 400) lies one pixel outside its left edge.
    containers[1]->setDropState(1, 0);
    EXPECT_EQ(containers[1]->setDropHover(CPoint(481, 571)), 1); // the edges count
    EXPECT_TRUE(containers[1]->isDragInside());
    containers[1]->setDropHover(CPoint(480, 400));
    EXPECT_FALSE(containers[1]->isDragInside());
    // The pointer goes back inside first, as otherwise the check after clearDropHover would pass
    // without the call doing anything.
    containers[1]->setDropHover(CPoint(700, 400));
    containers[1]->clearDropHover();
    EXPECT_FALSE(containers[1]->isDragInside());
    controller().resetDropStates(0, 0);
    EXPECT_FALSE(containers[1]->isDragActive());
}

TEST_F(SampleContainerTest, PhaseInvertActsOnceOnRelease) {
    // The rest reads the sample of layer A without a null check, so a refused drop has to end the
    // test here.
    ASSERT_TRUE(dropFile(writeWav("Ramp.wav"), CPoint(700, 100)));
    const float first = fixture.data().getPadSample(0, 0)->getData()[0][5];
    // Zero equals its own negative, so a zero value could not show whether the phase was inverted.
    ASSERT_NE(first, 0.0f);
    // The phase button of layer A at (260, 37, 288, 44) in the container.
    CPoint button(481 + 270, 43 + 40);
    // The press alone must leave the data as it is. After the release the sign is reversed; acting
    // twice would bring the first value back and fail. The sample is looked up afresh for each
    // check, so no old pointer is used if it has been replaced.
    press(frame, button, kLButton);
    EXPECT_EQ(fixture.data().getPadSample(0, 0)->getData()[0][5], first);
    release(frame, button, 0);
    EXPECT_EQ(fixture.data().getPadSample(0, 0)->getData()[0][5], -first);
    EXPECT_EQ(shownName(0), "Ramp");
}

// The buttons reach the pad tile's sample switcher of the container's layer, through the
// controller: tag and value of each press and release.
TEST_F(SampleContainerTest, PreviousAndNextReachTheLayersSwitcherOnPressAndRelease) {
    auto* tile = new EditorTest::RecordingTile(0);
    controller().registerPadView(0, tile, nullptr);
    struct Case {
        int32_t tag;
        CPoint where; // the button's centre in the container
    };
    for (const Case& c : {Case{CLoopDisplayContainerSingle::kPreviousTag, CPoint(172, 40)},
                          Case{CLoopDisplayContainerSingle::kNextTag, CPoint(194, 40)}}) {
        tile->prevNext.clear();
        // The centre is relative to the container, so B's origin is added: (172, 40) becomes (653,
        // 348) in the frame.
        click(frame, CPoint(kContainerB.left + c.where.x, kContainerB.top + c.where.y));
        // The switcher steps on the press (above 0.5) and ignores the release.
        const std::string tag = std::to_string(c.tag);
        // std::to_string writes a float with six decimals, so the press reads "1:tag:1.000000" and
        // the release "1:tag:0.000000". The leading 1 is the layer of container B.
        const std::vector<std::string> expected = {"1:" + tag + ":" + std::to_string(1.0f),
                                                   "1:" + tag + ":" + std::to_string(0.0f)};
        EXPECT_EQ(tile->prevNext, expected);
    }
    // The controller lets go of the tile before the test gives up its own reference.
    controller().releasePadViews();
    tile->release();
}

} // namespace
