// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/interface_notice.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "instrument/midi_learn/midi_cc_link_table.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The instrument side: a pad count and a marker rule that keeps Offset A below 0.4.
class FakeOwner : public IMidiLearnOwner {
public:
    // The fixture passes 16 pads, so pad indices 0 to 15 exist there. The marker test builds its
    // own owner with a single pad.
    explicit FakeOwner(int32_t pads) : m_pads(pads) {}
    int32_t getPadCount() const override { return m_pads; }
    // The call is recorded before the value is clamped, so a test sees each question put to the
    // owner even when the value passes unchanged. The clamp works in place through the reference:
    // 1.0 comes back as 0.4, while 0.3 stays 0.3.
    void constrainMarkerValue(int32_t padIndex, int32_t row, float& value) override {
        calls.emplace_back(padIndex, row);
        if (value > 0.4f)
            value = 0.4f;
    }
    std::vector<std::pair<int32_t, int32_t>> calls;

private:
    int32_t m_pads;
};

class FakeLookup : public IMidiLearnParameterLookup {
public:
    // Building the std::string key from a null pointer is undefined, so a null ID has to be turned
    // down before it gets here.
    Nubra::ParameterProperty* findParameter(int32_t padIndex, const char* parameterId) override {
        const auto found = parameters.find({padIndex, parameterId});
        return found != parameters.end() ? found->second : nullptr;
    }
    std::map<std::pair<int32_t, std::string>, Nubra::ParameterProperty*> parameters;
};

// Both counters weigh the unexpected argument as 100 and the expected one as 1. A total of 2
// therefore proves two calls with the right flag, and a single wrong call pushes the total to 100
// or more.
class FakeView : public IMidiCCAssignmentView {
public:
    void recalculateLayout(bool keepScroll) override {
        layouts += keepScroll ? 100 : 1;
        offInterfaceThread += Nubra::isInterfaceThread() ? 0 : 1;
    }
    void setDirty(bool dirty) override {
        dirties += dirty ? 1 : 100;
        offInterfaceThread += Nubra::isInterfaceThread() ? 0 : 1;
    }
    // Plain ints are enough while the view is called only on the interface thread. The atomic
    // counter below has to stay valid even when that rule is broken, since that is what it
    // reports.
    int layouts = 0, dirties = 0;
    // Calls that came on another thread than the interface thread (a view there races the frame).
    std::atomic<int> offInterfaceThread{0};
};

// Records the ID of each parameter that reports a change, in the order the notices arrive. The
// vector has no lock, so it suits only tests that change parameters from one thread at a time.
class OrderListener : public Nubra::ParameterChangeListener {
public:
    void parameterChanged(Nubra::ParameterProperty* property) override { order.push_back(property->getId()); }
    std::vector<std::string> order;
};

// Holds a lock on a thread of its own until told to let go.
class LockHolder {
public:
    // The constructor returns only once the lock is really held, so a test may rely on it being
    // busy from the next statement on. The lock is taken on a second thread because a lock that
    // its own thread can re-enter would not look busy to the caller.
    explicit LockHolder(LockHandle* lock)
        : m_thread([this, lock] {
              Core::enterCriticalSection(lock);
              m_held = true;
              while (!m_release)
                  std::this_thread::yield();
              Core::leaveCriticalSection(lock);
          }) {
        while (!m_held)
            std::this_thread::yield();
    }
    // The flag must be set before the join, or the thread would spin forever. When the destructor
    // returns the lock is free again.
    ~LockHolder() {
        m_release = true;
        m_thread.join();
    }

private:
    // The flags are declared before the thread because members are initialised in declaration
    // order, and the thread starts reading them as soon as it is constructed.
    std::atomic<bool> m_held{false}, m_release{false};
    std::thread m_thread;
};

class MidiLearnTest : public ::testing::Test {
protected:
    // The lookup and the view are declared after the list, but every member is constructed by the
    // time this body runs, so their addresses can be handed over here.
    MidiLearnTest() : owner(16), table(&owner), list(&table) {
        list.setParameterLookup(&lookup);
        list.setView(&view);
    }

    // A pad parameter of the table, reachable through the lookup under its ID text.
    Nubra::ParameterProperty* padParameter(int32_t pad, int32_t row) {
        auto property = std::make_unique<Nubra::ParameterProperty>();
        ParameterTableEntry entry;
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(makePadParameterEntry(row, pad, entry));
        property->initFromTableEntry(entry);
        property->addListener(&listener, false);
        lookup.parameters[{pad, entry.idText}] = property.get();
        properties.push_back(std::move(property));
        return properties.back().get();
    }

