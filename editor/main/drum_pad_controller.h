// SPDX-License-Identifier: GPL-3.0-or-later
// CDrumPadController: the editor-side model of the pads, owned by the instrument's editor for
// the instance's whole life, window open or not. It knows the selected pad, page and shown
// sample layer, the pads' names, preset names and paths, the registered view settings, and
// tells its listeners of changes in registration order. Edits reach the instrument through
// IEditorDataInterface. Interface thread, except where an operation says otherwise.
#pragma once

#include "editor/main/drum_pad_controller_listener.h"
#include "editor/main/drum_pad_views.h"
#include "editor/undo/editor_undo_recorder.h"
#include "editor/undo/pad_setting_undo.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "framework/settings/data_store.h"
#include "gui/drawing/tovik_base_object.h"
#include "instrument/state/stored_group.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CADSRModule;
class CFXManager;
class CModHandler;
class CPatternArp;
class CSamplerPad;
class CSampleStore;
class CSettingsGroupStore;
class CTranceGate;
class IEditorDataInterface;
class ISample;

namespace Nubra {
class CPropertyManager;
}

namespace Tovik {

class CPadCustomsDB;
class Tovik_EnvelopeDisplay_StateCallback;

class CDrumPadController : public CBaseObject, public Nubra::InterfaceParameterListener {
public:
    static constexpr int32_t kLayerCount = 2;
    // Offline preview renders per pad: the one following the current layer, then layer A and B.
    static constexpr int32_t kPreviewRenderers = 3;
    static constexpr int32_t kEnvelopeKinds = 3;
    // The page bar's pages; a stored page outside them opens the first.
    static constexpr int32_t kPageCount = 8;
    static constexpr int32_t kEnvelopeDisplays = 2;
    // Longest stored preset name and path, in bytes without the terminator.
    static constexpr std::size_t kPresetNameLength = 254;
    static constexpr std::size_t kPresetPathLength = 511;
    // A path read from a stored state keeps at most this many bytes.
    static constexpr std::size_t kStoredPresetPathLength = 255;
    static constexpr std::size_t kFxChainNameBytes = 255;
    // Pad-shifter modes.
    static constexpr int32_t kShifterOff = 0;
    static constexpr int32_t kShifterBoth = 3;
    static constexpr int32_t kPreviewVolumeCode = 0x50564F4C; // 'PVOL'
    // 'GUI0', 'GUI1', 'GUI2': getCurrentPadParameter's ids of the GUI modifier names.
    static constexpr int32_t kGuiModifierCodes[3] = {0x47554930, 0x47554931, 0x47554932};
    static constexpr const char* kDefaultPresetName = "Default";
    static constexpr const char* kDefaultTGPresetPath = "Default Preset.tgPreset";
    static constexpr const char* kDefaultArpPresetPath = "Default Preset.arpPreset";
    static constexpr const char* kDefaultChorderPresetPath = "Default Preset.chordPreset";
    static constexpr const char* kPadNameFormat = "PadSlot %i";
    static constexpr const char* kIndexErrorName = "INDEX_ERROR!";
    static constexpr const char* kRegisteredStoreName = "DSTORE";
    // Registered-settings flags: saved with the editor state; also restored from preset files.
    static constexpr int32_t kSettingSaved = 1;
    static constexpr int32_t kSettingInPresets = 2;
    // Told apart by identity: one object each for the whole program.
    static const char* const kPadOutputChangedMessage;          // "kNotifyPadOutputChanged"
    static const char* const kRegisteredSettingsChangedMessage; // "kNotifyRegisteredSettingsChanged"

    // Any pointer may be null (the controller then serves its own data only). The pad count is
    // the instrument's, or the edition's without one.
    CDrumPadController(CSampleStore* sampleStore, Nubra::CPropertyManager* propertyManager,
                       IEditorDataInterface* editorData);
    ~CDrumPadController() override;

    int32_t getPadCount() const { return m_padCount; }
    bool isPad(int32_t pad) const { return pad >= 0 && pad < m_padCount; }

    // Listens to every pad parameter of every pad; once, after the instrument made them.
    void listenToAllParameters();

