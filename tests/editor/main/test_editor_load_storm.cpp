// SPDX-License-Identifier: GPL-3.0-or-later
// Two instances in one process, each with its window open on the interface thread while an audio
// thread renders notes with host automation and learned controllers, a host thread loads states
// and banks, and another changes the tempo and resets: the interface thread shows every page in
// turn, clicks and drags through the frame's own events, and the effect page shows a convolution's
// editor. Its work is a fixed number of loads, blocks and gestures. Two smaller storms follow: saves
// on a host's thread while the window is in use, and edits of the engine through every way the
// interface thread has in while loads run, with the check of edits outside the gate armed. Run
// under ThreadSanitizer (the tsan preset), any view touched off the interface thread or state read
// while a load or an edit frees or writes it is reported and fails the suite.
#include "content/store/sample_store.h"
#include "editor/browser/controller_preview_host.h"
#include "editor/displays/drum_pad.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/main_frame.h"
#include "editor/pages/arp_tg_page.h"
#include "editor/pages/page_button_bar.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_manager.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/midi_event.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/control.h"
#include "gui/views/frame.h"
#include "gui/views/knob.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/interface_edit_check.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// What the storm drives beside the loads, the pages and the convolution's editor. A part that is
// off still runs, but only while no load is under way, so it cannot meet one.
struct StormParts {
    // Clicks and drags into the window while a load runs on the host's thread.
    bool mouseDuringLoads;
    // One instance's idle while the other loads: the delivery of parameter notices is process-wide,
    // so it reaches the loading instance's listeners (mute and solo, the pad mode).
    bool idleDuringOtherInstancesLoads;
    // Host automation, learned controllers and tempo changes while a load runs.
    bool engineDuringLoads;
    // Resets on the transport thread: they read the preview player's gain that the interface
    // thread sets.
    bool resetsOnAnotherThread;
    // The browser's preview volume among the automated parameters.
    bool automatesPreviewVolume;
    // The arpeggiator and trance-gate page while the audio thread plays: its play-position
    // displays read the arpeggiator's held notes and the gate's step the audio thread writes.
    bool patternPageWhilePlaying;
};
// Every part is on; turning one off confines it to the gaps between loads, which is how a report
// the storm finds is narrowed down to the part that meets a load.
constexpr StormParts kParts = {/*mouseDuringLoads=*/true, /*idleDuringOtherInstancesLoads=*/true,
                               /*engineDuringLoads=*/true,  /*resetsOnAnotherThread=*/true,
                               /*automatesPreviewVolume=*/true, /*patternPageWhilePlaying=*/true};
constexpr const char* kPreviewVolumeId = "__PREVIEWVOLUME__";

constexpr int32_t kBlock = 256;
constexpr int kLoadsPerInstance = 4;
constexpr int kGesturesPerPage = 3;
constexpr int kTempoChanges = 16;
constexpr int32_t kDelayId = 1;

MidiEventRecord midi(uint8_t status, uint8_t data1, uint8_t data2) {
    MidiEventRecord event;
    event.status = status;
    event.data1 = data1;
    event.data2 = data2;
    return event;
}

// One instance with its threads. The gate is held by whatever must not meet a load.
struct Instance {
    Instance()
        : fixture(EditorTest::InstrumentFixture::Editor::made), editor(*fixture.editor()),
          controller(editor.getDrumPadController()) {}

    // Interface thread, before the storm: a convolution and a delay on pad 1, the convolution's
    // editor the one stored as open, two learned controllers; the state and the bank of that.
    void prepare() {
        CFXManager* chain = controller.getFXManager(0);
        ASSERT_NE(chain, nullptr);
        ASSERT_TRUE(chain->setSlotEffect(1, kDelayId, nullptr));
        ASSERT_TRUE(chain->setSlotEffect(0, CFXImpulse::kEffectId, nullptr));
        fixture.instrument->getAssignmentList().add(11, "kPad1VCOAttackTime", 0);
        fixture.instrument->getAssignmentList().add(74, "kPad1FilterFreq", 0);
        ASSERT_TRUE(editor.open(nullptr));
        frame = editor.getFrame();
        pageBar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
        list = EditorTest::findView<CFXListView>(frame, [](CFXListView&) { return true; });
        ASSERT_NE(pageBar, nullptr);
        ASSERT_NE(list, nullptr);
        for (int32_t p = 0; p < CPageButtonBar::kPageCount; ++p)
            if (auto* page = dynamic_cast<CViewContainer*>(pageBar->getPageView(p)))
                if (EditorTest::findView<CFXListView>(page, [](CFXListView&) { return true; }) != nullptr)
                    fxPage = p;
        ASSERT_GE(fxPage, 0);
        showPage(fxPage);
        editor.idle();
        openConvolution();
        ASSERT_EQ(chain->getCurrentEditorSlot(), 0);
        state = fixture.chunk();
        fixture.instrument->setBankMode(1);
        bank = fixture.chunk();
        fixture.instrument->setBankMode(0);
    }

