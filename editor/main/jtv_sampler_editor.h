// SPDX-License-Identifier: GPL-3.0-or-later
// CJTV_SamplerEditor: the instrument's editor object. The instrument makes it at construction
// (through the creator registerCorvaneEditor installs) and deletes it at destruction, so it
// outlives every window: it owns the drum-pad controller and the missing-sample list, keeps the
// last bank path and the readout text, and is the instrument's way to the user interface.
//
// What the audio thread reports (meter levels, tempo changes, MIDI events and controllers, the
// preview position) is only queued; the editor's idle hands it to the views on the
// interface thread, so no audio call ever touches a view or waits for the window. The one
// exception is the single edition's analyser feed: it reaches the pad view's analysis record
// only while it holds the feed lock by a try-enter, and closing the window takes that lock
// before any view goes.
//
// The notification lock is the instance's state lock: a load or a save on any thread holds it for
// its whole length, and the interface thread only ever tries it (through the views' gate for
// input, timers and notices, through the edit gate for every other edit of the engine, see
// editEngine), so no edit meets a load or a save and the interface thread never waits for one.
// Lock order: the notification lock, then the interface delivery lock, then the audio lock; the
// interface thread takes the first only by a try while it holds the second.
#pragma once

#include "editor/main/audio_notice_queue.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_views.h"
#include "editor/undo/state_edit_watch.h"
#include "editor/undo/undo_recording_editor.h"
#include "framework/core/locks.h"
#include "framework/nubra/interface_edits.h"
#include "framework/nubra/interface_gate.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/control_listener.h"
#include "gui/views/editor_base.h"
#include "instrument/editor_data/instrument_editor.h"
#include "instrument/state/stored_group.h"
#include "services/update/pyxen_session.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFileItemStore;
class CJTV_Sampler;
class CUndoHistory;

namespace FileDB {
class CFavoriteFileDB;
class CFileDB;
class CFileDB_Library;
class CTagFileDB;
} // namespace FileDB

namespace Tovik {
class CControl;
class CEditorUndoSession;
class CPadPreviewRenderer;
class CControllerPreviewHost;
class CBrowserPadLoader;
} // namespace Tovik
class CGlobalPrevNextHandler;

