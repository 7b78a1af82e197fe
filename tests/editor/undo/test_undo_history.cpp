// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_history.h"

#include "framework/core/folders.h"
#include "gui/views/view.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Points every place the snapshot folder may come from at folders of the test's own while it
// lives, so parallel test programs never share one: no home root, a home and a cache folder in
// the test's folder, and a runtime folder only when one is given.
class CSnapshotPlaces {
public:
    // The two-way branch engages m_runtime either way: without a runtime folder the variable is
    // overridden with nullopt instead of being left alone, so a value inherited from the user's
    // session cannot steer the snapshots away from the test's folder.
    explicit CSnapshotPlaces(const testing_support::TempFolder& temp, const std::optional<std::string>& runtime = {})
        : m_home("HOME", temp.pathWithSlash() + "home"), m_cache("XDG_CACHE_HOME", temp.pathWithSlash() + "cache") {
        if (runtime) {
            m_runtime.emplace("XDG_RUNTIME_DIR", *runtime);
        } else {
            m_runtime.emplace("XDG_RUNTIME_DIR", std::nullopt);
        }
    }

    // The snapshot folder under a base folder, ending in '/'.
    static std::string undoFolder(const std::string& base) { return base + "/JTV Corvane/undo/"; }

private:
    // These overrides last as long as the object, so it has to be constructed before the history
    // that reads the places and has to outlive it.
    testing_support::ScopedEnvironment m_homeRoot{Core::kHomeRootVariable, std::nullopt};
    testing_support::ScopedEnvironment m_home;
    testing_support::ScopedEnvironment m_cache;
    // Optional only because its value is chosen in the constructor's body; after construction it
    // is engaged in both cases.
    std::optional<testing_support::ScopedEnvironment> m_runtime;
};

// Reads the entry itself and does not follow a link. The mask keeps the set-id and sticky bits
// too, so a comparison with owner_read | owner_write fails if any further bit is set.
fs::perms permissionsOf(const std::string& path) {
    return fs::symlink_status(path).permissions() & fs::perms::mask;
}

// A step owner that logs what it is asked to do and what data it saw.
class CRecordingOwner : public IUndoAbleObject {
public:
    // Holds a copy of the block's bytes, because a step kept in a file has its data pointer back
    // at null once the application is over.
    struct Applied {
        int32_t type;
        bool redo;
        std::vector<uint8_t> data;
    };
    void applyUndoStep(CUndoStep* step, bool redo) override {
        std::vector<uint8_t> seen;
        // A step may arrive without a block; it is then logged with empty data.
        if (step->data != nullptr) {
            seen.assign(step->data, step->data + step->size);
        }
        applied.push_back({step->type, redo, seen});
    }
    // Logs the type and not the pointer, so the list can still be compared after the history and
    // its steps are gone.
    void releaseUndoStep(CUndoStep* step) override { released.push_back(step->type); }

