// SPDX-License-Identifier: GPL-3.0-or-later
// An effect chain loaded on a host's thread while the interface thread shows its editors: the load
// makes, shows, hides and destroys no editor there. What it takes out that owns views waits for
// the interface thread, and the new effects make their editors when that thread asks.
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_impulse_editor.h"
#include "framework/nubra/interface_notice.h"
#include "framework/settings/settings_group_store.h"
#include "tests/engine/effects/fx_chain_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;

constexpr int32_t kDelayId = 1;

// Every call an editor gets (its making and its last release too), with whether it came on the
// interface thread.
struct EditorCalls {
    void record(const char* what) {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(std::string(what) + (Nubra::isInterfaceThread() ? "" : "@elsewhere"));
    }
    int count(const std::string& call) {
        std::lock_guard<std::mutex> hold(lock);
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
    int elsewhere() {
        std::lock_guard<std::mutex> hold(lock);
        int n = 0;
        for (const std::string& c : calls)
            n += c.find("@elsewhere") != std::string::npos ? 1 : 0;
        return n;
    }
    std::mutex lock;
    std::vector<std::string> calls;
};

// Also the convolution's face, so the real effect refreshes it as it does its own editor.
class RecordingEditor final : public IFXImpulseEditorView {
public:
    explicit RecordingEditor(EditorCalls& calls) : calls(calls) { calls.record("make"); }
    void addRef() override { ++references; }
    void release() override {
        if (--references == 0)
            calls.record("destroy");
    }
    int32_t attachTo(IFXEditorContainer*, IFXCustomisationOverlay*) override {
        calls.record("attach");
        return 1;
    }
    void detach() override { calls.record("detach"); }
    void setPresetName(const char*) override { calls.record("name"); }
    void setVisible(bool) override { calls.record("visible"); }
    void setDirty() override { calls.record("dirty"); }
    void setImpulse(const float* const*, int32_t) override { calls.record("impulse"); }
    void setImpulseName(const char*) override { calls.record("impulseName"); }
    void showImpulseLoadError(const char*) override { calls.record("error"); }

    EditorCalls& calls;
    int references = 1;
};

class RecordingEditorFactory final : public IFXEditorFactory {
public:
    IFXEditorView* createEffectEditor(CInsertFX*) override { return make(); }
    IFXEditorView* createSmallEqEditor(CInsertFX*) override { return make(); }
    IFXEqEditorView* createLargeEqEditor(CInsertFX*) override { return nullptr; }
    RecordingEditor* make() {
        editors.push_back(std::make_unique<RecordingEditor>(calls));
        return editors.back().get();
    }
    EditorCalls calls;
    // Kept beyond their last release, so a late call is still recorded rather than a crash.
    std::vector<std::unique_ptr<RecordingEditor>> editors;
};

// First base, so it outlives the chain whose equaliser keeps its editor.
struct RecordingEditorLayer {
    RecordingEditorFactory recorder;
};

// The chain with the program's own effect types (the convolution and a table effect) and the
// recording editor layer.
class ChainThreads : public RecordingEditorLayer, public ChainFixture {
protected:
    ChainThreads() {
        chain.setEffectFactory(nullptr);
        chain.setEditorFactory(&recorder);
    }
    ~ChainThreads() override { chain.removeAllEffects(); }

    // The chain as stored now.
    std::unique_ptr<CSettingsGroupStore> stored() {
        auto group = std::make_unique<CSettingsGroupStore>();
        chain.saveState(group.get());
        return group;
    }
    void loadElsewhere(CSettingsGroupStore* group) {
        std::thread host([this, group] { chain.loadState(group); });
        host.join();
    }

    FakeContainer container;
};

} // namespace

