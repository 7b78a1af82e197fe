// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/node.h"

#include "content/filedb/file_item_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using FileDB::CNode;

namespace {

// Tests CNode on its own, without a database or rows. Populating a node reads its folder from
// disk: files become entries, which are items of the shared store, and sub-folders become child
// nodes that the parent owns. Populating again matches the children with what is on disk now, so
// that nodes still in use survive with their open state. The last test builds entries and children
// by hand and reads no folder.
std::vector<std::string> entryNames(const CNode& node) {
    std::vector<std::string> names;
    for (const FileItem* item : node.getEntries())
        names.push_back(item->name);
    return names;
}

std::vector<std::string> childNames(const CNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.getChildren())
        names.push_back(child->getItemName());
    return names;
}

} // namespace

TEST(BrowserNode, ListsSamplesAndPresetsInNaturalOrder) {
    testing_support::TempFolder folder;
    for (const char* name : {"Kick 10.wav", "kick 2.WAV", "notes.txt", "Set.padpreset", "loop.aif", "loop.aiff",
                             "loop.wave", ".hidden.wav"})
        testing_support::writeBytes(folder.file(name), {1});
    std::filesystem::create_directory(folder.file(".cache"));

    CFileItemStore store;
    // Without its trailing separator: the node adds it.
    std::string path = folder.pathWithSlash();
    path.pop_back();
    CNode node(nullptr, &store, store.addPath(path.c_str(), ITEM_FOLDER));
    node.populate();

    // Letter case is ignored and digits compare as numbers, so "kick 2" comes before "Kick 10".
    // The ".wave" and ".txt" files and the hidden one are left out.
    EXPECT_EQ(entryNames(node),
              (std::vector<std::string>{"kick 2.WAV", "Kick 10.wav", "loop.aif", "loop.aiff", "Set.padpreset"}));
    // A preset carries both flags, so a test for ITEM_FILE alone finds presets as well as samples.
    EXPECT_EQ(node.getEntries()[4]->flags, ITEM_PRESET | ITEM_FILE);
    EXPECT_EQ(node.getEntries()[0]->flags, ITEM_FILE);
    EXPECT_TRUE(node.getChildren().empty());
}

TEST(BrowserNode, RepopulatingKeepsLiveChildrenAppendsNewOnesAndDropsGoneOnes) {
    testing_support::TempFolder folder;
    std::filesystem::create_directories(folder.file("Kicks/Deep"));
    CFileItemStore store;
    FileItem* rootItem = store.addPath(folder.pathWithSlash().c_str(), ITEM_FOLDER | ITEM_LIBRARY | ITEM_TAMBRA);
    CNode node(nullptr, &store, rootItem);
    node.populate();
    ASSERT_EQ(childNames(node), (std::vector<std::string>{"Kicks"}));
    // Kept to compare identities later. The parent owns the node, so this pointer must not be used
    // once the folder is gone and the parent has been populated again.
    CNode* kicks = node.getChildren()[0].get();
    kicks->setExpanded(true);
    // Populating the parent reads one level only; Deep appears as a child when Kicks itself is
    // populated.
    kicks->populate();
    ASSERT_EQ(kicks->getChildren().size(), 1u);
    // Flags pass down except the library mark; the folder item's path ends in '/'.
    EXPECT_EQ(kicks->getItem()->flags, ITEM_FOLDER | ITEM_TAMBRA);
    EXPECT_EQ(kicks->getPath().back(), '/');

    std::filesystem::create_directory(folder.file("Snares"));
    node.populate();
    EXPECT_EQ(node.getChildren()[0].get(), kicks);
    EXPECT_TRUE(kicks->isExpanded());
    EXPECT_EQ(childNames(node), (std::vector<std::string>{"Kicks", "Snares"}));

    // Takes the open Kicks node with it, along with its own child; being open does not protect a
    // node.
    std::filesystem::remove_all(folder.file("Kicks"));
    node.populate();
    EXPECT_EQ(childNames(node), (std::vector<std::string>{"Snares"}));
}

// Sub-folders are listed by name, as files are: letter case aside, numbers by their value, and a
// folder that appears later takes its place among them.
TEST(BrowserNode, ListsSubFoldersInNaturalOrder) {
    testing_support::TempFolder folder;
    // Capitals are mixed in because a plain byte comparison would put "Mnt" before "etc", and "kit
    // 10" before "kit 2".
    for (const char* name : {"proc", "Boot", "etc", "kit 10", "kit 2", "Mnt", "root"})
        std::filesystem::create_directory(folder.file(name));
    CFileItemStore store;
    CNode node(nullptr, &store, store.addPath(folder.pathWithSlash().c_str(), ITEM_FOLDER));
    node.populate();
    EXPECT_EQ(childNames(node), (std::vector<std::string>{"Boot", "etc", "kit 2", "kit 10", "Mnt", "proc", "root"}));

    CNode* kit = node.getChildren()[2].get();
    std::filesystem::create_directory(folder.file("home"));
    node.populate();
    EXPECT_EQ(childNames(node),
              (std::vector<std::string>{"Boot", "etc", "home", "kit 2", "kit 10", "Mnt", "proc", "root"}));
    // "home" sorts in before it, so "kit 2" moves from place 2 to place 3 but remains the same
    // node.
    EXPECT_EQ(node.getChildren()[3].get(), kit);
}

TEST(BrowserNode, EntriesChildrenAndCollapse) {
    CFileItemStore store;
    // Nothing here calls populate, so "/lib/" need not exist.
    CNode root(nullptr, &store, store.addPath("/lib/", ITEM_FOLDER));
    FileItem* first = root.addEntry("/lib/a.wav", false, 0);
    // With false as the second argument a known path is not listed twice; its flags are merged
    // into the item already there. With true, further down, the same path gets a second entry.
    EXPECT_EQ(root.addEntry("/lib/a.wav", false, ITEM_TAGGED), first);
    EXPECT_EQ(root.getEntries().size(), 1u);
    EXPECT_EQ(first->flags, ITEM_FILE | ITEM_TAGGED);
    root.addEntry("/lib/a.wav", true, 0);
    EXPECT_EQ(root.getEntries().size(), 2u);

    // Handed over to the root by addChild. The test never deletes it and does not touch the
    // pointer after removeChild.
    auto* child = new CNode(&root, &store, store.findOrAdd("x", "/lib/x/", ITEM_FOLDER));
    root.addChild(child);
    EXPECT_EQ(child->getParent(), &root);
    // Looking the path up again returns the same item: the empty name is ignored for a known path
    // and the flags value 0 adds nothing.
    EXPECT_EQ(root.findChildByItem(store.findOrAdd("", "/lib/x/", 0)), child);
    child->setExpanded(true);
    root.setExpanded(true);
    root.collapseAll();
    EXPECT_FALSE(child->isExpanded());
    // A plain node closes itself along with its children, unlike the root of a file system
    // database, which stays open.
    EXPECT_FALSE(root.isExpanded());

    root.removeChild(child);
    EXPECT_TRUE(root.getChildren().empty());
    root.clearAll();
    EXPECT_TRUE(root.getEntries().empty());
    EXPECT_EQ(root.getKind(), CNode::kKindNode);
    EXPECT_EQ(root.getContentMode(), -1);
    // Cleared first, so the 194 can only have come from getColour.
    FileDB::NodeColour colour{};
    root.getColour(&colour);
    EXPECT_EQ(colour.green, 194);
}
