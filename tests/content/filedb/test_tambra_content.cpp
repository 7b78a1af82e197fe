// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/tambra_content.h"

#include "content/filedb/file_item_store.h"

#include <gtest/gtest.h>

using FileDB::CNode;
using FileDB::CTambraContentRoot;

namespace {

// The bridge with fixed name lists, counting how often it is asked.
class FakeTambraLists : public ITambraContentLists {
public:
    void refreshContentLists() override { ++refreshes; }
    // Without lists the caller's vector is left as it came, not cleared, so the tree has to cope
    // with a bridge that fills in nothing.
    void getSampleNames(std::vector<std::string>& names) override {
        if (hasLists)
            names = samples;
    }
    void getPresetNames(std::vector<std::string>& names) override {
        if (hasLists)
            names = presets;
    }

    bool hasLists = true;
    std::vector<std::string> samples, presets;
    int refreshes = 0;
};

// The store is declared before the root, because the root's initialiser takes its address and an
// item from it. Members are built in declaration order and destroyed in reverse.
struct TambraTree {
    explicit TambraTree(ITambraContentLists* bridge)
        : root(&store, store.addPath("Tambra Content", ITEM_ROOT | ITEM_TAMBRA), bridge) {}

    // Branch 0 holds the samples and branch 1 the presets. at() throws if populate() has not built
    // the branch.
    const CNode& branch(int i) const { return *root.getChildren().at(static_cast<size_t>(i)); }

    CFileItemStore store;
    CTambraContentRoot root;
};

// Children are the folders below a node; the files in it are entries and are listed by
// entryNames().
std::vector<std::string> childNames(const CNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.getChildren())
        names.push_back(child->getItemName());
    return names;
}

std::vector<std::string> entryNames(const CNode& node) {
    std::vector<std::string> names;
    for (const FileItem* item : node.getEntries())
        names.push_back(item->name);
    return names;
}

} // namespace

TEST(TambraContentTree, SplitsSampleNamesIntoFolders) {
    FakeTambraLists bridge;
    // The part after "atk/" is split at the slash: "#TMBR#atk/Kicks/K2" becomes entry K2 in folder
    // Kicks. K2 is given before K1 to show that entries are sorted.
    bridge.samples = {"#TMBR#atk/Kicks/K2", "#TMBR#atk/Snares/S1", "#TMBR#atk/Kicks/K1"};
    TambraTree tree(&bridge);
    tree.root.populate();

    EXPECT_EQ(tree.root.getKind(), CNode::kKindRoot);
    ASSERT_EQ(childNames(tree.root), (std::vector<std::string>{"Samples", "Presets"}));
    const CNode& samples = tree.branch(0);
    // The branch has a path of its own, in capitals and closed by "#", which is not the beginning
    // of the names listed under it.
    EXPECT_EQ(samples.getPath(), "#TMBR#ATK#");
    EXPECT_EQ(samples.getItem()->flags, ITEM_FOLDER | ITEM_TAMBRA);
    ASSERT_EQ(childNames(samples), (std::vector<std::string>{"Kicks", "Snares"}));

    const CNode& kicks = *samples.getChildren()[0];
    EXPECT_EQ(kicks.getPath(), "#TMBR#atk/Kicks/");
    EXPECT_EQ(entryNames(kicks), (std::vector<std::string>{"K1", "K2"}));
    EXPECT_EQ(entryNames(*samples.getChildren()[1]), (std::vector<std::string>{"S1"}));
    for (const auto& folder : samples.getChildren()) {
        // The mask leaves room for other flags on a folder, while the entries below must have
        // exactly their two.
        EXPECT_EQ(folder->getItem()->flags & (ITEM_TAMBRA_SAMPLE | ITEM_TAMBRA | ITEM_FOLDER),
                  ITEM_TAMBRA_SAMPLE | ITEM_TAMBRA | ITEM_FOLDER);
        for (const FileItem* entry : folder->getEntries())
            EXPECT_EQ(entry->flags, ITEM_TAMBRA_SAMPLE | ITEM_FILE);
    }
    // The entry's path is the sibling's own name, by which the sample store renders it.
    EXPECT_EQ(kicks.getEntries()[0]->path, "#TMBR#atk/Kicks/K1");
    FileDB::NodeColour colour{};
    kicks.getColour(&colour);
    EXPECT_EQ(colour.red, 122);
    EXPECT_EQ(colour.blue, 176);
}

