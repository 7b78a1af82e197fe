// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/jtv_sampler_editor.h"

#include "content/filedb/favorites.h"
#include "content/filedb/file_db.h"
#include "content/filedb/file_item_store.h"
#include "content/filedb/library.h"
#include "content/filedb/tag_file_db.h"
#include "content/samples/sample.h"
#include "editor/browser/browser_pad_loader.h"
#include "editor/browser/controller_preview_host.h"
#include "editor/effects/fx_editor_factory.h"
#include "editor/main/editor_view_tree.h"
#include "editor/main/frame_messages.h"
#include "editor/main/main_frame.h"
#include "editor/main/pad_preview_renderer.h"
#include "editor/main/prev_next_handler.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/undo/editor_undo_session.h"
#include "editor/undo/undo_history.h"
#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/pattern_default_presets.h"
#include "engine/modulation/trance_gate.h"
#include "engine/voice/sampler_pad.h"
#include "framework/core/registry.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"
#include "gui/views/control.h"
#include "gui/views/frame.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/jtv_sampler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

using FileDB::CFavoriteFileDB;
using FileDB::CFileDB;
using FileDB::CFileDB_Library;
using FileDB::CTagFileDB;

namespace {

constexpr const char* kReadoutId = "read";
constexpr const char* kUpdateDisplayName = "JTV Corvane";
constexpr const char* kUpdateWebId = "CORVANE";
constexpr int32_t kUpdateVersionCode = 0x10508;
constexpr const char* kSnapAtZeroId = "FZER";
constexpr const char* kSnapAtZeroName = "Snap at Zero";

} // namespace

const char* const CJTV_SamplerEditor::kBPMChangedMessage = "notifyBPMChanged";

CJTV_SamplerEditor::CJTV_SamplerEditor(CJTV_Sampler* instrument)
    : CUndoRecordingEditor(instrument), m_instrument(instrument),
      m_controller(instrument != nullptr ? instrument->getSampleStore() : nullptr,
                   instrument != nullptr ? &instrument->getPropertyManager() : nullptr, instrument) {
    // Embedded: the extra reference keeps a stray release from deleting it.
    m_controller.addRef();
    Core::createCriticalSection(&m_notificationLock);
    Core::createCriticalSection(&m_feedLock);
    setInterfaceGate(m_gate.number());
    // The parameters the controller and the editor listen to are delivered through the gate.
    const Nubra::CInterfaceGateScope gate(m_gate.number());
    if (m_controller.getPadCount() == 1)
        setEditorSize(kSingleWidth, kSingleHeight);
    else
        setEditorSize(kMultiWidth, kMultiHeight);
    loadTargetFPS();
    m_controller.listenToAllParameters();
    Tovik::loadSharedBitmaps();

    m_readout.setUnitCode(Nubra::kUnitText);
    m_readout.setId(kReadoutId);
    m_readout.setFormatUserData(m_readoutText, int32_t(sizeof m_readoutText));
    for (Nubra::ParameterProperty& snap : m_snapAtZero) {
        snap.setId(kSnapAtZeroId);
        snap.setName(kSnapAtZeroName);
        snap.setUnitCode(Nubra::kUnitOnOff);
        snap.setMin(0.0f);
        snap.setMax(1.0f);
    }
    if (m_instrument != nullptr) {
        m_instrument->getParameters().getCustomControlsVisible().addListener(this, false);
        // An instance made without content says so once its window is open.
        if (m_instrument->isNoContentWarningPending()) {
            postMessage(CJTV_Sampler::kNoContentTitle, CJTV_Sampler::kNoContentText);
            m_instrument->clearNoContentWarning();
        }
        // The pads' effects make their editors through the effect editors of this layer.
        Tovik::CFXEditorFactory::installInto(m_controller);
        m_undoHistory = std::make_unique<CUndoHistory>(CUndoHistory::kDefaultMaximum);
        m_stateEditWatch = std::make_unique<CStateEditWatch>(m_instrument);
        m_undoHistory->setWatch(m_stateEditWatch.get());
        m_controller.setEditedInstance(m_instrument);
        m_undoSession = std::make_unique<Tovik::CEditorUndoSession>(*this, m_undoHistory.get());
        setEditorUndo(&m_undoSession->getUndo());
    }
    // One renderer for the shown layer; the single edition also draws each layer on its own.
    m_previewRenderers[0] = std::make_unique<Tovik::CPadPreviewRenderer>(&m_controller, -1);
    if (m_controller.getPadCount() == 1) {
        m_previewRenderers[1] = std::make_unique<Tovik::CPadPreviewRenderer>(&m_controller, 0);
        m_previewRenderers[2] = std::make_unique<Tovik::CPadPreviewRenderer>(&m_controller, 1);
    }
    m_globalHandler = std::make_unique<CGlobalPrevNextHandler>(&m_controller);
    if (m_undoSession)
        m_globalHandler->setUndoRecorder(&m_undoSession->getUndo());
    setGlobalPrevNextHandler(m_globalHandler.get());
    m_browserPreviewHost = std::make_unique<Tovik::CControllerPreviewHost>(m_controller);
    if (m_undoSession)
        m_browserLoader = std::make_unique<Tovik::CBrowserPadLoader>(m_controller, m_undoSession->getPadFiles());
    m_updateSession.init(kUpdateDisplayName, kUpdateWebId, kUpdateVersionCode);
    if (m_instrument != nullptr)
        if (const char* wrapper = m_instrument->getWrapperName())
            m_updateSession.interfaceName = wrapper;
}

