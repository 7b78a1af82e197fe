// SPDX-License-Identifier: GPL-3.0-or-later
// Tovik::CDrumPad: the pad area's tile of one pad. It shows the pad's name, its two sample
// layers (scope, name, audition, previous/next), cross-fade, pan and level with a meter, a knob
// column of the shown layer's sound settings, the output, MIDI channel and voice-limit menus,
// mute/solo and a colour mark. It builds every child once, full and slim variants where they
// differ, and moves them by the layout tables of its four modes. A click selects its pad for all
// pages; a right click on the selected tile opens the pad menu; files dropped on it load into
// the pad. The pad area owns it; the drum-pad controller keeps a reference while registered.
// Interface thread only.
#pragma once

#include "editor/displays/drum_pad_layout.h"
#include "editor/main/drum_pad_scroll_view.h"
#include "editor/main/drum_pad_views.h"
#include "editor/main/pad_ab_switch.h"
#include "editor/main/pad_color_picker.h"
#include "editor/undo/undo_property_registration.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/constructor_info.h"
#include "gui/views/control_listener.h"
#include "gui/views/view_container.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CPrevNextHandler;
class IEditorDataInterface;

namespace Tovik {

struct analysisRecord;

class CDrumPadController;
class CDrumPadCustomContainer;
class CDrumPad_TambraOverlay;
class CDrumPadFFT_VectorScope;
class CDrumPadMuteSolo;
class CMissingSampleOverlay;
class CDrumPadScope;
class CDrumPadScrollingText;
class CDrumPadVoiceLimitControl;
class CEditorUndoSession;
class CMidiOptionMenu;
class CMultiParameterControl;
class COptionMenu;
class CVUSliderCombi;
class Tovik_ActionButton;
class Tovik_Label;
class Tovik_Slider;
class Tovik_TextEdit;
class Tovik_AnimKnob;

class CDrumPad : public CViewContainer,
                 public Nubra::InterfaceParameterListener,
                 public CControlListener,
                 public CTimerObject,
                 public IDrumPadStripTile,
                 public IPadLayerTile,
                 public IPadColorTarget {
public:
    struct CInfo : Tovik_ObjectConstructorInfoBase {
        // Builds the tile into `view`.
        void create() override;
        CFrame* frame = nullptr;
        IEditorDataInterface* editorData = nullptr;
        int32_t padIndex = 0;
        CDrumPadController* controller = nullptr;
        CDrumPadScrollView* scrollView = nullptr;
        // The editor's hint text parameter ('read'), handed to the sliders.
        Nubra::ParameterProperty* readParameter = nullptr;
    };

    static constexpr int32_t kPadNameCode = 0x6E416D33;       // 'nAm3'
    static constexpr int32_t kOutputTag = 0x54425553;         // 'TBUS'
    static constexpr int32_t kMidiTag = 0x4D494449;           // 'MIDI'
    static constexpr int32_t kAuditionATag = 0x504C5941;      // 'PLYA'
    static constexpr int32_t kAuditionBTag = 0x504C5942;      // 'PLYB'
    static constexpr int32_t kAllToOneTag = 0x616C6C31;       // 'all1'
    static constexpr int32_t kAllIncrementalTag = 0x616C6C69; // 'alli'
    static constexpr std::size_t kPadNameBytes = 128;
    static constexpr int32_t kOutputs = 16;
    static constexpr int32_t kColorCount = 15;
    // Drop state.
    static constexpr int32_t kNoDrag = -1;
    static constexpr int32_t kDragInProgress = 0;
    static constexpr int32_t kZoneA = 1;
    static constexpr int32_t kZoneB = 2;
    static constexpr const char* kNoSampleText = "no sample";
    static constexpr const char* kContentPackMarker = "#CRVN#";

    explicit CDrumPad(const CInfo& info);
    // The pad area's tile factory: a tile from the area's record.
    static IDrumPadStripTile* makeTile(const CDrumPadTileRecord& record);
    ~CDrumPad() override;
    CDrumPad(const CDrumPad&) = delete;
    CDrumPad& operator=(const CDrumPad&) = delete;

    // CViewContainer
    int notify(CBaseObject* sender, const char* message) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;
    void setDirty(bool dirty = true) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;
    void setBackground(CBitmap* bitmap) override;
    CView* getViewAt(const CPoint& where, bool deep = false) const override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CDrumPad"; }
    // A tile is bound to its pad and to the controller's registrations; no copy is made.
    CView* newCopy() const override { return nullptr; }

    // Listener faces.
    void parameterChanged(Nubra::ParameterProperty* property) override;
    void valueChanged(CView* control) override;
    // Never started.
    void onTimer(int) override {}

    // IDrumPadTile
    CBaseObject* getTileObject() override { return this; }
    int32_t getPadIndex() const override { return m_pad; }
    void setSelected(bool selected) override;
    void resetDropState(int32_t active, int32_t kind) override;
    void refreshSample(int32_t layer) override;
    void refreshPadName() override;
    void setPresetPath(const char* path) override;
    void setPadShifterMode(int32_t mode) override;
    void setLayerIndicator(int32_t which, bool active) override;
    void setLevels(float left, float right) override;
    void followPlayState() override;
    void reapplyBackgroundColor() override;
    CRect getTileRect() const override { return getViewSize(); }
    CPoint getOffset() const override { return m_offset; }
    void dragOver(const CPoint& where) override;
    void dragLeave(const CPoint& where) override;
    // 0 layer A, 1 layer B: the zone the last drag ended in.
    int32_t getDropLayer() const override;
    void addCustomControlAt(const CPoint& where, int32_t localIndex) override;
    void insertCustomControl(const CPoint& where, Nubra::ParameterProperty* property) override;
    void forwardPrevNext(int32_t layer, CView* control) override;

    // IPadLayerTile
    void setCurrentSample(int32_t layer, bool tellController) override;
    // IPadColorTarget: 0 no colour, 1..15 a palette entry.
    void setColorIndex(int32_t index) override;
    void setBackgroundColor(const CColor& colour) override;

    // IDrumPadStripTile: for the pad area.
    CView* getTileView() override { return this; }
    void setOffset(const CPoint& offset) override { m_offset = offset; }
    void setSlimMode(bool slim) override;
    bool isSlimMode() const override { return m_slim != nullptr && *m_slim != 0; }
    void setExpandedMode(bool expanded) override;
    // audio thread: the single edition's tile adds the block to its analysis record; the multi
    // edition's tiles have none. The record lives as long as the tile and the editor stops the
    // feed (under its notification lock) before the window's views go.
    void feedAnalyser(const float* const* block, int32_t frames) override;
    // What the two analyser views draw from; null in the multi edition.
    analysisRecord* getAnalysisRecord() const { return m_analysis.get(); }
    void showContextMenu();

    // Read-outs.
    bool isSelected() const { return m_selected; }
    int32_t getColorIndex() const { return m_colorIndex != nullptr ? *m_colorIndex : 0; }
    int32_t getDropZone() const { return m_dropZone; }
    const std::string& getPresetPath() const { return m_presetPath; }
    const CRect& getSlimToggleArea() const { return m_slimToggle; }
    Nubra::ParameterProperty& getPadNameParameter() { return m_padName; }
    const char* getPadNameText() const { return m_padNameText; }
    bool isSingleEdition() const { return m_single; }
    const PadTileLayout& currentLayout() const;

    // The children, for the pad area's and the tests' look inside; null where the edition has none.
    struct Children {
        CViewContainer* full = nullptr;
        CViewContainer* slim = nullptr;
        Tovik_TextEdit* nameField = nullptr;
        Tovik_TextEdit* padNumber = nullptr;
        CDrumPadABSwitch* abSwitch = nullptr;
        std::array<CDrumPadScope*, 2> scopes{};
        std::array<CDrumPadScrollingText*, 2> sampleNames{};
        std::array<Tovik_ActionButton*, 2> audition{};
        Tovik_ActionButton* previous = nullptr;
        Tovik_ActionButton* next = nullptr;
        std::array<CMultiParameterControl*, 2> multiParameter{};
        Tovik_Slider* crossFadeFull = nullptr;
        Tovik_Slider* crossFadeSlim = nullptr;
        Tovik_Slider* pan = nullptr;
        CVUSliderCombi* level = nullptr;
        CDrumPadMuteSolo* muteSolo = nullptr;
        CDrumPadVoiceLimitControl* voiceLimit = nullptr;
        COptionMenu* outputMenu = nullptr;
        CMidiOptionMenu* midiMenu = nullptr;
        CDrumPadColorPicker* colorPicker = nullptr;
        CDrumPadCustomContainer* customs = nullptr;
        CDrumPad_TambraOverlay* siblingOverlay = nullptr;
        CMissingSampleOverlay* missingSample = nullptr;
        std::array<CDrumPadFFT_VectorScope*, 2> spectrum{}; // large, small (single edition)
    };
    const Children& children() const { return m_children; }

    // One row of the knob column: knob, value field, label.
    struct KnobRow {
        Tovik_AnimKnob* knob = nullptr;
        Tovik_TextEdit* field = nullptr;
        Tovik_Label* label = nullptr;
    };
    // Rows 0..7 of layer A (row 7 shared), 0..6 of layer B.
    const KnobRow& getKnobRow(int32_t layer, int32_t row) const;
    COptionMenu* getContextMenu() const { return m_contextMenu; }

private:
    // The view a press at a point of the container's children space goes to first, inside its containers.
    static const CView* pressTarget(const CViewContainer& container, const CPoint& local);
    void createChildViews();
    void createScopes(CViewContainer* full, CViewContainer* slim);
    void createSingleEditionViews();
    // The knob goes on the tile, shown in every mode; its value field and name go into the
    // full-mode container.
    KnobRow addKnobRow(CViewContainer* fullOnly, const CPoint& at, int32_t id, bool snaps);
    void moveKnobRow(const KnobRow& row, const CPoint& at, const PadKnobColumn& column);
    void buildOutputMenu();
    void updateLayout();
    void place(CView* view, PadTileSlot slot, const PadTileLayout& layout);
    void refreshSiblingMode();
    void showLayerViews();
    void showSampleOf(int32_t layer);
    void selectOutputEntry();
    // The halves rule: zone A or B of a point in the tile's own coordinates.
    int32_t zoneAt(const CPoint& local) const;
    void endDrop();
    // Whether the file can be read as the kind its extension says; tells the user when not.
    bool checkDroppedFile(const std::string& path, int32_t kind);
    void drawDropFeedback(CDrawContext* context);
    void drawSelection(CDrawContext* context);
    void runMenuAction(int32_t tag);
    CEditorUndoSession* undoSession() const;
    Nubra::ParameterProperty* padParameter(int32_t id) const;

    int32_t m_pad;
    CDrumPadController* m_controller;
    IEditorDataInterface* m_data;
    CDrumPadScrollView* m_scrollView;
    Nubra::ParameterProperty* m_readParameter;
    bool m_single;
    int32_t m_layer = 0;
    bool m_selected = false;
    bool m_shifterOn = false;
    Nubra::ParameterProperty m_padName;
    char m_padNameText[kPadNameBytes] = {};
    // After the name, which it must not outlive.
    CUndoPropertyRegistration m_padNameUndo;
    int32_t* m_colorIndex = nullptr;
    int32_t* m_slim = nullptr;
    bool m_expanded = false;
    bool m_siblingMode = false;
    bool m_muteShading = false;
    bool m_inMuteSolo = false;
    int32_t m_dropZone = kNoDrag;
    int32_t m_dropKind = 0;
    int32_t m_lastDropZone = kNoDrag;
    CPoint m_pressPoint{-1, -1};
    bool m_pressArmed = false;
    CRect m_slimToggle;
    CRect m_scopeArea;
    CRect m_muteSoloRect;
    std::string m_presetPath;
    CPoint m_offset;
    Nubra::ParameterProperty* m_siblingParameter = nullptr;
    Nubra::ParameterProperty* m_muteParameter = nullptr;
    Nubra::ParameterProperty* m_soloParameter = nullptr;
    Children m_children;
    std::array<std::array<KnobRow, 8>, 2> m_knobRows{};
    COptionMenu* m_contextMenu = nullptr;
    std::array<std::unique_ptr<CPrevNextHandler>, 2> m_prevNext;
    // Set once at construction (single edition), before the feed can reach the tile.
    std::unique_ptr<analysisRecord> m_analysis;
};

} // namespace Tovik