TEST(TambraContentTree, FoldersFollowTheFirstNameOfEachFolder) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> folders;
    };
    // Folders keep the order in which they first appear and are not sorted. In the second case C,
    // A, C, B, A gives C, A, B, with the later names joining the folders already there. The third
    // case shows that a backslash separates like a slash and leads to the same folder.
    const Case cases[] = {
        {{"#TMBR#atk/A/a1", "#TMBR#atk/B/b1", "#TMBR#atk/C/c1"}, {"A", "B", "C"}},
        {{"#TMBR#atk/C/c1", "#TMBR#atk/A/a1", "#TMBR#atk/C/c2", "#TMBR#atk/B/b1", "#TMBR#atk/A/a2"}, {"C", "A", "B"}},
        {{"#TMBR#atk\\Toms\\T1", "#TMBR#atk/Toms/T2"}, {"Toms"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        FakeTambraLists bridge;
        bridge.samples = c.names;
        TambraTree tree(&bridge);
        tree.root.populate();
        EXPECT_EQ(childNames(tree.branch(0)), c.folders);
        // Adding up the entries of all folders shows that no name was lost or listed twice when
        // folders were merged.
        size_t listed = 0;
        for (const auto& folder : tree.branch(0).getChildren())
            listed += folder->getEntries().size();
        EXPECT_EQ(listed, c.names.size());
    }
}

TEST(TambraContentTree, ListsPresetsAndNamesOutsideTheBranchPrefix) {
    FakeTambraLists bridge;
    // Presets are split in the same way under their own "kck/" prefix: folder Rock, entry "Kit 1".
    bridge.presets = {"#TMBR#kck/Rock/Kit 1"};
    bridge.samples = {"#TMBR#other/Loose"};
    TambraTree tree(&bridge);
    tree.root.populate();

    const CNode& presets = tree.branch(1);
    EXPECT_EQ(presets.getPath(), "#TMBR#KCK#");
    ASSERT_EQ(childNames(presets), (std::vector<std::string>{"Rock"}));
    const CNode& rock = *presets.getChildren()[0];
    ASSERT_EQ(rock.getEntries().size(), 1u);
    // Entries have the preset and file flags alone, without ITEM_TAMBRA, which the branches and
    // sample folders do have.
    EXPECT_EQ(rock.getEntries()[0]->flags, ITEM_TAMBRA_PRESET | ITEM_FILE);
    EXPECT_NE(rock.getItem()->flags & ITEM_TAMBRA_PRESET, 0);

    // No "#atk/" in the name: a folder with an empty name over the name's folder part.
    const CNode& samples = tree.branch(0);
    ASSERT_EQ(childNames(samples), (std::vector<std::string>{""}));
    // The path runs up to and including the last slash, and what follows it becomes the entry's
    // name.
    EXPECT_EQ(samples.getChildren()[0]->getPath(), "#TMBR#other/");
    EXPECT_EQ(entryNames(*samples.getChildren()[0]), (std::vector<std::string>{"Loose"}));
}

TEST(TambraContentTree, IsBuiltOnceAndWithoutListsHasEmptyBranches) {
    FakeTambraLists bridge;
    bridge.samples = {"#TMBR#atk/Kicks/K1"};
    TambraTree tree(&bridge);
    tree.root.populate();
    // Added after the first populate(). The second call must neither ask the bridge again nor show
    // Hats, nor add the two branches twice.
    bridge.samples.push_back("#TMBR#atk/Hats/H1");
    tree.root.populate();
    EXPECT_EQ(bridge.refreshes, 1);
    EXPECT_EQ(childNames(tree.branch(0)), (std::vector<std::string>{"Kicks"}));
    EXPECT_EQ(tree.root.getChildren().size(), 2u);

    FakeTambraLists empty;
    // The bridge answers but fills in no names: both branches are still made, just empty.
    empty.hasLists = false;
    TambraTree bare(&empty);
    bare.root.populate();
    ASSERT_EQ(childNames(bare.root), (std::vector<std::string>{"Samples", "Presets"}));
    EXPECT_TRUE(bare.branch(0).getChildren().empty());
    EXPECT_TRUE(bare.branch(1).getChildren().empty());

    // A null bridge is allowed and also gives the two branches.
    TambraTree absent(nullptr);
    absent.root.populate();
    EXPECT_EQ(absent.root.getChildren().size(), 2u);
}
