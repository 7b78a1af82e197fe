// SPDX-License-Identifier: GPL-3.0-or-later
// Input that comes while the editor's gate is shut (its instance loading on another thread) waits
// in the frame and reaches the views in the order it came once the gate opens.
#include "framework/nubra/interface_gate.h"
#include "gui/views/editor_base.h"
#include "gui/views/frame.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovik;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

class GatedEditor : public CTovikaneEditor {
public:
    GatedEditor() : CTovikaneEditor(nullptr) { setInterfaceGate(m_gate.number()); }
    bool loading = false;

private:
    bool tryEnter() { return !loading; }
    void leave() {}
    Nubra::CInterfaceGateOf<GatedEditor, &GatedEditor::tryEnter, &GatedEditor::leave> m_gate{*this};
};

class HeldInput : public ::testing::Test {
protected:
    HeldInput() {
        frame = new CFrame(CRect(0, 0, 200, 100), nullptr, &editor);
        auto* probe = new testing_support::CProbeView(CRect(0, 0, 200, 100), "v", &log);
        probe->keyResult = 1;
        frame->addView(probe);
    }
    ~HeldInput() override { testing_support::closeFrame(frame); }

    testing_support::CHeadlessScope headless;
    GatedEditor editor;
    testing_support::EventLog log;
    CFrame* frame = nullptr;
};

TEST_F(HeldInput, InputWhileTheGateIsShutReachesTheViewsInOrderOnceItOpens) {
    CKeyCode key;
    key.virt = 7;
    const auto send = [&](bool withFirstMove) {
        const CPoint down(10, 10), first(20, 20), last(30, 30), up(30, 30);
        EXPECT_EQ(press(frame, down, kLButton), kMouseEventHandled);
        if (withFirstMove)
            move(frame, first, kLButton);
        move(frame, last, kLButton);
        release(frame, up, kLButton);
        EXPECT_EQ(frame->onKeyDown(key), 1);
    };
    // Hovering is the frame's state, not the input's: left out of the comparison.
    const auto pressesAndKeys = [this] {
        testing_support::EventLog kept;
        for (const std::string& entry : log)
            if (entry.find(":entered") == std::string::npos && entry.find(":exited") == std::string::npos)
                kept.push_back(entry);
        return kept;
    };
    // What the views hear with the gate open, a run of moves being its last one.
    send(false);
    const testing_support::EventLog open = pressesAndKeys();
    ASSERT_FALSE(open.empty());
    log.clear();

    editor.loading = true;
    send(true);
    frame->idle();
    EXPECT_TRUE(log.empty()) << "no view hears of input while the gate is shut";
    EXPECT_EQ(frame->getHeldInputCount(), 4u) << "a run of moves is kept as its last one";
    editor.loading = false;
    frame->idle();
    EXPECT_EQ(pressesAndKeys(), open);
    EXPECT_EQ(frame->getHeldInputCount(), 0u);

    // With the gate open input goes on at once, after anything still held.
    editor.loading = true;
    const CPoint held(40, 40), now(50, 50);
    move(frame, held, 0);
    editor.loading = false;
    log.clear();
    press(frame, now, kLButton);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "v:moved@40,40/0");
    EXPECT_EQ(log.back(), "v:down@50,50/" + std::to_string(kLButton));
}

} // namespace