    // Records a step whose block holds size bytes of the pattern type + i.
    CUndoStep* record(int32_t type, int32_t size = 16, const std::string& name = "") {
        // The block is handed on to addUndoStep and is not freed here, even when no history is set
        // and the result is null. The bytes wrap at 256: type 2 gives 2, 3, 4 and so on, with 255
        // at index 253 and 0 at index 254.
        uint8_t* data = allocUndoData(size);
        for (int32_t i = 0; i < size; ++i) {
            data[i] = uint8_t(type + i);
        }
        // An empty name turns into "step " and the type, such as "step 4". The temporary string
        // behind c_str() lives until the call has returned.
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

// A listener that counts the calls marking it dirty and logs the messages it gets, passing both on
// to the base view.
class CDirtyCounter : public Tovik::CView {
public:
    CDirtyCounter() : Tovik::CView(Tovik::CRect(0, 0, 10, 10)) {}
    void setDirty(bool dirty) override {
        // Clearing the dirty state is not counted, so marks tells how often the history reported a
        // change.
        if (dirty) {
            ++marks;
        }
        Tovik::CView::setDirty(dirty);
    }
    int notify(Tovik::CBaseObject* sender, const char* message) override {
        messages.push_back(message);
        return Tovik::CView::notify(sender, message);
    }
    int marks = 0;
    // Keeps the pointers as they came, without copying the text, so a message is recognised by
    // comparing its address with the constant's.
    std::vector<const char*> messages;
};

// The smallest block that goes to a file: a block of exactly kMaxBlockInMemory bytes still stays
// in memory.
constexpr int32_t kLarge = CUndoHistory::kMaxBlockInMemory + 1;

class UndoHistoryTest : public testing::Test {
protected:
    // The order of the members matters: the folder comes first, then the environment that points
    // into it, then the history, then the owner. Destruction runs the other way round, so the
    // history can still remove its files while the folder and the environment stand.
    UndoHistoryTest() { owner.setUndoHistory(&history); }
    ~UndoHistoryTest() override { owner.setUndoHistory(nullptr); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < history.getStepCount(); ++i) {
            out.push_back(history.getStepName(i));
        }
        return out;
    }
    // The iteration order is unspecified, so callers look only at the number of files. The history
    // must have a usable folder, since directory_iterator throws on a path that does not exist.
    std::vector<fs::path> filesInFolder() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(history.getFolder())) {
            files.push_back(entry.path());
        }
        return files;
    }

    std::string cacheUndo() const { return CSnapshotPlaces::undoFolder(temp.pathWithSlash() + "cache"); }

    testing_support::TempFolder temp;
    CSnapshotPlaces places{temp};
    CUndoHistory history;
    CRecordingOwner owner;
};

TEST_F(UndoHistoryTest, AnEmptyHistoryCanNeitherUndoNorRedoAndNamesNothing) {
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.getPosition(), -1);
    // Below the list, at its start and past its end: with no steps, each of these indices is out
    // of range and gives the placeholder name.
    for (int32_t index : {-1, 0, 5}) {
        EXPECT_STREQ(history.getStepName(index), "Nothing") << index;
    }
}

