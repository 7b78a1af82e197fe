// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/file_browser_preview.h"

#include "content/filedb/file_item.h"
#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "content/store/sample_store.h"
#include "editor/browser/preview_sample.h"
#include "editor/main/editor_palette.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/registry.h"
#include "framework/core/string_helpers.h"
#include "framework/nubra/parameter_value_forms.h"
#include "framework/nubra/property_manager.h"
#include "framework/settings/settings_group_store.h"
#include "gui/drawing/draw_context.h"
#include "gui/drawing/font_desc.h"
#include "gui/views/editor_base.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "instrument/state/pad_data_store.h"
#include "instrument/state/state_version.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace Tovik {

namespace {

constexpr const char* kCacheProgressFormat = "Caching Preview %i %%done.";
constexpr const char* kSampleInfoFormat = " Length:%.2fsec  Samplerate:%.1fkHz Bits:%i  Channels:%i";
constexpr const char* kPresetText = "Preset";
constexpr const char* kBankTextPrefix = "Bank: ";
constexpr float kBarSamples = 176400.0f; // four beats of a minute's worth at 44100 Hz

enum class PreviewKind { kNone, kSample, kPadPreset, kBank };

struct PreviewExtension {
    const char* extension; // lower case
    PreviewKind kind;
};

// ".ksp" is what the browser names the hosted sibling instrument's presets; the sample store
// renders them into a sample.
constexpr PreviewExtension kPreviewExtensions[] = {
    {".wav", PreviewKind::kSample},       {".aiff", PreviewKind::kSample}, {".aif", PreviewKind::kSample},
    {".aifc", PreviewKind::kSample},      {".ksp", PreviewKind::kSample},  {".padpreset", PreviewKind::kPadPreset},
    {".corvanebank", PreviewKind::kBank},
};

// Takes everything after the last dot of the whole path, dot included, and lowers its case before
// the search, so "Kick.WAV" is a sample. A dot in a folder name does no harm: "Loops.v2/readme"
// yields ".v2/readme", which matches no entry.
PreviewKind previewKindOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return PreviewKind::kNone;
    std::string extension = path.substr(dot);
    stringToLower(extension);
    for (const PreviewExtension& entry : kPreviewExtensions) {
        if (extension == entry.extension)
            return entry.kind;
    }
    return PreviewKind::kNone;
}

// The file's base name: no folder, no extension.
std::string baseName(const std::string& path) {
    return Core::pathBaseName(path);
}

} // namespace

// Sets up the lock that runs the worker jobs one at a time and gives the cache a folder in one
// form: forward slashes and a closing slash, so "D:\Cache" becomes "D:/Cache/". An empty folder
// stays empty and no directory is made.
CFileBrowser_Preview::CFileBrowser_Preview(const CRect& size, IBrowserPreviewHost* host, const std::string& cacheFolder,
                                           int32_t padCount)
    : CView(size), m_host(host), m_padCount(padCount) {
    Core::createCriticalSection(&m_lock);
    std::string folder = cacheFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!folder.empty())
        createDirectories(folder.c_str());
    m_cache.setFolder(folder);
}

CFileBrowser_Preview::~CFileBrowser_Preview() {
    // A running bank render stops at its next block; a worker still waiting for the lock finds
    // the panel closing and ends without a job.
    m_closing.store(true);
    waitForJobs();
    // Only after the wait, because a running job uses both the renderer and the lock until its
    // thread ends.
    m_bankRenderer.reset();
    Core::deleteCriticalSection(&m_lock);
}

std::string CFileBrowser_Preview::previewCacheFolder() {
    return std::string(getContentLocation(true)) + kCacheFolderName;
}

// Drops the handles of ended threads so the list doesn't grow with each click. The predicate also
// closes the handle; remove_if applies it once per element, so none is closed twice. A handle that
// gives no exit code yet is kept.
void CFileBrowser_Preview::pruneFinishedJobs() {
    auto ended = [](Core::ThreadHandle handle) {
        std::uint32_t code = 0;
        if (!Core::getExitCode(handle, &code))
            return false;
        Core::closeHandle(handle);
        return true;
    };
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), ended), m_jobs.end());
}