Tovik::CPadPreviewRenderer* CJTV_SamplerEditor::getPreviewRenderer(int32_t layer) const {
    return layer >= -1 && layer <= 1 ? m_previewRenderers[layer + 1].get() : nullptr;
}

CJTV_SamplerEditor::~CJTV_SamplerEditor() {
    if (m_instrument != nullptr)
        m_instrument->getParameters().getCustomControlsVisible().removeListener(this);
    if (isOpen())
        close();
    if (m_closePending.load(std::memory_order_acquire)) {
        // The instance is going: whatever loaded is done.
        Core::CScopedLock hold(&m_notificationLock);
        const Nubra::CInterfaceGateHold held;
        finishClose();
    }
    setGlobalPrevNextHandler(nullptr);
    m_globalHandler.reset();
    m_browserLoader.reset();
    m_browserPreviewHost.reset();
    for (auto& renderer : m_previewRenderers)
        renderer.reset();
    setEditorUndo(nullptr);
    m_undoSession.reset();
    m_undoHistory.reset();
    // The databases write their lists from the item store, so they go before it.
    m_databases.fill(nullptr);
    m_browserDB.reset();
    m_libraryDB.reset();
    m_favouritesDB.reset();
    m_tagDB.reset();
    m_fileItems.reset();
    Tovik::releaseSharedBitmaps();
    m_missingSamples.clear();
    // An edit still waiting for a load meets an instance that is going.
    m_edits.discardWaiting();
    m_edits.unwatch();
    m_editGate.retire();
    m_gate.retire();
    m_audioNotice.unwatch();
    Core::deleteCriticalSection(&m_feedLock);
    Core::deleteCriticalSection(&m_notificationLock);
}

IInstrumentEditor* CJTV_SamplerEditor::create(CJTV_Sampler& instrument) {
    return new CJTV_SamplerEditor(&instrument);
}

void registerCorvaneEditor() {
    setInstrumentEditorCreator(&CJTV_SamplerEditor::create);
}

bool CJTV_SamplerEditor::getRect(Tovik::CRect** out) {
    // An open window keeps the scale it opened at: its frame draws and maps the pointer with it,
    // and the host is told the size it shows. A scale chosen meanwhile applies from the next
    // opening.
    if (getFrame() == nullptr) {
        // Not a number reads as 0 and so as the smallest scale.
        setScaleFactor(::getGuiScale());
    }
    return CTovikaneEditor::getRect(out);
}

bool CJTV_SamplerEditor::open(void* parentWindow) {
    // A load on a host's thread waits while the views are built, so it finds them either not
    // there or complete.
    Core::CScopedLock hold(&m_notificationLock);
    const Nubra::CInterfaceGateHold held;
    // A close during a load ends first: the controller still keeps the old window's pad views.
    if (m_closePending.load(std::memory_order_acquire))
        finishClose();
    const Nubra::CInterfaceGateScope gate(m_gate.number());
    m_lastBankPath.clear();
    m_readoutText[0] = 0;
    // What the audio thread reported while the window was closed is stale now, and the views
    // are built afresh.
    m_notices.discardAll();
    m_viewWork.forgetViewRequests();
    const bool opened = CTovikaneEditor::open(parentWindow);
    m_windowOpen.store(opened, std::memory_order_release);
    if (opened) {
        m_viewWork.watch();
        const Nubra::CInterfaceGateScope ungated(Nubra::CInterfaceGate::kNone);
        m_audioNotice.watch();
    }
    return opened;
}

