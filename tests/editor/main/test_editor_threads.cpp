// SPDX-License-Identifier: GPL-3.0-or-later
// The editor between a host's threads: the audio thread renders with automation and learned
// controllers, another thread loads states, and the window opens and closes on the interface
// thread meanwhile. Views are only ever touched on the interface thread (run under
// ThreadSanitizer, the tsan preset, this is what finds a race).
#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "editor/displays/drum_pad.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/jtv_sampler_editor.h"
#include "engine/effects/fx_manager.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/midi_event.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/control.h"
#include "gui/views/frame.h"
#include "gui/views/view_container.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/state_keys.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/interface_edit_check.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::click;

constexpr int32_t kBlock = 256;

MidiEventRecord midi(uint8_t status, uint8_t data1, uint8_t data2) {
    MidiEventRecord event;
    event.status = status;
    event.data1 = data1;
    event.data2 = data2;
    return event;
}

class EditorThreads : public testing::Test {
protected:
    EditorThreads()
        : fixture(EditorTest::InstrumentFixture::Editor::made), editor(*fixture.editor()),
          controller(editor.getDrumPadController()) {}
    ~EditorThreads() override {
        if (editor.isOpen())
            editor.close();
    }

    Nubra::ParameterProperty* parameter(int32_t pad, int32_t row) {
        return fixture.data().getPadParameter(padParameterId(pad, row));
    }

    // The audio thread's part: block after block, learned controllers and notes in, a slice of
    // the parameters automated as a host's scheduled changes are, until stopped.
    void renderUntil(const std::atomic<bool>& stop, std::atomic<int64_t>& blocks) {
        EditorTest::Buses buses(kBlock);
        std::vector<MidiEventRecord> events;
        events.reserve(8);
        Nubra::CPropertyManager& manager = fixture.instrument->getPropertyManager();
        const int32_t count = manager.getCount();
        int32_t cursor = 0;
        for (int64_t block = 0; !stop.load(); ++block) {
            const auto step = uint8_t(block % 128);
            events.assign({midi(0xB0, 11, step), midi(0xB0, 74, uint8_t(127 - step)),
                           midi(block % 2 == 0 ? 0x90 : 0x80, 36, 100)});
            fixture.instrument->parseMidiEvents(events);
            // Every kind of control shows one of these: knobs, sliders, menus, value texts.
            for (int k = 0; k < 24; ++k, cursor = (cursor + 1) % count)
                if (Nubra::ParameterProperty* property = manager.getProperty(cursor))
                    property->setNormalizedValue(double((block + k) % 17) / 16.0);
            buses.render(*fixture.instrument);
            blocks.fetch_add(1);
        }
    }

    testing_support::CHeadlessScope headless;
    EditorTest::ScriptedMessageBoxes boxes;
    EditorTest::InstrumentFixture fixture;
    CJTV_SamplerEditor& editor;
    CDrumPadController& controller;
};