TEST_F(UndoHistoryTest, RecordingAfterAnUndoDropsTheRedoStepsAndTheirFiles) {
    owner.record(1);
    owner.record(2, kLarge);
    owner.record(3, kLarge);
    ASSERT_EQ(filesInFolder().size(), 2u);
    // undoTo(index) undoes from the position down to and including index, so passing the position
    // undoes exactly one step. The position goes from 2 to 1 here and from 1 to 0 with the next
    // call.
    history.undoTo(history.getPosition());
    history.undoTo(history.getPosition());
    EXPECT_EQ(owner.appliedTypes(), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(history.getPosition(), 0);
    EXPECT_TRUE(history.canRedo());

    // The new step takes index 1, where the undone step 2 stood. Steps 2 and 3 are released in
    // list order, and their two files go with them.
    owner.record(4);
    EXPECT_EQ(names(), (std::vector<std::string>{"step 1", "step 4"}));
    EXPECT_EQ(history.getPosition(), 1);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(owner.released, (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(UndoHistoryTest, TheHundredAndFirstStepPushesOutTheOldestAndItsFile) {
    owner.record(0, kLarge);
    // Copied into a string because the step that holds the path is gone once the list overflows.
    const std::string oldestFile = history.getStep(0)->filePath;
    ASSERT_TRUE(fs::exists(oldestFile));
    // Types 1 to 99 join type 0, which fills the list to exactly 100 steps; nothing may be
    // released yet.
    for (int32_t type = 1; type < 100; ++type) {
        owner.record(type);
    }
    EXPECT_EQ(history.getStepCount(), 100);
    EXPECT_EQ(history.getPosition(), 99);
    EXPECT_TRUE(owner.released.empty());

    // The list moves down by one: type 1 goes from index 1 to index 0 and type 100 lands at index
    // 99. The position therefore stays at 99 although a step was added.
    owner.record(100);
    EXPECT_EQ(history.getStepCount(), 100);
    EXPECT_EQ(history.getPosition(), 99);
    EXPECT_STREQ(history.getStepName(0), "step 1");
    EXPECT_STREQ(history.getStepName(99), "step 100");
    EXPECT_EQ(owner.released, (std::vector<int32_t>{0}));
    EXPECT_FALSE(fs::exists(oldestFile));
}

TEST_F(UndoHistoryTest, OnlyBlocksAboveTheLimitGoToAPrivateFileOfARandomName) {
    // Exactly at the limit, so the block stays in memory and the file path is the empty string.
    const CUndoStep* small = owner.record(1, CUndoHistory::kMaxBlockInMemory);
    EXPECT_FALSE(small->inFile);
    EXPECT_NE(small->data, nullptr);
    EXPECT_STREQ(small->filePath, "");

    const CUndoStep* large = owner.record(2, kLarge);
    ASSERT_TRUE(large->inFile);
    EXPECT_EQ(large->data, nullptr);
    const fs::path file = large->filePath;
    // The folder string ends in '/', and parent_path() of such a path drops only that slash. Both
    // sides therefore name the undo folder itself without a trailing slash.
    EXPECT_EQ(file.parent_path(), fs::path(cacheUndo()).parent_path());
    const std::string stem = file.filename().string();
    // The file name is 32 lower-case hexadecimal digits and has no extension, so it shows neither
    // the step's name nor its type.
    EXPECT_EQ(stem.size(), 32u);
    EXPECT_EQ(stem.find_first_not_of("0123456789abcdef"), std::string::npos) << stem;
    EXPECT_EQ(fs::file_size(file), uintmax_t(kLarge));
    EXPECT_EQ(permissionsOf(file.string()), fs::perms::owner_read | fs::perms::owner_write);
    // Two snapshots of the same name and bytes still get files of their own.
    const CUndoStep* twin = owner.record(2, kLarge, large->name);
    ASSERT_TRUE(twin->inFile);
    EXPECT_STRNE(twin->filePath, large->filePath);
    // Undoes only the twin at index 2, which leaves the large step at index 1 as the next to undo.
    // The log is then cleared so that it holds just that step.
    history.undoTo(2);
    ASSERT_EQ(owner.applied.size(), 1u);
    owner.applied.clear();

    // Undoing brings the block back for the time of the application only.
    history.undoTo(1);
    ASSERT_EQ(owner.applied.size(), 1u);
    ASSERT_EQ(owner.applied[0].data.size(), size_t(kLarge));
    EXPECT_EQ(owner.applied[0].data[0], 2);
    // The cast repeats the wrap of the pattern in record(). Checking the first and the last byte
    // along with the size shows that the block came back whole.
    EXPECT_EQ(owner.applied[0].data[kLarge - 1], uint8_t(2 + kLarge - 1));
    // The memory is given up again after the application, while the file stays, because a later
    // redo reads the block from it.
    EXPECT_EQ(large->data, nullptr);
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(UndoHistoryTest, NamesAreCutToTwoHundredFiftyFiveCharacters) {
    // The 300 characters exceed the limit by 45; the surplus is cut off without refusing the step.
    owner.record(1, 4, std::string(300, 'n'));
    EXPECT_EQ(std::string(history.getStepName(0)), std::string(255, 'n'));
}

TEST_F(UndoHistoryTest, UndoAndRedoOutsideTheListApplyNothing) {
    CDirtyCounter listener;
    owner.record(1);
    owner.record(2);
    // Attached only after the two steps were recorded, since recording marks the listener too and
    // the count below has to stay at 0.
    history.setListener(&listener);
    struct Case {
        int32_t index;
        bool undo;
    };
    // Redo needs an undone step; undo a done one.
    const Case cases[] = {{-1, true}, {2, true}, {-1, false}, {2, false}, {1, false}, {0, false}};
    // The position is 1 throughout. Undo at 2 lies above it, redo at 0 and 1 names steps that are
    // already done, and -1 and 2 lie outside the list of two.
    for (const auto& c : cases) {
        c.undo ? history.undoTo(c.index) : history.redoAt(c.index);
        EXPECT_TRUE(owner.applied.empty()) << c.index << (c.undo ? " undo" : " redo");
        EXPECT_EQ(history.getPosition(), 1) << c.index;
    }
    EXPECT_EQ(listener.marks, 0);
    // The listener is a local of the test and dies before the fixture's history, so it has to be
    // detached first.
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
    // A position of -1 means that no step is done; the three steps remain in the list for redo.
    EXPECT_EQ(history.getPosition(), -1);
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());
    // The whole walk over three steps marks the listener once: three marks from recording and one
    // from this call.
    EXPECT_EQ(listener.marks, 4);

    history.undoTo(5); // nothing left to undo: still marks the listener
    EXPECT_EQ(listener.marks, 5);

    owner.applied.clear();
    history.redoAt(1); // redoes steps 0 and 1, in order
    EXPECT_EQ(owner.appliedTypes(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(owner.applied.back().redo);
    EXPECT_EQ(history.getPosition(), 1);
    history.setListener(nullptr);
}

// A snapshot file that is not what was written stops the walk at its step, whichever way it was
// changed, and says why; the step applies again once the file is back as it was.
TEST_F(UndoHistoryTest, ASnapshotChangedOnDiskStopsTheWalkAndIsReported) {
    using Check = CUndoSnapshotStore::Check;
    // Each change gets the snapshot's path and a spare path outside the snapshot folder, which
    // only the link case uses.
    struct Case {
        const char* name;
        void (*change)(const std::string& path, const std::string& spare);
        Check check;
    };
    // Giving a file to another user needs the privilege to do so, and the assertion in that case
    // fails without it. The functions return void because the ASSERT macros need that.
    const Case cases[] = {
        {"removed", [](const std::string& path, const std::string&) { fs::remove(path); }, Check::kMissing},
        {"same size, other bytes",
         [](const std::string& path, const std::string&) {
             std::vector<uint8_t> bytes = testing_support::readBytes(path);
             // Flips a single bit and leaves the size alone, so only a check of the contents can
             // notice it. The block has to be longer than 5000 bytes for this index to exist.
             bytes[5000] ^= 1;
             testing_support::writeBytes(path, bytes);
         },
         Check::kChanged},
        {"cut short", [](const std::string& path, const std::string&) { fs::resize_file(path, 100); }, Check::kChanged},
        {"grown", [](const std::string& path, const std::string&) { fs::resize_file(path, size_t(kLarge) + 1); },
         Check::kChanged},
        {"a link to a copy of the same bytes",
         [](const std::string& path, const std::string& spare) {
             // The bytes reached through the link are the right ones, so the expected kChanged
             // shows that a link in the file's place is refused whatever it points to.
             fs::copy_file(path, spare);
             fs::remove(path);
             fs::create_symlink(spare, path);
         },
         Check::kChanged},
        {"a file of another user",
         [](const std::string& path, const std::string&) { ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0); },
         Check::kChanged},
    };
    owner.record(1);
    CUndoStep* large = owner.record(2, kLarge);
    owner.record(3);
    const std::string path = large->filePath;
    const std::string original = temp.file("original");
    // The reference copy lies outside the snapshot folder, out of reach of the changes, and
    // restores the file after each of them.
    fs::copy_file(path, original);
    // Undoes step 3 only. The large step at index 1 is now next for undo, with the small step at
    // index 0 behind it, which shows whether a walk goes on past a failure.
    history.undoTo(2);
    ASSERT_EQ(history.getPosition(), 1);

    for (const Case& c : cases) {
        owner.applied.clear();
        c.change(path, temp.file("spare"));
        // Asks for steps 1 and 0. The walk fails at step 1, so step 0 is not applied either and
        // the position stays at 1.
        history.undoTo(0);
        EXPECT_TRUE(owner.applied.empty()) << c.name;
        EXPECT_EQ(history.getPosition(), 1) << c.name << ": the walk stops at the changed step";
        EXPECT_EQ(history.getLastSnapshotCheck(), c.check) << c.name;

        // The file has to go before it is restored, because copy_file fails on an existing target.
        // Removing a link leaves its target, so the spare is removed as well; removing something
        // that is not there is no error.
        fs::remove(path);
        fs::remove(temp.file("spare"));
        fs::copy_file(original, path);
        // Sets the mode a snapshot is written with, so that the restored file matches the original
        // in more than its bytes.
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        // Undoes just the restored step, which takes the position from 1 to 0 and makes that step
        // the next one for redo.
        history.undoTo(1);
        EXPECT_EQ(owner.appliedTypes(), (std::vector<int32_t>{2})) << c.name;
        EXPECT_EQ(history.getLastSnapshotCheck(), Check::kIntact) << c.name;

        // Redo reads the same file and stops before the step in the same way.
        owner.applied.clear();
        c.change(path, temp.file("spare"));
        history.redoAt(1);
        EXPECT_TRUE(owner.applied.empty()) << c.name;
        EXPECT_EQ(history.getPosition(), 0) << c.name;
        EXPECT_EQ(history.getLastSnapshotCheck(), c.check) << c.name;

        fs::remove(path);
        fs::remove(temp.file("spare"));
        fs::copy_file(original, path);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        // A successful redo brings the position back to 1, the state in which the next case has to
        // begin.
        history.redoAt(1);
        ASSERT_EQ(history.getPosition(), 1) << c.name;
    }
}

TEST(UndoHistoryFolder, SnapshotsGoToAPrivateFolderOfTheRuntimeOrElseTheCacheFolder) {
    struct Case {
        const char* name;
        mode_t runtimeMode; // 0: no runtime folder
        bool underRuntime;
        // What getRefusal() reports even if another folder was then used: the shared runtime
        // folder gives kShared although the snapshots go to the cache folder.
        Core::PrivateFolder refusal;
    };
    const Case cases[] = {
        {"a private runtime folder", 0700, true, Core::PrivateFolder::kOk},
        {"no runtime folder", 0, false, Core::PrivateFolder::kOk},
        {"a runtime folder others may enter", 0755, false, Core::PrivateFolder::kShared},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder temp;
        const std::string runtime = temp.pathWithSlash() + "run";
        std::optional<std::string> runtimeVariable;
        if (c.runtimeMode != 0) {
            fs::create_directory(runtime);
            // The mode is set separately because the one create_directory gives depends on the
            // umask.
            ASSERT_EQ(chmod(runtime.c_str(), c.runtimeMode), 0);
            runtimeVariable = runtime;
        }
        CSnapshotPlaces places(temp, runtimeVariable);
        CUndoHistory history;
        CRecordingOwner owner;
        owner.setUndoHistory(&history);

        const std::string expected = CSnapshotPlaces::undoFolder(c.underRuntime ? runtime : temp.pathWithSlash() + "cache");
        EXPECT_EQ(history.getFolder(), expected) << c.name;
        EXPECT_EQ(history.getSnapshots().getRefusal(), c.refusal) << c.name;
        // As expected ends in '/', adding ".." names the folder above undo. Both levels have to be
        // open to the owner alone.
        for (const std::string& folder : {expected, expected + ".."}) {
            EXPECT_EQ(permissionsOf(folder), fs::perms::owner_all) << c.name << " " << folder;
        }
        const CUndoStep* step = owner.record(1, kLarge);
        EXPECT_TRUE(step->inFile) << c.name;
        EXPECT_EQ(fs::path(step->filePath).parent_path(), fs::path(expected).parent_path()) << c.name;
        owner.setUndoHistory(nullptr);
    }
}

// Whatever stands in the snapshot folder's place that is not a folder of the user's alone is
// refused and named; the blocks then stay in memory, and nothing is written into it.
TEST(UndoHistoryFolder, RefusesAPlantedOrSharedFolder) {
    struct Case {
        const char* name;
        // Has a '/' when the undo folder itself is planted and none when its parent is, which
        // decides below whether the parent has to be made first.
        const char* planted; // below the cache folder
        void (*plant)(const std::string& path, const std::string& elsewhere);
        Core::PrivateFolder refusal;
    };
    const Case cases[] = {
        {"owned by another user", "JTV Corvane/undo",
         [](const std::string& path, const std::string&) {
             fs::create_directory(path);
             chmod(path.c_str(), 0700);
             ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0);
         },
         Core::PrivateFolder::kNotOwned},
        {"its parent owned by another user", "JTV Corvane",
         [](const std::string& path, const std::string&) {
             fs::create_directory(path);
             // Open to everyone as well as foreign, yet kNotOwned is expected: the owner is
             // reported ahead of the mode.
             chmod(path.c_str(), 0777);
             ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0);
         },
         Core::PrivateFolder::kNotOwned},
        {"writable by everyone", "JTV Corvane/undo",
         [](const std::string& path, const std::string&) {
             fs::create_directory(path);
             chmod(path.c_str(), 0777);
         },
         Core::PrivateFolder::kShared},
        {"readable by the group", "JTV Corvane/undo",
         [](const std::string& path, const std::string&) {
             fs::create_directory(path);
             chmod(path.c_str(), 0750);
         },
         Core::PrivateFolder::kShared},
        {"a link to a private folder", "JTV Corvane/undo",
         [](const std::string& path, const std::string& elsewhere) {
             // The target would pass as a private folder by itself, so the refusal comes from the
             // link alone.
             fs::create_directory(elsewhere);
             chmod(elsewhere.c_str(), 0700);
             fs::create_directory_symlink(elsewhere, path);
         },
         Core::PrivateFolder::kLink},
        {"a file", "JTV Corvane/undo",
         [](const std::string& path, const std::string&) {
             testing_support::writeBytes(path, {1, 2, 3});
         },
         Core::PrivateFolder::kNotFolder},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder temp;
        CSnapshotPlaces places(temp);
        const std::string planted = temp.pathWithSlash() + "cache/" + c.planted;
        const std::string elsewhere = temp.pathWithSlash() + "elsewhere";
        fs::create_directories(temp.pathWithSlash() + "cache");
        // Makes the parent private and the user's own, so that a refusal can only come from what
        // is planted at undo.
        if (std::string(c.planted).find('/') != std::string::npos) {
            fs::create_directory(temp.pathWithSlash() + "cache/JTV Corvane");
            chmod((temp.pathWithSlash() + "cache/JTV Corvane").c_str(), 0700);
        }
        // Planted before the history is constructed, so the history finds the entry already in
        // place.
        c.plant(planted, elsewhere);
        CUndoHistory history;
        CRecordingOwner owner;
        owner.setUndoHistory(&history);

        // A refused folder leaves the folder string empty, and there is no fallback to another
        // place here.
        EXPECT_EQ(history.getFolder(), "") << c.name;
        EXPECT_EQ(history.getSnapshots().getRefusal(), c.refusal) << c.name;
        const CUndoStep* step = owner.record(5, kLarge);
        EXPECT_FALSE(step->inFile) << c.name;
        EXPECT_STREQ(step->filePath, "") << c.name;
        history.undoTo(0);
        ASSERT_EQ(owner.applied.size(), 1u) << c.name;
        EXPECT_EQ(owner.applied[0].data.size(), size_t(kLarge)) << c.name;
        // Byte 1 of the pattern for type 5 is 5 + 1 = 6, so the step is undone from the block kept
        // in memory.
        EXPECT_EQ(owner.applied[0].data[1], 6) << c.name;
        // is_directory follows links, so the link case looks into the folder it points to; the
        // planted plain file is skipped. For the planted parent this also shows that no undo
        // folder was made in it.
        if (fs::is_directory(planted)) {
            EXPECT_TRUE(fs::is_empty(planted)) << c.name << ": nothing is written into it";
        }
        owner.setUndoHistory(nullptr);
    }
}

TEST(UndoHistoryFolder, AFolderOpenedToOthersAfterItWasMadeTakesNoMoreSnapshots) {
    testing_support::TempFolder temp;
    CSnapshotPlaces places(temp);
    CUndoHistory history;
    CRecordingOwner owner;
    owner.setUndoHistory(&history);
    ASSERT_TRUE(owner.record(1, kLarge)->inFile);
    // The folder was accepted and already holds a snapshot. The next large block stays in memory
    // all the same, so the folder is checked again when a snapshot is written and not only when it
    // is made.
    ASSERT_EQ(chmod(history.getFolder().c_str(), 0777), 0);
    const CUndoStep* step = owner.record(2, kLarge);
    EXPECT_FALSE(step->inFile);
    EXPECT_NE(step->data, nullptr);
    owner.setUndoHistory(nullptr);
}

TEST(UndoHistoryFolder, AFolderThatCannotBeMadeKeepsLargeBlocksInMemory) {
    testing_support::TempFolder temp;
    // A plain file stands where the cache folder should be, so no folder can be made below it. It
    // has to be there before the history is constructed.
    testing_support::writeBytes(temp.pathWithSlash() + "cache", {1, 2, 3});
    CSnapshotPlaces places(temp);
    CUndoHistory history;
    CRecordingOwner owner;
    owner.setUndoHistory(&history);

    const CUndoStep* step = owner.record(5, kLarge);
    EXPECT_FALSE(step->inFile);
    ASSERT_NE(step->data, nullptr);
    EXPECT_STREQ(step->filePath, "");

    // Undo works from memory just as it does from a file, and the position moves down to -1 as
    // usual.
    history.undoTo(0);
    ASSERT_EQ(owner.applied.size(), 1u);
    EXPECT_EQ(owner.applied[0].data.size(), size_t(kLarge));
    EXPECT_EQ(owner.applied[0].data[1], 6);
    EXPECT_EQ(history.getPosition(), -1);
    owner.setUndoHistory(nullptr);
}

TEST(UndoHistoryLifetime, AHistoryDeletedFirstDetachesItsOwnersAndListener) {
    testing_support::TempFolder temp;
    CSnapshotPlaces places(temp);
    // The owner and the listener are declared outside the block so that they outlive the history,
    // the reverse of the order in the fixture.
    CRecordingOwner owner;
    CDirtyCounter listener;
    {
        CUndoHistory history;
        owner.setUndoHistory(&history);
        history.setListener(&listener);
        owner.record(1, kLarge);
    }
    // The history cleared the owner's pointer as it went, and it released its remaining step
    // through the owner before that link was lost.
    EXPECT_EQ(owner.getUndoHistory(), nullptr);
    EXPECT_EQ(owner.released, (std::vector<int32_t>{1}));
    // Exactly one message arrives, and it is compared by address. The listener was not detached by
    // hand, so this notice is what tells it that the history is gone.
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(listener.messages[0], kMsgUndoHistoryGone);
    // Recording without a history takes the block and records nothing.
    EXPECT_EQ(owner.record(2), nullptr);
    // The snapshot's file went with the history while the folder itself stays; is_empty would
    // throw if the folder were missing.
    EXPECT_TRUE(fs::is_empty(CSnapshotPlaces::undoFolder(temp.pathWithSlash() + "cache")));
}

TEST(UndoHistoryLifetime, StepsOfAnOwnerThatWentArePassedOver) {
    testing_support::TempFolder temp;
    CSnapshotPlaces places(temp);
    CUndoHistory history;
    CRecordingOwner survivor;
    survivor.setUndoHistory(&history);
    survivor.record(1);
    {
        // Destroyed at the end of the block while its step is still in the history at index 1.
        CRecordingOwner gone;
        gone.setUndoHistory(&history);
        gone.record(2);
    }
    // Walks from index 1 down to 0. The step without an owner is applied to nobody but does not
    // stop the walk, so the survivor's step is reached and the position ends at -1.
    history.undoTo(0);
    EXPECT_EQ(survivor.appliedTypes(), (std::vector<int32_t>{1}));
    EXPECT_EQ(history.getPosition(), -1);
    // The step keeps its place in the list and only loses its owner, so the indices of the other
    // steps do not shift.
    EXPECT_EQ(history.getStep(1)->owner, nullptr);
    survivor.setUndoHistory(nullptr);
}

} // namespace