    void render(const std::atomic<bool>& stop) {
        EditorTest::Buses buses(kBlock);
        std::vector<MidiEventRecord> events;
        events.reserve(4);
        Nubra::CPropertyManager& manager = fixture.instrument->getPropertyManager();
        const int32_t count = manager.getCount();
        int32_t cursor = 0;
        for (int64_t block = 0; !stop.load(); ++block) {
            std::unique_lock<std::mutex> held(gate, std::defer_lock);
            const bool quiet = kParts.engineDuringLoads || held.try_lock();
            const auto step = uint8_t(block % 128);
            events.assign({midi(block % 2 == 0 ? 0x90 : 0x80, 36, 100)});
            if (quiet) {
                events.push_back(midi(0xB0, 11, step));
                events.push_back(midi(0xB0, 74, uint8_t(127 - step)));
                for (int k = 0; k < 8; ++k, cursor = (cursor + 1) % count)
                    if (Nubra::ParameterProperty* property = manager.getProperty(cursor))
                        if (kParts.automatesPreviewVolume || std::strcmp(property->getId(), kPreviewVolumeId) != 0)
                            property->setNormalizedValue(double((block + k) % 17) / 16.0);
            }
            fixture.instrument->parseMidiEvents(events);
            buses.render(*fixture.instrument);
            blocks.fetch_add(1);
        }
    }

    void loadAll() {
        for (int i = 0; i < kLoadsPerInstance; ++i) {
            std::lock_guard<std::mutex> hold(gate);
            if (i % 3 == 2) {
                fixture.instrument->setBankMode(1);
                fixture.load(bank);
                fixture.instrument->setBankMode(0);
            } else {
                fixture.load(state);
            }
            loads.fetch_add(1);
        }
    }

    // Tempo changes and resets from a thread of their own.
    void transport() {
        for (int i = 0; i < kTempoChanges; ++i) {
            std::unique_lock<std::mutex> held(gate, std::defer_lock);
            if (!kParts.engineDuringLoads)
                held.lock();
            fixture.instrument->applyTempo(float(90 + i % 60));
            if (kParts.resetsOnAnotherThread && i % 8 == 0)
                fixture.instrument->reset();
            if (held.owns_lock())
                held.unlock();
            std::this_thread::yield();
        }
    }

    CRect frameRectOf(const CView* view) const {
        CRect r = view->getViewSize();
        CView::rectToAncestor(frame, view, r);
        return r;
    }
    void dragUp(CPoint at, double dy) {
        press(frame, at, kLButton);
        for (double moved = 2; moved <= dy; moved += 2) {
            move(frame, CPoint(at.x, at.y - moved), kLButton);
        }
        release(frame, CPoint(at.x, at.y - dy), kLButton);
    }
    // Interface thread: one gesture on the page shown, if nothing keeps it back.
    void gesture(int /*page*/, int n) {
        std::unique_lock<std::mutex> held(gate, std::defer_lock);
        if (!kParts.mouseDuringLoads && !held.try_lock())
            return;
        if (list->isVisibleInParents() && n % 2 == 0) {
            openConvolution();
            return;
        }
        std::vector<CKnob*> knobs = testing_support::findViews<CKnob>(
            frame, [](CKnob& knob) { return knob.isVisibleInParents() && knob.isAttached(); });
        if (!knobs.empty())
            dragUp(frameRectOf(knobs[std::size_t(n) % knobs.size()]).getCenter(), 12);
    }
    // A click on the convolution's row of the effect page's list.
    void openConvolution() {
        CRect r = list->getRow(0).name;
        CView::rectToAncestor(frame, list, r);
        click(frame, r.getCenter(), kLButton, kLButton);
    }
    void showPage(int page) {
        if (!kParts.patternPageWhilePlaying && dynamic_cast<CArpTGPage*>(pageBar->getPageView(page)) != nullptr)
            return;
        std::unique_lock<std::mutex> held(gate, std::defer_lock);
        if (!kParts.mouseDuringLoads)
            held.lock();
        const CRect bar = frameRectOf(pageBar);
        click(frame, CPoint(bar.left + bar.getWidth() / 8 * (page + 0.5), bar.top + 23), kLButton, kLButton);
    }