void CFileBrowser_Preview::waitForJobs() {
    for (Core::ThreadHandle handle : m_jobs) {
        Core::waitForHandle(handle);
        Core::closeHandle(handle);
    }
    m_jobs.clear();
}

// A null item withdraws a request that no worker has taken yet. A job already running isn't
// stopped by it.
void CFileBrowser_Preview::previewItem(const FileItem* item, int32_t tag) {
    if (item == nullptr) {
        std::lock_guard<std::mutex> hold(m_requestMutex);
        m_pendingPath.clear();
        m_hasPending = false;
        m_tag = tag;
        return;
    }
    previewPath(item->path, tag);
}

void CFileBrowser_Preview::previewPath(const std::string& path, int32_t tag) {
    requestJob(path, tag, true);
}

void CFileBrowser_Preview::describeItem(const FileItem* item) {
    if (item != nullptr)
        requestJob(item->path, m_tag, false);
}

// Posts a request and starts a worker for it. The slot holds a single request, so a newer one
// replaces one not yet taken: after three quick clicks during a long render, the first waiting
// worker to get the lock takes the third path and the other two find nothing and end. Describing
// never creates the bank renderer, as it doesn't render.
void CFileBrowser_Preview::requestJob(const std::string& path, int32_t tag, bool play) {
    if (m_closing.load())
        return;
    pruneFinishedJobs();
    // The bank renderer is a whole offline instrument: it is made for the first bank previewed, not
    // with the panel, and here, before the request is posted, so every job that takes a bank finds it.
    if (play && m_bankRenderer == nullptr && previewKindOf(path) == PreviewKind::kBank)
        m_bankRenderer = std::make_unique<CBankPreviewRenderer>(this, m_padCount);
    {
        // Only the request slot: the interface thread never waits for a running job.
        std::lock_guard<std::mutex> hold(m_requestMutex);
        m_pendingPath = path;
        m_hasPending = true;
        m_pendingPlay = play;
        m_tag = tag;
    }
    // If no thread can be started there is no handle to keep, and the request is taken only if an
    // earlier worker is still waiting for the lock.
    if (Core::ThreadHandle handle = Core::startThread(previewThread, this, THREAD_PRIORITY_BELOW_NORMAL))
        m_jobs.push_back(handle);
}

std::uint32_t CFileBrowser_Preview::previewThread(void* argument) {
    static_cast<CFileBrowser_Preview*>(argument)->runJob();
    return 0;
}

// Body of a worker thread. It holds m_lock for the whole job, so the cache, the bank renderer and
// the loading fields are used by one job at a time. The request mutex is held only while the slot
// is emptied, which keeps requestJob from waiting on a render.
void CFileBrowser_Preview::runJob() {
    Core::CScopedLock guard(&m_lock);
    std::string path;
    int32_t tag = 0;
    bool play = true;
    {
        std::lock_guard<std::mutex> hold(m_requestMutex);
        if (!m_hasPending || m_closing.load())
            return;
        path.swap(m_pendingPath);
        tag = m_tag;
        play = m_pendingPlay;
        m_hasPending = false;
    }
    if (!play) {
        describeFile(path);
        return;
    }
    switch (previewKindOf(path)) {
    case PreviewKind::kSample:
        previewSampleFile(path, tag, true);
        break;
    case PreviewKind::kPadPreset:
        previewPadPreset(path, tag);
        break;
    case PreviewKind::kBank:
        previewBank(path, tag);
        break;
    case PreviewKind::kNone:
        break;
    }
}

// Turns the stored index into seconds by adding one: "2" gives 3, and "9" is clamped to 5 and
// gives 6. Text that doesn't start with a number falls back to kDefaultLengthIndex. A result above
// kFullLengthIndex means full length to the sample and pad previews, while a bank simply plays
// that many seconds.
int32_t CFileBrowser_Preview::readPreviewSeconds() {
    std::string text;
    readRegistryString(preferencesKeyPath(), kPreviewLengthValue, text, "2");
    char* end = nullptr;
    const long index = std::strtol(text.c_str(), &end, 10);
    // The system page writes 0 to 5; anything else is read as the nearest of them.
    const long used = end == text.c_str() ? kDefaultLengthIndex : std::clamp<long>(index, 0, kFullLengthIndex);
    return static_cast<int32_t>(used) + 1;
}

