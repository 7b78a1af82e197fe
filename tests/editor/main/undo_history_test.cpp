// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/undo_history.h"

#include "gui/views/view.h"
#include "tests/content/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Points TMPDIR at a folder of the test's own while it lives.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const std::string& value) {
        if (const char* old = std::getenv("TMPDIR")) {
            // Kept as a string of its own, because the pointer from getenv may become invalid with
            // the setenv that follows.
            m_old = old;
        }
        setenv("TMPDIR", value.c_str(), 1);
    }
    ~ScopedTmpdir() {
        // An empty optional means that TMPDIR was not set, which differs from being set to an
        // empty string, so the variable is removed again.
        if (m_old) {
            setenv("TMPDIR", m_old->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    // A copy would put the old value back a second time, possibly while another object still
    // relies on its own folder.
    ScopedTmpdir(const ScopedTmpdir&) = delete;
    ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

private:
    std::optional<std::string> m_old;
};

// A step owner that logs what it is asked to do and what data it saw.
class CRecordingOwner : public IUndoAbleObject {
public:
    // Holds a copy of the bytes, since a step's block may be there only while the step is being
    // applied.
    struct Applied {
        int32_t type;
        bool redo;
        std::vector<uint8_t> data;
    };
    void applyUndoStep(CUndoStep* step, bool redo) override {
        std::vector<uint8_t> seen;
        // A step that arrives without a block is logged with empty data, so a test sees the
        // difference from one whose block was loaded.
        if (step->data != nullptr) {
            seen.assign(step->data, step->data + step->size);
        }
        applied.push_back({step->type, redo, seen});
    }
    void releaseUndoStep(CUndoStep* step) override { released.push_back(step->type); }

    // Records a step whose block holds size bytes of the pattern type + i.
    CUndoStep* record(int32_t type, int32_t size = 16, const std::string& name = "") {
        // The block goes to addUndoStep for good and is not freed here. The pattern wraps at 256,
        // so with type 2 the byte at 254 is 0 again.
        uint8_t* data = allocUndoData(size);
        for (int32_t i = 0; i < size; ++i) {
            data[i] = uint8_t(type + i);
        }
        // The text built for an unnamed step lives only until the end of this statement. The
        // result is null when the owner has no history.
        return addUndoStep(type, 3, data, size, name.empty() ? ("step " + std::to_string(type)).c_str() : name.c_str());
    }
    std::vector<int32_t> appliedTypes() const {
        std::vector<int32_t> types;
        for (const Applied& a : applied) {
            types.push_back(a.type);
        }
        return types;
    }

    std::vector<Applied> applied;
    std::vector<int32_t> released;
};

class CDirtyCounter : public Tovik::CView {
public:
    CDirtyCounter() : Tovik::CView(Tovik::CRect(0, 0, 10, 10)) {}
    void setDirty(bool dirty) override {
        // Only marks are counted. Calls that clear the flag reach the base class but leave the
        // count alone.
        if (dirty) {
            ++marks;
        }
        Tovik::CView::setDirty(dirty);
    }
    int notify(Tovik::CBaseObject* sender, const char* message) override {
        // The pointer is stored, not the text, so a message can be compared by address with the
        // constant it was sent as.
        messages.push_back(message);
        return Tovik::CView::notify(sender, message);
    }
    int marks = 0;
    std::vector<const char*> messages;
};

// One byte over the limit, the smallest block that goes to a file.
constexpr int32_t kLarge = CUndoHistory::kMaxBlockInMemory + 1;

class UndoHistoryTest : public testing::Test {
protected:
    UndoHistoryTest() { owner.setUndoHistory(&history); }
    // Detaches the owner explicitly. Otherwise it would be destroyed still attached, since it is
    // declared after the history and goes first.
    ~UndoHistoryTest() override { owner.setUndoHistory(nullptr); }

    // Lists every step from the oldest on, including those already undone that can still be
    // redone.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < history.getStepCount(); ++i) {
            out.push_back(history.getStepName(i));
        }
        return out;
    }
    std::vector<fs::path> filesInFolder() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(history.getFolder())) {
            files.push_back(entry.path());
        }
        return files;
    }

    // The order matters: the folder exists, then TMPDIR points at it, and only then is the history
    // built, which makes its own folder below it. Destruction runs the other way, so the history
    // can still delete its files.
    TestFiles::TempFolder temp;
    ScopedTmpdir tmpdir{temp.path()};
    CUndoHistory history;
    CRecordingOwner owner;
};