    // Window life, called by the editor.
    void markViewsReady() { m_viewsReady = true; }
    // Any thread, the audio thread too: whether the views that read the pads' read-outs are up.
    bool areViewsReady() const { return m_viewsReady.load(std::memory_order_acquire); }
    // Forgets the loop displays, keyboard, style control and browser bar and takes every pad's
    // equaliser editor out of the closing window; the tiles stay referenced until
    // releasePadViews.
    void onEditorClosed();
    void releasePadViews();
    // Stores it and hands it to every pad's effect chain, whose effect editors register with it
    // and whose removed effects leave the pads' customs through it; null when the window goes.
    void setCustomisationOverlay(ICustomisationOverlayView* overlay);
    ICustomisationOverlayView* getCustomisationOverlay() const { return m_overlay; }
    // With the flag 1; nothing without an overlay.
    void registerCustomControl(ICustomControl* control);
    void unregisterCustomControl(ICustomControl* control);

    // Listeners, called in registration order.
    // Appends it unless present; either way calls its padChanged(currentPad) at once.
    void addListener(IDrumPadControllerListener* listener);
    void removeListener(IDrumPadControllerListener* listener);
    void notifyPadChanged();
    void notifyPadDataChanged();
    // The pad's effect chain changed its slots on the interface thread: the effect page shows the
    // editor the chain names as open.
    void notifyFXChainReplaced(int32_t pad);
    // The load brackets of a pad's stored state (any thread the host restores state on).
    void beginPadLoad(int32_t pad);
    void endPadLoad(int32_t pad);

    // Selection and layers.
    // The tile is referenced until releasePadViews; index outside the pads is ignored.
    void registerPadView(int32_t index, IDrumPadTile* tile, CSamplerPad* pad);
    IDrumPadTile* getPadView(int32_t pad) const { return isPad(pad) ? m_pads[std::size_t(pad)].view : nullptr; }
    void selectPadView(IDrumPadTile* tile);
    void selectPad(int32_t pad);
    int32_t getCurrentPad() const { return m_currentPad; }
    // As stored (0 A, 1 B); 0 for a pad outside. A stored state may hold other values: use
    // getShownLayer where a layer index is needed.
    int32_t getCurrentSample(int32_t pad) const;
    // The pad's shown layer as a valid index: 0 or 1.
    int32_t getShownLayer(int32_t pad) const { return getCurrentSample(pad) == 1 ? 1 : 0; }
    void setCurrentSample(int32_t pad, int32_t layer);
    void setCurrentPage(int32_t page) { m_currentPage = page; }
    int32_t getCurrentPage() const { return m_currentPage; }
    // Read by the browser's preview worker as well.
    void setAutoPlay(bool on) { m_autoPlay.store(on); }
    bool isAutoPlay() const { return m_autoPlay.load(); }
    // The instance whose saved state the editor's edits change; its host hears of an edit that
    // records no undo step through noteStateEdited. Null leaves the mark unset.
    void setEditedInstance(Nubra::NubraOS* instance) { m_editedInstance = instance; }
    void noteStateEdited() {
        if (m_editedInstance != nullptr)
            m_editedInstance->noteStateEdited();
    }
    // The next pad-setting change records an undo step; each change that honours it clears it.
    void setRecordUndo(bool on) { m_recordUndo = on; }
    bool isRecordUndo() const { return m_recordUndo; }
    void setUndoRecorder(IPadSettingUndoRecorder* recorder) { m_undoRecorder = recorder; }
    // The pages' preset loads and pastes record through this just before they change the pad;
    // without one they record nothing.
    void setPresetUndoRecorder(IPresetUndoRecorder* recorder) { m_presetUndoRecorder = recorder; }
    void recordEnvelopePresetUndo(int32_t pad, int32_t envelope, const char* path) {
        if (m_presetUndoRecorder != nullptr)
            m_presetUndoRecorder->recordEnvelopePresetUndo(pad, envelope, path);
    }
    void recordParameterValuesUndo(const char* name, int32_t pad, const int32_t* indices, const float* after,
                                   const float* before, int32_t count) {
        if (m_presetUndoRecorder != nullptr)
            m_presetUndoRecorder->recordParameterValuesUndo(name, pad, indices, after, before, count);
    }