// Gives the whole-number tempo used as cache key and for the bar length. A tempo that is not
// finite, not positive or above 100000 becomes 0, which barFrames answers with kBankRunFrames.
int32_t CFileBrowser_Preview::integerTempo(float tempo) {
    if (!std::isfinite(tempo) || tempo <= 0.0f || tempo > 100000.0f)
        return 0;
    return ValueForm::wholeNumber(tempo);
}

int32_t CFileBrowser_Preview::barFrames(int32_t integerTempo) {
    if (integerTempo <= 0)
        return kBankRunFrames;
    // At 120 this is 60 / 120 x 176400 = 88200 frames. A very slow tempo is cut to kBankMaxFrames
    // while still a float, so the cast stays in range; the outer min covers a limit that rounds up
    // when turned into a float.
    const float frames = 60.0f / static_cast<float>(integerTempo) * kBarSamples;
    return std::min(static_cast<int32_t>(std::min(frames, static_cast<float>(kBankMaxFrames))), kBankMaxFrames);
}

// Only ever lowers the level: a peak of 2 halves both channels, and a peak of 1 or less leaves
// them alone. One gain for both keeps the stereo balance. The guard on frames matters because
// minmax_element on an empty range returns its end, which must not be read.
void CFileBrowser_Preview::normalisePeak(float* left, float* right, int32_t frames) {
    if (frames <= 0 || left == nullptr || right == nullptr)
        return;
    const auto [leftMin, leftMax] = std::minmax_element(left, left + frames);
    const auto [rightMin, rightMax] = std::minmax_element(right, right + frames);
    const float peak = std::max({std::fabs(*leftMin), std::fabs(*leftMax), std::fabs(*rightMin), std::fabs(*rightMax)});
    // Written as a negated comparison so that a NaN peak also returns here.
    if (!(peak > 1.0f) || !std::isfinite(peak))
        return;
    const float gain = 1.0f / peak;
    for (int32_t i = 0; i < frames; ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
}

void CFileBrowser_Preview::fadeOutTail(float* left, float* right, int32_t frames) {
    if (frames <= kFadeMinFrames)
        return;
    float t = 0.0f;
    const int32_t first = frames - kFadeFrames;
    for (int32_t k = 0; k < kFadeFrames; ++k) {
        const float g = 0.5f + 0.5f * std::cos(std::numbers::pi_v<float> * t);
        left[first + k] *= g;
        right[first + k] *= g;
        t += 0.005f;
    }
}

void CFileBrowser_Preview::setStatusText(const std::string& text) {
    {
        std::lock_guard<std::mutex> hold(m_textMutex);
        m_statusText = text.substr(0, kStatusTextSize - 1);
    }
    // Outside the mutex, because draw takes the same one.
    requestRedraw();
}

std::string CFileBrowser_Preview::getStatusText() const {
    std::lock_guard<std::mutex> hold(m_textMutex);
    return m_statusText;
}

// Keeps one message for draw to show; a second error posted before the next draw replaces the
// first.
void CFileBrowser_Preview::postError(const std::string& text) {
    {
        std::lock_guard<std::mutex> hold(m_textMutex);
        m_pendingError = text;
    }
    requestRedraw();
}

// The percentage is cut, not rounded, so 41.9 shows as 41. The guard turns away a call that comes
// in while the text is being set.
void CFileBrowser_Preview::showCacheProgress(float percent) {
    if (m_progressGuard)
        return;
    m_progressGuard = true;
    setStatusText(formatString(kCacheProgressFormat, static_cast<int32_t>(percent)));
    m_progressGuard = false;
}

// The line a preview of the file would show, without rendering or playing anything.
void CFileBrowser_Preview::describeFile(const std::string& path) {
    switch (previewKindOf(path)) {
    case PreviewKind::kSample:
        previewSampleFile(path, 0, false);
        break;
    case PreviewKind::kPadPreset:
        setStatusText(kPresetText);
        break;
    case PreviewKind::kBank:
        setStatusText(kBankTextPrefix + baseName(path));
        break;
    case PreviewKind::kNone:
        setStatusText("");
        break;
    }
}

// Loads the file through the sample store and shows its data, playing it only when play and the
// host's auto-play are both on. If the file can't be loaded, the status line stays as it was.
void CFileBrowser_Preview::previewSampleFile(const std::string& path, int32_t tag, bool play) {
    if (path.empty() || m_host == nullptr || m_host->getSampleStore() == nullptr)
        return;
    ISample* sample = m_host->getSampleStore()->loadSample(path, -1, -1);
    if (sample == nullptr)
        return;
    const int32_t frames = sample->getFrameCount();
    const float rate = sample->getSampleRate();
    m_sampleRate = rate;
    m_channels = sample->getChannels();
    m_bits = sample->getBits();
    // Taken before the frame count is limited, so the text shows the length of the file and not of
    // the preview.
    m_length = rate > 0.0f ? static_cast<float>(frames) / rate : 0.0f;
    const int32_t seconds = readPreviewSeconds();
    // With 3 seconds at 44100 Hz the limit is 132300 frames, so a ten-second file is cut and a
    // one-second file is left whole. The full-length setting makes the limit equal to the frame
    // count.
    const int32_t limit =
        seconds <= kFullLengthIndex ? static_cast<int32_t>(static_cast<float>(seconds) * rate) : frames;
    if (frames > limit && limit >= 0)
        sample->setFrameCount(limit);
    if (play && m_host->isAutoPlay() && !m_closing.load())
        m_host->playPreviewSample(sample, 0, false, tag);
    setStatusText(formatString(kSampleInfoFormat, m_length, rate / 1000.0f, m_bits, m_channels));
    sample->release();
}

// Every property starts at its default, which is what a parameter missing from the preset keeps.
// Rows for which makePadParameterEntry returns false get no property.
void CFileBrowser_Preview::createPadParameters(Nubra::CPropertyManager& manager) {
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        ParameterTableEntry entry;
        if (!makePadParameterEntry(row, 0, entry))
            continue;
        entry.value = entry.defaultValue;
        manager.createProperty(entry);
    }
}