    EditorTest::InstrumentFixture fixture;
    CJTV_SamplerEditor& editor;
    CDrumPadController& controller;
    CFrame* frame = nullptr;
    CPageButtonBar* pageBar = nullptr;
    CFXListView* list = nullptr;
    int32_t fxPage = -1;
    std::vector<uint8_t> state;
    std::vector<uint8_t> bank;
    std::mutex gate;
    std::atomic<int64_t> blocks{0};
    std::atomic<int> loads{0};
};

class EditorLoadStorm : public testing::Test {
protected:
    // The instance's idle; unless it may meet the other's load, only while that one loads nothing.
    static void idle(Instance& instance, std::array<std::unique_ptr<Instance>, 2>& instances) {
        std::vector<std::unique_lock<std::mutex>> held;
        if (!kParts.idleDuringOtherInstancesLoads)
            for (auto& other : instances)
                if (other.get() != &instance) {
                    held.emplace_back(other->gate, std::try_to_lock);
                    if (!held.back().owns_lock())
                        return;
                }
        instance.editor.idle();
    }

    testing_support::CHeadlessScope headless;
    EditorTest::ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(EditorLoadStorm, TwoInstancesKeepTheirWindowsWhileStatesAndBanksLoadOnTheHostsThread) {
    std::array<std::unique_ptr<Instance>, 2> instances;
    for (auto& instance : instances) {
        instance = std::make_unique<Instance>();
        instance->prepare();
        if (HasFatalFailure())
            return;
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (auto& instance : instances) {
        Instance* i = instance.get();
        threads.emplace_back([i, &stop] { i->render(stop); });
    }
    std::vector<std::thread> hosts;
    for (auto& instance : instances) {
        Instance* i = instance.get();
        hosts.emplace_back([i] { i->loadAll(); });
        hosts.emplace_back([i] { i->transport(); });
    }

    // Every page in turn, a few gestures on each, the idles of both windows between them, until
    // every load is done; then one more round with nothing loading.
    auto loadsDone = [&instances] {
        for (auto& instance : instances)
            if (instance->loads.load() < kLoadsPerInstance)
                return false;
        return true;
    };
    int page = 0;
    for (bool last = false; !last; page = (page + 1) % CPageButtonBar::kPageCount) {
        last = loadsDone();
        for (auto& instance : instances)
            instance->showPage(page);
        for (int n = 0; n < kGesturesPerPage; ++n) {
            for (auto& instance : instances) {
                EditorTest::awaitBlocks(instance->blocks, 1);
                testing_support::CTestClock::advance(20);
                instance->gesture(page, n);
                idle(*instance, instances);
            }
        }
    }
    for (std::thread& host : hosts)
        host.join();
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();

    // Both windows are whole after it: each shows its convolution's editor on the effect page
    // once the idle has taken the last load in.
    for (auto& instance : instances) {
        EXPECT_EQ(instance->loads.load(), kLoadsPerInstance);
        instance->showPage(instance->fxPage);
        instance->editor.idle();
        CFXManager* chain = instance->controller.getFXManager(0);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->getSlotEffectId(0), CFXImpulse::kEffectId);
        ASSERT_TRUE(instance->list->isVisibleInParents());
        CInsertFX* convolution = chain->getSlotEffect(0);
        ASSERT_NE(convolution, nullptr);
        EXPECT_TRUE(convolution->hasEditor()) << "the effect page shows the loaded convolution's editor";
        EXPECT_EQ(chain->getOpenEditorSlot(), 0);
        instance->editor.close();
    }
}

namespace {

constexpr int kSavingLoads = 2;
constexpr int kEditingLoads = 4;
// Rounds of the interface thread's edits beside them; the impulse and the chain preset, which
// render and build a convolution, come every third round.
constexpr int kEditRounds = 12;
// Saves between two loads on the host's thread, besides the one after each load.
constexpr int kSavesBetweenLoads = 3;
// Rounds of pad clicks, editor openings, preset names and solos beside them.
constexpr int kSaveRounds = 12;

// The middle of a pad's tile in the frame, or (-1, -1) when it is not shown.
CPoint tileCentre(CFrame* frame, int32_t pad) {
    CDrumPad* tile = EditorTest::findView<CDrumPad>(frame, [pad](CDrumPad& view) { return view.getPadIndex() == pad; });
    if (tile == nullptr || tile->getParentView() == nullptr || !tile->isVisibleInParents())
        return CPoint(-1, -1);
    const CRect& size = tile->getViewSize();
    CPoint at(size.left + size.getWidth() / 2, size.top + size.getHeight() / 2);
    return tile->getParentView()->localToFrame(at);
}

} // namespace

// A host saves its instance's state on a thread of its own, after every load and in between,
// while the interface thread selects pads (which shows the open effect editor again), opens the
// convolution's editor, names the equaliser's preset and solos pads. Every save is whole, and
// nothing it reads is written meanwhile.
TEST_F(EditorLoadStorm, SavesOnAHostsThreadReadOnePictureWhileTheWindowIsInUse) {
    Instance instance;
    instance.prepare();
    if (HasFatalFailure())
        return;
    const testing_support::CInterfaceEditCheck check;
    CJTV_SamplerEditor& editor = instance.editor;
    CFXManager* chain = instance.controller.getFXManager(0);
    ASSERT_NE(chain, nullptr);

    std::atomic<bool> stop{false};
    std::thread audio([&] { instance.render(stop); });
    std::atomic<int> saves{0};
    std::atomic<int> emptySaves{0};
    std::thread host([&] {
        auto save = [&] {
            if (instance.fixture.chunk().empty())
                emptySaves.fetch_add(1);
            saves.fetch_add(1);
        };
        for (int i = 0; i < kSavingLoads; ++i) {
            instance.fixture.load(i % 2 == 0 ? instance.state : instance.bank);
            instance.loads.fetch_add(1);
            save();
            for (int k = 0; k < kSavesBetweenLoads; ++k) {
                for (int wait = 0; wait < (i + k) % 3; ++wait)
                    std::this_thread::yield();
                save();
            }
        }
    });

    instance.showPage(instance.fxPage);
    const int32_t pads = std::min<int32_t>(instance.controller.getPadCount(), 4);
    for (int n = 0; n < kSaveRounds; ++n) {
        EditorTest::awaitBlocks(instance.blocks, 1);
        testing_support::CTestClock::advance(20);
        const CPoint at = tileCentre(instance.frame, n % pads);
        if (at.x >= 0)
            click(instance.frame, at, kLButton, kLButton);
        if (instance.list->isVisibleInParents())
            instance.openConvolution();
        const std::string name = "Storm " + std::to_string(n);
        editor.editEngine([&instance, name] {
            if (CFXManager* first = instance.controller.getFXManager(0))
                first->getEqualizer()->setPresetName(name.c_str());
        });
        if (Nubra::ParameterProperty* solo = instance.fixture.instrument->getPadSoloProperty(n % pads))
            solo->setValue(n % 3 == 0 ? 1.0f : 0.0f);
        editor.idle();
    }
    host.join();
    stop.store(true);
    audio.join();
    for (int n = 0; n < 4 && editor.waitingEngineEdits() > 0; ++n)
        editor.idle();

    EXPECT_EQ(saves.load(), kSavingLoads * (1 + kSavesBetweenLoads));
    EXPECT_EQ(emptySaves.load(), 0);
    EXPECT_EQ(editor.waitingEngineEdits(), 0u);
    EXPECT_EQ(check.count(), 0) << "first edit outside the gate: " << check.firstMiss();
    EXPECT_EQ(chain->getSlotEffectId(0), CFXImpulse::kEffectId);
    editor.close();
}

// While a host's thread loads states, the interface thread edits the effect chains, loads an
// impulse and a chain preset and previews a sample through each of its ways in: the editor's
// entry (as a host's call, a drop answered later or a message box's answer reach the editor), a
// view timer, a notice and the mouse. No edit meets a load, and none passes outside the gate.
TEST_F(EditorLoadStorm, EditsOfTheEngineThroughEveryInterfaceEntryMeetNoLoad) {
    Instance instance;
    instance.prepare();
    if (HasFatalFailure())
        return;
    CJTV_SamplerEditor& editor = instance.editor;
    CDrumPadController& controller = instance.controller;
    const std::string impulsePath = instance.fixture.machine.temp / "room.wav";
    PadAreaTest::writeConstantWav(impulsePath, 9000, 512);
    ISample* preview = controller.getSampleStore()->loadSample(impulsePath);
    ASSERT_NE(preview, nullptr);
    CSettingsGroupStore chainPreset;
    instance.fixture.instrument->saveFXChain(0, chainPreset);
    CPumpedTickSource ticks(true);
    setTimerTickSource(&ticks);

    // Finds what it edits when it runs: a load may have replaced every effect meanwhile.
    auto setThirdSlot = [&controller](int32_t pad, int n) {
        if (CFXManager* chain = controller.getFXManager(pad))
            chain->setSlotEffect(2, n % 2 == 0 ? kDelayId : kDeleteEffectId, nullptr);
    };
    struct EditingTimer : CTimerObject {
        void onTimer(int) override { edit(++calls); }
        std::function<void(int)> edit;
        int calls = 0;
    };
    EditingTimer timer;
    timer.edit = [&](int n) { setThirdSlot(1, n); };
    struct EditingNotice : Nubra::CInterfaceNotice {
        ~EditingNotice() override { unwatch(); }
        void deliverNotice() override { edit(++calls); }
        std::function<void(int)> edit;
        int calls = 0;
    };
    EditingNotice notice;
    notice.edit = [&controller](int) {
        if (CFXManager* chain = controller.getFXManager(2))
            chain->swapSlots(0, 1);
    };
    {
        const Nubra::CInterfaceGateScope scope(editor.getInterfaceGate());
        CTimerObject::startTimer(&timer, 10, true);
        notice.watch();
    }

    const testing_support::CInterfaceEditCheck check;
    std::atomic<bool> stop{false};
    std::thread audio([&] { instance.render(stop); });
    std::thread host([&] {
        for (int i = 0; i < kEditingLoads; ++i) {
            instance.fixture.load(instance.state);
            instance.loads.fetch_add(1);
        }
    });
    instance.showPage(instance.fxPage);
    for (int n = 0; n < kEditRounds; ++n) {
        EditorTest::awaitBlocks(instance.blocks, 1);
        testing_support::CTestClock::advance(20);
        editor.editEngine([&setThirdSlot, n] { setThirdSlot(0, n); });
        if (n % 3 == 0)
            editor.editEngine([&controller, impulsePath] {
                CFXManager* chain = controller.getFXManager(0);
                if (chain != nullptr && chain->getSlotEffectId(0) == CFXImpulse::kEffectId)
                    static_cast<CFXImpulse*>(chain->getSlotEffect(0))->loadImpulseFile(impulsePath.c_str());
            });
        if (n % 3 == 1)
            editor.editEngine([&instance, &chainPreset] { instance.fixture.instrument->loadFXChain(3, chainPreset); });
        editor.editEngine(
            [&editor, preview, n] { editor.getBrowserPreviewHost()->playPreviewSample(preview, 512, false, n); });
        ticks.pump();
        notice.post();
        if (instance.list->isVisibleInParents())
            instance.openConvolution();
        editor.idle();
    }
    host.join();
    for (int n = 0; n < 4 && editor.waitingEngineEdits() > 0; ++n)
        editor.idle();
    stop.store(true);
    audio.join();
    CTimerObject::stopTimer(&timer);
    setTimerTickSource(defaultTimerTickSource());

    EXPECT_EQ(editor.waitingEngineEdits(), 0u) << "every edit ran once the loads were done";
    EXPECT_GT(timer.calls, 0);
    EXPECT_GT(notice.calls, 0);
    EXPECT_EQ(check.count(), 0) << "first edit outside the gate: " << check.firstMiss();
    CFXManager* first = controller.getFXManager(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSlotEffectId(0), CFXImpulse::kEffectId);
    preview->release();
    editor.close();
}