    // Names and preset bookkeeping.
    // "" for a pad outside.
    virtual const char* getPadName(int32_t pad);
    virtual void setPadName(int32_t pad, const char* name);
    void setTGPresetName(int32_t pad, const char* name);
    void setArpPresetName(int32_t pad, const char* name);
    void setChorderPresetName(int32_t pad, const char* name);
    // kIndexErrorName for a pad outside.
    const char* getTGPresetName(int32_t pad) const;
    const char* getArpPresetName(int32_t pad) const;
    // "" for a pad outside.
    const char* getChorderPresetName(int32_t pad) const;
    void setTGPresetPath(int32_t pad, const char* path);
    void setArpPresetPath(int32_t pad, const char* path);
    void setChorderPresetPath(int32_t pad, const char* path);
    // Copy the path into buffer (at least kPresetPathLength + 1 bytes); "" for a pad outside.
    void getTGPresetPath(int32_t pad, char* buffer) const;
    void getArpPresetPath(int32_t pad, char* buffer) const;
    void getChorderPresetPath(int32_t pad, char* buffer) const;
    // kind 0 amplitude, 1 filter, 2 pitch; "" for another kind or pad.
    const char* getEnvelopePresetName(int32_t pad, int32_t kind) const;
    void setEnvelopePresetName(int32_t pad, int32_t kind, const char* name);
    // Two opaque 32-bit values per pad and display (0, 1); others are neither stored nor read.
    void setEnvelopeDisplayView(int32_t pad, int32_t display, const float values[2]);
    void getEnvelopeDisplayView(int32_t pad, int32_t display, float values[2]) const;
    // Null when empty or for a pad outside.
    const char* getPadPresetPath(int32_t pad) const;
    void setPadPresetPath(const char* path, int32_t pad);
    // The effect page's text property naming the pad's effect-chain preset; null outside.
    Nubra::ParameterProperty* getFXChainPresetNameProperty(int32_t pad);
    const char* getFXChainPresetName(int32_t pad) const;
    void setFXChainPresetName(int32_t pad, const char* name);

    // Customs lists. With the instrument the controller makes two per pad (the user's, saved with
    // the editor state, and the hosted sibling instrument's); without one it keeps the stored
    // customs groups as read until a list is installed. Either may be replaced (null removes).
    void setPadCustomsDB(int32_t pad, IPadCustomsList* list);
    IPadCustomsList* getPadCustomsDB(int32_t pad) const;
    IPadCustomsList* getSecondPadCustomsDB(int32_t pad) const;
    void clearAllCustomsLists();

    // The pad's arpeggiator and trance-gate lock buttons; a missing pad reads unlocked.
    void setArpLocked(int32_t pad, bool on);
    bool isArpLocked(int32_t pad) const;
    void setTGLocked(int32_t pad, bool on);
    bool isTGLocked(int32_t pad) const;

    // Preview bookkeeping; index 0..2 as kPreviewRenderers.
    bool isPadPreviewStale(int32_t pad, int32_t index) const;
    void clearPadPreviewStale(int32_t pad, int32_t index);
    void invalidatePadPreviews(int32_t pad);
    int32_t getCurrentPadPreviewLength(int32_t layer) const;
    void setCurrentPadPreviewLength(int32_t layer, int32_t frames);
    Nubra::ParameterProperty* getPreviewVolumeParameter() { return &m_previewVolume; }
    void playPreviewSample(ISample* sample, int32_t length, bool flag, int32_t previewId);
    void stopPreview();

    // Pad access for pages and displays; null without the instrument.
    // 'GUI0'..'GUI2' give the current pad's GUI modifier names; 0..227 its parameters.
    Nubra::ParameterProperty* getCurrentPadParameter(int32_t id);
    Nubra::ParameterProperty* findParameter(int32_t pad, const char* idText);
    ISample* getCurrentPadSample(int32_t layer);
    // The running stage the envelope display marks, as the audio thread publishes it: 0 amplitude,
    // 1 filter, 2 pitch (of the most recently started voice), 3 the pad's own modulation
    // envelope, 4 the scratch envelope of that voice; null for another kind.
    const Tovik_EnvelopeDisplay_StateCallback* getCurrentPadEnvelope(int32_t kind);
    CFXManager* getFXManager(int32_t pad);
    CModHandler* getCurrentPadModHandler();
    CPatternArp* getPatternArp(int32_t pad);
    CTranceGate* getTranceGate(int32_t pad);
    CSamplerPad* getPad(int32_t pad) const;
    CSampleStore* getSampleStore() const { return m_sampleStore; }
    Nubra::CPropertyManager* getPropertyManager() const { return m_propertyManager; }
    IEditorDataInterface* getEditorData() const { return m_editorData; }
    float getTempo();
    // "" without the instrument.
    std::string getPresetsFolder();
    bool isIgnoreSampleLoopInfo();
    void setIgnoreSampleLoopInfo(bool ignore);

