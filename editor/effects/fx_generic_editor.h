// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every insert-effect editor: binds one editor to one effect, carries the preset bar
// over the effect's single-effect preset list, places knobs with value fields, shares each
// editor class's background picture, moves itself into and out of the effect page's editor area
// and offers its knobs to the customisation overlay. Made by the editor factory for an effect,
// which keeps one reference and destroys it with itself. Interface thread.
#pragma once

#include "editor/browser/single_fx_preset_interface.h"
#include "editor/effects/fx_editor_layout.h"
#include "editor/main/drum_pad_views.h"
#include "editor/undo/undo_property_registration.h"
#include "engine/effects/fx_editor_interfaces.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/custom_control.h"
#include "gui/views/view_container.h"

#include <cstdint>
#include <vector>

class CInsertFX;
class CPresetBrowser;

namespace Tovik {

class Tovik_AnimKnob;
class Tovik_TextEdit;
class COptionMenu;
class CTextLabel;

// The link through which the effects reach the effect page's editor area: the page makes one
// for its area and hands it to the pad's effect chain; it lives as long as the area.
class CFXEditorContainerLink final : public IFXEditorContainer {
public:
    explicit CFXEditorContainerLink(CViewContainer* container) : m_container(container) {}
    void removeAll(bool release) override { m_container->removeAll(release); }
    void setDirty() override { m_container->setDirty(true); }
    CViewContainer* getContainer() const { return m_container; }

private:
    CViewContainer* m_container;
};

// The sizes every effect editor shares.
inline constexpr const char* kKnobStrip = "pages/fx/singe_fx/LargeSoftDialFilmstrips.png";
inline constexpr int32_t kKnobFrames = 128;
inline constexpr double kKnobFrameHeight = 21;
inline constexpr double kKnobWidth = 24;
inline constexpr int32_t kValueFontSize = 9;
inline constexpr int32_t kBoldFontStyle = 1;
// The preset bar of every editor with one.
inline const CRect kPresetBarRect{2, 2, 184, 23};

// The value field's rectangle beside a knob at (x, y).
inline CRect valueFieldBeside(double x, double y) {
    const std::array<double, 4> place = valueFieldOf(x, y, kFXValueField);
    return CRect(place[0], place[1], place[2], place[3]);
}

class CFXGenericEditor : public CViewContainer, public ICustomControl, public IFXEditorView {
public:
    struct KnobAndField {
        Tovik_AnimKnob* knob = nullptr;
        Tovik_TextEdit* field = nullptr;
        // A menu's or switch's control.
        CView* control = nullptr;
    };

    explicit CFXGenericEditor(CInsertFX* effect);
    ~CFXGenericEditor() override;

    // IFXEditorView, as the effect drives it.
    void addRef() override { remember(); }
    void release() override { CViewContainer::release(); }
    int32_t attachTo(IFXEditorContainer* container, IFXCustomisationOverlay* overlay) override;
    void detach() override;
    void setPresetName(const char* name) override;
    void setVisible(bool visible) override { CViewContainer::setVisible(visible); }
    void setDirty() override { CViewContainer::setDirty(true); }
    using CViewContainer::setDirty;

    // Puts the editor into a parent container and registers it with an overlay (either null).
    virtual int32_t attachTo(CViewContainer* parent, ICustomisationOverlayView* overlay);
    // The undo history's hand-over of a step of the editor's own kind; nothing here.
    virtual void applyImpulse(const void* data, int32_t size, int32_t direction);
    void setCustomisationOverlay(ICustomisationOverlayView* overlay);
    // The overlay the editor is registered with, null for none.
    ICustomisationOverlayView* getCustomisationOverlay() const { return m_overlay; }

    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void setFrame(CFrame* frame) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override;
    CView* newCopy() const override { return nullptr; }

    // ICustomControl: only the knobs are assignable.
    Nubra::ParameterProperty* getParameterAt(const CPoint& where) override;
    CView* getView() override { return this; }
    using CViewContainer::getView;
    int32_t getCustomControlType() override { return kEffectEditor; }
    void drawHighlight(CDrawContext* context) override;

    CPresetBrowser* createPresetBar(const CRect& rect);
    // A knob at position and its value field; nothing for a null property.
    KnobAndField addKnob(const CPoint& position, const CRect& valueRect, Nubra::ParameterProperty* property,
                         bool snapToCentre);
    KnobAndField addKnobWithValueField(int32_t x, int32_t y, Nubra::ParameterProperty* property, bool snapToCentre);
    // A menu of entry texts bound to a list parameter, styled as every effect menu.
    COptionMenu* addOptionMenu(const CRect& rect, Nubra::ParameterProperty* property, const char* const* texts,
                               int32_t count, int32_t perColumn);

    // A control's name in the rectangle (centred or left-aligned), in the look of every page's
    // captions.
    CTextLabel* addCaption(const CRect& rect, const char* text, bool centred = true);
    // The same, centred just above a control's rectangle and as wide as it.
    CTextLabel* addCaptionAbove(const CRect& control, const char* text);

    // The class-wide background slot: one reference per living editor of the class.
    static void loadBackground(CBitmap** slot, const char* path);
    void releaseBackground(CBitmap** slot);

    // The rows the editor was built from, with its background's name; null before it is built.
    const FXEditorLayout* getLayout() const { return m_layout; }
    CInsertFX* getEffect() const { return m_effect; }
    const char* getEffectTypeName() const { return m_typeName; }
    CViewContainer* getParentContainer() const { return m_parent; }
    Nubra::ParameterProperty& getPresetNameProperty() { return m_presetNameProperty; }
    CSingleFXPresetInterface& getPresetList() { return m_presetList; }
    CPresetBrowser* getPresetBrowser() const { return m_presetBrowser; }
    Nubra::ParameterProperty* parameter(int32_t index) const;

protected:
    // The common steps of a concrete editor's constructor: its class's background through the
    // slot, mouse input on, then the layout's rows in order. The slot is given back when the
    // editor goes. The editor adds its own views and then its preset bar.
    std::vector<KnobAndField> buildControls(const FXEditorLayout& layout, CBitmap** backgroundSlot);

    const FXEditorLayout* m_layout = nullptr;
    CBitmap** m_backgroundSlot = nullptr;
    CInsertFX* m_effect;
    char m_typeName[64] = {};
    CViewContainer* m_parent = nullptr;
    ICustomisationOverlayView* m_overlay = nullptr;
    Nubra::ParameterProperty m_presetNameProperty;
    CSingleFXPresetInterface m_presetList;
    CPresetBrowser* m_presetBrowser = nullptr;

private:
    // The typed preset name is put back by undo while the editor is in a window; the editor
    // outlives the window with its effect, so it is known only while it has a frame.
    CUndoPropertyRegistration m_presetNameUndo;
    // Leaves the recorded parent and gives back the reference the parent's child list held.
    void leaveParent();
    bool m_containerHoldsReference = false;
};

} // namespace Tovik
