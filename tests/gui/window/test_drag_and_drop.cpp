// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/dirty_rect_helper.h"
#include "gui/window/drag_container.h"
#include "gui/window/drop_target.h"
#include "gui/window/offscreen_frame.h"
#include "tests/gui/window/recording_frame.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tovik;
using testing_support::CRecordingFrame;

namespace {

// Follows dropped data from its source to the frame. The first tests wrap a CDropData in a
// CDragContainer and step through its items; the fixture tests then send enter, over, leave and
// drop through an offscreen window and read what the recording frame logged. The current container
// is reached through CDropTarget itself and not through a window, so a drag has to end in a leave
// or a drop before the next one starts. The last test covers the list of dirty rectangles.
CDropData files(std::vector<std::string> paths) {
    CDropData data;
    data.hasFiles = true;
    data.files = std::move(paths);
    return data;
}

CDropData text(std::string block) {
    CDropData data;
    data.hasText = true;
    data.text = std::move(block);
    return data;
}

TEST(DragContainer, StepsThroughDroppedFiles) {
    const CDropData data = files({"/a/kick.wav", "/b/snare one.wav", "/c/hat.aif"});
    CDragContainer drag(&data);
    EXPECT_EQ(drag.getItemCount(), 3);
    // Odd starting values make sure that the answers below were really written by the call.
    int size = -1, type = -9;
    const char* item = static_cast<const char*>(drag.getFirstItem(size, type));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item, "/a/kick.wav");
    // For files the size is the length of the path without its closing zero: 3 characters for
    // "/a/" and 8 for "kick.wav".
    EXPECT_EQ(size, 11);
    EXPECT_EQ(type, CDragContainer::kFile);
    item = static_cast<const char*>(drag.getNextItem(size, type));
    EXPECT_STREQ(item, "/b/snare one.wav");
    item = static_cast<const char*>(drag.getNextItem(size, type));
    EXPECT_STREQ(item, "/c/hat.aif");
    // After the last item the pointer is null and the size 0, but the type still says file. A loop
    // must therefore stop on the pointer.
    EXPECT_EQ(drag.getNextItem(size, type), nullptr);
    EXPECT_EQ(type, CDragContainer::kFile);
    EXPECT_EQ(size, 0);
    // getFirstItem starts over.
    EXPECT_STREQ(static_cast<const char*>(drag.getFirstItem(size, type)), "/a/kick.wav");
}

TEST(DragContainer, TextDragGivesOneItemWithTheBlockSize) {
    // The explicit length keeps the zero in the string; built from the literal alone, it would
    // stop after 6 characters.
    const std::string block("Kick 1\0", 7); // a source that stored the terminating zero
    const CDropData data = text(block);
    CDragContainer drag(&data);
    EXPECT_EQ(drag.getItemCount(), 1);
    int size = 0, type = 0;
    const char* item = static_cast<const char*>(drag.getFirstItem(size, type));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(type, CDragContainer::kText);
    EXPECT_EQ(size, 7);
    EXPECT_STREQ(item, "Kick 1");
    EXPECT_EQ(drag.getNextItem(size, type), nullptr);
    EXPECT_EQ(type, CDragContainer::kText);
}

TEST(DragContainer, UnterminatedTextStillEndsInAZero) {
    const CDropData data = text("abc");
    CDragContainer drag(&data);
    int size = 0, type = 0;
    const char* item = static_cast<const char*>(drag.getFirstItem(size, type));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(size, 3);
    // Reading one past the reported size is allowed here: the container adds a closing zero but
    // does not count it.
    EXPECT_EQ(item[3], '\0');
}