void CJTV_SamplerEditor::makeFileDatabases() {
    if (m_fileItems != nullptr)
        return;
    m_fileItems = std::make_unique<CFileItemStore>();
    m_libraryDB = std::make_unique<CFileDB_Library>(m_fileItems.get());
    m_browserDB = std::make_unique<CFileDB>(CFileDB::kKindFileSystem, m_fileItems.get());
    m_favouritesDB = std::make_unique<CFavoriteFileDB>(m_fileItems.get());
    m_tagDB = std::make_unique<CTagFileDB>(m_fileItems.get());
    const std::string settings = m_instrument != nullptr ? m_instrument->getSettingsFolder() : "";
    for (CFileDB* database : {static_cast<CFileDB*>(m_libraryDB.get()), m_browserDB.get(),
                              static_cast<CFileDB*>(m_favouritesDB.get()), static_cast<CFileDB*>(m_tagDB.get())}) {
        database->setSettingsFolder(settings);
        database->load();
    }
    m_libraryDB->setFavouritesDB(m_favouritesDB.get());
    m_libraryDB->setTagDB(m_tagDB.get());
    m_browserDB->setLibraryDB(m_libraryDB.get());
    m_browserDB->setTagDB(m_tagDB.get());
    m_favouritesDB->setTagDB(m_tagDB.get());
    m_favouritesDB->setLibraryDB(m_libraryDB.get());
    m_databases = {m_browserDB.get(), m_libraryDB.get(), m_favouritesDB.get(), m_tagDB.get()};
}

Tovik::CFrame* CJTV_SamplerEditor::createFrame(const Tovik::CRect& rect, void* parentWindow, Tovik::CTovikaneEditor*) {
    return new Tovik::CMyFrame(rect, parentWindow, this, &m_readout);
}

void CJTV_SamplerEditor::createViews(Tovik::CFrame* frame) {
    makeFileDatabases();
    std::memset(m_readoutText, 0, sizeof m_readoutText);
    m_readout.setFormatUserData(m_readoutText);
    if (auto* main = dynamic_cast<Tovik::CMyFrame*>(frame))
        Tovik::buildEditorViews(*this, *main);
    m_viewsBuilt = true;
    m_controller.markViewsReady();
}

void CJTV_SamplerEditor::forgetViews() {
    setPadScrollView(nullptr);
    m_slimButton = nullptr;
    m_learnOverlay = nullptr;
    m_midiMonitor = nullptr;
    m_fileBrowser = nullptr;
    m_arpTGPage = nullptr;
}

void CJTV_SamplerEditor::close() {
    // A load holding the lock reads none of the views, so they go now all the same; it keeps
    // handing its requests to the idle (the pending close says so before the window stops counting
    // as open), and the rest waits for the first idle after it.
    const bool held = Core::tryEnterCriticalSection(&m_notificationLock);
    if (!held)
        m_closePending.store(true, std::memory_order_release);
    else
        Nubra::CInterfaceGateHold::begin();
    m_windowOpen.store(false, std::memory_order_release);
    m_viewWork.unwatch();
    m_audioNotice.unwatch();
    forgetViews();
    m_controller.onEditorClosed();
    CTovikaneEditor::close();
    if (!held)
        return;
    finishClose();
    Nubra::CInterfaceGateHold::end();
    Core::leaveCriticalSection(&m_notificationLock);
}

void CJTV_SamplerEditor::finishClose() {
    m_controller.releasePadViews();
    m_controller.setCustomisationOverlay(nullptr);
    m_closePending.store(false, std::memory_order_release);
    // Loads that were waiting for the idle still reach the editor's state; no view is left.
    applyQueuedWork();
}

void CJTV_SamplerEditor::setLoading(bool on) {
    if (on) {
        Core::enterCriticalSection(&m_notificationLock);
        Nubra::CInterfaceGateHold::begin();
        m_loading.store(true, std::memory_order_relaxed);
        return;
    }
    m_loading.store(false, std::memory_order_relaxed);
    Nubra::CInterfaceGateHold::end();
    Core::leaveCriticalSection(&m_notificationLock);
}