// Passes a change on to the pad only while renderPadPreset is inside readPadState. Changes at
// other times are ignored; the values from readChunk reach the pad in the row loop that follows.
void CFileBrowser_Preview::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == nullptr || m_loadingPad == nullptr || !m_loading)
        return;
    m_loadingPad->applyParameter(padParameterRowOfId(property->fourCharCode), property);
}

// Builds a temporary pad with its own property manager, loads the preset into it, plays one note
// and records the output. On true, result holds a sample the caller must release; on false it is
// untouched. Each exit after the pad is set up has to call shutdown, and each one after
// beginStateLoad also endStateLoad.
bool CFileBrowser_Preview::renderPadPreset(const char* data, int32_t size, int32_t frames, ISample*& result) {
    Nubra::CPropertyManager properties;
    createPadParameters(properties);
    PadContext context;
    context.index = 0;
    context.audioLock = &m_lock; // held by this job already; the lock is re-entrant
    context.propertyManager = &properties;
    context.sampleStore = m_host->getSampleStore();
    CSamplerPadSlot pad(context);
    pad.bindParameters();
    pad.setMidiChannel(0);
    const float tempo = m_host->getTempo();
    pad.setTempo(tempo);
    pad.setBusIndex(0);
    pad.setDrumNote(kPadPresetDrumNote);

    CSettingsGroupStore file;
    file.deserialize(data, size);
    // Checked before anything is read into the pad, so a preset of an unsupported version ends
    // with a message and no partial load.
    const char* version = file.getString(kPadPresetVersionKey);
    if (version == nullptr || !isSupportedPadVersion(version)) {
        postError(versionErrorText(version != nullptr ? version : ""));
        pad.shutdown();
        return false;
    }
    CSettingsGroupStore* single = file.findGroup(kPadPresetGroup);
    const void* chunk = nullptr;
    int32_t chunkSize = 0;
    if (single != nullptr)
        single->getBlob(kPadDataParametersKey, &chunk, &chunkSize);
    if (single == nullptr || chunk == nullptr || chunkSize <= 0) {
        pad.shutdown();
        return false;
    }
    properties.readChunk(chunk, chunkSize);
    CVoiceHandler& handler = pad.getSamplerPad().getVoiceHandler();
    handler.beginStateLoad();
    CSettingsGroupStore* padGroup = single->findGroup(kPadDataGroup);
    if (padGroup == nullptr) {
        handler.endStateLoad();
        pad.shutdown();
        return false;
    }
    m_loadingPad = &pad;
    // The flag covers readPadState alone. m_loadingPad must be null again before this function
    // returns, since the pad is a local object.
    m_loading = true;
    pad.readPadState(*padGroup, 1); // the routing keys stay: channel 0, drum note 48
    m_loading = false;
    // Applies each row once more from the properties, so the pad ends up with the values they hold
    // after the whole load. A missing property gives up the preview.
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        Nubra::ParameterProperty* property = properties.getProperty(row);
        if (property == nullptr) {
            handler.endStateLoad();
            m_loadingPad = nullptr;
            pad.shutdown();
            return false;
        }
        pad.applyParameter(row, property);
    }
    handler.endStateLoad();
    m_loadingPad = nullptr;

    auto* sample = new CPreviewSample(frames);
    ProcessData transport;
    transport.tempo = tempo;
    transport.samplesToBeat = -1;
    transport.playing = true;
    pad.setSampleRate(kRenderRate);
    pad.setBlockSize(kPadPresetBlockSize);
    pad.getSamplerPad().setSamplerCallback(sample);
    pad.noteOn(kPreviewNote, 1.0f, 0);
    pad.setTempo(tempo);
    float* left = sample->getData()[0];
    float* right = sample->getData()[1];
    AudioStereoBus bus;
    // Renders in blocks of at most kRenderBlock frames, the last one shorter, and moves the
    // transport along with them. Closing the panel ends the loop early; the function still returns
    // true, and previewPadPreset checks m_closing before it plays the result.
    for (int32_t done = 0; done < frames && !m_closing.load();) {
        const int32_t n = std::min(frames - done, kRenderBlock);
        bus.attach(left + done, right + done, n);
        pad.process(bus, transport, n);
        transport.samplePosition += n;
        done += n;
    }
    // The callback is detached before the pad shuts down, as the sample outlives the pad and goes
    // to the caller.
    pad.getSamplerPad().setSamplerCallback(nullptr);
    pad.shutdown();
    // The fade comes first, so the peak is measured on what will be heard and a loud spot in the
    // tail doesn't lower the rest more than needed.
    fadeOutTail(left, right, frames);
    normalisePeak(left, right, frames);
    result = sample;
    return true;
}