class CJTV_SamplerEditor : public Tovik::CUndoRecordingEditor,
                           public CControlListener,
                           public Nubra::InterfaceParameterListener,
                           public IInstrumentEditor,
                           public IStateEditor,
                           public ISamplerMessageSink {
public:
    static constexpr int32_t kMultiWidth = 1280;
    static constexpr int32_t kMultiHeight = 912;
    static constexpr int32_t kSingleWidth = 966;
    static constexpr int32_t kSingleHeight = 900;
    static constexpr int32_t kMeterPeriodMs = 25;
    // How long the meters keep being fed once every pad is silent: the longest a meter takes to
    // fall from its top to nothing, its peak's hold included. After that, silence reports nothing.
    static constexpr int32_t kMeterFallMs = 4000;
    static constexpr std::size_t kReadoutBytes = 256;
    static constexpr const char* kLastUpdateCheckPreference = "LastUpdateCheck";
    // Told apart by identity: one object for the whole program ("notifyBPMChanged").
    static const char* const kBPMChangedMessage;
    // Control tags the editor listens to.
    static constexpr int32_t kSlimTag = 0x534C494D;        // 'SLIM'
    static constexpr int32_t kPreviousAllTag = 0x474C5F50; // 'GL_P'
    static constexpr int32_t kNextAllTag = 0x474C5F4E;     // 'GL_N'
    static constexpr int32_t kRandomAllTag = 0x474C5F52;   // 'GL_R'

    struct MissingSample {
        int32_t pad = 0;
        // 0 sample A, 1 sample B.
        int32_t layer = 0;
        std::string path;
        std::string foundPath;
    };

    explicit CJTV_SamplerEditor(CJTV_Sampler* instrument);
    ~CJTV_SamplerEditor() override;

    // Tovik::CTovikaneEditor
    // Reads the "GuiScale" preference each time (0.5..4, 1.0 when empty).
    bool getRect(Tovik::CRect** out) override;
    // Waits for a load or save on a host's thread: the views are built from what it leaves.
    bool open(void* parentWindow) override;
    // Never waits for a load: while one holds the state lock the window and its views go at once,
    // and what the close does to the editor's own state (the pad views the controller keeps, the
    // load's queued work) follows at the first idle after the load.
    void close() override;
    // Frees the browser previews the audio thread has ended, then delivers the posted notices
    // (the audio side's among them) and idles the frame; only the first while no view tree is
    // built or something is loading. A hidden window only takes up the notices.
    void idle() override;
    // The window's frame: a CMyFrame over the readout property.
    Tovik::CFrame* createFrame(const Tovik::CRect& rect, void* parentWindow, Tovik::CTovikaneEditor* editor) override;
    // Builds the window's view tree into the new frame.
    void createViews(Tovik::CFrame* frame) override;

    // Update notices.
    virtual void showDownloadProgress(float fraction);
    virtual void setLastUpdateCheck(int32_t value);
    virtual int32_t getLastUpdateCheck();
    // The display text of a notice key; an unknown key comes back unchanged.
    virtual const char* translateNotice(const char* key);

    // CControlListener
    void valueChanged(Tovik::CView* control) override;
    // Nubra::ParameterChangeListener: the instrument's "Display Customs" switch.
    void parameterChanged(Nubra::ParameterProperty* property) override;

    // IInstrumentEditor
    Nubra::IEditor* getHostEditor() override { return static_cast<Tovik::CTovikaneEditor*>(this); }
    IStateEditor* getStateEditor() override { return this; }
    ISamplerMessageSink* getMessageSink() override { return this; }
    // audio thread
    // While the window is open, or its views are up (they are made before it counts as open).
    bool watchesReadouts() const override {
        return m_windowOpen.load(std::memory_order_acquire) || m_controller.areViewsReady();
    }
    // The toolkit's own timer tick is a different call; both stay visible.
    using Tovik::CUndoRecordingEditor::timerTick;
    void timerTick(int32_t frames, float sampleRate) override;
    // audio thread
    void notifyBPMChanged() override;
    // audio thread: hands the block to the pad area's analyser under a try-enter of the
    // notification lock; a busy lock, a closed window or a missing pad area skips the block.
    void feedAnalyser(const float* left, const float* right, int32_t frames) override;
    // audio thread
    void onMidiEvent(const MidiEventRecord* event, int32_t channel, int32_t note, bool on) override;
    // audio thread
    void onMidiController(int32_t controller, float value) override;
    // audio thread
    void updatePreviewPosition(bool playing, float position, int32_t previewId) override;
    // The arpeggiator and trance-gate page takes the notice over at its next idle; codes other
    // than the trance gate's and the arpeggiator's are ignored.
    void onArpTGChanged(int32_t code, void* pad) override;
    void clearPadCustoms() override { m_controller.clearAllCustomsLists(); }

    // IStateEditor
    void writeEditorState(CSettingsGroupStore& group) override;
    // Then lays the pads out again and updates the slim button.
    void readEditorState(CSettingsGroupStore& group) override;
    void writePadEditorState(int32_t pad, CSettingsGroupStore& group) override;
    void readPadEditorState(int32_t pad, CSettingsGroupStore* group) override;
    void beginPadLoad(int32_t pad) override;
    void endPadLoad(int32_t pad) override;
    bool isArpLocked(int32_t pad) override { return m_controller.isArpLocked(pad); }
    bool isTGLocked(int32_t pad) override { return m_controller.isTGLocked(pad); }
    void setSinglePadLoad(bool on) override { setLoading(on); }
    // A save on any thread holds the state lock, so it reads what no edit is changing.
    void setStateSaving(bool on) override;
    // Also written as the preference "LastBankPath"; an empty text clears it.
    void setLastBankPath(const char* path) override;
    // Shown by the next idle once the window is open.
    void postMessage(const char* title, const char* text) override;
    // Both layers' sample views of the pad (or of all), then the pad area's layout and the slim
    // button.
    void refreshPadViews(int32_t pad) override;
    // A load on another thread while the window shows leaves it for the idle: the keys are a view.
    void clearMidiKeyNotes() override;

    // ISamplerMessageSink: off the interface thread the message (a message object that lives as
    // long as the program) and the missing sample wait for the idle.
    bool hasFrame() const override;
    void notify(const void* sender, const char* text) override;
    void addMissingSample(int32_t pad, int32_t layer, const char* path) override;

    // Interface thread: the one entry for an edit of the engine (its effect chains, modulation
    // lists, samples, presets and previews) that does not come through the views' input, timers
    // or notices. Runs it now unless a load or save holds the state lock; then it waits for the
    // first idle after, in the order asked, and must find what it edits again when it runs.
    // True when it ran now.
    bool editEngine(std::function<void()> edit) { return m_edits.run(std::move(edit)); }
    std::size_t waitingEngineEdits() const { return m_edits.waitingCount(); }
    // A close during a load left the rest of its work for an idle.
    bool isClosePending() const { return m_closePending.load(std::memory_order_acquire); }

    // Operations for the instrument and the views.
    // Interface thread: what loads on other threads asked of the views.
    void applyPendingViewWork();
    void relayoutPads();
    void updateSlimButton();
    void refreshPadSample(int32_t pad, int32_t layer) { m_controller.refreshPadSample(pad, layer); }
    void revealSampleInBrowser(int32_t pad, int32_t layer);
    // Empty until set; emptied on every open.
    const char* getLastBankPath() const { return m_lastBankPath.c_str(); }
    std::vector<MissingSample> getMissingSamples() const;
    void clearMissingSamples();
    // Set while a bank, pad preset, single pad or sample loads, and paired on the loading thread:
    // the load holds the notification lock meanwhile, so the window's idle does nothing, edits of
    // the engine wait for a later idle, and the window's opening waits until the load is done.
    void setLoading(bool on);
    bool isLoading() const { return m_loading.load(std::memory_order_relaxed); }
    bool areViewsBuilt() const { return m_viewsBuilt; }

    // The content browser's databases, made and loaded from the settings folder by the first
    // window only and kept until the editor goes: {browser, library, favourites, tags}; nulls
    // before the first open.
    const std::array<FileDB::CFileDB*, 4>& getFileDatabases() const { return m_databases; }

    Tovik::CDrumPadController& getDrumPadController() { return m_controller; }
    // The instance's undo history (at most 100 steps) and what records into it: the editor's
    // gestures, the controller's pad operations, the effect chains and modulation matrices.
    CUndoHistory* getUndoHistory() const { return m_undoHistory.get(); }
    // The offline previews of the selected pad: -1 the shown layer (every edition), 0 and 1 the
    // single edition's layer A and B (null in the multi edition).
    Tovik::CPadPreviewRenderer* getPreviewRenderer(int32_t layer = -1) const;
    CGlobalPrevNextHandler* getGlobalPrevNext() const { return m_globalHandler.get(); }
    // What the content browser previews through and loads onto pads with; they outlive windows.
    Tovik::CControllerPreviewHost* getBrowserPreviewHost() const { return m_browserPreviewHost.get(); }
    Tovik::CBrowserPadLoader* getBrowserLoader() const { return m_browserLoader.get(); }
    // The update check of this instance, stepped by the window's update views.
    Pyxen::CPyxenSession& getUpdateSession() { return m_updateSession; }
    Tovik::CEditorUndoSession* getUndoSession() const { return m_undoSession.get(); }
    CJTV_Sampler* getInstrument() const { return m_instrument; }
    // The hint text property ('read', a text property over the readout text).
    Nubra::ParameterProperty* getReadoutProperty() { return &m_readout; }
    const char* getReadoutText() const { return m_readoutText; }
    // The single-output edition's "Snap at Zero" switches of layer A (0) and B (1).
    Nubra::ParameterProperty* getSnapAtZeroParameter(int32_t layer);

    // The views the window's tree registers (null to forget).
    // The pad area is set under the notification lock: the audio thread's analyser feed reads it.
    void setPadScrollView(Tovik::IPadScrollView* view);
    void setSlimButton(Tovik::CControl* button) { m_slimButton = button; }
    void setCustomisationOverlay(Tovik::IMidiLearnView* overlay) { m_learnOverlay = overlay; }
    void setMidiMonitor(Tovik::IMidiMonitorView* monitor) { m_midiMonitor = monitor; }
    void setFileBrowser(Tovik::IFileBrowserView* browser) { m_fileBrowser = browser; }
    void setArpTGPage(Tovik::IArpTGPageView* page) { m_arpTGPage = page; }
    // The previous / next / random sample switcher of all pads ('GL_P', 'GL_N', 'GL_R').
    void setGlobalPrevNextHandler(CControlListener* handler) { m_globalPrevNext = handler; }

    // The creator the instrument makes its editor through; the deliverables call it once.
    static IInstrumentEditor* create(CJTV_Sampler& instrument);

private:
    // The arpeggiator and trance-gate page, while the views are up, takes the notice at its next idle.
    void tellArpTGPage(int32_t code, void* pad);
    void makeFileDatabases();
    void forgetViews();
    // The delivery of the audio side's notice: what the audio thread reported, handed to the
    // views unless a load holds them (then a later idle does it).
    void takeAudioNotices();
    void deliverAudioNotices();
    // audio thread: whether the pad's arpeggiator or trance gate moves its play position.
    bool patternRuns(int32_t pad) const;

    // One thing a load on another thread asked for, in the order asked.
    struct QueuedWork {
        enum Kind { kMessage, kMissingSample, kEditorState, kPadEditorState, kBeginPadLoad, kEndPadLoad, kClearMidiKeys };
        Kind kind = kMessage;
        const void* sender = nullptr;
        const char* text = nullptr;
        int32_t pad = 0;
        int32_t layer = 0;
        std::string path;
        CStoredGroup state;
    };
    // What loads and other threads ask of the views, kept in the editor's interface notice until
    // the interface thread takes it: the queued work in the order asked (never asked on the audio
    // thread, so it is locked), one bit a pad whose layer views to refresh, and whether the pad
    // area is laid out again. Each request posts the notice; its delivery applies all of it.
    class CViewWork : public Nubra::CInterfaceNotice {
    public:
        explicit CViewWork(CJTV_SamplerEditor& editor) : m_editor(editor) {}
        ~CViewWork() override { unwatch(); }

        // Any thread but the audio thread.
        void queue(QueuedWork&& work);
        void askPadRefresh(uint32_t pads);
        void askRelayout();
        // Interface thread.
        std::vector<QueuedWork> takeQueued();
        uint32_t takePadRefresh() { return m_padRefresh.exchange(0); }
        bool takeRelayout() { return m_relayout.exchange(false); }
        // The pads and the layout asked for views that are built afresh now.
        void forgetViewRequests();
        // Under the queue's lock, in the order asked.
        template <typename Visit> void forEachQueued(Visit visit) const {
            std::lock_guard<std::mutex> hold(m_lock);
            for (const QueuedWork& work : m_queued)
                visit(work);
        }

    protected:
        void deliverNotice() override { m_editor.applyPendingViewWork(); }

    private:
        CJTV_SamplerEditor& m_editor;
        mutable std::mutex m_lock;
        std::vector<QueuedWork> m_queued;
        std::atomic<uint32_t> m_padRefresh{0};
        std::atomic<bool> m_relayout{false};
    };
    // The window is open and the caller is not the interface thread: what it asks waits for the
    // idle. Asked under the notification lock, which the window's opening and closing hold.
    bool waitsForIdle() const;
    // True when queued (waitsForIdle); the second form copies the state only then.
    bool queueIfWindowOpen(QueuedWork& work);
    bool queueIfWindowOpen(QueuedWork::Kind kind, int32_t pad, CSettingsGroupStore* state = nullptr);
    void queueWork(QueuedWork&& work);
    // Interface thread; with the window closed only the state is read (no view is left).
    void applyQueuedWork();
    void readEditorStateNow(CSettingsGroupStore& group);
    // The interface gate: passed while the window can be seen and no load on another thread holds
    // the notification lock.
    bool tryEnterViews();
    void leaveViews() { Core::leaveCriticalSection(&m_notificationLock); }
    // The edit gate: passed while no load or save on another thread holds the notification lock,
    // whether the window shows or not.
    bool tryEnterEdits() { return Core::tryEnterCriticalSection(&m_notificationLock); }
    void leaveEdits() { Core::leaveCriticalSection(&m_notificationLock); }
    // Under the notification lock: what closing does beyond the window.
    void finishClose();
    CJTV_Sampler* m_instrument;
    // Declared before the databases, so it goes after them: they write their lists from it.
    std::unique_ptr<CFileItemStore> m_fileItems;
    std::unique_ptr<FileDB::CFileDB> m_browserDB;
    std::unique_ptr<FileDB::CFileDB_Library> m_libraryDB;
    std::unique_ptr<FileDB::CFavoriteFileDB> m_favouritesDB;
    std::unique_ptr<FileDB::CTagFileDB> m_tagDB;
    std::array<FileDB::CFileDB*, 4> m_databases{};
    Tovik::CDrumPadController m_controller;
    Nubra::ParameterProperty m_readout;
    char m_readoutText[kReadoutBytes] = {};
    Nubra::ParameterProperty m_snapAtZero[2];
    // Audio thread only.
    int32_t m_meterCountdown = 0;
    Tovik::CMeterFeed m_meterFeed{kMeterFallMs / kMeterPeriodMs};
    std::atomic<bool> m_windowOpen{false};
    // Meters came while the window was hidden: the views showing the voices read them once it shows.
    bool m_playStateBehind = false;
    bool m_viewsBuilt = false;
    std::atomic<bool> m_loading{false};
    // Guards the missing samples; never taken by the audio thread.
    mutable std::mutex m_missingLock;
    ::LockHandle m_notificationLock = nullptr;
    // What the views watch, start and take in waits behind it while a load on another thread runs,
    // whatever editor's idle delivers.
    Nubra::CInterfaceGateOf<CJTV_SamplerEditor, &CJTV_SamplerEditor::tryEnterViews, &CJTV_SamplerEditor::leaveViews>
        m_gate{*this};
    Nubra::CInterfaceGateOf<CJTV_SamplerEditor, &CJTV_SamplerEditor::tryEnterEdits, &CJTV_SamplerEditor::leaveEdits>
        m_editGate{*this};
    Nubra::CInterfaceEdits m_edits{m_editGate.number()};
    // Guards the pad area the audio thread's analyser feed reaches; the audio thread only tries it.
    ::LockHandle m_feedLock = nullptr;
    // Set by a close during a load until an idle has finished it: the load's requests keep
    // waiting for the idle meanwhile.
    std::atomic<bool> m_closePending{false};
    std::string m_lastBankPath;
    std::vector<MissingSample> m_missingSamples;
    // Posted by every report of the audio side and watched while the window is open, outside the
    // views' gate: a hidden window still takes the reports up.
    Nubra::CInterfaceNoticeOf<CJTV_SamplerEditor, &CJTV_SamplerEditor::takeAudioNotices> m_audioNotice{*this, false};
    Tovik::CAudioNoticeQueue m_notices{&m_audioNotice};
    Tovik::IPadScrollView* m_padScrollView = nullptr;
    Tovik::CControl* m_slimButton = nullptr;
    Tovik::IMidiLearnView* m_learnOverlay = nullptr;
    Tovik::IMidiMonitorView* m_midiMonitor = nullptr;
    Tovik::IFileBrowserView* m_fileBrowser = nullptr;
    Tovik::IArpTGPageView* m_arpTGPage = nullptr;
    CControlListener* m_globalPrevNext = nullptr;
    // The history goes before the watch it tells.
    std::unique_ptr<CStateEditWatch> m_stateEditWatch;
    // The session goes before the history it records into.
    std::unique_ptr<CUndoHistory> m_undoHistory;
    std::unique_ptr<Tovik::CEditorUndoSession> m_undoSession;
    std::unique_ptr<Tovik::CPadPreviewRenderer> m_previewRenderers[3];
    std::unique_ptr<CGlobalPrevNextHandler> m_globalHandler;
    Pyxen::CPyxenSession m_updateSession;
    std::unique_ptr<Tovik::CControllerPreviewHost> m_browserPreviewHost;
    std::unique_ptr<Tovik::CBrowserPadLoader> m_browserLoader;
    // Raised by whatever other threads ask of the views; watched while the window is open.
    CViewWork m_viewWork{*this};
};

// Installs CJTV_SamplerEditor::create as the instrument's editor creator.
void registerCorvaneEditor();
