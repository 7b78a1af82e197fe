// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filedb/corvane_content.h"
#include "content/filedb/favorites.h"
#include "content/filedb/file_item_store.h"
#include "content/filedb/library.h"
#include "content/packs/content_location.h"
#include "content/packs/data_manager_reload.h"
#include "content/packs/shared_data_manager.h"
#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "tests/content/packs/pack_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace FileDB;

namespace {

// One short body serves for all files, as these tests compare names, paths and flags, not
// contents.
const std::vector<uint8_t> kBody = {1, 2, 3, 4};

// Content packs in a content folder that the registry names, the shared manager over them, and
// the library and favourites databases as the editor builds them.
class ContentPackTree : public ::testing::Test {
protected:
    // Must come first: members are initialised in the order they are declared, and the ones below
    // build their paths from it. The three environment overrides lead the home folder and both
    // registry roots into it, so the test's registry writes stay out of the user's own settings.
    testing_support::TempFolder temp;
    testing_support::ScopedEnvironment home{Core::kHomeRootVariable, temp / "home"};
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{kRegistryMachineRootVariable, temp / "machine"};
    std::string content = temp / "content";
    std::string settings = temp / "settings/";
    std::unique_ptr<CFileItemStore> store;
    std::unique_ptr<CFileDB_Library> library;
    std::unique_ptr<CFavoriteFileDB> favourites;

    // The order matters: the registry names the content folder, the packs are written into it, the
    // manager is built over them, and only then do the databases open on that manager.
    void SetUp() override {
        std::filesystem::create_directories(content);
        const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
        ASSERT_TRUE(writeRegistryString(key.c_str(), kContentLocationValue, content.c_str()));
        // This pack and PREMIUM are the two that appear together as "Factory"; the others each get
        // a root of their own.
        addPack("basic.fpk", {"Drums/Kicks/K2.wav", "Drums/Kicks/K1.wav", "Drums/Only.aif", "OnlyAif/x.aif",
                              "Pad Presets Bank/Kit.CorvaneBank", "Pad Presets Single/One.padPreset",
                              "remember to activate multi outputs!.wav"});
        addPack("PREMIUM.fpk", {"Loops/L1.wav"});
        addPack("Zeta.fpk", {"Z/z.wav"});
        addPack("alpha 10.fpk", {"A/a.wav"});
        addPack("alpha 9.fpk", {"A/a.wav"});
        addPack("Deep House.fpk", {"Pad Presets Bank/Deep House/Pad Presets Bank/Set1.CorvaneBank",
                                   "Pad Presets Single/Deep House/Kits/P1.PADPRESET", "Pad Presets Single/x.wav"});
        // The shared manager is global, so it outlives a test unless TearDown() clears it.
        g_dataManager.store(createDataManager(content.c_str()));
        ASSERT_TRUE(g_dataManager.load());
        open();
    }
    void TearDown() override {
        // The databases go first, while the manager they list from is still in place.
        close();
        g_dataManager.store(nullptr);
    }

    // Returns nothing because a gtest assertion needs a void function. A failure here leaves this
    // helper only, not the test that called it.
    void addPack(const char* name, const std::vector<std::string>& files) {
        PackFixture::Files bodies;
        for (const std::string& file : files)
            bodies[file] = kBody;
        ASSERT_TRUE(PackFixture::writeContentPack(content + "/" + name, bodies, 512));
    }
    // Also used for a second start on the same settings folder. Each database gets its folder
    // before it loads. The two are linked to each other only once both exist, and the favourites'
    // rows are rebuilt after that, with both links set.
    void open() {
        store = std::make_unique<CFileItemStore>();
        library = std::make_unique<CFileDB_Library>(store.get());
        library->setSettingsFolder(settings);
        library->load();
        favourites = std::make_unique<CFavoriteFileDB>(store.get());
        favourites->setSettingsFolder(settings);
        favourites->load();
        library->setFavouritesDB(favourites.get());
        favourites->setLibraryDB(library.get());
        favourites->rebuildRows();
    }
    // The store goes last, because both databases were given a pointer to it.
    void close() {
        favourites.reset();
        library.reset();
        store.reset();
    }

    // Searches the rows currently shown, so an entry under a closed folder gives -1. Expanding
    // moves the rows below, so a number is looked up afresh after each rebuild. Where names
    // repeat, the first one wins.
    int32_t row(const std::string& name) const {
        for (int32_t i = 0; i < library->getRowCount(); ++i) {
            if (library->getRowName(i) == name)
                return i;
        }
        return -1;
    }
    // The pointer belongs to the library and lasts only until its roots are replaced, as a reload
    // of the data manager does.
    CCorvaneContentRootNode* root(const std::string& name) const {
        for (const auto& contentRoot : library->getContentRoots()) {
            if (contentRoot->getItemName() == name)
                return contentRoot.get();
        }
        return nullptr;
    }
    // Sorted so that a comparison checks which children exist, not the order they are held in.
    static std::vector<std::string> sortedChildren(const CNode& node) {
        std::vector<std::string> names;
        for (const auto& child : node.getChildren())
            names.push_back(child->getItemName());
        std::sort(names.begin(), names.end());
        return names;
    }
    static const CNode* child(const CNode& node, const std::string& name) {
        for (const auto& c : node.getChildren()) {
            if (c->getItemName() == name)
                return c.get();
        }
        return nullptr;
    }
};

} // namespace

