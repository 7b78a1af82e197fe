// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/content_location.h"
#include "content/packs/data_manager_reload.h"
#include "content/packs/shared_data_manager.h"
#include "content/store/corvane_content_stream.h"
#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/ui/message_box.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/content/packs/pack_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Records what it was told; its action runs during the call.
class RecordingListener : public FileDB::IDataManagerUpdateListener {
public:
    // Keeps a reference to the journal, so several listeners write into one list and the order in
    // which they were told can be read from it. The journal must outlive the listener.
    RecordingListener(const char* listenerName, std::vector<std::string>& journal) : name(listenerName), log(journal) {}
    void dataManagerUpdated(CCorvaneDataManager* manager) override {
        log.push_back(name + (manager != nullptr ? ":manager" : ":null"));
        if (action) {
            // The action runs from a local, so it stays intact during the call whatever happens to
            // the member meanwhile.
            auto run = std::move(action);
            run();
        }
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> action;
};

class DataManagerReload : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    // Home folder and both registry roots are moved into the temp folder, so the tests neither
    // read nor change the settings of the person running them. They are members so that the move
    // is in place before SetUp writes to the registry.
    testing_support::ScopedEnvironment home{Core::kHomeRootVariable, temp / "home"};
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{kRegistryMachineRootVariable, temp / "machine"};
    std::string content = temp / "content";
    std::vector<std::string> log;

    void SetUp() override {
        std::filesystem::create_directories(content);
        const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
        // reloadDataManager takes no path; it finds the packs through this registry value.
        ASSERT_TRUE(writeRegistryString(key.c_str(), kContentLocationValue, content.c_str()));
    }
    // Drops the manager before the members go, so its packs are released while the temp folder
    // still exists.
    ~DataManagerReload() override { g_dataManager.store(nullptr); }

    void addPack(const char* name) {
        ASSERT_TRUE(PackFixture::writeContentPack(content + "/" + name, {{"a.wav", PackBytes::pattern(3000, 1)}}, 512));
    }
};

TEST_F(DataManagerReload, ReadsTheContentLocationAndWritesItsDefault) {
    EXPECT_EQ(readContentLocation(false), content);
    // The argument asks for a trailing slash. Backslashes in a stored value are turned into
    // slashes either way.
    EXPECT_EQ(readContentLocation(true), content + "/");
    const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    ASSERT_TRUE(writeRegistryString(key.c_str(), kContentLocationValue, "D:\\Kits\\Corvane"));
    EXPECT_EQ(readContentLocation(true), "D:/Kits/Corvane/");

    // A new user root hides the value stored so far, so the default below the home folder is used.
    // The read also writes it back, which the check of the store confirms.
    testing_support::ScopedEnvironment otherUser(kRegistryUserRootVariable, temp / "fresh-user");
    const std::string expected = temp / "home/.local/share/Dunmarrow/JTV Corvane";
    EXPECT_EQ(readContentLocation(false), expected);
    std::string stored;
    EXPECT_TRUE(Core::registryStore(HKEY_CURRENT_USER).read(key, kContentLocationValue, stored));
    EXPECT_EQ(stored, expected);
}

// The root of the file system is no content location: the person is told, and the default
// folder is used and kept in its place.
TEST_F(DataManagerReload, RefusesTheRootOfTheFileSystemAsTheContentLocation) {
    const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    std::vector<std::u16string> told;
    setMessageBoxHandler([&](const MessageBoxRequest& request) {
        told.push_back(request.text);
        return kAnswerOk;
    });
    // All three forms come down to the root: repeated slashes collapse, and the backslash counts
    // as a slash.
    for (const char* root : {"/", "///", "\\"}) {
        SCOPED_TRACE(root);
        told.clear();
        // Has to come before the write below, so that the bad value lands in the same user root
        // that is read afterwards. It ends with each round.
        testing_support::ScopedEnvironment otherUser(kRegistryUserRootVariable, temp / "fresh-user");
        const std::string expected = temp / "home/.local/share/Dunmarrow/JTV Corvane";
        ASSERT_TRUE(writeRegistryString(key.c_str(), kContentLocationValue, root));
        EXPECT_EQ(readContentLocation(false), expected);
        EXPECT_EQ(told.size(), 1u);
        std::string stored;
        EXPECT_TRUE(Core::registryStore(HKEY_CURRENT_USER).read(key, kContentLocationValue, stored));
        EXPECT_EQ(stored, expected);
    }
    // The handler holds a reference to told, so it must be removed before that local goes out of
    // scope.
    setMessageBoxHandler({});
}