    // Declaration order matters: the table takes the owner's address and the list takes the
    // table's, so each must be declared after the one it uses. The listener comes before the
    // properties and so outlives them.
    FakeOwner owner;
    CMidiCCLinkTable table;
    CMidiCCAssignmentList list;
    FakeLookup lookup;
    FakeView view;
    OrderListener listener;
    std::vector<std::unique_ptr<Nubra::ParameterProperty>> properties;
};

} // namespace

TEST_F(MidiLearnTest, OneControllerMovesEveryLearnedParameterInLearningOrder) {
    Nubra::ParameterProperty* gate = padParameter(0, PadParam::kArpGate);
    Nubra::ParameterProperty* cutoff = padParameter(2, PadParam::kFilterFreq);
    Nubra::ParameterProperty* attack = padParameter(15, PadParam::kVCOAttackTime);
    list.add(7, "kPad1ArpGate", 0);
    list.add(7, "kPad3FilterFreq", 2);
    list.add(7, "kPad16VCOAttackTime", 15);
    // The cutoff now hangs on controllers 7 and 9 at once. These are separate assignments, which
    // is why the size is 4 with only three parameters.
    list.add(9, "kPad3FilterFreq", 2);
    EXPECT_EQ(list.size(), 4);

    listener.order.clear();
    table.processController(7, 1.0f);
    EXPECT_EQ(listener.order, (std::vector<std::string>{"kPad1ArpGate", "kPad3FilterFreq", "kPad16VCOAttackTime"}));
    // The controller value is a 0..1 position that is scaled to the parameter's own range: 1.0
    // lands on 3000 for the attack time, while the gate and the cutoff run from 0 to 1.
    EXPECT_EQ(attack->getValue(), 3000.0f);
    table.processController(7, 0.0f);
    EXPECT_EQ(gate->getValue(), 0.0f);
    EXPECT_EQ(attack->getValue(), 0.0f);
    table.processController(9, 0.5f);
    EXPECT_FLOAT_EQ(cutoff->getValue(), 0.5f);
    EXPECT_EQ(table.getLastController(), 9);
}

TEST_F(MidiLearnTest, AnUnlearnedControllerOnlyBecomesTheLastController) {
    // The gate starts at 1.0, so sending 0.0 would expose a stray write.
    Nubra::ParameterProperty* gate = padParameter(0, PadParam::kArpGate);
    list.add(7, "kPad1ArpGate", 0);
    table.processController(8, 0.0f);
    EXPECT_EQ(gate->getValue(), 1.0f);
    EXPECT_EQ(table.getLastController(), 8);
    // Resetting to -1 makes the next check meaningful: 128 and -1 lie just outside 0..127 and must
    // not even be remembered as the last controller.
    table.setLastController(-1);
    table.processController(128, 0.0f);
    table.processController(-1, 0.0f);
    EXPECT_EQ(table.getLastController(), -1);
}

TEST_F(MidiLearnTest, LearningIsKeyedByControllerAndParameterId) {
    padParameter(4, PadParam::kSampleAOffset);
    list.add(20, "kPad5SampleAOffset", 4);
    // A repeated pair adds no row and does not bother the view either, so both counters stay at 1.
    // The same parameter under controller 21 is a new pair and does get a row.
    list.add(20, "kPad5SampleAOffset", 4);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(view.layouts, 1);
    EXPECT_EQ(view.dirties, 1);
    list.add(21, "kPad5SampleAOffset", 4);
    EXPECT_EQ(list.size(), 2);
    list.add(22, "kPad5NoSuchThing", 4);
    list.add(128, "kPad5SampleAOffset", 4);
    list.add(-1, "kPad5SampleAOffset", 4);
    list.add(23, nullptr, 4);
    // These two entries make the lookup succeed for pads -1 and 16. The adds below can then be
    // refused only because the pad is outside 0..15, not because the parameter was not found.
    lookup.parameters[{-1, "kPad5SampleAOffset"}] = properties.back().get();
    lookup.parameters[{16, "kPad5SampleAOffset"}] = properties.back().get();
    list.add(24, "kPad5SampleAOffset", -1);
    list.add(25, "kPad5SampleAOffset", 16);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.getController(1), 21);
    EXPECT_EQ(list.getPadNumber(1), 4);
    EXPECT_STREQ(list.getParameterName(1), "Offset A");
    EXPECT_EQ(view.layouts, 2);
}

TEST_F(MidiLearnTest, FieldsOfRowsOutsideTheListReadAsNone) {
    EXPECT_EQ(list.getController(0), -1);
    EXPECT_EQ(list.getPadNumber(-1), -1);
    EXPECT_STREQ(list.getParameterName(5), "");
    list.remove(0);
    list.remove(-3);
    EXPECT_EQ(list.size(), 0);
}

