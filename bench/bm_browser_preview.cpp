// SPDX-License-Identifier: GPL-3.0-or-later
// How long a preview takes from the click to the hand-over to the preview player: a 10 s stereo
// 48 kHz sample file (the worker starts, loads the whole file and cuts it to the preview length),
// and a bank whose render is already in the preview cache. The aim is under 50 ms.
#include "editor/browser/file_browser_preview.h"

#include "content/samples/sample.h"
#include "content/store/sample_store.h"
#include "instrument/offline/wav_file_writer.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// The controller's side: signals the hand-over.
class TimingHost : public Tovik::IBrowserPreviewHost {
public:
    CSampleStore* getSampleStore() override { return &store; }
    float getTempo() override { return 120.0f; }
    bool isAutoPlay() override { return true; }
    void playPreviewSample(ISample*, int32_t, bool, int32_t) override {
        std::lock_guard<std::mutex> hold(mutex);
        ++handed;
        changed.notify_all();
    }
    void waitFor(int count) {
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [&] { return handed >= count; });
    }

    CSampleStore store;
    std::mutex mutex;
    std::condition_variable changed;
    int handed = 0;
};

std::string writeTenSeconds(const testing_support::TempFolder& temp) {
    const int32_t frames = 480000;
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    for (int32_t i = 0; i < frames; ++i) {
        left[static_cast<size_t>(i)] = 0.5f * std::sin(0.01f * static_cast<float>(i));
        right[static_cast<size_t>(i)] = 0.5f * std::cos(0.013f * static_cast<float>(i));
    }
    const float* channels[2] = {left.data(), right.data()};
    const std::string path = temp.file("Loop.wav");
    testing_support::writeBytes(path, CWavFileWriter::encode(channels, 2, frames, 48000));
    return path;
}

void measure(benchmark::State& state, Tovik::CFileBrowser_Preview& panel, TimingHost& host, const std::string& path) {
    for (auto _ : state) {
        const int before = host.handed;
        const auto start = std::chrono::steady_clock::now();
        panel.previewPath(path, 1);
        host.waitFor(before + 1);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        panel.waitForJobs();
    }
}

void samplePreviewStart(benchmark::State& state) {
    testing_support::TempFolder temp;
    const std::string path = writeTenSeconds(temp);
    TimingHost host;
    auto* panel = new Tovik::CFileBrowser_Preview(Tovik::CRect(0, 0, 300, 13), &host, temp.pathWithSlash() + ".cache/", 16);
    measure(state, *panel, host, path);
    panel->release();
}
BENCHMARK(samplePreviewStart)->Unit(benchmark::kMillisecond)->UseManualTime();

void cachedBankPreviewStart(benchmark::State& state) {
    testing_support::TempFolder temp;
    // A bank file that holds nothing renders silence, but is cached like any other.
    const std::string bank = temp.file("Empty.CorvaneBank");
    testing_support::writeBytes(bank, {0});
    TimingHost host;
    auto* panel = new Tovik::CFileBrowser_Preview(Tovik::CRect(0, 0, 300, 13), &host, temp.pathWithSlash() + ".cache/", 16);
    panel->previewPath(bank, 0);
    host.waitFor(1);
    panel->waitForJobs();
    measure(state, *panel, host, bank);
    panel->release();
}
BENCHMARK(cachedBankPreviewStart)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
