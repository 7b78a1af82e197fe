// SPDX-License-Identifier: GPL-3.0-or-later
// The content browser's file list over a folder of 10,000 samples: redrawing the visible page
// while scrolling through the folder, a refresh (the folder rescanned, the rows flattened again
// and laid out), and a tag click that the tagged list follows. A frame lasts 16 ms; each of these
// should stay well under it.
#include "content/filedb/file_db.h"
#include "content/filedb/file_item_store.h"
#include "content/filedb/tag_file_db.h"
#include "editor/browser/browser_db.h"
#include "editor/browser/file_browser_file_view.h"
#include "editor/pages/content_import_view.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures redraw, refresh and tagging on one folder tree written to disk once per process. The
// three benchmarks share a single world, built by whichever runs first and before its timed loop
// starts. A file-system database feeds the visible list, a tag database feeds a second, hidden
// one, and both sit on the same item store. Changes outlast the benchmark that makes them, so the
// scroll position and the tag stay as the last iteration left them.
constexpr int32_t kSamples = 10000;

// One folder of generated sample names under a drive of its own, opened in a file-system list
// in a headless frame.
class BrowserWorld {
public:
    BrowserWorld() {
        const std::string folder = temp.pathWithSlash() + "Drive/Samples/";
        std::filesystem::create_directories(folder);
        char name[64];
        for (int32_t i = 0; i < kSamples; ++i) {
            // Zero padding keeps name order equal to number order: 00002 sorts ahead of 00010.
            std::snprintf(name, sizeof name, "Sample %05d.wav", i);
            testing_support::writeBytes(folder + name, {0});
        }
        files = std::make_unique<FileDB::CFileDB>(FileDB::CFileDB::kKindFileSystem, &store);
        tags = std::make_unique<FileDB::CTagFileDB>(&store);
        files->setSettingsFolder(temp.pathWithSlash() + "Settings/");
        tags->setSettingsFolder(temp.pathWithSlash() + "Settings/");
        files->setDriveSource([this] { return std::vector<std::string>{temp.pathWithSlash() + "Drive/"}; });
        files->load();
        tags->load();
        files->setTagDB(tags.get());
        files->rebuildRows();
        // A row has to be in the list before it can be expanded, so the tree opens one level per
        // rebuild: row 0 is the drive, row 1 its Samples folder, and the last rebuild brings in
        // the files.
        files->setRowExpanded(0, true);
        files->rebuildRows();
        files->setRowExpanded(1, true);
        files->rebuildRows();
        frame = new Tovik::CFrame(Tovik::CRect(0, 0, 320, 800), nullptr, nullptr);
        list = new Tovik::CFileBrowserFileView(Tovik::CRect(0, 0, 301, 771), frame, nullptr, files.get(), nullptr,
                                               nullptr, nullptr);
        frame->addView(list);
        tagList = new Tovik::CFileBrowserFileView(Tovik::CRect(0, 0, 1, 1), frame, nullptr, tags.get(), nullptr,
                                                  nullptr, nullptr);
        tagList->setVisible(false);
        frame->addView(tagList);
    }
    ~BrowserWorld() {
        // The destructor body runs before the members are destroyed, so the views go while the
        // databases they were given still exist.
        frame->removeAll(true);
        frame->release();
    }
    // A copy would release the same frame twice, and its drive callback would still point at the
    // original.
    BrowserWorld(const BrowserWorld&) = delete;
    BrowserWorld& operator=(const BrowserWorld&) = delete;

    // Declared first, so the folder on disk outlives everything below; the store likewise outlives
    // the databases that hold its address.
    testing_support::TempFolder temp;
    CFileItemStore store;
    std::unique_ptr<FileDB::CFileDB> files;
    std::unique_ptr<FileDB::CTagFileDB> tags;
    Tovik::CFrame* frame = nullptr;
    Tovik::CFileBrowserFileView* list = nullptr;
    Tovik::CFileBrowserFileView* tagList = nullptr;
};

BrowserWorld& world() {
    static BrowserWorld made;
    return made;
}

void BM_BrowserListRedrawWhileScrolling(benchmark::State& state) {
    BrowserWorld& w = world();
    Tovik::CDrawContext* context = w.frame->createDrawContext();
    const int32_t rows = w.files->getRowCount();
    int32_t row = 0;
    for (auto _ : state) {
        // Wraps at the end of the list: with 10,002 rows, 9990 is followed by 25. The list must
        // not be empty, as the modulo needs a non-zero divisor.
        row = (row + 37) % rows;
        w.list->scrollRowIntoView(row);
        w.list->setDirty(true);
        w.list->drawRect(context, w.list->getViewSize());
    }
    context->release();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_BrowserListRedrawWhileScrolling)->Unit(benchmark::kMillisecond);

void BM_BrowserListRefresh(benchmark::State& state) {
    BrowserWorld& w = world();
    for (auto _ : state)
        w.list->notify(nullptr, Tovik::kNotifyRefreshContent);
    state.counters["rows"] = double(w.files->getRowCount());
}
BENCHMARK(BM_BrowserListRefresh)->Unit(benchmark::kMillisecond);

void BM_BrowserTagFollowedByTheTaggedList(benchmark::State& state) {
    BrowserWorld& w = world();
    // Only the drive and the folder come before the samples, so the middle row is a file.
    const int32_t row = w.files->getRowCount() / 2;
    for (auto _ : state) {
        if (w.files->isRowTagged(row))
            w.files->clearRowTagged(row);
        else
            w.files->setRowTagged(row);
        w.frame->notify(nullptr, Tovik::kUpdateTagContentMessage);
    }
}
BENCHMARK(BM_BrowserTagFollowedByTheTaggedList)->Unit(benchmark::kMillisecond);

} // namespace
