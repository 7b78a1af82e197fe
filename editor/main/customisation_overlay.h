// SPDX-License-Identifier: GPL-3.0-or-later
// The view over the whole editor that gives it its two editing modes, switched by two buttons it
// draws in the top bar: customise (drag a registered control's parameter onto a pad's customs)
// and learn (click a registered control, then move a hardware controller to assign it to that
// parameter of that pad). Both grey the working areas and let the registered controls draw
// themselves on top. The editor makes one with its frame and hands it every incoming controller;
// each registration and each customs container holds a reference on it. Interface thread.
#pragma once

#include "editor/main/drum_pad_views.h"
#include "editor/main/editor_views.h"
#include "gui/drawing/tovik_color.h"
#include "gui/views/custom_control_registry.h"
#include "gui/views/view.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrumPadController;
class ICustomControl;

// A pad's customs container as the overlay reaches it.
class ICustomsContainer {
public:
    virtual CView* getContainerView() = 0;
    virtual void setDropHighlight(bool on) = 0;
    virtual void removeParameter(Nubra::ParameterProperty* parameter) = 0;

protected:
    ~ICustomsContainer() = default;
};

class CCustomisationOverlay : public CView,
                              public ICustomControlRegistry,
                              public ICustomisationOverlayView,
                              public IMidiLearnView {
public:
    enum Mode : int32_t { kOff = 0, kCustomise = 1, kLearn = 2 };
    static constexpr int32_t kSlots = 16;
    // No controller received yet.
    static constexpr int32_t kNoController = -1;
    static constexpr int32_t kNoPad = -1;
    static constexpr const char* kCustomiseBitmap = "main/CustomizeButton.png";
    static constexpr const char* kLearnBitmap = "main/MidiLearn.png";
    static constexpr const char* kLinkBitmap = "main/Link.png";
    static constexpr const char* kAcceptBitmap = "main/check_small.png";
    static constexpr const char* kDialBitmap = "pages/common/DialFilmstrip.png";

    // The edition's geometry.
    struct Layout {
        CRect customiseButton, customiseHit, learnButton, learnHit;
        CRect customiseGrey[2];
        int32_t customiseGreyCount;
        CRect learnGrey[2];
        CRect highlightClip;
        CRect panel;
    };
    static const Layout& layoutOfEdition();

    CCustomisationOverlay(const CRect& size, CDrumPadController* controller, Nubra::ParameterProperty* displayCustoms);
    ~CCustomisationOverlay() override;
    CCustomisationOverlay(const CCustomisationOverlay&) = delete;
    CCustomisationOverlay& operator=(const CCustomisationOverlay&) = delete;

    // Each registration takes one reference on the overlay; a control may stand more than once.
    void registerCustomControl(ICustomControl* control, int32_t flags) override;
    // Removes every record of the control and releases one reference per record removed.
    void unregisterCustomControl(ICustomControl* control) override;
    // Views that stay usable under the overlay in both modes; not referenced.
    void addTargetView(CView* view);
    void setCustomContainer(int32_t slot, ICustomsContainer* container);
    // Takes the parameter out of every pad's customs container (an effect leaving its chain).
    void removeParameterAssignments(Nubra::ParameterProperty* parameter) override;
    // A hardware controller moved (value 0..1).
    void onMidiController(int32_t number, float value);
    void onIncomingController(int32_t controller, float value) override { onMidiController(controller, value); }

    void draw(CDrawContext* context) override;
    int onMouseDown(CPoint& where, const int& buttons) override;
    int onMouseUp(CPoint& where, const int& buttons) override;
    int onMouseMoved(CPoint& where, const int& buttons) override;
    bool hitTest(const CPoint& where, const int& buttons = -1) const override;
    bool onWheel(const CPoint& where, const float& distance, const int& buttons) override;
    int onKeyDown(CKeyCode& key) override;

    // The pad of a parameter id: the number after "kPad" less one, or after "MMX_PAD"; -1.
    static int32_t padOfParameterId(const char* id);

    int32_t getMode() const { return m_mode; }
    bool isAssignmentPending() const { return m_pending; }
    int32_t getControllerNumber() const { return m_controllerNumber; }
    int32_t getControllerValue() const { return m_controllerValue; }
    int32_t getTargetPad() const { return m_pad; }
    Nubra::ParameterProperty* getTarget() const { return m_target; }
    bool isDragging() const { return m_dragging; }
    std::size_t registrationCount() const { return m_registrations.size(); }

private:
    struct Registration {
        ICustomControl* control;
        int32_t flags;
    };

    bool isComplete() const { return m_controllerNumber >= 0 && m_target != nullptr && m_pad >= 0; }
    void commit();
    void cancel();
    void switchMode(int32_t newMode, bool fromCustomise);
    int forwardPress(CView* view, const CPoint& point, const int& buttons);
    int advanceAlpha(int32_t alpha);
    void drawHighlights(CDrawContext* context, int32_t flagBit);
    void drawLearnPanel(CDrawContext* context);
    void drawDragImage(CDrawContext* context);

    CDrumPadController* m_controller;
    std::list<Registration> m_registrations;
    int32_t m_mode = kOff;
    Nubra::ParameterProperty* m_displayCustoms;
    CRect m_acceptButton;
    CRect m_panel;
    bool m_pending = false;
    int32_t m_controllerNumber = kNoController;
    int32_t m_pad = kNoPad;
    Nubra::ParameterProperty* m_target = nullptr;
    int32_t m_learnAlpha = 0;
    bool m_seenFull = false;
    bool m_seenZero = false;
    int32_t m_controllerValue = 0;
    std::vector<CView*> m_targetViews;
    CView* m_captured = nullptr;
    CPoint m_capturedOffset;
    uint32_t m_lastTick = 0;
    int32_t m_customiseAlpha = 0;
    bool m_dragging = false;
    Nubra::ParameterProperty* m_dragged = nullptr;
    float m_draggedValue = 0.0f;
    CPoint m_pointer;
    ICustomControl* m_source = nullptr;
    std::array<ICustomsContainer*, kSlots> m_containers{};
};

} // namespace Tovik
