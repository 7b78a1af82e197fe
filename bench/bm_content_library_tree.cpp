// SPDX-License-Identifier: GPL-3.0-or-later
// The library database over a content folder of 10,000 samples in 500 folders (50 kits of 10
// folders of 20 files): building the fully opened tree from a fresh store, then the tag and the
// favourite queries, each of which walks the store's 10,500 items and rebuilds its rows.
#include "content/filedb/favorites.h"
#include "content/filedb/file_item_store.h"
#include "content/filedb/library.h"
#include "content/filedb/stored_lists.h"
#include "content/filedb/tag_file_db.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kKits = 50;
constexpr int kFoldersPerKit = 10;
constexpr int kFilesPerFolder = 20;

class LibraryFolder {
public:
    LibraryFolder() {
        for (int kit = 0; kit < kKits; ++kit) {
            for (int folder = 0; folder < kFoldersPerKit; ++folder) {
                const std::string path = root() + "Kit " + std::to_string(kit) + "/Part " + std::to_string(folder);
                std::filesystem::create_directories(path);
                for (int file = 0; file < kFilesPerFolder; ++file)
                    testing_support::writeBytes(path + "/Hit " + std::to_string(file) + ".wav", {1});
            }
        }
        FileDB::writeStoredList(FileDB::kLibraryListFormat, settings(), {{root(), 0}});
    }
    std::string root() const { return temp.pathWithSlash() + "Library/"; }
    std::string settings() const { return temp.pathWithSlash() + "Settings/"; }

private:
    testing_support::TempFolder temp;
};

const LibraryFolder& libraryFolder() {
    static const LibraryFolder folder;
    return folder;
}

// Opens every folder row, level by level, as a user who opens everything would; each rebuild
// lists every open folder again, as the browser's do.
void openEverything(FileDB::CFileDB& db) {
    for (bool opened = true; opened;) {
        opened = false;
        for (int32_t i = 0; i < db.getRowCount(); ++i) {
            if (db.getRowType(i) == FileDB::CFileDB::kRowNode && db.setRowExpanded(i, true))
                opened = true;
        }
        if (opened)
            db.rebuildRows();
    }
}

struct Databases {
    CFileItemStore store;
    FileDB::CFileDB_Library library{&store};
    FileDB::CFavoriteFileDB favourites{&store};
    FileDB::CTagFileDB tags{&store};

    Databases() {
        library.setSettingsFolder(libraryFolder().settings());
        library.load();
        favourites.setContentLocation("/nowhere");
        favourites.load();
        tags.load();
        library.setFavouritesDB(&favourites);
        library.setTagDB(&tags);
    }
};

void buildLibraryTree(benchmark::State& state) {
    libraryFolder();
    for (auto _ : state) {
        auto databases = std::make_unique<Databases>();
        openEverything(databases->library);
        benchmark::DoNotOptimize(databases->library.getRowCount());
        state.PauseTiming();
        databases.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(buildLibraryTree)->Unit(benchmark::kMillisecond);

// Every 100th file tagged, every 50th folder a favourite.
void markSome(FileDB::CFileDB& db) {
    for (int32_t i = 0; i < db.getRowCount(); ++i) {
        if (db.getRowType(i) == FileDB::CFileDB::kRowFile && i % 100 == 0)
            db.getRowItem(i)->flags |= ITEM_TAGGED;
        if (db.getRowType(i) == FileDB::CFileDB::kRowNode && i % 50 == 0)
            db.getRowItem(i)->flags |= ITEM_FAVOURITE;
    }
}

void tagQuery(benchmark::State& state) {
    Databases databases;
    openEverything(databases.library);
    markSome(databases.library);
    for (auto _ : state) {
        databases.tags.rebuildTaggedList();
        benchmark::DoNotOptimize(databases.tags.getRowCount());
    }
    state.counters["tagged"] = databases.tags.getRowCount();
}
BENCHMARK(tagQuery)->Unit(benchmark::kMicrosecond);

void favouriteQuery(benchmark::State& state) {
    Databases databases;
    openEverything(databases.library);
    markSome(databases.library);
    for (auto _ : state) {
        databases.favourites.rebuildFavouriteList();
        benchmark::DoNotOptimize(databases.favourites.getRowCount());
    }
    state.counters["favourites"] = databases.favourites.getRowCount();
}
BENCHMARK(favouriteQuery)->Unit(benchmark::kMicrosecond);

} // namespace