TEST_F(DataManagerReload, AnEmptyFolderLeavesNoManagerAndDeletesTheOld) {
    addPack("old.fpk");
    g_dataManager.store(createDataManager(content.c_str()));
    // A weak pointer watches the manager without keeping it alive; a plain reference here would
    // make the last check fail.
    std::weak_ptr<CCorvaneDataManager> old = g_dataManager.load();
    ASSERT_FALSE(old.expired());
    std::filesystem::remove(content + "/old.fpk");
    RecordingListener a("a", log);
    addDataManagerUpdateListener(&a);
    reloadDataManager();
    removeDataManagerUpdateListener(&a);
    EXPECT_EQ(g_dataManager.load(), nullptr);
    // Listeners are told even if the reload ends without a manager, and must accept null.
    EXPECT_EQ(log, (std::vector<std::string>{"a:null"}));
    EXPECT_TRUE(old.expired());
}

TEST_F(DataManagerReload, ListenersMayAddAndRemoveListenersWhileTheyAreTold) {
    addPack("p.fpk");
    RecordingListener first("first", log), second("second", log), third("third", log), added("added", log);
    addDataManagerUpdateListener(&first);
    addDataManagerUpdateListener(&second);
    addDataManagerUpdateListener(&third);
    // Both changes happen while the round is under way. The third listener is removed before its
    // turn and must not be called; the added one joins at the end and is told in the same round.
    first.action = [&] {
        removeDataManagerUpdateListener(&third);
        addDataManagerUpdateListener(&added);
    };
    // Removing itself must not make the round skip the listener behind it.
    second.action = [&] { removeDataManagerUpdateListener(&second); };
    reloadDataManager();
    EXPECT_EQ(log, (std::vector<std::string>{"first:manager", "second:manager", "added:manager"}));
    log.clear();
    reloadDataManager();
    EXPECT_EQ(log, (std::vector<std::string>{"first:manager", "added:manager"}));
    // Listeners are registered by address, so these locals have to be removed before the test
    // returns.
    removeDataManagerUpdateListener(&first);
    removeDataManagerUpdateListener(&added);
    log.clear();
    reloadDataManager();
    EXPECT_TRUE(log.empty());
}

TEST_F(DataManagerReload, AReaderInProgressKeepsReadingFromTheManagerItOpened) {
    addPack("p.fpk");
    reloadDataManager();
    std::weak_ptr<CCorvaneDataManager> first = g_dataManager.load();
    ASSERT_FALSE(first.expired());
    CCorvaneContentStream stream;
    ASSERT_TRUE(stream.open("a.wav"));
    std::vector<uint8_t> head(1000);
    // Stops inside the second block of 512 bytes, so the stream has a block partly used when the
    // manager is replaced.
    ASSERT_EQ(stream.read(head.data(), 1000), 1000);

    reloadDataManager();
    // The old manager is still alive here, so the two addresses cannot be equal by reuse of
    // memory.
    EXPECT_NE(g_dataManager.load().get(), first.lock().get());
    EXPECT_FALSE(first.expired());
    std::vector<uint8_t> rest(2000);
    EXPECT_EQ(stream.read(rest.data(), 2000), 2000);
    head.insert(head.end(), rest.begin(), rest.end());
    EXPECT_EQ(head, PackBytes::pattern(3000, 1));
    stream.close();
    // The stream held the last reference to the old manager, and closing it lets the manager go.
    EXPECT_TRUE(first.expired());
}

} // namespace