void CJTV_SamplerEditor::setStateSaving(bool on) {
    if (on) {
        Core::enterCriticalSection(&m_notificationLock);
        Nubra::CInterfaceGateHold::begin();
        return;
    }
    Nubra::CInterfaceGateHold::end();
    Core::leaveCriticalSection(&m_notificationLock);
}

void CJTV_SamplerEditor::idle() {
    // A browser preview the audio thread is done with is freed here, whether the window is open
    // or not: the audio thread only hands it back.
    if (m_instrument != nullptr)
        m_instrument->getPreviewPlayer().releaseFinished();
    // A close or edits that met a load go on once it is done, whether a window is open or not.
    if ((m_closePending.load(std::memory_order_acquire) || m_edits.waitingCount() > 0) &&
        Core::tryEnterCriticalSection(&m_notificationLock)) {
        {
            const Nubra::CInterfaceGateHold held;
            if (m_closePending.load(std::memory_order_acquire))
                finishClose();
            m_edits.runWaiting();
        }
        Core::leaveCriticalSection(&m_notificationLock);
    }
    // Until a close that met a load is done the chains still name the customisation overlay
    // that went with the window.
    if (m_closePending.load(std::memory_order_acquire))
        return;
    // So are the effects (with their editors) a load on another thread took out of the chains.
    m_controller.settleEffectChains(false);
    if (!m_viewsBuilt || isLoading())
        return;
    // A hidden window only takes up the audio side's notices: its views' notices and timers wait
    // at the gate until it shows again, and with nothing posted its idle ends here.
    if (m_frame != nullptr && !m_frame->isWindowShown()) {
        if (m_audioNotice.isPosted())
            Nubra::deliverInterfaceNotices();
        return;
    }
    // A load on another thread holds the lock while it replaces what the views show.
    if (!Core::tryEnterCriticalSection(&m_notificationLock))
        return;
    const Nubra::CInterfaceGateHold held;
    if (m_frame != nullptr) {
        // Before the effect chains settle, as the notice's own delivery would.
        if (m_viewWork.isPosted())
            applyPendingViewWork();
        // The effect page shows the editors of what the load put in.
        m_controller.settleEffectChains(true);
        if (std::exchange(m_playStateBehind, false))
            m_controller.followPlayStates();
    }
    CTovikaneEditor::idle();
    Core::leaveCriticalSection(&m_notificationLock);
}

void CJTV_SamplerEditor::takeAudioNotices() {
    // A load on another thread holds the lock while it replaces what the views show.
    if (isLoading() || !Core::tryEnterCriticalSection(&m_notificationLock)) {
        m_audioNotice.post();
        return;
    }
    if (m_frame != nullptr)
        deliverAudioNotices();
    Core::leaveCriticalSection(&m_notificationLock);
}

bool CJTV_SamplerEditor::tryEnterViews() {
    if (m_frame != nullptr && !m_frame->isWindowShown())
        return false;
    return Core::tryEnterCriticalSection(&m_notificationLock);
}

void CJTV_SamplerEditor::applyPendingViewWork() {
    // Another instance's idle may deliver while a load on another thread runs: a later idle
    // does it.
    if (!Core::tryEnterCriticalSection(&m_notificationLock)) {
        m_viewWork.post();
        return;
    }
    applyQueuedWork();
    const uint32_t pads = m_viewWork.takePadRefresh();
    const bool relayout = m_viewWork.takeRelayout();
    for (int32_t p = 0; p < m_controller.getPadCount() && p < 32; ++p)
        if (pads & (1u << p)) {
            m_controller.refreshPadSample(p, 0);
            m_controller.refreshPadSample(p, 1);
        }
    if (pads != 0 && m_frame != nullptr && isOpen()) {
        // Channels and outputs may have come with the state: the menus showing them read again.
        m_frame->setDirty(true);
        m_frame->notify(m_frame, Tovik::kMsgPadMidiChannelChanged);
        m_frame->notify(m_frame, Tovik::CDrumPadController::kPadOutputChangedMessage);
    }
    if (pads != 0 || relayout) {
        relayoutPads();
        updateSlimButton();
        // A load may have set the pads' voice limits.
        m_controller.followPlayStates();
    }
    if (pads != 0) {
        // Every pad's patterns and the bank's name may be new as well.
        tellArpTGPage(kTranceGatePresetChange, nullptr);
        tellArpTGPage(kArpPresetChange, nullptr);
        if (m_instrument != nullptr)
            m_instrument->getBankNameProperty()->notifyListeners(nullptr);
    }
    Core::leaveCriticalSection(&m_notificationLock);
}