TEST_F(EditorThreads, TheWindowOpensAndClosesWhileBlocksRenderWithAutomationAndStatesLoad) {
    fixture.instrument->getAssignmentList().add(11, "kPad1VCOAttackTime", 0);
    fixture.instrument->getAssignmentList().add(74, "kPad1LFO1Rate", 0);
    const std::vector<uint8_t> state = fixture.chunk();

    // A fixed amount of work, whatever the machine's speed: so many rounds of the window, and one
    // state load on the host's thread in each, started as the round's window opens.
    constexpr int kRounds = 4;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::atomic<int> opened{0};
    std::atomic<int> loads{0};
    std::thread audio([&] { renderUntil(stop, blocks); });
    std::thread host([&] {
        for (int load = 0; load < kRounds; ++load) {
            while (opened.load() <= load)
                std::this_thread::yield();
            fixture.load(state);
            loads.fetch_add(1);
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        editor.open(nullptr);
        opened.fetch_add(1);
        for (int tick = 0; tick < 3; ++tick) {
            EditorTest::awaitBlocks(blocks, 2);
            editor.idle();
        }
        editor.close();
        EditorTest::awaitBlocks(blocks, 1);
    }
    host.join();
    stop.store(true);
    audio.join();
    EXPECT_EQ(loads.load(), kRounds);

    // The editor is whole after it all: a change made on another thread reaches the open
    // window's knob at its idle.
    editor.open(nullptr);
    editor.idle();
    Nubra::ParameterProperty* cutoff = parameter(0, PadParam::kFilterFreq);
    CControl* knob = EditorTest::findView<CControl>(editor.getFrame(), [cutoff](CControl& control) {
        return control.getParameterProperty() == cutoff;
    });
    ASSERT_NE(knob, nullptr);
    std::thread automation([cutoff] { cutoff->setNormalizedValue(0.25); });
    automation.join();
    editor.idle();
    EXPECT_NEAR(knob->getValue(), cutoff->getValueNormalized(), 1e-6);
}

TEST_F(EditorThreads, AStateLoadOnAnotherThreadReachesTheViewsOnlyAtTheIdleAndASaveMeanwhileKeepsIt) {
    editor.open(nullptr);
    editor.idle();
    controller.setPadName(0, "Loaded Kick");
    const std::vector<uint8_t> loaded = fixture.chunk();
    controller.setPadName(0, "Pad 1");
    EditorTest::RecordingListener views;
    controller.addListener(&views);
    views.calls.clear();

    std::vector<uint8_t> savedMeanwhile;
    std::thread host([&] {
        fixture.load(loaded);
        savedMeanwhile = fixture.chunk();
    });
    host.join();
    EXPECT_TRUE(views.calls.empty()) << "no view is told on the host's thread";
    EXPECT_STREQ(controller.getPadName(0), "Pad 1");

    editor.idle();
    EXPECT_STREQ(controller.getPadName(0), "Loaded Kick");
    ASSERT_FALSE(views.calls.empty());
    EXPECT_EQ(views.calls.front(), "begin:0+");

    // The save taken before the idle holds the loaded editor state.
    controller.setPadName(0, "Pad 1");
    fixture.load(savedMeanwhile);
    EXPECT_STREQ(controller.getPadName(0), "Loaded Kick");
    controller.removeListener(&views);
}

// The one lock order: the interface delivery lock before the audio lock, never the reverse. A
// sample given to a pad on the interface thread sets its layer's positions under the audio lock,
// and a mute delivered to the pad's tile stops the pad's notes under the audio lock from within
// the delivery: the first must leave its views to the idle instead of taking the delivery lock.
TEST_F(EditorThreads, ASampleGivenAndAMuteDeliveredOnTheInterfaceThreadKeepOneLockOrder) {
    editor.open(nullptr);
    editor.idle();
    const long breaksBefore = Nubra::interfaceLockOrderBreaks();
    constexpr int32_t kSampleFrames = 2000;
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(kSampleFrames, false);
    for (int32_t i = 0; i < kSampleFrames; ++i)
        data[0][i] = data[1][i] = 0.25f;
    sample->setData(data);
    sample->setChannels(2);
    sample->setFrameCount(kSampleFrames);
    sample->setSampleRate(44100.0f);
    fixture.data().getPad(0)->getVoiceHandler().setSample(0, sample);
    sample->release();
    editor.idle();

    Nubra::ParameterProperty* mute = fixture.instrument->getPadMuteProperty(0);
    ASSERT_NE(mute, nullptr);
    std::thread host([mute] { mute->setValue(1.0f); });
    host.join();
    editor.idle();
    EXPECT_TRUE(fixture.instrument->getParameters().isPadMuted(0)) << "the delivery reached the sound";
    EXPECT_EQ(fixture.data().getPad(0)->getVoiceHandler().getSample(0)->getFrameCount(), kSampleFrames);
    EXPECT_EQ(Nubra::interfaceLockOrderBreaks(), breaksBefore) << "the delivery lock was taken under a lock";
    editor.close();
}

} // namespace

// A load on another thread may wait for the view delivery the interface thread is running, so
// nothing the views ask of the editor meanwhile waits for the load's lock: it is done at the idle
// after the load.
TEST_F(EditorThreads, TheInterfaceThreadNeverWaitsForALoadOnAnotherThread) {
    editor.open(nullptr);
    editor.idle();
    editor.addMissingSample(2, 0, "/gone/kick.wav");
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread host([&] {
        editor.setSinglePadLoad(true);
        holding.store(true);
        while (!release.load())
            std::this_thread::yield();
        editor.setSinglePadLoad(false);
    });
    while (!holding.load())
        std::this_thread::yield();
    // Each returns at once instead of waiting for the host's thread (which would hang here).
    editor.notify(nullptr, kPresetLoadStartMessage);
    editor.relayoutPads();
    editor.updateSlimButton();
    editor.idle();
    EXPECT_EQ(editor.getMissingSamples().size(), 1u) << "the frame is told only once the load is done";
    release.store(true);
    host.join();
    editor.idle();
    EXPECT_TRUE(editor.getMissingSamples().empty()) << "the start of a load clears the list";
}

namespace {

// A load on another thread, held open until released: the instance's state is being replaced.
class HeldLoad {
public:
    explicit HeldLoad(CJTV_SamplerEditor& editor)
        : m_thread([this, &editor] {
              editor.setSinglePadLoad(true);
              m_holding.store(true);
              while (!m_release.load())
                  std::this_thread::yield();
              editor.setSinglePadLoad(false);
          }) {
        while (!m_holding.load())
            std::this_thread::yield();
    }
    ~HeldLoad() { finish(); }
    void finish() {
        m_release.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_release{false};
    std::thread m_thread;
};

// The middle of a pad's tile, in the frame.
CPoint tileCentre(CFrame* frame, int32_t pad) {
    CDrumPad* tile = EditorTest::findView<CDrumPad>(frame, [pad](CDrumPad& view) { return view.getPadIndex() == pad; });
    if (tile == nullptr || tile->getParentView() == nullptr)
        return CPoint(-1, -1);
    const CRect& size = tile->getViewSize();
    CPoint at(size.left + size.getWidth() / 2, size.top + size.getHeight() / 2);
    return tile->getParentView()->localToFrame(at);
}

} // namespace

// Selecting a pad closes and reopens the effect editor and prepares the pad preview from the pad's
// samples: a press while a load replaces them waits for the load, and then selects.
TEST_F(EditorThreads, APadPressedWhileALoadRunsOnAnotherThreadIsSelectedOnlyOnceTheLoadIsDone) {
    editor.open(nullptr);
    editor.idle();
    ASSERT_EQ(controller.getCurrentPad(), 0);
    CFrame* frame = editor.getFrame();
    CPoint at = tileCentre(frame, 1);
    ASSERT_GE(at.x, 0.0);
    EditorTest::RecordingListener views;
    controller.addListener(&views);
    views.calls.clear();
    {
        HeldLoad load(editor);
        click(frame, at, kLButton, kLButton);
        editor.idle();
        EXPECT_EQ(controller.getCurrentPad(), 0) << "nothing that follows the pad hears of the press";
        EXPECT_TRUE(views.calls.empty());
        EXPECT_EQ(frame->getHeldInputCount(), 2u);
        load.finish();
    }
    editor.idle();
    EXPECT_EQ(frame->getHeldInputCount(), 0u);
    EXPECT_EQ(controller.getCurrentPad(), 1);
    EXPECT_NE(std::find(views.calls.begin(), views.calls.end(), "changed:1"), views.calls.end());
    controller.removeListener(&views);
}

// The delivery is one for the process: another instance's idle must not reach this one's views
// while this one loads, and its own views hear of the change once the load is done.
TEST_F(EditorThreads, AnotherInstancesIdleDeliversNothingToTheViewsOfAnInstanceThatLoads) {
    // A window takes its settings folder from the environment as it opens, and the second
    // instance's machine points the environment at its own folders while it lives: so this
    // window opens first, or its lists would be written into that machine after it was removed.
    editor.open(nullptr);
    EditorTest::InstrumentFixture second(EditorTest::InstrumentFixture::Editor::made);
    CJTV_SamplerEditor& other = *second.editor();
    other.open(nullptr);
    editor.idle();
    other.idle();
    Nubra::ParameterProperty* cutoff = parameter(0, PadParam::kFilterFreq);
    CControl* knob = EditorTest::findView<CControl>(editor.getFrame(), [cutoff](CControl& control) {
        return control.getParameterProperty() == cutoff;
    });
    ASSERT_NE(knob, nullptr);
    const float shown = knob->getValue();
    {
        HeldLoad load(editor);
        std::thread automation([cutoff, shown] { cutoff->setNormalizedValue(shown > 0.5f ? 0.125 : 0.875); });
        automation.join();
        other.idle();
        EXPECT_FLOAT_EQ(knob->getValue(), shown) << "the loading instance's knob is left alone";
        load.finish();
    }
    other.idle();
    EXPECT_NEAR(knob->getValue(), cutoff->getValueNormalized(), 1e-6);
    other.close();
}

// View timers are idle work too: a loading instance's timers wait, others' run.
TEST_F(EditorThreads, TheTimersOfAnInstanceThatLoadsWaitForTheLoad) {
    struct CountingTimer : CTimerObject {
        void onTimer(int) override { ++calls; }
        int calls = 0;
    };
    CPumpedTickSource ticks(true);
    setTimerTickSource(&ticks);
    CountingTimer ofLoading;
    CountingTimer ofNone;
    {
        const Nubra::CInterfaceGateScope scope(editor.getInterfaceGate());
        CTimerObject::startTimer(&ofLoading, 10, false);
    }
    CTimerObject::startTimer(&ofNone, 10, false);
    {
        HeldLoad load(editor);
        ticks.pump();
        ticks.pump();
        EXPECT_EQ(ofLoading.calls, 0);
        EXPECT_EQ(ofNone.calls, 2);
        load.finish();
    }
    ticks.pump();
    EXPECT_EQ(ofLoading.calls, 1);
    CTimerObject::stopTimer(&ofLoading);
    CTimerObject::stopTimer(&ofNone);
    setTimerTickSource(defaultTimerTickSource());
}

// The host's window closes at once while a load holds the instance on another thread: the views
// go now, and what the close does to the editor's own state follows at the first idle after the
// load, with what the load asked for after the close.
TEST_F(EditorThreads, ClosingTheWindowDuringALoadReturnsAtOnceAndTheIdleAfterTheLoadEndsTheClose) {
    editor.open(nullptr);
    editor.idle();
    std::atomic<bool> holding{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> heldThroughClose{false};
    std::thread host([&] {
        editor.setSinglePadLoad(true);
        holding.store(true);
        // Released only once the close has returned: a close that waited for the load would never
        // return, and the deadline would end the load with the close still in its wait.
        heldThroughClose.store(testing_support::waitUntil([&] { return closed.load(); }));
        editor.addMissingSample(3, 1, "/gone/snare.wav");
        editor.setSinglePadLoad(false);
    });
    while (!holding.load())
        std::this_thread::yield();
    editor.close();
    closed.store(true);
    EXPECT_FALSE(editor.isOpen());
    EXPECT_TRUE(editor.isClosePending());
    host.join();
    EXPECT_TRUE(heldThroughClose.load()) << "the close returned while the load held the instance";
    EXPECT_TRUE(editor.getMissingSamples().empty()) << "what the load asked waits for the idle";

    testing_support::CTestClock::advance(20);
    editor.idle();
    EXPECT_FALSE(editor.isClosePending());
    ASSERT_EQ(editor.getMissingSamples().size(), 1u);
    EXPECT_EQ(editor.getMissingSamples().front().path, "/gone/snare.wav");
    // The controller let the old window's pads go: the next window shows pads of its own.
    editor.open(nullptr);
    editor.idle();
    EXPECT_GE(tileCentre(editor.getFrame(), 0).x, 0.0);
}

// An edit of the engine asked for while a load runs on another thread waits for the idle after
// the load instead of meeting it or waiting for it; one made outside the entry is caught.
TEST_F(EditorThreads, AnEditOfTheEngineDuringALoadRunsAtTheIdleAfterItAndOneOutsideTheGateIsCaught) {
    editor.open(nullptr);
    editor.idle();
    const testing_support::CInterfaceEditCheck check;
    CFXManager* chain = controller.getFXManager(0);
    ASSERT_NE(chain, nullptr);
    constexpr int32_t kDelayId = 1;
    {
        HeldLoad load(editor);
        EXPECT_FALSE(editor.editEngine([this] {
            if (CFXManager* first = controller.getFXManager(0))
                first->setSlotEffect(1, kDelayId, nullptr);
        }));
        editor.idle();
        EXPECT_EQ(chain->getSlotEffectId(1), 0) << "nothing meets the load";
        EXPECT_EQ(editor.waitingEngineEdits(), 1u);
        load.finish();
    }
    editor.idle();
    EXPECT_EQ(editor.waitingEngineEdits(), 0u);
    EXPECT_EQ(chain->getSlotEffectId(1), kDelayId);
    EXPECT_TRUE(editor.editEngine([chain] { chain->setSlotEffect(1, 0, nullptr); })) << "no load: it runs now";
    EXPECT_EQ(chain->getSlotEffectId(1), 0);
    EXPECT_EQ(check.count(), 0) << check.firstMiss();

    chain->setSlotEffect(1, kDelayId, nullptr);
    EXPECT_GT(check.count(), 0);
    EXPECT_EQ(check.firstMiss(), "an effect taken out of its slot");
}