TEST_F(MidiLearnTest, RemoveShiftsRowsAndKeepsTheOthersWorking) {
    Nubra::ParameterProperty* gate = padParameter(0, PadParam::kArpGate);
    Nubra::ParameterProperty* cutoff = padParameter(1, PadParam::kFilterFreq);
    list.add(1, "kPad1ArpGate", 0);
    list.add(2, "kPad2FilterFreq", 1);
    list.remove(0);
    // ASSERT, because the row read next has to exist for the rest to mean anything. The row of
    // controller 2 has moved from index 1 to index 0.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.getController(0), 2);
    table.processController(1, 0.0f);
    EXPECT_EQ(gate->getValue(), 1.0f);
    table.processController(2, 0.25f);
    EXPECT_FLOAT_EQ(cutoff->getValue(), 0.25f);
}

TEST_F(MidiLearnTest, ClearAndParameterRemovalUnlinkEverything) {
    Nubra::ParameterProperty* gate = padParameter(0, PadParam::kArpGate);
    Nubra::ParameterProperty* cutoff = padParameter(1, PadParam::kFilterFreq);
    list.add(1, "kPad1ArpGate", 0);
    list.add(3, "kPad1ArpGate", 0);
    list.add(2, "kPad2FilterFreq", 1);
    // The gate sits under controllers 1 and 3, so one call has to drop two rows and empty both
    // link lists, leaving just the cutoff's row.
    list.removeParameter(gate);
    EXPECT_EQ(list.size(), 1);
    EXPECT_TRUE(table.getLinkList(1)->getProperties().empty());
    EXPECT_TRUE(table.getLinkList(3)->getProperties().empty());
    list.clear();
    EXPECT_EQ(list.size(), 0);
    table.processController(2, 0.0f);
    EXPECT_EQ(cutoff->getValue(), 1.0f);
}

TEST_F(MidiLearnTest, TwoIdsOfOneParameterKeepItsLinkUntilBothAreGone) {
    Nubra::ParameterProperty* gate = padParameter(0, PadParam::kArpGate);
    // The alias makes two ID texts resolve to one property. The list keeps a row for each ID, but
    // the table links the property once, so a controller move does not set it twice.
    lookup.parameters[{0, "kPad1ArpGateAlias"}] = gate;
    list.add(1, "kPad1ArpGate", 0);
    list.add(1, "kPad1ArpGateAlias", 0);
    EXPECT_EQ(table.getLinkList(1)->getProperties().size(), 1u);
    // The alias row still needs the link after this removal. It slides to index 0, which is why
    // the second removal uses the same index.
    list.remove(0);
    table.processController(1, 0.0f);
    EXPECT_EQ(gate->getValue(), 0.0f);
    list.remove(0);
    EXPECT_TRUE(table.getLinkList(1)->getProperties().empty());
}

TEST_F(MidiLearnTest, MarkerRowsAskTheirPadAndTheOthersGetTheControllersValue) {
    Nubra::ParameterProperty* offset = padParameter(4, PadParam::kSampleAOffset);
    Nubra::ParameterProperty* cutoff = padParameter(4, PadParam::kFilterFreq);
    list.add(30, "kPad5SampleAOffset", 4);
    list.add(30, "kPad5FilterFreq", 4);
    table.processController(30, 1.0f);
    // Exactly one call is expected: Offset A is a marker row and goes through the owner, while the
    // filter frequency on the same pad and controller skips it and keeps the full 1.0.
    EXPECT_EQ(owner.calls, (std::vector<std::pair<int32_t, int32_t>>{{4, PadParam::kSampleAOffset}}));
    EXPECT_FLOAT_EQ(offset->getValue(), 0.4f);
    EXPECT_EQ(cutoff->getValue(), 1.0f);
}

TEST(MidiCCLinkTable, OnlyPadsThatExistHaveMarkers) {
    FakeOwner single(1);
    CMidiCCLinkTable table(&single);
    Nubra::ParameterProperty second, first;
    // With no list or ID text involved, the four-character code is all the table has for telling
    // the pad and the row. Pad 1 does not exist for a one-pad owner, so its marker row gets the
    // raw 1.0 and the owner is never asked.
    second.fourCharCode = padParameterId(1, PadParam::kSampleAOffset);
    first.fourCharCode = padParameterId(0, PadParam::kSampleBLoopEnd);
    table.link(5, &second);
    table.link(5, &first);
    table.processController(5, 1.0f);
    EXPECT_EQ(single.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, PadParam::kSampleBLoopEnd}}));
    EXPECT_EQ(second.getValue(), 1.0f);
    EXPECT_FALSE(table.link(128, &first));
    EXPECT_EQ(table.getLinkList(128), nullptr);
}