void CFileBrowser_Preview::previewPadPreset(const std::string& path, int32_t tag) {
    if (m_host == nullptr)
        return;
    char* data = nullptr;
    int32_t size = 0;
    int32_t contentId = 0;
    if (!readContentFile(path, &data, &size, &contentId))
        return;
    // Takes over the file buffer, so it is freed on every return below.
    const std::unique_ptr<char[]> owned(data);
    const int32_t seconds = readPreviewSeconds();
    // A pad preset has no length of its own, so the full-length setting uses the fixed
    // kFullLengthPadSeconds.
    const int32_t frames = static_cast<int32_t>(seconds <= kFullLengthIndex ? seconds : kFullLengthPadSeconds) *
                           static_cast<int32_t>(kRenderRate);
    ISample* sample = nullptr;
    if (!renderPadPreset(data, size, frames, sample) || sample == nullptr)
        return;
    if (m_host->isAutoPlay() && !m_closing.load())
        m_host->playPreviewSample(sample, 0, false, tag);
    sample->release();
    setStatusText(kPresetText);
}

// Plays a bank from the cache, or renders it first and stores the result under path and
// whole-number tempo. The kind is stored along with it, because a cache hit skips the
// classification but still has to know whether to loop. Runs on a worker with m_lock held and
// needs the renderer that requestJob made.
void CFileBrowser_Preview::previewBank(const std::string& path, int32_t tag) {
    if (m_host == nullptr)
        return;
    // One reading for the cache key and the render.
    const float tempo = m_host->getTempo();
    const int32_t tempoKey = integerTempo(tempo);
    int32_t kind = 0;
    ISample* sample = m_cache.lookup(path, tempoKey, kind);
    if (sample == nullptr) {
        showCacheProgress(0.0f);
        char* data = nullptr;
        int32_t size = 0;
        int32_t contentId = 0;
        if (!readContentFile(path, &data, &size, &contentId))
            return;
        const std::unique_ptr<char[]> owned(data);
        m_bankRenderer->loadBank(data, size);
        kind = m_bankRenderer->buildNoteEvents(kBankClassifyFrames);
        const bool looped = kind == kPreviewHeldNote || kind == kPreviewAllDrums;
        // Looped kinds are rendered exactly one bar long so that the repeat falls on the beat; the
        // others get a fixed run.
        const int32_t frames = looped ? barFrames(tempoKey) : kBankRunFrames;
        float** channels = allocateChannelData(frames, false);
        if (channels == nullptr)
            return;
        auto* render = new CWavSample(nullptr);
        // The sample has the channel buffers from here on; the failure path below releases only
        // the sample.
        render->setData(channels);
        render->setChannels(2);
        render->setBits(32);
        render->setFrameCount(frames);
        render->setSampleRate(kRenderRate);
        // A render cut short by closing is neither cached nor played.
        if (!m_bankRenderer->render(channels, tempo, frames)) {
            render->release();
            m_bankRenderer->unloadSamples();
            return;
        }
        normalisePeak(channels[0], channels[1], frames);
        m_cache.store(render, tempoKey, path, kind);
        sample = render;
    }
    const int32_t playFrames = readPreviewSeconds() * static_cast<int32_t>(kRenderRate);
    // Limits playback to the chosen length, while a shorter render keeps its own. A looped one
    // also passes playFrames to the host, since its frame count covers only a bar.
    sample->setFrameCount(std::min(playFrames, sample->getFrameCount()));
    const bool loop = kind == kPreviewHeldNote || kind == kPreviewAllDrums;
    if (m_host->isAutoPlay() && !m_closing.load())
        m_host->playPreviewSample(sample, loop ? playFrames : 0, loop, tag);
    sample->release();
    setStatusText(kBankTextPrefix + baseName(path));
    m_bankRenderer->unloadSamples();
}