TEST_F(ChainThreads, ALoadOnAnotherThreadMakesShowsAndDestroysNoEditorThere) {
    ASSERT_TRUE(chain.setSlotEffect(0, CFXImpulse::kEffectId, &container));
    ASSERT_TRUE(chain.setSlotEffect(1, kDelayId, nullptr));
    chain.openEditor(1, &container);
    chain.openEditor(0, &container);
    ASSERT_GE(recorder.calls.count("make"), 2);
    const std::unique_ptr<CSettingsGroupStore> state = stored();
    const int madeBefore = recorder.calls.count("make");

    loadElsewhere(state.get());
    EXPECT_EQ(recorder.calls.elsewhere(), 0) << "no editor made, shown, hidden or destroyed by the load";
    EXPECT_EQ(recorder.calls.count("make"), madeBefore) << "the new effects make no editor until asked";
    EXPECT_EQ(chain.getSlotEffectId(0), CFXImpulse::kEffectId);
    EXPECT_EQ(chain.getSlotEffectId(1), kDelayId);

    // The interface thread's idle closes and destroys what the load took out, then shows the open
    // editor the state stores, made now on this thread.
    chain.releaseRetiredEffects();
    EXPECT_EQ(recorder.calls.count("destroy"), 2);
    EXPECT_TRUE(chain.takeReplacedEditors());
    EXPECT_FALSE(chain.takeReplacedEditors()) << "told once";
    ASSERT_EQ(chain.getCurrentEditorSlot(), 0);
    chain.reopenCurrentEditor(&container);
    EXPECT_EQ(recorder.calls.count("make"), madeBefore + 1) << "only the shown effect makes its editor";
    EXPECT_GT(recorder.calls.count("impulse"), 0) << "the lazily made editor shows the loaded impulse";
    EXPECT_EQ(recorder.calls.elsewhere(), 0);
}

TEST_F(ChainThreads, AnEffectWithoutViewsGoesAtOnceAndTheChainsEndReleasesTheKeptOnes) {
    // No editor made: the load on another thread frees the effects it replaces there and then,
    // so loads with no interface thread at work pile nothing up.
    chain.setEffectFactory(&factory);
    put(0, 3);
    put(1, 4);
    const std::unique_ptr<CSettingsGroupStore> state = stored();
    ASSERT_EQ(FakeEffect::alive, 2);
    for (int round = 0; round < 3; ++round)
        loadElsewhere(state.get());
    EXPECT_EQ(FakeEffect::alive, 2);

    // With an overlay (a window showing customs) they may own views: kept for the interface
    // thread, and released by the chain's end if no idle came.
    FakeOverlay overlay;
    chain.setCustomisationOverlay(&overlay);
    loadElsewhere(state.get());
    EXPECT_EQ(FakeEffect::alive, 4);
    EXPECT_TRUE(overlay.removed.empty()) << "the overlay is left to the interface thread";
    chain.releaseRetiredEffects();
    EXPECT_EQ(FakeEffect::alive, 2);
    EXPECT_EQ(overlay.removed.size(), 2u * 3u);
    loadElsewhere(state.get());
    EXPECT_EQ(FakeEffect::alive, 4);
    chain.setCustomisationOverlay(nullptr);
    chain.removeAllEffects();
    EXPECT_EQ(FakeEffect::alive, 0);
}

TEST_F(ChainThreads, TheEqualizersEditorRedrawsOnlyOnTheInterfaceThread) {
    CFXEqualizer* equalizer = chain.getEqualizer();
    ASSERT_TRUE(equalizer->hasEditor());
    Nubra::deliverInterfaceNotices();
    const int dirtyBefore = recorder.calls.count("dirty");
    std::thread host([equalizer] {
        Nubra::ParameterProperty* enable = equalizer->getParameter(CFXEQ_Band::kEnable);
        enable->setValue(enable->getValue() >= 0.5f ? 0.0f : 1.0f);
        equalizer->setPresetName("Loaded");
    });
    host.join();
    EXPECT_EQ(recorder.calls.elsewhere(), 0);
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(recorder.calls.count("dirty"), dirtyBefore + 1);
}
