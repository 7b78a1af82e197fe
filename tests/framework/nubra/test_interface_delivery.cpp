// SPDX-License-Identifier: GPL-3.0-or-later
// Changes made off the interface thread reach views only when the interface thread delivers
// them; plain listeners keep hearing at once, on the thread that made the change.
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

void onOtherThread(const std::function<void()>& work) {
    std::thread other(work);
    other.join();
}

class InterfaceDelivery : public ::testing::Test {
protected:
    void SetUp() override {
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
    property.addListener(&view, false);
    property.addListener(&plain, false);
    std::thread::id audio;
    onOtherThread([&] {
        audio = std::this_thread::get_id();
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
    EXPECT_EQ(view.values, (std::vector<float>{4.0f, 5.0f}));
    property.removeListener(&view);
    property.removeListener(&plain);
}

TEST_F(InterfaceDelivery, AViewRemovedOrAPropertyDestroyedBeforeTheDeliveryIsNeverCalled) {
    ViewRecorder removed;
    ViewRecorder kept;
    auto doomed = std::make_unique<ParameterProperty>();
    ViewRecorder ofDoomed;
    property.addListener(&removed, false);
    property.addListener(&kept, false);
    doomed->addListener(&ofDoomed, false);
    onOtherThread([&] {
        property.setValue(2.0f);
        doomed->setValue(1.0f);
    });
    property.removeListener(&removed);
    doomed->removeListener(&ofDoomed);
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
        second.removeListener(&other);
        property.removeListener(&first);
        property.removeListener(&late);
    };
    late.onChange = takeAway;
    other.onChange = takeAway;
    onOtherThread([&] {
        property.setValue(1.0f);
        second.setValue(1.0f);
    });
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(late.values.size() + other.values.size(), 1u);
    EXPECT_TRUE(first.values.empty());
    EXPECT_EQ(property.listenerCount(), 0);
    EXPECT_EQ(second.listenerCount(), 0);
}

TEST_F(InterfaceDelivery, ViewsComeAndGoWhileAnotherThreadSetsTheValueBlockAfterBlock) {
    std::atomic<bool> running{true};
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
        property.addListener(view.get(), true);
        Nubra::deliverInterfaceNotices();
        for (std::thread::id id : view->threads)
            EXPECT_EQ(id, std::this_thread::get_id());
        heard += int(view->values.size());
        property.removeListener(view.get());
    }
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
    Nubra::CInterfaceNoticeOf<RedrawOwner, &RedrawOwner::redraw> notice(owner, false);
    onOtherThread([&] { notice.post(); });
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(owner.redraws, 0) << "an unwatched notice waits";
    notice.watch();
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(owner.redraws, 1) << "and is delivered once watched";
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
    onOtherThread([&] { property.addListener(&view, true); });
    EXPECT_TRUE(view.values.empty());
    Nubra::deliverInterfaceNotices();
    EXPECT_EQ(view.values, std::vector<float>{7.0f});
    property.removeListener(&view);
}

} // namespace