TEST_F(MidiLearnTest, ABusyTableDropsTheValueForGood) {
    Nubra::ParameterProperty* cutoff = padParameter(0, PadParam::kFilterFreq);
    list.add(11, "kPad1FilterFreq", 0);
    {
        LockHolder busy(table.getLock());
        // This must return without waiting for the lock: the holder lets go only when this same
        // thread leaves the scope, so a blocking call would hang the test. The last controller is
        // still updated.
        table.processController(11, 0.0f);
        EXPECT_EQ(cutoff->getValue(), 1.0f);
        EXPECT_EQ(table.getLastController(), 11);
    }
    // The lock is free again, yet the value has not been applied late. Only a fresh controller
    // event moves the parameter.
    EXPECT_EQ(cutoff->getValue(), 1.0f);
    table.processController(11, 0.0f);
    EXPECT_EQ(cutoff->getValue(), 0.0f);
}

TEST_F(MidiLearnTest, TheListLockIsTakenBeforeTheTableLock) {
    padParameter(0, PadParam::kFilterFreq);
    list.add(11, "kPad1FilterFreq", 0);
    auto busy = std::make_unique<LockHolder>(table.getLock());
    std::thread clearing([this] { list.clear(); });
    // While clear waits for the table lock it must already hold the list lock.
    const bool listHeldWhileWaitingForTable = testing_support::waitUntil([&] {
        std::atomic<bool> taken{false};
        std::thread probe([&] {
            taken = Core::tryEnterCriticalSection(list.getLock());
            if (taken)
                Core::leaveCriticalSection(list.getLock());
        });
        probe.join();
        return !taken;
    });
    // The table lock must be released before the join, since the clearing thread cannot finish
    // without it.
    busy.reset();
    clearing.join();
    EXPECT_TRUE(listHeldWhileWaitingForTable);
    EXPECT_EQ(list.size(), 0);
}

TEST_F(MidiLearnTest, ControllersKeepFlowingWhileTheListChanges) {
    std::vector<std::string> ids;
    for (int32_t pad = 0; pad < 16; ++pad) {
        padParameter(pad, PadParam::kFilterFreq);
        ids.push_back("kPad" + std::to_string(pad + 1) + "FilterFreq");
    }
    // The listener's vector is unsynchronised and would grow with every value sent by the audio
    // thread, so it is detached before that thread starts.
    for (auto& property : properties)
        property->removeListener(&listener);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        // Sweeps the whole controller range over and over: i = 127 gives 1.0 and i = 128 starts
        // again at 0.
        for (int i = 0; !done; ++i)
            table.processController(3, static_cast<float>(i % 128) / 127.0f);
    });
    // Each round fills the list to 16 rows and trims the oldest 8. Round 1 leaves pads 8 to 15;
    // round 2 appends pads 0 to 7 behind them, refuses the rest as duplicates and trims back to
    // pads 0 to 7. Every tenth round also empties the list, so links come and go while values
    // flow.
    for (int round = 0; round < 200; ++round) {
        for (int32_t pad = 0; pad < 16; ++pad)
            list.add(3, ids[static_cast<std::size_t>(pad)].c_str(), pad);
        while (list.size() > 8)
            list.remove(0);
        if (round % 10 == 0)
            list.clear();
    }
    done = true;
    audio.join();
    EXPECT_LE(list.size(), 16);
    // Each ID here names a different property, so rows and links must match one to one. The audio
    // thread has been joined, so nothing else is using the table while it is read.
    EXPECT_EQ(table.getLinkList(3)->getProperties().size(), static_cast<std::size_t>(list.size()));
}

// A state load on a host's thread learns its assignments there: the view (whose redraw marks the
// frame's dirty rectangles) hears of them only on the interface thread, at the idle.
TEST_F(MidiLearnTest, AssignmentsLoadedOnAnotherThreadReachTheViewAtTheIdle) {
    padParameter(4, PadParam::kSampleAOffset);
    // Flushes any notices still waiting, so that the counts below come from the host thread's
    // changes alone.
    Nubra::deliverInterfaceNotices();
    std::thread host([this] {
        list.clear();
        list.add(20, "kPad5SampleAOffset", 4);
    });
    host.join();
    // The list itself changes at once on the host's thread; only the view's part is put off until
    // the notices are delivered, and clear and add together then cost one layout.
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(view.offInterfaceThread.load(), 0);
    EXPECT_EQ(view.layouts, 0);
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(view.layouts, 1);
    EXPECT_EQ(view.dirties, 1);
    EXPECT_EQ(view.offInterfaceThread.load(), 0);

    // Without a view nothing is delivered.
    list.setView(nullptr);
    std::thread again([this] { list.add(21, "kPad5SampleAOffset", 4); });
    again.join();
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(view.layouts, 1);
}