void CJTV_SamplerEditor::deliverAudioNotices() {
    if (m_notices.takeTempoChange())
        m_frame->notify(m_frame, kBPMChangedMessage);

    // At most a queue's worth each: an audio thread that fills them faster than the views take
    // them would otherwise keep the idle from ever returning.
    Tovik::MidiNotice midi;
    for (std::size_t n = 0; n < Tovik::CAudioNoticeQueue::kMidiCapacity && m_notices.takeMidi(midi); ++n) {
        if (!midi.hasEvent)
            m_controller.showMidiNote(midi.channel, midi.note, midi.on);
        else if (m_midiMonitor != nullptr)
            m_midiMonitor->addMidiEvent(midi.event);
    }
    Tovik::ControllerNotice controller;
    for (std::size_t n = 0; n < Tovik::CAudioNoticeQueue::kControllerCapacity && m_notices.takeController(controller);
         ++n) {
        if (m_learnOverlay != nullptr)
            m_learnOverlay->onIncomingController(controller.controller, controller.value);
    }
    // Only where the preview stands now matters.
    Tovik::PreviewNotice preview;
    if (m_notices.takePreview(preview) && m_fileBrowser != nullptr)
        m_fileBrowser->setPreviewPosition(preview.playing, preview.position, preview.previewId);

    if (m_notices.takeMetersDue()) {
        float levels[2 * kMaxPadCount] = {};
        m_notices.takePeaks(levels, m_controller.getPadCount());
        // Meters nobody sees move again with the next levels once the window shows; what the
        // voices showed meanwhile is read once then.
        if (!m_frame->isWindowShown()) {
            m_playStateBehind = true;
            return;
        }
        m_controller.updatePadMeters(levels, m_controller.getPadCount());
        m_playStateBehind = false;
        m_controller.followPlayStates();
        m_controller.refreshEqualizerDisplay();
        if (m_arpTGPage != nullptr)
            m_arpTGPage->refreshPatternDisplays();
    }
}

// audio thread: an arpeggiator whose steps are off, or a trance gate on a key held after the
// sound has ended, moves its play position on a silent pad; its display follows the reports.
bool CJTV_SamplerEditor::patternRuns(int32_t pad) const {
    CSamplerPad* p = static_cast<IEditorDataInterface*>(m_instrument)->getPad(pad);
    if (p == nullptr)
        return false;
    const CPatternArp* arp = p->getPatternArp();
    return (arp != nullptr && arp->getShownPlayPosition() >= 0.0) ||
           p->getVoiceHandler().getTranceGate().getShownStep().sounding;
}

// audio thread
void CJTV_SamplerEditor::timerTick(int32_t frames, float sampleRate) {
    m_meterCountdown -= frames;
    if (m_meterCountdown >= 0)
        return;
    if (m_windowOpen.load(std::memory_order_acquire) && m_instrument != nullptr) {
        // The pads keep their peaks on this thread; only the copies cross over.
        bool sounding = false;
        for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
            float left = 0.0f, right = 0.0f;
            m_instrument->takePadPeakLevels(pad, &left, &right);
            m_notices.postPeaks(pad, left, right);
            // A voice playing a quiet stretch still moves its progress lines and counts.
            sounding =
                sounding || left > 0.0f || right > 0.0f || m_instrument->getPadVoiceCount(pad) > 0 || patternRuns(pad);
        }
        // Silence is reported until the meters have fallen; then nothing changes until a pad sounds
        // or a pattern runs. The views that show the playing voices follow the same reports.
        if (m_meterFeed.due(sounding))
            m_notices.postMetersDue();
    }
    m_meterCountdown = static_cast<int32_t>(sampleRate * 0.001f * float(kMeterPeriodMs));
}

void CJTV_SamplerEditor::setPadScrollView(Tovik::IPadScrollView* view) {
    Core::CScopedLock hold(&m_feedLock);
    m_padScrollView = view;
}

