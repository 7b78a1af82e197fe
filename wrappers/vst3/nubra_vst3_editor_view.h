// SPDX-License-Identifier: GPL-3.0-or-later
// The VST3 view through which a host shows the instance's editor inside a window of its own. On
// Linux the host hands over an X11 window; the editor's frame makes its child window there, and
// the view keeps it alive on the host's run loop: a timer for the editor's idle and timers, as
// often as the editor asks (seldom while the window is hidden), and the window connection's
// descriptor for its events. The timer is registered again at another period only from outside
// its own call: from the window's events, or from a wake the timer's call posts on the loop.
// Every operation comes on the host's interface thread.
#pragma once

#include "gui/views/frame_link.h"
#include "platform/vst3/vst3_plug_view.h"
#include "wrappers/vst3/vst3_loop_wake.h"

#include <atomic>

class Nubra_VST3;
namespace Tovik {
class CFrame;
class CTovikaneEditor;
struct CKeyCode;
} // namespace Tovik

class Nubra_VST3_EditorView : public Steinberg::IPlugView,
                              public Steinberg::Linux::ITimerHandler,
                              public Steinberg::Linux::IEventHandler {
public:
    // Holds one reference on the controller for the view's life.
    Nubra_VST3_EditorView(Nubra_VST3* controller, Tovik::CTovikaneEditor* editor);

    // FUnknown
    Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** obj) override;
    Steinberg::uint32 addRef() override;
    Steinberg::uint32 release() override;
    // IPlugView
    Steinberg::tresult isPlatformTypeSupported(Steinberg::FIDString type) override;
    // False (and nothing open) when the type is not the platform's or the window cannot be made.
    Steinberg::tresult attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult removed() override;
    Steinberg::tresult onWheel(float distance) override;
    Steinberg::tresult onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    // Before opening, the size the editor's window opens at (its GUI scale applied); open, the
    // size of the window shown.
    Steinberg::tresult getSize(Steinberg::ViewRect* size) override;
    // The view is not resizable: a host's size changes neither the window nor what getSize says.
    Steinberg::tresult onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult onFocus(Steinberg::TBool state) override;
    Steinberg::tresult setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult canResize() override;
    Steinberg::tresult checkSizeConstraint(Steinberg::ViewRect* rect) override;
    // ITimerHandler, IEventHandler
    void onTimer() override;
    void onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

    // The instance goes (terminate): the editor is closed and the view shows nothing from here on.
    void detachEditor();
    bool isAttached() const { return m_frame != nullptr; }
    const Steinberg::ViewRect& getRect() const { return m_rect; }
    // The period the run loop's timer was registered with; 0 when none is.
    Steinberg::uint64 getTimerPeriod() const { return m_timerRegistered ? m_timerPeriod : 0; }

    // The toolkit's key record of a host key: the character (or, without one, the numeric key
    // codes 128 and up as "0".."9"...), the key code's low byte and the modifiers.
    static Tovik::CKeyCode makeKeyCode(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers);

private:
    virtual ~Nubra_VST3_EditorView();
    void readEditorSize();
    void registerWithRunLoop();
    void unregisterFromRunLoop();
    // Registers the timer again when the editor asks for steps at another period; never from
    // inside the timer's own call.
    void followStepPeriod();
    static void onWake(void* view);
    Steinberg::tresult passKey(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers, bool down);

    std::atomic<Steinberg::uint32> m_refCount{1};
    Nubra_VST3* m_controller;
    Tovik::CTovikaneEditor* m_editor;
    // The open window's frame, borrowed: null once the window has gone, however it went.
    Tovik::CFrameLink m_frame;
    Steinberg::IPlugFrame* m_plugFrame = nullptr;
    Steinberg::Linux::IRunLoop* m_runLoop = nullptr;
    bool m_timerRegistered = false;
    Steinberg::uint64 m_timerPeriod = 0;
    bool m_handlerRegistered = false;
    // Posted from the timer's call when the editor asks for another period, until the loop calls
    // back; without it the next window event brings the change.
    CVst3LoopWake m_wake{static_cast<Steinberg::IPlugView*>(this), &Nubra_VST3_EditorView::onWake, this};
    bool m_wakePosted = false;
    Steinberg::ViewRect m_rect{0, 0, 0, 0};
};