    // Editor refreshes.
    void refreshPadSample(int32_t pad, int32_t layer);
    // Each tile gets its pad's levels; levels holds two values per pad.
    void updatePadMeters(const float* levels, int32_t padCount);
    // Every tile and listener re-reads what the playing voices show: with the meters, in place
    // of a timer each, so nothing looks while nothing sounds.
    void followPlayStates();
    void refreshEqualizerDisplay();
    // Interface thread, at the editor's idle: releases what loads on other threads took out of
    // the effect chains, and with tellViews tells the listeners of every chain such a load
    // replaced.
    void settleEffectChains(bool tellViews);
    // Flips the sign of the layer's sample; see the .cpp for why it works on a copy.
    void invertSamplePolarity(int32_t pad, int32_t layer);
    void setLoopDisplays(ILoopDisplayView* displayA, ILoopDisplayView* displayB);
    // A browser drag starts (1, kind: 0 sample, 1 pad preset, 2 bank) or ends (0, 0): every tile
    // and both loop displays show it.
    void resetDropStates(int32_t active, int32_t kind);
    // A drag at a frame point: the tile under it is told dragOver, every other dragLeave; the
    // loop display under it (A before B) shows the drag, the other not.
    void dragOverPads(const CPoint& where);
    // The single edition's layer buttons outside the tile: pad 0's tile steps its layer; other
    // pads do nothing.
    void forwardPrevNext(int32_t pad, int32_t layer, CView* control);
    // The frame point in pad-area coordinates (the first tile's offset taken off) and the first
    // tile whose rectangle holds it; null for none, and for a point left of the pad area.
    IDrumPadTile* tileAt(const CPoint& where, CPoint& inArea) const;
    // The customisation overlay drops a parameter on the pad area at a frame point. By the
    // source's kind: a single control adds the parameter of the same local index to the tile
    // under the point, a row list inserts the property itself, an effect editor inserts it only
    // onto the tile of the effect's own pad. False when no tile takes it.
    bool dropCustomControl(const CPoint& where, ICustomControl* source, Nubra::ParameterProperty* property);

    // Pad MIDI, outputs and keyboard routing (drum_pad_controller_midi.cpp).
    // -1 without the instrument.
    int32_t getPadMidiMode(int32_t pad) const;
    // 0 for a missing pad.
    int32_t getPadMidiChannel(int32_t pad) const;
    int32_t getPadAssignedMidiChannel(int32_t pad) const;
    int32_t getPadDrumKitNote(int32_t pad) const;
    int32_t getPadShifterMode(int32_t pad) const;
    void setPadMidiMode(int32_t pad, int32_t mode);
    // Every pad to the mode, as one undo step when recording is asked.
    void setAllPadsMidiMode(int32_t mode);
    void setPadMidiChannel(int32_t pad, int32_t channel);
    void setPadDrumKitNote(int32_t pad, int32_t note);
    void setPadOutput(int32_t pad, int32_t bus);
    int32_t getPadOutput(int32_t pad) const;
    void setAllPadsMidiChannelOne();
    void setPadsMidiChannelsIncremental();
    void setAllPadOutputsFirst();
    void setPadOutputsIncremental();
    // mode 0 "fill each note", 1 "fill each white"; one undo step when recording is asked.
    void fillDrumKitNotes(int32_t startPad, int32_t mode);
    void setPadShifterMode(int32_t pad, int32_t mode);
    void setPadLayerIndicator(int32_t pad, int32_t layer, bool ok);
    void playPadSample(int32_t pad, int32_t layer);
    void stopPadSample(int32_t pad);
    void setShuffleLink(bool on);
    bool isShuffleLink() const { return m_shuffleLink; }
    void sendNoteOn(int32_t note, float velocity);
    void sendNoteOff(int32_t note);
    // An incoming note, handed over from the audio thread by the editor's idle.
    void showMidiNote(int32_t channel, int32_t note, bool on);
    void clearMidiKeyNotes();
    void setMidiKeys(IMidiKeysView* keys) { m_midiKeys = keys; }
    void setMidiStyleControl(IMidiStyleView* control) { m_styleControl = control; }
    void setFileBrowserMenuBar(IFileBrowserMenuBarView* bar) { m_browserMenuBar = bar; }

    // The registered view settings, saved with the editor state.
    Core::CDataStore& getRegisteredSettings() { return m_registeredSettings; }

    // Editor state (drum_pad_controller_state.cpp).
    void writeState(CSettingsGroupStore& group);
    void readState(CSettingsGroupStore& group);
    // indexZero: the keys carry index 0 whatever the pad (pad presets and pad data).
    void writePadState(int32_t pad, CSettingsGroupStore& group, bool indexZero);
    void readPadState(int32_t pad, CSettingsGroupStore& group, bool indexZero);

