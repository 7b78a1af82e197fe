// SPDX-License-Identifier: GPL-3.0-or-later
// The effect page's two views of the selected pad's effect chain. CFXListView: the eight slots
// as rows with a bypass button and the effect's name, and the trance gate's place in the chain;
// a left click opens a slot's editor in the page's editor area, a right click chooses the slot's
// effect from the type menu, a drag swaps or moves slots, the marker moves the trance gate.
// CFXEQParentView: the panel that always shows the selected pad's large equaliser editor. Both
// follow the selected pad through the drum-pad controller. Made by the effect page. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"
#include "editor/main/drum_pad_controller_listener.h"

#include <array>
#include <memory>
#include <string>

class CFXManager;

namespace Tovik {

class CDrumPadController;
class COptionMenu;

class CFXListView : public CView, public IDrumPadControllerListener {
public:
    static constexpr int32_t kSlots = 8;
    static constexpr int32_t kTranceGatePositions = 8;
    static constexpr double kDragStart = 5;
    static constexpr const char* kMissingSuffix = " (missing AddIn)";

    CFXListView(const CRect& size, CDrumPadController* controller, CViewContainer* editorArea);
    ~CFXListView() override;

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CFXListView"; }
    CView* newCopy() const override { return nullptr; }
    void padChanged(int currentPad) override;
    // Shows the editor the loaded chain stores as open; while the page is hidden, once it shows
    // (showReplacedEditor), so no editor is made for a page nobody sees.
    void fxChainReplaced(int pad) override;
    void showReplacedEditor();

    struct Row {
        CRect bypass;
        CRect name;
    };
    const Row& getRow(int32_t index) const { return m_rows[std::size_t(index)]; }
    const CRect& getTranceGateBox() const { return m_tranceGateBox; }
    CFXManager* getFXManager() const { return m_manager; }
    COptionMenu* getMenu() const { return m_menu; }
    bool isDraggingSlot() const { return m_dragging; }

    // Where a dragged slot would land: a row (onto), after a row (between; -1 before the first)
    // or nowhere.
    struct DropTarget {
        enum Kind { kNone, kOnto, kBetween } kind = kNone;
        int32_t row = -1;
    };
    DropTarget dropTargetAt(const CPoint& where) const;

private:
    void openTypeMenu(int32_t slot, const CPoint& where);
    CRect tranceGateBoxAt(double position) const;
    void drawTranceGateMarker(CDrawContext* context, double position, const CColor& colour);
    float slotPosition(double y) const;

    CDrumPadController* m_controller;
    CFXManager* m_manager = nullptr;
    int32_t m_pad = 0;
    COptionMenu* m_menu;
    int32_t m_menuSlot = -1;
    bool m_dragging = false;
    std::string m_draggedName;
    CPoint m_pointer;
    bool m_pressed = false;
    int32_t m_pressedSlot = -1;
    CPoint m_pressPoint;
    std::array<Row, kSlots> m_rows{};
    CViewContainer* m_editorArea;
    std::unique_ptr<CFXEditorContainerLink> m_areaLink;
    int32_t m_tranceGateIndex = 0;
    float m_tranceGateTarget = -1.0f;
    CRect m_tranceGateBox;
    double m_rowHeight;
    bool m_replacedWhileHidden = false;
};

class CFXEQParentView : public CViewContainer, public IDrumPadControllerListener {
public:
    CFXEQParentView(const CRect& size, CDrumPadController* controller);
    ~CFXEQParentView() override;

    void padChanged(int currentPad) override;
    virtual void setEqEditor(CFXGenericEditor* editor);
    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CFXEQParentView"; }
    CView* newCopy() const override { return nullptr; }
    CFXGenericEditor* getEqEditor() const { return m_editor; }

private:
    CDrumPadController* m_controller;
    CFXGenericEditor* m_editor = nullptr;
    CFXManager* m_manager = nullptr;
};

} // namespace Tovik