// audio thread
void CJTV_SamplerEditor::feedAnalyser(const float* left, const float* right, int32_t frames) {
    if (left == nullptr || right == nullptr || frames <= 0 || !m_windowOpen.load(std::memory_order_acquire))
        return;
    // Never waits: a window closing holds the lock while the pad area goes, and the block is
    // simply skipped.
    if (!Core::tryEnterCriticalSection(&m_feedLock))
        return;
    if (m_padScrollView != nullptr) {
        const float* block[2] = {left, right};
        m_padScrollView->feedAnalyser(block, frames);
    }
    Core::leaveCriticalSection(&m_feedLock);
}

// audio thread
void CJTV_SamplerEditor::notifyBPMChanged() {
    if (m_windowOpen.load(std::memory_order_acquire))
        m_notices.postTempoChange();
}

// audio thread
void CJTV_SamplerEditor::onMidiEvent(const MidiEventRecord* event, int32_t channel, int32_t note, bool on) {
    if (!m_windowOpen.load(std::memory_order_acquire))
        return;
    Tovik::MidiNotice notice;
    if (event != nullptr) {
        notice.event = *event;
        notice.hasEvent = true;
    }
    notice.channel = channel;
    notice.note = note;
    notice.on = on;
    m_notices.postMidi(notice);
}

// audio thread
void CJTV_SamplerEditor::onMidiController(int32_t controller, float value) {
    if (m_windowOpen.load(std::memory_order_acquire))
        m_notices.postController({controller, value});
}

// audio thread
void CJTV_SamplerEditor::updatePreviewPosition(bool playing, float position, int32_t previewId) {
    if (m_windowOpen.load(std::memory_order_acquire))
        m_notices.postPreview({playing, position, previewId});
}

void CJTV_SamplerEditor::valueChanged(Tovik::CView* view) {
    auto* control = dynamic_cast<Tovik::CControl*>(view);
    if (control == nullptr)
        return;
    switch (control->getTag()) {
    case kSlimTag:
        if (m_padScrollView != nullptr)
            m_padScrollView->setSlimMode(ValueForm::switchOn(control->getValue()));
        break;
    case kPreviousAllTag:
    case kNextAllTag:
    case kRandomAllTag:
        if (m_globalPrevNext != nullptr)
            m_globalPrevNext->valueChanged(view);
        break;
    default:
        break;
    }
}

void CJTV_SamplerEditor::parameterChanged(Nubra::ParameterProperty* property) {
    if (m_instrument == nullptr || property != &m_instrument->getParameters().getCustomControlsVisible())
        return;
    if (m_padScrollView != nullptr)
        m_padScrollView->showCustomControls(property->getValueBool());
}

bool CJTV_SamplerEditor::waitsForIdle() const {
    return (m_windowOpen.load(std::memory_order_acquire) || m_closePending.load(std::memory_order_acquire)) &&
           !Nubra::isInterfaceThread();
}

bool CJTV_SamplerEditor::queueIfWindowOpen(QueuedWork& work) {
    if (!waitsForIdle())
        return false;
    queueWork(std::move(work));
    return true;
}

bool CJTV_SamplerEditor::queueIfWindowOpen(QueuedWork::Kind kind, int32_t pad, CSettingsGroupStore* state) {
    if (!waitsForIdle())
        return false;
    QueuedWork work;
    work.kind = kind;
    work.pad = pad;
    // Copied only when it waits: a state read at once is read from the caller's group.
    if (state != nullptr)
        work.state.keep(state);
    queueWork(std::move(work));
    return true;
}

void CJTV_SamplerEditor::CViewWork::queue(QueuedWork&& work) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_queued.push_back(std::move(work));
    }
    post();
}

void CJTV_SamplerEditor::CViewWork::askPadRefresh(uint32_t pads) {
    m_padRefresh.fetch_or(pads);
    post();
}

void CJTV_SamplerEditor::CViewWork::askRelayout() {
    m_relayout.store(true);
    post();
}

std::vector<CJTV_SamplerEditor::QueuedWork> CJTV_SamplerEditor::CViewWork::takeQueued() {
    std::vector<QueuedWork> work;
    std::lock_guard<std::mutex> hold(m_lock);
    work.swap(m_queued);
    return work;
}

void CJTV_SamplerEditor::CViewWork::forgetViewRequests() {
    m_padRefresh.store(0);
    m_relayout.store(false);
}