    // The name a pad has until someone names it ("PadSlot 3" for the third), and whether a name is
    // such a default (of any pad).
    static std::string defaultPadName(int32_t pad);
    static bool isDefaultPadName(const char* name);
    // The pad clipboard shared by every controller of the process: the file a copied pad was
    // written to and the copied pad's name. The file is deleted when the last controller goes.
    static void setPadClipboard(const char* path, const char* padName);
    static bool hasCopiedPad() { return !clipboardPath().empty(); }
    static const std::string& getPadClipboardPath() { return clipboardPath(); }
    static const std::string& getCopiedPadName() { return clipboardPadName(); }

    // Nubra::ParameterChangeListener
    void parameterChanged(Nubra::ParameterProperty* property) override;

private:
    static int32_t& liveControllers();
    static std::string& clipboardPath();
    static std::string& clipboardPadName();

    struct PadData {
        IDrumPadTile* view = nullptr;
        CSamplerPad* pad = nullptr;
        int32_t currentLayer = 0;
        std::string name;
        std::string presetPath;
        char fxChainName[kFxChainNameBytes + 1] = {};
        Nubra::ParameterProperty fxChainNameProperty;
        std::array<std::string, kEnvelopeKinds> envelopePresetNames;
        std::string tgName, arpName, chorderName;
        std::string tgPath, arpPath, chorderPath;
        float envelopeViews[kEnvelopeDisplays][2] = {{0.0f, 1.0f}, {0.0f, 1.0f}};
        bool previewStale[kPreviewRenderers] = {true, true, true};
        int32_t previewLength[kLayerCount] = {0, 0};
        int32_t shifterMode = kShifterBoth;
        IPadCustomsList* customs = nullptr;
        IPadCustomsList* secondCustoms = nullptr;
        // The stored customs group while no list is installed, written back unchanged.
        CStoredGroup storedCustoms;
        // The two lists the controller made for the pad, when it made them.
        std::unique_ptr<CPadCustomsDB> ownCustoms;
        std::unique_ptr<CPadCustomsDB> ownSecondCustoms;
    };

    PadData* padData(int32_t pad) { return isPad(pad) ? &m_pads[std::size_t(pad)] : nullptr; }
    const PadData* padData(int32_t pad) const { return isPad(pad) ? &m_pads[std::size_t(pad)] : nullptr; }
    // Selects the tile (null: none) as selectPadView does.
    void selectTile(IDrumPadTile* tile);
    void forEachListener(void (*call)(IDrumPadControllerListener*, int32_t), int32_t value);
    void recordPadChange(PadSetting setting, int32_t pad, int32_t oldValue, int32_t newValue, const char* name);
    void recordAllPadsChange(PadSetting setting, const int32_t* oldValues, const int32_t* newValues, const char* name);
    void notifyTileOutputChanged(int32_t pad);
    void refreshMidiKeys();
    // The pads that a keyboard note plays, and the channel it shows on; false without a pad.
    bool keyboardTargets(int32_t& channel, bool& drumKit) const;
    void playKeyboardNote(int32_t note, float velocity, bool on);
    void readPadKeys(int32_t pad, CSettingsGroupStore& group, int32_t keyIndex);
    void writePadKeys(int32_t pad, CSettingsGroupStore& group, int32_t keyIndex);
    void readRegisteredSettings(CSettingsGroupStore& group, bool presetFile);

    std::array<PadData, kMaxPadCount> m_pads;
    int32_t m_padCount;
    int32_t m_currentPad = 0;
    int32_t m_currentPage = 0;
    std::atomic<bool> m_autoPlay{true};
    bool m_shuffleLink = false;
    bool m_recordUndo = false;
    std::atomic<bool> m_viewsReady{false};
    bool m_listening = false;
    Nubra::ParameterProperty m_previewVolume;
    Core::CDataStore m_registeredSettings;
    std::vector<IDrumPadControllerListener*> m_listeners;
    ILoopDisplayView* m_loopDisplayA = nullptr;
    ILoopDisplayView* m_loopDisplayB = nullptr;
    IMidiKeysView* m_midiKeys = nullptr;
    IMidiStyleView* m_styleControl = nullptr;
    IFileBrowserMenuBarView* m_browserMenuBar = nullptr;
    ICustomisationOverlayView* m_overlay = nullptr;
    IPadSettingUndoRecorder* m_undoRecorder = nullptr;
    IPresetUndoRecorder* m_presetUndoRecorder = nullptr;
    Nubra::NubraOS* m_editedInstance = nullptr;
    CSampleStore* m_sampleStore;
    Nubra::CPropertyManager* m_propertyManager;
    IEditorDataInterface* m_editorData;
};

} // namespace Tovik