TEST(DragContainer, ItemTypesByWhatTheSourceOffers) {
    CDropData both = files({"/x.wav"});
    both.hasText = true;
    both.text = "x";
    const CDropData nothing;
    struct Case {
        const CDropData* data;
        int type;
        int count;
    };
    // Files win when the source offers both kinds. A source offering neither gives kUnknown, while
    // no source at all gives kNoData; in both cases there are no items.
    for (const Case& c : {Case{&both, CDragContainer::kFile, 1}, Case{&nothing, CDragContainer::kUnknown, 0},
                          Case{nullptr, CDragContainer::kNoData, 0}}) {
        CDragContainer drag(c.data);
        EXPECT_EQ(drag.getItemType(0), c.type);
        EXPECT_EQ(drag.getItemCount(), c.count);
        int size = 0, type = 99;
        const void* item = drag.getFirstItem(size, type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(item != nullptr, c.type == CDragContainer::kFile);
    }
}

TEST(DragContainer, LongPathsArriveWhole) {
    const std::string path = "/" + std::string(3000, 'd') + "/kick.wav";
    const CDropData data = files({path});
    CDragContainer drag(&data);
    int size = 0, type = 0;
    // The path is 1 + 3000 + 9 = 3010 characters long and must not be cut at some fixed buffer
    // size. The comparison is by content, since one side is a std::string.
    EXPECT_EQ(static_cast<const char*>(drag.getFirstItem(size, type)), path);
    EXPECT_EQ(size, int(path.size()));
}

struct DropOnFrame : ::testing::Test {
    CRecordingFrame frame;
    // The window is given the frame's address, so the frame has to be declared before it and is
    // destroyed after it.
    COffscreenFrame window{&frame, CRect(0, 0, 40, 30)};
    void SetUp() override {
        // At scale 2 the window point (20, 10) reaches the frame as (10, 5), the position the drag
        // tests expect.
        frame.scale = 2.0;
        window.movePointer(CPoint(20, 10), 0); // the pointer the drop target reports
        // Drops anything logged while setting up, so the tests see drag calls alone.
        frame.calls.clear();
    }
};

TEST_F(DropOnFrame, EffectIsTheFirstAllowedOfCopyMoveLink) {
    struct Case {
        int allowed;
        int chosen;
    };
    const CDropData data = files({"/k.wav"});
    // Copy is preferred to move and move to link, so link with move gives move. A value with none
    // of the three, such as 0x8, is handed back unchanged.
    for (const Case& c :
         {Case{kDropEffectMove, kDropEffectMove}, Case{kDropEffectCopy | kDropEffectMove, kDropEffectCopy},
          Case{kDropEffectLink | kDropEffectMove, kDropEffectMove}, Case{kDropEffectLink, kDropEffectLink},
          Case{0x8, 0x8}}) {
        EXPECT_EQ(window.dragEnter(&data, c.allowed), c.chosen) << c.allowed;
        EXPECT_EQ(window.dragOver(c.allowed), c.chosen) << c.allowed;
        // Ends this drag so that the next round enters afresh.
        window.dragLeave();
    }
}

TEST_F(DropOnFrame, DragWithoutDataIsRefused) {
    // Without data the drag never starts: the frame hears nothing, and no container becomes
    // current.
    EXPECT_EQ(window.dragEnter(nullptr, kDropEffectCopy), kDropEffectNone);
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_EQ(CDropTarget::currentContainer(), nullptr);
    window.drop(); // nothing current: nothing happens
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(DropOnFrame, EnterMoveDropHandTheSameContainerAtThePointer) {
    const CDropData data = files({"/k.wav", "/s.wav"});
    window.dragEnter(&data, kDropEffectCopy);
    // Fetched while the drag is running; after the drop the pointer serves only for comparing
    // addresses.
    CDragContainer* drag = CDropTarget::currentContainer();
    ASSERT_NE(drag, nullptr);
    window.dragOver(kDropEffectCopy);
    EXPECT_TRUE(window.drop());
    ASSERT_EQ(frame.names(), (std::vector<std::string>{"dragEnter", "dragMove", "drop"}));
    for (const auto& call : frame.calls) {
        EXPECT_EQ(call.drag, drag);
        EXPECT_EQ(call.where, CPoint(10, 5));
    }
    EXPECT_EQ(CDropTarget::currentContainer(), nullptr);
}

TEST_F(DropOnFrame, LeavingReleasesTheContainer) {
    const CDropData data = text("hello");
    window.dragEnter(&data, kDropEffectCopy);
    CDragContainer* drag = CDropTarget::currentContainer();
    // With this extra reference the container outlives the leave. The count of 1 checked
    // afterwards is the test's own, which proves that the target gave up its reference.
    drag->remember(); // keep it to look at after the target lets go
    window.dragLeave();
    EXPECT_EQ(frame.calls.back().name, "dragLeave");
    EXPECT_EQ(frame.calls.back().where, CPoint(10, 5));
    EXPECT_EQ(CDropTarget::currentContainer(), nullptr);
    EXPECT_EQ(drag->getNbReference(), 1);
    drag->release();
}

TEST(DirtyRectHelper, DropsWhatDoesNotFitAndGrowsToALargerList) {
    CDirtyRectHelper list;
    EXPECT_EQ(list.getCapacity(), 64);
    // The 65th rectangle finds the list full and is dropped without disturbing the 64 already
    // held.
    for (int i = 0; i < 65; ++i)
        list.add(CRect(i, 0, i + 1, 1));
    EXPECT_EQ(list.getCount(), 64);
    EXPECT_EQ(list.get(63), CRect(63, 0, 64, 1));

    CDirtyRectHelper larger(100);
    for (int i = 0; i < 80; ++i)
        larger.add(CRect(0, i, 1, i + 1));
    // Copying replaces the contents and raises the capacity from 64 to the source's 100, so all 80
    // entries fit.
    list.copyFrom(larger);
    EXPECT_EQ(list.getCapacity(), 100);
    EXPECT_EQ(list.getCount(), 80);
    EXPECT_EQ(list.get(79), CRect(0, 79, 1, 80));

    CDirtyRectHelper small;
    small.add(CRect(1, 2, 3, 4));
    // The old 80 entries are gone after this copy, not added to: the count is 1.
    list.copyFrom(small);
    EXPECT_EQ(list.getCapacity(), 100); // never shrinks
    EXPECT_EQ(list.getCount(), 1);
    list.clear();
    EXPECT_EQ(list.getCount(), 0);
}

} // namespace