void CJTV_SamplerEditor::queueWork(QueuedWork&& work) {
    m_viewWork.queue(std::move(work));
}

void CJTV_SamplerEditor::applyQueuedWork() {
    std::vector<QueuedWork> work = m_viewWork.takeQueued();
    for (QueuedWork& item : work) {
        CSettingsGroupStore group;
        switch (item.kind) {
        case QueuedWork::kMessage:
            if (m_frame != nullptr && item.text != nullptr)
                m_frame->notify(m_frame, item.text);
            break;
        case QueuedWork::kMissingSample: {
            std::lock_guard<std::mutex> hold(m_missingLock);
            m_missingSamples.push_back({item.pad, item.layer, item.path, std::string()});
            break;
        }
        case QueuedWork::kEditorState:
            item.state.restoreInto(group);
            readEditorStateNow(group);
            break;
        case QueuedWork::kPadEditorState:
            item.state.restoreInto(group);
            m_controller.readPadState(item.pad, group, true);
            break;
        case QueuedWork::kBeginPadLoad:
            m_controller.beginPadLoad(item.pad);
            break;
        case QueuedWork::kEndPadLoad:
            m_controller.endPadLoad(item.pad);
            break;
        case QueuedWork::kClearMidiKeys:
            m_controller.clearMidiKeyNotes();
            break;
        }
    }
}

void CJTV_SamplerEditor::writeEditorState(CSettingsGroupStore& group) {
    Core::CScopedLock hold(&m_notificationLock);
    if (Nubra::isInterfaceThread())
        applyQueuedWork();
    m_controller.writeState(group);
    // A state read on a host's thread that the idle has not taken yet is what the editor will
    // hold: a save in between writes it as it came.
    m_viewWork.forEachQueued([&group](const QueuedWork& item) {
        if (item.kind == QueuedWork::kEditorState)
            item.state.restoreInto(group);
    });
}

void CJTV_SamplerEditor::readEditorStateNow(CSettingsGroupStore& group) {
    m_controller.readState(group);
    m_viewWork.askRelayout();
}

void CJTV_SamplerEditor::readEditorState(CSettingsGroupStore& group) {
    Core::CScopedLock hold(&m_notificationLock);
    if (queueIfWindowOpen(QueuedWork::kEditorState, 0, &group))
        return;
    readEditorStateNow(group);
    if (Nubra::isInterfaceThread())
        applyPendingViewWork();
}

void CJTV_SamplerEditor::writePadEditorState(int32_t pad, CSettingsGroupStore& group) {
    Core::CScopedLock hold(&m_notificationLock);
    m_controller.writePadState(pad, group, true);
}

void CJTV_SamplerEditor::readPadEditorState(int32_t pad, CSettingsGroupStore* group) {
    if (group == nullptr)
        return;
    Core::CScopedLock hold(&m_notificationLock);
    if (!queueIfWindowOpen(QueuedWork::kPadEditorState, pad, group))
        m_controller.readPadState(pad, *group, true);
}

void CJTV_SamplerEditor::beginPadLoad(int32_t pad) {
    Core::CScopedLock hold(&m_notificationLock);
    if (!queueIfWindowOpen(QueuedWork::kBeginPadLoad, pad))
        m_controller.beginPadLoad(pad);
}

void CJTV_SamplerEditor::endPadLoad(int32_t pad) {
    Core::CScopedLock hold(&m_notificationLock);
    if (!queueIfWindowOpen(QueuedWork::kEndPadLoad, pad))
        m_controller.endPadLoad(pad);
}

void CJTV_SamplerEditor::clearMidiKeyNotes() {
    if (!queueIfWindowOpen(QueuedWork::kClearMidiKeys, 0))
        m_controller.clearMidiKeyNotes();
}

void CJTV_SamplerEditor::setLastBankPath(const char* path) {
    m_lastBankPath = path != nullptr ? path : "";
    ::setLastBankPath(m_lastBankPath.c_str());
}

void CJTV_SamplerEditor::postMessage(const char* title, const char* text) {
    CTovikaneEditor::postMessage(title, "%s", text != nullptr ? text : "");
}

bool CJTV_SamplerEditor::hasFrame() const {
    return Nubra::isInterfaceThread() ? m_frame != nullptr : m_windowOpen.load(std::memory_order_acquire);
}