// Natural order puts "alpha 9" before "alpha 10", which a plain text comparison would reverse.
// Case is ignored as well, or "Deep House" would come before both. "Factory" is sorted by its own
// name, not by those of the packs in it.
TEST_F(ContentPackTree, ShowsOneRootPerPackInNaturalOrderWithTheFactoryPacksMerged) {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < library->getRowCount(); ++i)
        rows.push_back(library->getRowName(i) + "@" + std::to_string(library->getRowDepth(i)));
    EXPECT_EQ(rows, (std::vector<std::string>{"alpha 9@0", "alpha 10@0", "Deep House@0", "Factory@0", "Zeta@0"}));
    const CCorvaneContentRootNode* factory = root("Factory");
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(factory->isFactory());
    // The factory root counts as a sample pack, while a pack of its own such as Zeta is marked as
    // a preset pack, even with nothing but a ".wav" inside.
    EXPECT_EQ(factory->getItem()->flags, ITEM_ROOT | ITEM_FOLDER | ITEM_PACK_SAMPLE);
    EXPECT_EQ(root("Zeta")->getItem()->flags, ITEM_ROOT | ITEM_FOLDER | ITEM_PRESET | ITEM_PACK_PRESET);
    NodeColour colour;
    root("Zeta")->getColour(&colour);
    EXPECT_EQ(colour.green, kPackPresetColour.green);
}

TEST_F(ContentPackTree, TheFactoryRootListsItsSampleAndPresetSections) {
    CCorvaneContentRootNode* factory = root("Factory");
    factory->populate();
    // Folders without ".wav" files (OnlyAif) are not shown by the sample listing.
    EXPECT_EQ(sortedChildren(*factory),
              (std::vector<std::string>{"Drums", "Factory Banks", "Factory Presets", "Loops"}));
    const auto* banks = static_cast<const CCorvaneNode*>(child(*factory, "Factory Banks"));
    const auto* presets = static_cast<const CCorvaneNode*>(child(*factory, "Factory Presets"));
    EXPECT_EQ(banks->getMode(), CCorvaneNode::kModeBankPresets);
    EXPECT_EQ(presets->getMode(), CCorvaneNode::kModeSinglePresets);
    EXPECT_EQ(presets->getContentMode(), CCorvaneNode::kModeSinglePresets);
    ASSERT_EQ(factory->getEntries().size(), 1u);
    const FileItem* notice = factory->getEntries()[0];
    // The name loses its extension, while the path below keeps it.
    EXPECT_EQ(notice->name, "remember to activate multi outputs!");
    EXPECT_EQ(notice->flags, ITEM_NOTICE | ITEM_FILE);
    EXPECT_EQ(notice->path, "#CRVN#remember to activate multi outputs!.wav");

    // Populating again keeps the nodes and adds no entry twice.
    const CNode* drums = child(*factory, "Drums");
    // Comparing the pointers proves that the same node survives, not merely one of the same name.
    factory->populate();
    EXPECT_EQ(child(*factory, "Drums"), drums);
    EXPECT_EQ(factory->getEntries().size(), 1u);

    // The lookup helper hands out const nodes, but populating one changes it.
    auto* presetNode = const_cast<CCorvaneNode*>(presets);
    presetNode->populate();
    ASSERT_EQ(presetNode->getEntries().size(), 1u);
    EXPECT_EQ(presetNode->getEntries()[0]->path, "#CRVN#Pad Presets Single/One.padPreset");
    EXPECT_EQ(presetNode->getEntries()[0]->flags, ITEM_FILE | ITEM_PRESET | ITEM_PACK_PRESET);
}

TEST_F(ContentPackTree, FolderNodesListTheirModesFilesFromThePacks) {
    // Rows change only when they are rebuilt, so each step expands one folder, rebuilds, and then
    // looks up the next, which had no row until then.
    ASSERT_TRUE(library->toggleRowExpanded(row("Factory")));
    library->rebuildRows();
    ASSERT_TRUE(library->toggleRowExpanded(row("Drums")));
    library->rebuildRows();
    // Mode 0 lists ".wav" only: Only.aif stays out.
    const CNode* drums = library->getRowNode(row("Drums"));
    EXPECT_TRUE(drums->getEntries().empty());
    ASSERT_TRUE(library->toggleRowExpanded(row("Kicks")));
    library->rebuildRows();
    const int32_t k1 = row("K1.wav");
    ASSERT_GE(k1, 0);
    // The pack was given K2 before K1, so this order comes from sorting.
    EXPECT_EQ(row("K2.wav"), k1 + 1);
    EXPECT_EQ(library->getRowItem(k1)->path, "#CRVN#Drums/Kicks/K1.wav");
    // Masked, since the item may carry other flags too.
    EXPECT_EQ(library->getRowItem(k1)->flags & (ITEM_PACK_SAMPLE | ITEM_FILE), ITEM_PACK_SAMPLE | ITEM_FILE);
    // Factory is at 0, Drums at 1, Kicks at 2 and the file at 3.
    EXPECT_EQ(library->getRowDepth(k1), 3);
}