// Copies the text and takes the error under the mutex, then draws without it, so a worker setting
// its status never waits for drawing. The swap empties the pending error, so it is posted once.
void CFileBrowser_Preview::draw(CDrawContext* context) {
    std::string text;
    std::string error;
    {
        std::lock_guard<std::mutex> hold(m_textMutex);
        text = m_statusText;
        error.swap(m_pendingError);
    }
    if (context != nullptr) {
        context->setFontColor(EditorPalette::kAccent);
        double size = 10.0;
        int style = 0;
        context->setFont(editorFontDesc(), size, style);
        context->drawString(text.c_str(), m_size, true, 1);
    }
    // The worker's message reaches the editor here, on the interface thread; without a
    // frame it is dropped.
    if (!error.empty()) {
        // The text goes in as an argument to "%s", so a percent sign in it isn't read as a format.
        if (CTovikaneEditor* editor = getEditor())
            editor->postMessage(kVersionErrorTitle, "%s", error.c_str());
    }
    setDirty(false);
}

// The copy gets the same host, folder and pad count, but its own lock, jobs and renderer, and it
// doesn't take over the status text.
CView* CFileBrowser_Preview::newCopy() const {
    return new CFileBrowser_Preview(m_size, m_host, m_cache.getFolder(), m_padCount);
}

bool CFileBrowser_Preview::isTypeOf(const char* className) const {
    return className != nullptr && (std::strcmp(className, "CFileBrowser_Preview") == 0 || CView::isTypeOf(className));
}

} // namespace Tovik