void CJTV_SamplerEditor::notify(const void* sender, const char* text) {
    if (text == nullptr)
        return;
    QueuedWork work;
    work.kind = QueuedWork::kMessage;
    work.sender = sender;
    work.text = text;
    // A load on another thread holds the lock: the interface thread never waits for it (the load
    // may itself be waiting for a view delivery this thread runs); the idle tells the frame.
    Core::CScopedTryLock tried(&m_notificationLock);
    if (!tried.held() && Nubra::isInterfaceThread()) {
        if (m_windowOpen.load(std::memory_order_acquire))
            queueWork(std::move(work));
        return;
    }
    // Recursive: no wait once the try has it.
    Core::CScopedLock hold(&m_notificationLock);
    if (!queueIfWindowOpen(work) && m_frame != nullptr)
        m_frame->notify(m_frame, text);
}

void CJTV_SamplerEditor::addMissingSample(int32_t pad, int32_t layer, const char* path) {
    Core::CScopedLock hold(&m_notificationLock);
    QueuedWork work;
    work.kind = QueuedWork::kMissingSample;
    work.pad = pad;
    work.layer = layer;
    work.path = path != nullptr ? path : "";
    // Queued with the load's messages, so the load's start does not clear it at the idle.
    if (queueIfWindowOpen(work))
        return;
    std::lock_guard<std::mutex> list(m_missingLock);
    m_missingSamples.push_back({pad, layer, std::move(work.path), std::string()});
}

std::vector<CJTV_SamplerEditor::MissingSample> CJTV_SamplerEditor::getMissingSamples() const {
    std::lock_guard<std::mutex> hold(m_missingLock);
    return m_missingSamples;
}

void CJTV_SamplerEditor::clearMissingSamples() {
    std::lock_guard<std::mutex> hold(m_missingLock);
    m_missingSamples.clear();
}

void CJTV_SamplerEditor::refreshPadViews(int32_t pad) {
    const int32_t count = std::min<int32_t>(m_controller.getPadCount(), 32);
    uint32_t pads = 0;
    for (int32_t p = pad < 0 ? 0 : pad; p < count && (pad < 0 || p == pad); ++p)
        pads |= 1u << p;
    m_viewWork.askPadRefresh(pads);
    // A host's state thread never touches the views: the window's idle does it.
    if (Nubra::isInterfaceThread())
        applyPendingViewWork();
}

void CJTV_SamplerEditor::relayoutPads() {
    // Never waits for a load on another thread: the idle after it lays the pads out.
    Core::CScopedTryLock hold(&m_notificationLock);
    if (!hold.held()) {
        m_viewWork.askRelayout();
        return;
    }
    if (m_padScrollView != nullptr)
        m_padScrollView->layoutPads(-1);
}

void CJTV_SamplerEditor::updateSlimButton() {
    Core::CScopedTryLock hold(&m_notificationLock);
    if (!hold.held()) {
        m_viewWork.askRelayout();
        return;
    }
    if (m_padScrollView != nullptr && m_slimButton != nullptr)
        m_slimButton->setValue(m_padScrollView->isSlimMode() ? 1.0f : 0.0f);
}

void CJTV_SamplerEditor::onArpTGChanged(int32_t code, void* pad) {
    // A load (of a state, bank or pad) may run on another thread while the window closes and its
    // pages go; it tells the page about every pad once it is done, so its notices are left out.
    const Core::CScopedTryLock hold(&m_notificationLock);
    if (hold.held() && !isLoading())
        tellArpTGPage(code, pad);
}

void CJTV_SamplerEditor::tellArpTGPage(int32_t code, void* pad) {
    if ((code == kTranceGatePresetChange || code == kArpPresetChange) && m_arpTGPage != nullptr)
        m_arpTGPage->onPresetChanged(PresetChangeCode(code), pad);
}

void CJTV_SamplerEditor::revealSampleInBrowser(int32_t pad, int32_t layer) {
    ISample* sample = m_instrument != nullptr ? m_instrument->getPadSample(pad, layer) : nullptr;
    if (sample != nullptr && m_fileBrowser != nullptr && !sample->getPath().empty())
        m_fileBrowser->locateFile(sample->getPath().c_str());
}

Nubra::ParameterProperty* CJTV_SamplerEditor::getSnapAtZeroParameter(int32_t layer) {
    return layer == 0 || layer == 1 ? &m_snapAtZero[layer] : nullptr;
}