// The preset sections are named after the first word alone: "Deep Banks", not "Deep House Banks".
// "Kits" lies two levels down in the pack, under the folder that repeats the pack's name, yet it
// is shown directly below the root.
TEST_F(ContentPackTree, APackOfTwoWordsListsItsOwnPresetFolders) {
    CCorvaneContentRootNode* deep = root("Deep House");
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(deep->hasBankPresets());
    EXPECT_TRUE(deep->hasSinglePresets());
    deep->populate();
    // The top's "Pad Presets Single" holds a ".wav", so the sample listing takes it, renamed.
    EXPECT_EQ(sortedChildren(*deep), (std::vector<std::string>{"Deep Banks", "Deep Presets", "Kits"}));
    auto* kits = const_cast<CNode*>(child(*deep, "Kits"));
    EXPECT_EQ(kits->getPath(), "#CRVN#Pad Presets Single/Deep House/Kits");
    kits->populate();
    ASSERT_EQ(kits->getEntries().size(), 1u);
    // The upper-case extension is still recognised as a preset, and the name keeps its spelling.
    EXPECT_EQ(kits->getEntries()[0]->name, "P1.PADPRESET");
}

// No folder is expanded beforehand, so finding a file has to open the rows that lead to it. A path
// works with or without the "#CRVN#" mark.
TEST_F(ContentPackTree, FindsPackFilesByMarkedAndPackRelativePaths) {
    const int32_t marked = library->findRowOfPath("#CRVN#Drums/Kicks/K2.wav");
    ASSERT_GE(marked, 0);
    EXPECT_EQ(library->getRowName(marked), "K2.wav");
    const int32_t relative = library->findRowOfPath("Loops/L1.wav");
    ASSERT_GE(relative, 0);
    EXPECT_EQ(library->getRowName(relative), "L1.wav");
    EXPECT_EQ(library->findRowOfPath("Drums/Kicks/K9.wav"), -1);
    // No sibling instrument: sibling paths fall through to the library folders.
    EXPECT_EQ(library->findRowOfPath("#TMBR#atk/Kicks/K1"), -1);
}

// A favourite is kept by its marked path, which is enough to find the folder in the packs again
// when new databases are built.
TEST_F(ContentPackTree, AFavouritePackFolderListsFromThePacksAfterAReload) {
    ASSERT_TRUE(library->toggleRowExpanded(row("Factory")));
    library->rebuildRows();
    library->setRowFavourite(row("Drums"));
    ASSERT_EQ(favourites->getRowCount(), 1);
    EXPECT_EQ(favourites->getFavourites()[0].path, "#CRVN#Drums");

    // No save is called for: marking the row or closing the databases must have stored it. The
    // data manager stays the same throughout.
    close();
    open();
    ASSERT_EQ(favourites->getRowCount(), 1);
    EXPECT_EQ(favourites->getRowName(0), "Drums");
    EXPECT_NE(favourites->getRowItem(0)->flags & ITEM_PACK_SAMPLE, 0);
    favourites->toggleRowExpanded(0);
    favourites->rebuildRows();
    std::vector<std::string> rows;
    for (int32_t i = 0; i < favourites->getRowCount(); ++i)
        rows.push_back(favourites->getRowName(i));
    // "Only.aif" appears here, although the library leaves it out under the same folder: the
    // favourites do not limit the listing to ".wav" files.
    EXPECT_EQ(rows, (std::vector<std::string>{"Drums", "Kicks", "Only.aif"}));
    EXPECT_EQ(favourites->getRowItem(2)->path, "#CRVN#Drums/Only.aif");
}

// The library stays open and is not rebuilt by the test, so the reload itself has to reach it.
TEST_F(ContentPackTree, ARebuiltDataManagerReplacesTheContentRoots) {
    addPack("Brand New.fpk", {"N/n.wav"});
    reloadDataManager();
    EXPECT_GE(row("Brand New"), 0);
    // Seven packs make six roots, as two of them share "Factory".
    ASSERT_EQ(library->getContentRoots().size(), 6u);
    // The new roots were told too, and list their packs.
    CCorvaneContentRootNode* fresh = root("Brand New");
    EXPECT_EQ(sortedChildren(*fresh), std::vector<std::string>{"N"});

    // With all packs gone, "Factory" must disappear as well; it is not kept as an empty root. The
    // pointer taken above is not used past this point, because the next reload replaces the roots.
    for (const char* name :
         {"basic.fpk", "PREMIUM.fpk", "Zeta.fpk", "alpha 10.fpk", "alpha 9.fpk", "Deep House.fpk", "Brand New.fpk"})
        std::filesystem::remove(content + "/" + name);
    reloadDataManager();
    EXPECT_TRUE(library->getContentRoots().empty());
    EXPECT_EQ(library->getRowCount(), 0);
}
