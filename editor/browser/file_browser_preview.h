// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line strip at the foot of the file browser. A click on a browser file asks it for a
// preview: a worker thread turns the file into a playable sample (a sample file loaded and cut
// to the preview length, a pad preset rendered by a temporary pad, a bank taken from the preview
// cache or rendered offline and cached) and hands it to the instrument's preview player through
// the host; the strip shows one line about it. Owned by the file browser.
//
// Threads: previewItem runs on the interface thread and starts one worker per request; a
// worker holds the panel lock for its whole job, so jobs never overlap, and takes the request
// from a slot of its own lock, so only the newest request survives and the user-interface
// thread never waits for a job. Workers never touch views: the status line and a pending message wait here
// for the next redraw, which a worker asks for through the panel's interface notice. Closing the panel
// cancels a running bank render and joins every worker before anything is freed.
#pragma once

#include "editor/browser/bank_preview_renderer.h"
#include "editor/browser/preview_cache.h"
#include "framework/core/locks.h"
#include "framework/core/threads.h"
#include "framework/nubra/parameter_listener.h"
#include "gui/views/cross_thread_redraw.h"
#include "gui/views/view.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CSampleStore;
class CSamplerPadSlot;
class ISample;
struct FileItem;

namespace Nubra {
class CPropertyManager;
}

namespace Tovik {

// What the panel needs of the drum-pad controller; called from the preview worker.
class IBrowserPreviewHost {
public:
    virtual CSampleStore* getSampleStore() = 0;
    virtual float getTempo() = 0;
    virtual bool isAutoPlay() = 0;
    // The player takes its own reference; length 0 plays the sample once, whole.
    virtual void playPreviewSample(ISample* sample, int32_t length, bool loop, int32_t tag) = 0;

protected:
    ~IBrowserPreviewHost() = default;
};

class CFileBrowser_Preview : public CView, public Nubra::ParameterChangeListener, public IPreviewProgress {
public:
    static constexpr int32_t kStatusTextSize = 255; // 254 characters and the terminator
    static constexpr float kRenderRate = 44100.0f;
    static constexpr int32_t kRenderBlock = 44;
    static constexpr int32_t kPadPresetBlockSize = 256;
    static constexpr int32_t kPreviewNote = 60;
    static constexpr int32_t kPadPresetDrumNote = 48;
    static constexpr int32_t kFullLengthIndex = 5;
    static constexpr int32_t kDefaultLengthIndex = 2;
    static constexpr int32_t kFullLengthPadSeconds = 10;
    static constexpr int32_t kBankClassifyFrames = 88200;
    static constexpr int32_t kBankRunFrames = 88200;
    static constexpr int32_t kBankMaxFrames = 220500;
    static constexpr int32_t kFadeFrames = 200;
    static constexpr int32_t kFadeMinFrames = 400;
    static constexpr const char* kPreviewLengthValue = "Preview Length";
    static constexpr const char* kCacheFolderName = ".cache/";

    // The cache lives in cacheFolder (made when missing); the usual one is
    // previewCacheFolder(). padCount: the edition's.
    CFileBrowser_Preview(const CRect& size, IBrowserPreviewHost* host, const std::string& cacheFolder,
                         int32_t padCount);
    ~CFileBrowser_Preview() override;
    CFileBrowser_Preview(const CFileBrowser_Preview&) = delete;
    CFileBrowser_Preview& operator=(const CFileBrowser_Preview&) = delete;

    // The content folder's ".cache/" folder.
    static std::string previewCacheFolder();

    // Interface thread: previews the item's file (null clears the request) with the
    // caller's tag, which the player reports back with its position. Returns at once.
    virtual void previewItem(const FileItem* item, int32_t tag);
    // Interface thread: the line tells about the item's file without playing it (a file
    // selected otherwise than by a preview click); null does nothing. Returns at once.
    void describeItem(const FileItem* item);
    // The same by path, for callers that have no library item.
    void previewPath(const std::string& path, int32_t tag);
    // Interface thread: waits until every worker started so far has ended.
    void waitForJobs();

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* className) const override;
    // A new panel on the same host and cache folder; requests, text and workers are not copied.
    CView* newCopy() const override;
    const char* getClassName() const override { return "CFileBrowser_Preview"; }

    // Nubra::ParameterChangeListener: while a pad preset's pad state is read, a changed pad
    // parameter goes to the temporary pad.
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // IPreviewProgress (the bank renderer, on the worker).
    void showCacheProgress(float percent) override;
    bool isPreviewCancelled() override { return m_closing.load(); }

    // The shown line (a copy, taken under the text lock).
    std::string getStatusText() const;
    // Details of the last previewed sample file.
    float getLastLength() const { return m_length; }
    CPreviewCache& getCache() { return m_cache; }

    // The pad parameters as the temporary pad's manager holds them: the table's rows for pad 1.
    static void createPadParameters(Nubra::CPropertyManager& manager);
    // "Preview Length" as n = index + 1, the index clamped to 0..5 (a text that is no number
    // reads as the default index).
    static int32_t readPreviewSeconds();
    // The integer tempo a bank render is cached under: trunc(tempo + 0.02), 0 for a tempo that
    // is not a usable number.
    static int32_t integerTempo(float tempo);
    // One bar of four beats at the integer tempo, at most 220,500 frames; two seconds at 0.
    static int32_t barFrames(int32_t integerTempo);
    // Scales both channels by 1 / peak when the peak is above 1.
    static void normalisePeak(float* left, float* right, int32_t frames);
    // The last 200 frames fade out on a raised cosine (renders longer than 400 frames).
    static void fadeOutTail(float* left, float* right, int32_t frames);

private:
    static std::uint32_t previewThread(void* argument);
    void runJob();
    void requestJob(const std::string& path, int32_t tag, bool play);
    void previewSampleFile(const std::string& path, int32_t tag, bool play);
    void describeFile(const std::string& path);
    void previewPadPreset(const std::string& path, int32_t tag);
    void previewBank(const std::string& path, int32_t tag);
    bool renderPadPreset(const char* data, int32_t size, int32_t frames, ISample*& result);
    void setStatusText(const std::string& text);
    void postError(const std::string& text);
    void requestRedraw() { m_redraw.request(); }
    void pruneFinishedJobs();

    IBrowserPreviewHost* m_host; // not owned
    float m_sampleRate = 0.0f;
    int32_t m_channels = 0;
    int32_t m_bits = 0;
    float m_length = 0.0f;
    mutable std::mutex m_textMutex;
    std::string m_statusText;
    std::string m_pendingError; // shown by the next redraw
    bool m_loading = false;
    CSamplerPadSlot* m_loadingPad = nullptr;
    LockHandle m_lock = nullptr;
    std::mutex m_requestMutex; // guards the request: path, flags and tag
    std::string m_pendingPath;
    bool m_hasPending = false;
    bool m_pendingPlay = true; // false: the request only describes the file
    int32_t m_tag = 0;
    CPreviewCache m_cache;
    int32_t m_padCount;
    std::unique_ptr<CBankPreviewRenderer> m_bankRenderer; // made for the first bank previewed
    bool m_progressGuard = false;
    CCrossThreadRedraw m_redraw{*this};
    std::atomic<bool> m_closing{false};
    std::vector<Core::ThreadHandle> m_jobs; // interface thread only
};

} // namespace Tovik
