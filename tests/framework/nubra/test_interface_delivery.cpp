// SPDX-License-Identifier: GPL-3.0-or-later
// Changes made off the interface thread reach views only when the interface thread delivers
// them; plain listeners keep hearing at once, on the thread that made the change.
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/parameter_property.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Nubra::ParameterProperty;

// Records the value and the thread of every call it gets.
template <typename Base> struct ThreadRecorder : Base {
    // The value is read from the property at the time of the call, so a late delivery records the
    // current value and not the one that caused it. The hook runs last, so a call that removes
    // listeners is still counted.
    void parameterChanged(ParameterProperty* property) override {
        values.push_back(property->getValue());
        threads.push_back(std::this_thread::get_id());
        if (onChange)
            onChange();
    }
    std::vector<float> values;
    std::vector<std::thread::id> threads;
    std::function<void()> onChange;
};
using ViewRecorder = ThreadRecorder<Nubra::InterfaceParameterListener>;
using PlainRecorder = ThreadRecorder<Nubra::ParameterChangeListener>;

// Returns only after the thread has ended, so everything the work wrote can be read by the caller
// without a lock.
void onOtherThread(const std::function<void()>& work) {
    std::thread other(work);
    other.join();
}

class InterfaceDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        // The delivery rules depend on which thread is registered here. It has to be the one that
        // runs the test body, since that thread also calls for the deliveries.
        Nubra::setInterfaceThread();
        property.setMin(0.0f);
        property.setMax(10.0f);
        // Nothing left over from earlier tests.
        Nubra::deliverInterfaceNotices();
    }
    ParameterProperty property;
};