TEST_F(UndoHistoryTest, AnEmptyHistoryCanNeitherUndoNorRedoAndNamesNothing) {
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    // The position is the index of the last step that is done, so -1 means that none is.
    EXPECT_EQ(history.getPosition(), -1);
    for (int32_t index : {-1, 0, 5}) {
        EXPECT_STREQ(history.getStepName(index), "Nothing") << index;
    }
    EXPECT_EQ(history.getFolder(), temp.path() + "JTV Corvane/");
    EXPECT_TRUE(fs::is_directory(history.getFolder()));
}

TEST_F(UndoHistoryTest, RecordingAfterAnUndoDropsTheRedoStepsAndTheirFiles) {
    owner.record(1);
    owner.record(2, kLarge);
    owner.record(3, kLarge);
    ASSERT_EQ(filesInFolder().size(), 2u);
    // Undoing to the current position undoes exactly one step. The two calls take the position
    // from 2 to 1 to 0 and apply types 3 and 2.
    history.undoTo(history.getPosition());
    history.undoTo(history.getPosition());
    EXPECT_EQ(owner.appliedTypes(), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(history.getPosition(), 0);
    EXPECT_TRUE(history.canRedo());

    // Recorded at position 0, the new step takes index 1. Steps 2 and 3 are released in list
    // order, and both files, which only they used, are gone.
    owner.record(4);
    EXPECT_EQ(names(), (std::vector<std::string>{"step 1", "step 4"}));
    EXPECT_EQ(history.getPosition(), 1);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(owner.released, (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(UndoHistoryTest, TheHundredAndFirstStepPushesOutTheOldestAndItsFile) {
    owner.record(0, kLarge);
    // Copied as a string, because the step that holds the path will no longer exist when it is
    // needed.
    const std::string oldestFile = history.getStep(0)->filePath;
    ASSERT_TRUE(fs::exists(oldestFile));
    // Types 1 to 99 join type 0 and make exactly 100 steps, which is still within the limit, so
    // nothing has been released yet.
    for (int32_t type = 1; type < 100; ++type) {
        owner.record(type);
    }
    EXPECT_EQ(history.getStepCount(), 100);
    EXPECT_EQ(history.getPosition(), 99);
    EXPECT_TRUE(owner.released.empty());

    // The count and the position stay as they were while the content moves down by one: index 0
    // now holds step 1 and index 99 step 100.
    owner.record(100);
    EXPECT_EQ(history.getStepCount(), 100);
    EXPECT_EQ(history.getPosition(), 99);
    EXPECT_STREQ(history.getStepName(0), "step 1");
    EXPECT_STREQ(history.getStepName(99), "step 100");
    EXPECT_EQ(owner.released, (std::vector<int32_t>{0}));
    EXPECT_FALSE(fs::exists(oldestFile));
}

TEST_F(UndoHistoryTest, OnlyBlocksAboveTheLimitGoToAFileNamedByItsDigest) {
    // A block of exactly the limit still stays in memory, and its file path is an empty string.
    const CUndoStep* small = owner.record(1, CUndoHistory::kMaxBlockInMemory);
    EXPECT_FALSE(small->inFile);
    EXPECT_NE(small->data, nullptr);
    EXPECT_STREQ(small->filePath, "");

    const CUndoStep* large = owner.record(2, kLarge);
    ASSERT_TRUE(large->inFile);
    EXPECT_EQ(large->data, nullptr);
    const fs::path file = large->filePath;
    EXPECT_EQ(file.parent_path(), fs::path(temp.path() + "JTV Corvane"));
    const std::string stem = file.filename().string();
    // 32 lowercase hexadecimal digits stand for a digest of 128 bits.
    EXPECT_EQ(stem.size(), 32u);
    EXPECT_EQ(stem.find_first_not_of("0123456789abcdef"), std::string::npos) << stem;
    EXPECT_EQ(fs::file_size(file), uintmax_t(kLarge));

    // Undoing brings the block back for the time of the application only.
    history.undoTo(1);
    ASSERT_EQ(owner.applied.size(), 1u);
    ASSERT_EQ(owner.applied[0].data.size(), size_t(kLarge));
    EXPECT_EQ(owner.applied[0].data[0], 2);
    // The last byte follows the recorded pattern, wrapped to 8 bits, so together with the length
    // it shows that the block came back from the file complete.
    EXPECT_EQ(owner.applied[0].data[kLarge - 1], uint8_t(2 + kLarge - 1));
    EXPECT_EQ(large->data, nullptr);
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(UndoHistoryTest, NamesAreCutToTwoHundredFiftyFiveCharacters) {
    owner.record(1, 4, std::string(300, 'n'));
    EXPECT_EQ(std::string(history.getStepName(0)), std::string(255, 'n'));
}

TEST_F(UndoHistoryTest, UndoAndRedoOutsideTheListApplyNothing) {
    CDirtyCounter listener;
    owner.record(1);
    owner.record(2);
    // Attached after both recordings, so that their marks are not counted and the expected number
    // below is 0.
    history.setListener(&listener);
    struct Case {
        int32_t index;
        bool undo;
    };
    // Redo needs an undone step; undo a done one.
    const Case cases[] = {{-1, true}, {2, true}, {-1, false}, {2, false}, {1, false}, {0, false}};
    // Both steps are done, so the position is 1. Undo is refused at -1 and 2, which name no step,
    // and redo everywhere, since nothing has been undone.
    for (const auto& c : cases) {
        c.undo ? history.undoTo(c.index) : history.redoAt(c.index);
        EXPECT_TRUE(owner.applied.empty()) << c.index << (c.undo ? " undo" : " redo");
        EXPECT_EQ(history.getPosition(), 1) << c.index;
    }
    EXPECT_EQ(listener.marks, 0);
    // The listener is a local and is destroyed before the history, which must not keep its
    // address.
    history.setListener(nullptr);
}

TEST_F(UndoHistoryTest, UndoingEverythingLeavesOnlyRedoAndMarksTheListener) {
    CDirtyCounter listener;
    history.setListener(&listener);
    owner.record(1);
    owner.record(2);
    owner.record(3);
    EXPECT_EQ(listener.marks, 3) << "every recorded step marks the listener";

    history.undoTo(0); // from the position down to step 0, newest first
    EXPECT_EQ(owner.appliedTypes(), (std::vector<int32_t>{3, 2, 1}));
    for (const auto& a : owner.applied) {
        EXPECT_FALSE(a.redo);
    }
    EXPECT_EQ(history.getPosition(), -1);
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());
    // One more mark for the whole walk over three steps, not one for each.
    EXPECT_EQ(listener.marks, 4);

    history.undoTo(5); // nothing left to undo: still marks the listener
    EXPECT_EQ(listener.marks, 5);

    owner.applied.clear();
    history.redoAt(1); // redoes steps 0 and 1, in order
    // Indexes start at 0 and types at 1, so redoing up to index 1 applies types 1 and 2.
    EXPECT_EQ(owner.appliedTypes(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(owner.applied.back().redo);
    EXPECT_EQ(history.getPosition(), 1);
    history.setListener(nullptr);
}

TEST_F(UndoHistoryTest, AnUnreadableFileLeavesThePosition) {
    owner.record(1);
    CUndoStep* large = owner.record(2, kLarge);
    owner.record(3);
    // Takes away the middle step's file, while its neighbours keep their blocks in memory.
    fs::remove(large->filePath);

    // From position 2 the walk undoes type 3, fails to load type 2 and stops, so the position is 1
    // and step 0 is never reached.
    history.undoTo(0);
    EXPECT_EQ(owner.appliedTypes(), (std::vector<int32_t>{3})) << "the walk stops at the unreadable step";
    EXPECT_EQ(history.getPosition(), 1);

    // A file cut short is not the snapshot either.
    TestFiles::writeBytes(large->filePath, std::vector<uint8_t>(100, 7));
    // 100 bytes are there where kLarge were recorded. The owner is not called, and its log still
    // holds the single entry from before.
    history.undoTo(1);
    EXPECT_EQ(history.getPosition(), 1);
    EXPECT_EQ(owner.applied.size(), 1u);

    history.undoTo(0); // nothing below changes while step 1 cannot be undone
    owner.applied.clear();
    // Brings the file back to the recorded length, filling up with zeros, and the step can be
    // undone again. The test looks at the type alone, not at the bytes.
    std::filesystem::resize_file(large->filePath, size_t(kLarge));
    history.undoTo(1);
    EXPECT_EQ(owner.appliedTypes(), (std::vector<int32_t>{2}));
    EXPECT_EQ(history.getPosition(), 0);

    // Redo needs the file just as undo does: without it nothing is applied and the position stays
    // at 0.
    fs::remove(large->filePath);
    owner.applied.clear();
    history.redoAt(1);
    EXPECT_TRUE(owner.applied.empty());
    EXPECT_EQ(history.getPosition(), 0);
}

TEST(UndoHistoryFolder, AFolderThatCannotBeMadeKeepsLargeBlocksInMemory) {
    TestFiles::TempFolder temp;
    const std::string blocker = temp.file("not-a-folder");
    TestFiles::writeBytes(blocker, {1, 2, 3});
    // TMPDIR now names an ordinary file, so no folder can be created below it. It is set before
    // the history is built, which is when the folder is made.
    ScopedTmpdir tmpdir(blocker);
    CUndoHistory history;
    CRecordingOwner owner;
    owner.setUndoHistory(&history);

    // The block is over the limit but has no file to go to, so the step keeps it in memory and can
    // be undone like any other.
    const CUndoStep* step = owner.record(5, kLarge);
    EXPECT_FALSE(step->inFile);
    ASSERT_NE(step->data, nullptr);
    EXPECT_STREQ(step->filePath, "");

    history.undoTo(0);
    ASSERT_EQ(owner.applied.size(), 1u);
    EXPECT_EQ(owner.applied[0].data.size(), size_t(kLarge));
    // The pattern is type + i, so the second byte is 5 + 1 = 6.
    EXPECT_EQ(owner.applied[0].data[1], 6);
    EXPECT_EQ(history.getPosition(), -1);
    owner.setUndoHistory(nullptr);
}

TEST(UndoHistoryLifetime, AHistoryDeletedFirstDetachesItsOwnersAndListener) {
    TestFiles::TempFolder temp;
    ScopedTmpdir tmpdir(temp.path());
    CRecordingOwner owner;
    CDirtyCounter listener;
    {
        // The inner block ends the history's life while the owner and the listener still exist,
        // the reverse of the order in the other tests.
        CUndoHistory history;
        owner.setUndoHistory(&history);
        history.setListener(&listener);
        // A large block, so that there is also a file for the history to delete when it goes.
        owner.record(1, kLarge);
    }
    EXPECT_EQ(owner.getUndoHistory(), nullptr);
    EXPECT_EQ(owner.released, (std::vector<int32_t>{1}));
    ASSERT_EQ(listener.messages.size(), 1u);
    // Compares addresses, not text: the listener must have been sent this very constant.
    EXPECT_EQ(listener.messages[0], kMsgUndoHistoryGone);
    // Recording without a history takes the block and records nothing.
    EXPECT_EQ(owner.record(2), nullptr);
    // The files are gone but the folder stays: is_empty would throw if the path did not exist.
    EXPECT_TRUE(fs::is_empty(temp.path() + "JTV Corvane"));
}

TEST(UndoHistoryLifetime, StepsOfAnOwnerThatWentArePassedOver) {
    TestFiles::TempFolder temp;
    ScopedTmpdir tmpdir(temp.path());
    CUndoHistory history;
    CRecordingOwner survivor;
    survivor.setUndoHistory(&history);
    survivor.record(1);
    {
        // This owner is destroyed while still attached, leaving its step in the list.
        CRecordingOwner gone;
        gone.setUndoHistory(&history);
        gone.record(2);
    }
    // The walk starts at index 1, whose owner is null, passes over it and applies the survivor's
    // step. Both count as undone, so the position ends at -1.
    history.undoTo(0);
    EXPECT_EQ(survivor.appliedTypes(), (std::vector<int32_t>{1}));
    EXPECT_EQ(history.getPosition(), -1);
    // The step itself stays in the list, and just its pointer to the owner has been cleared.
    EXPECT_EQ(history.getStep(1)->owner, nullptr);
    survivor.setUndoHistory(nullptr);
}

} // namespace