TEST_F(InterfaceDelivery, ViewsHearOfOtherThreadsChangesOnlyAtTheDeliveryAndOnTheInterfaceThread) {
    ViewRecorder view;
    PlainRecorder plain;
    // The second argument says whether the listener is told the current value on being added. With
    // false, the lists hold only later changes.
    property.addListener(&view, false);
    property.addListener(&plain, false);
    std::thread::id audio;
    onOtherThread([&] {
        audio = std::this_thread::get_id();
        // The plain listener records 3 and then 4 during these calls. For the view they only leave
        // a posted notice, and it reads the value at delivery, so it records 4 alone.
        property.setValue(3.0f);
        property.setValue(4.0f);
    });
    EXPECT_EQ(plain.values, (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ(plain.threads, (std::vector<std::thread::id>{audio, audio}));
    EXPECT_TRUE(view.values.empty()) << "a view is never called off the interface thread";

    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(view.values, std::vector<float>{4.0f}) << "changes meanwhile come as one, with the last value";
    EXPECT_EQ(view.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(view.values.size(), 1u) << "a delivered change is not delivered again";

    // On the interface thread itself nothing waits.
    property.setValue(5.0f);
    // On the interface thread the view is called from within setValue, without a delivery in
    // between.
    EXPECT_EQ(view.values, (std::vector<float>{4.0f, 5.0f}));
    // The recorders are local while the property belongs to the fixture, so they must be taken off
    // before they are destroyed.
    property.removeListener(&view);
    property.removeListener(&plain);
}

TEST_F(InterfaceDelivery, AViewRemovedOrAPropertyDestroyedBeforeTheDeliveryIsNeverCalled) {
    ViewRecorder removed;
    ViewRecorder kept;
    // Held by pointer so that the property can be destroyed while its change is still waiting for
    // delivery.
    auto doomed = std::make_unique<ParameterProperty>();
    ViewRecorder ofDoomed;
    property.addListener(&removed, false);
    property.addListener(&kept, false);
    doomed->addListener(&ofDoomed, false);
    onOtherThread([&] {
        property.setValue(2.0f);
        doomed->setValue(1.0f);
    });
    // The removals come after the changes were posted, so the delivery must check who is still
    // listening instead of using a list made at post time.
    property.removeListener(&removed);
    doomed->removeListener(&ofDoomed);
    // The delivery must not touch this property any more, although a notice was posted for it a
    // moment ago.
    doomed.reset();
    Nubra::deliverInterfaceNotices();
    EXPECT_TRUE(removed.values.empty());
    EXPECT_TRUE(ofDoomed.values.empty());
    EXPECT_EQ(kept.values, std::vector<float>{2.0f});
    property.removeListener(&kept);
}

TEST_F(InterfaceDelivery, AViewThatRemovesAnotherDuringTheDeliveryLeavesItUncalled) {
    ParameterProperty second;
    ViewRecorder first;
    ViewRecorder other;
    ViewRecorder late;
    property.addListener(&first, false);
    second.addListener(&other, false);
    property.addListener(&late, false);
    // Whichever is told first takes the others away, as a relayout that destroys views does.
    const auto takeAway = [&] {
        // The hook removes its own listener along with the others, so a delivery has to survive
        // losing the listener it is just calling.
        second.removeListener(&other);
        property.removeListener(&first);
        property.removeListener(&late);
    };
    // The first recorder has no hook. It stays uncalled even though its property is posted first,
    // because the listener added last is told first and removes it.
    late.onChange = takeAway;
    other.onChange = takeAway;
    onOtherThread([&] {
        property.setValue(1.0f);
        second.setValue(1.0f);
    });
    Nubra::deliverInterfaceNotices();
    // Exactly one of the two hooks may run, since either one removes the other's listener.
    EXPECT_EQ(late.values.size() + other.values.size(), 1u);
    EXPECT_TRUE(first.values.empty());
    EXPECT_EQ(property.listenerCount(), 0);
    EXPECT_EQ(second.listenerCount(), 0);
}

TEST_F(InterfaceDelivery, ViewsComeAndGoWhileAnotherThreadSetsTheValueBlockAfterBlock) {
    std::atomic<bool> running{true};
    // The value climbs from 0 to 10 in steps of 0.5 and starts over, with no pause, so changes
    // land during the adding, delivering and removing below.
    std::thread audio([&] {
        float value = 0.0f;
        while (running.load()) {
            property.setValue(value);
            value = value >= 10.0f ? 0.0f : value + 0.5f;
        }
    });
    int heard = 0;
    for (int round = 0; round < 300; ++round) {
        auto view = std::make_unique<ViewRecorder>();
        // Added with true on the interface thread, so the view hears the current value at once.
        // That is the one certain call per round, and 300 rounds give at least 300.
        property.addListener(view.get(), true);
        Nubra::deliverInterfaceNotices();
        for (std::thread::id id : view->threads)
            EXPECT_EQ(id, std::this_thread::get_id());
        heard += int(view->values.size());
        // Must come before the view is destroyed at the end of the round, because the other thread
        // keeps posting changes.
        property.removeListener(view.get());
    }
    // The thread is stopped and joined before the final delivery, so no new change can arrive
    // during the last checks.
    running.store(false);
    audio.join();
    Nubra::deliverInterfaceNotices();
    EXPECT_GE(heard, 300) << "each view was told at least of the value it was added at";
    EXPECT_EQ(property.listenerCount(), 0);
}

// A notice of an owner's own: the shape of a view's cross-thread redraw.
struct RedrawOwner {
    void redraw() { ++redraws; }
    int redraws = 0;
};

TEST_F(InterfaceDelivery, AnOwnersNoticeIsDeliveredOncePerPostWhileWatched) {
    RedrawOwner owner;
    // With false the notice starts unwatched: a post is remembered but not delivered until watch
    // is called.
    Nubra::CInterfaceNoticeOf<RedrawOwner, &RedrawOwner::redraw> notice(owner, false);
    onOtherThread([&] { notice.post(); });
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(owner.redraws, 0) << "an unwatched notice waits";
    // The earlier post is still pending, so watching is enough and no second post is needed.
    notice.watch();
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(owner.redraws, 1) << "and is delivered once watched";
    // Two posts before a delivery count as one, and the second delivery below finds nothing left,
    // so the total goes from 1 to 2.
    onOtherThread([&] {
        notice.post();
        notice.post();
    });
    EXPECT_TRUE(notice.isPosted());
    Nubra::deliverInterfaceNotices();
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(owner.redraws, 2);
}

TEST_F(InterfaceDelivery, AViewAddedOnAnotherThreadHearsOfTheValueAtTheDelivery) {
    ViewRecorder view;
    property.setValue(7.0f);
    // Asks for the current value from a thread that may not call views, so the first call has to
    // wait for the delivery as a change would.
    onOtherThread([&] { property.addListener(&view, true); });
    EXPECT_TRUE(view.values.empty());
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(view.values, std::vector<float>{7.0f});
    property.removeListener(&view);
}

// A gate an editor's load holds shut, as the editor's notification lock is held by its load.
struct LoadGate {
    // Answers at once instead of waiting, so a delivery can pass over a shut gate and go on with
    // the other notices.
    bool tryEnter() { return !loading; }
    // Nothing to release, because entering only reads the flag.
    void leave() {}
    bool loading = false;
    Nubra::CInterfaceGateOf<LoadGate, &LoadGate::tryEnter, &LoadGate::leave> gate{*this};
};

TEST_F(InterfaceDelivery, AGateHoldsBackOnlyTheNoticesWatchedUnderItUntilItOpens) {
    LoadGate loadingOne;
    LoadGate other;
    RedrawOwner ofLoading;
    RedrawOwner ofOther;
    RedrawOwner ofNone;
    std::unique_ptr<Nubra::CInterfaceNotice> loadingNotice;
    std::unique_ptr<Nubra::CInterfaceNotice> otherNotice;
    {
        // A notice takes the gate that is in force while it is constructed, so it has to be made
        // inside this block. Once the scope ends, later notices are free of the gate.
        const Nubra::CInterfaceGateScope scope(loadingOne.gate.number());
        loadingNotice = std::make_unique<Nubra::CInterfaceNoticeOf<RedrawOwner, &RedrawOwner::redraw>>(ofLoading);
    }
    {
        const Nubra::CInterfaceGateScope scope(other.gate.number());
        otherNotice = std::make_unique<Nubra::CInterfaceNoticeOf<RedrawOwner, &RedrawOwner::redraw>>(ofOther);
    }
    // Made outside both scopes, so it belongs to no gate and is delivered whatever the gates say.
    Nubra::CInterfaceNoticeOf<RedrawOwner, &RedrawOwner::redraw> ungated(ofNone);
    loadingOne.loading = true;
    onOtherThread([&] {
        loadingNotice->post();
        otherNotice->post();
        ungated.post();
    });
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(ofLoading.redraws, 0) << "a loading instance's views hear nothing";
    EXPECT_EQ(ofOther.redraws, 1) << "another instance's views are not held back";
    EXPECT_EQ(ofNone.redraws, 1);
    // The held notice stays posted, so opening the gate is enough for it to arrive at the next
    // delivery without a new post.
    EXPECT_TRUE(loadingNotice->isPosted());
    loadingOne.loading = false;
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(ofLoading.redraws, 1) << "and hear of it once the load is done";
    EXPECT_EQ(ofOther.redraws, 1);

    // A notice that outlives its gate is no longer held back.
    loadingOne.loading = true;
    // The loading flag is still set, so the notice would be held back if the retired gate were
    // still asked. The count rising to 2 shows that it is not.
    loadingOne.gate.retire();
    loadingNotice->post();
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(ofLoading.redraws, 2);
}

TEST_F(InterfaceDelivery, ADeliveryLooksOnlyAtWhatWasPostedSinceTheLastOne) {
    constexpr int kWatched = 200;
    // Created at full size, because each notice refers to its owner and the elements must not move
    // afterwards.
    std::vector<RedrawOwner> owners(kWatched);
    std::vector<std::unique_ptr<Nubra::CInterfaceNotice>> notices;
    for (RedrawOwner& owner : owners)
        notices.push_back(std::make_unique<Nubra::CInterfaceNoticeOf<RedrawOwner, &RedrawOwner::redraw>>(owner));
    // Unwatched notices posted from other threads (automation of parameters no view shows) cost
    // a look once, then nothing more.
    ParameterProperty unseen;
    onOtherThread([&] { unseen.setValue(1.0f); });
    Nubra::deliverInterfaceNotices();

    // The visit counter is a running total over the whole program, so only the difference between
    // two readings means something.
    uint64_t before = Nubra::interfaceNoticeVisits();
    for (int tick = 0; tick < 10; ++tick)
        Nubra::deliverInterfaceNotices();
    EXPECT_EQ(Nubra::interfaceNoticeVisits() - before, 0u) << "ticks with nothing posted look at nothing";

    // Notice 17 is posted twice but looked at once, and notice 123 once, which makes two visits.
    // The unseen parameter adds none, although its value changes again.
    onOtherThread([&] {
        notices[17]->post();
        notices[17]->post();
        notices[123]->post();
        unseen.setValue(2.0f);
    });
    before = Nubra::interfaceNoticeVisits();
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(Nubra::interfaceNoticeVisits() - before, 2u);
    EXPECT_EQ(owners[17].redraws, 1);
    EXPECT_EQ(owners[123].redraws, 1);
    EXPECT_EQ(owners[0].redraws, 0);
}

TEST_F(InterfaceDelivery, NoticesPostedInOrderAreDeliveredInThatOrder) {
    std::vector<int> order;
    struct Recorder {
        // All recorders write to one shared list, so it shows the order across notices and not
        // just who was called.
        void heard() { order->push_back(index); }
        std::vector<int>* order;
        int index;
    };
    std::vector<Recorder> recorders;
    // All recorders are in place before the first notice is made, because a growing vector moves
    // its elements and the notices refer to them.
    for (int i = 0; i < 5; ++i)
        recorders.push_back({&order, i});
    std::vector<std::unique_ptr<Nubra::CInterfaceNotice>> notices;
    for (Recorder& recorder : recorders)
        notices.push_back(std::make_unique<Nubra::CInterfaceNoticeOf<Recorder, &Recorder::heard>>(recorder));
    onOtherThread([&] {
        // The order differs from the order of creation, so delivering by position in the notice
        // list would fail. Index 2 is never posted and must not appear.
        for (int i : {3, 0, 4, 1})
            notices[std::size_t(i)]->post();
    });
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(order, (std::vector<int>{3, 0, 4, 1}));
}

} // namespace
