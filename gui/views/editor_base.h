// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CTovikaneEditor: the bridge between a plug-in instance and its views. Opens a frame in the
// host's window and closes it, idles it from the framework's idle list, forwards host keys and
// wheel, passes controls' edit gestures to the instance, keeps the GUI scale applied at the
// window edge, and shows messages posted from any thread. The editor lock guards the frame
// pointer and the message area; idle only tries it.

#include "framework/core/locks.h"
#include "framework/nubra/editor_interface.h"
#include "gui/drawing/tovik_geometry.h"
#include "gui/window/frame_input.h"

#include <cstdint>

#if defined(__GNUC__)
#define TOVIK_PRINTF_FORMAT(a, b) __attribute__((format(printf, a, b)))
#else
#define TOVIK_PRINTF_FORMAT(a, b)
#endif

namespace Nubra {
class NubraOS;
class ParameterProperty;
} // namespace Nubra

namespace Tovik {

class CBitmap;
class CFrame;

class CTovikaneEditor : public Nubra::IEditor {
public:
    static constexpr int kMessageTitleSize = 256;
    static constexpr int kMessageTextSize = 2048;
    // A posted message waits this long after an open before it is shown.
    static constexpr uint32_t kMessageDelayMs = 1000;

    explicit CTovikaneEditor(Nubra::NubraOS* plugin);
    ~CTovikaneEditor() override;
    CTovikaneEditor(const CTovikaneEditor&) = delete;
    CTovikaneEditor& operator=(const CTovikaneEditor&) = delete;

    virtual bool getRect(CRect** out);
    virtual bool open(void* parentWindow);
    virtual void close();
    void idle() override;
    virtual void draw(const CRect* rect);
    virtual bool onKeyDown(CKeyCode& key);
    virtual bool onKeyUp(CKeyCode& key);
    virtual bool onWheel(float distance);
    virtual void idleHook() {}
    virtual void timerTick() {}
    virtual void beginEdit(Nubra::ParameterProperty* property);
    virtual void endEdit(Nubra::ParameterProperty* property);
    virtual void performEdit(Nubra::ParameterProperty* property);
    // The instance's saved state changed through this editor (see NubraOS::noteStateEdited).
    void noteStateEdited();
    virtual bool setEditorSize(int32_t width, int32_t height);
    virtual void createViews(CFrame* /*frame*/) {}
    virtual void setBackground(CBitmap* bitmap);
    virtual CFrame* createFrame(const CRect& rect, void* parentWindow, CTovikaneEditor* editor);
    bool isOpen() const override { return m_systemWindow != nullptr; }

    // The GUI scale runs from 0.5 to 4; a stored value outside (or not a number) is brought
    // into that range rather than dividing the window's positions by zero.
    static constexpr double kMinScale = 0.5;
    static constexpr double kMaxScale = 4.0;
    void setScaleFactor(double factor);
    double getScaleFactor() const { return m_scaleFactor; }
    void unscalePoint(CPoint& out, CPoint& point) const;
    void scalePoint(CPoint& out, CPoint& point) const;
    void scaleRect(CRect& out, CRect& rect) const;
    // Stores a message for the next idle; callable from any thread. The last post wins.
    void postMessage(const char* title, const char* format, ...) TOVIK_PRINTF_FORMAT(3, 4);
    float getHostTempo() const;
    float getSampleRate() const;

    CFrame* getFrame() const { return m_frame; }
    // True while the frame is shown in a native window of its own inside the host's window (not
    // only drawn in memory).
    bool hasPlatformWindow() const;
    // Handles the waiting events of the frame's native window; returns how many.
    int processWindowEvents();
    // The descriptor a host's run loop watches for those events; -1 without a native window.
    int getWindowEventDescriptor() const;
    // One step of the host's user-interface loop for every editor of the library: the window
    // events of this editor, then every due timer (the idle list and the views' timers). While
    // the window is hidden its steps run the timers only every kHiddenTimerStepMs: a hidden
    // window's idle only takes up the audio side's notices, and its views' timers wait anyway.
    void runLoopStep();
    static constexpr uint32_t kHiddenTimerStepMs = 200;
    // How often a host's loop need call runLoopStep: as often as the shortest running timer of
    // the library asks while the window shows (the idle list's period when none runs, never more
    // often than every kShortestStepMs), and every kHiddenTimerStepMs while it is hidden, since
    // those steps run no more anyway.
    uint32_t runLoopPeriodMs() const;
    // The period while shown; also what a window just opened, not yet shown, asks for.
    static uint32_t shownRunLoopPeriodMs();
    static constexpr uint32_t kShortestStepMs = 16;
    const CRect& getEditorRect() const { return m_rect; }
    ::LockHandle* getLock() { return &m_lock; }
    // The interface gate the editor's views are reached through (interface_gate.h): what the views
    // watch, start and take in is held back while it is shut. None unless the editor sets one.
    uint32_t getInterfaceGate() const { return m_interfaceGate; }

protected:
    void setInterfaceGate(uint32_t gate) { m_interfaceGate = gate; }
    CRect m_hostRect;
    CRect m_rect;
    CFrame* m_frame = nullptr;
    void* m_systemWindow = nullptr;
    bool m_messagePending = false;
    char m_messageTitle[kMessageTitleSize] = {};
    char m_messageText[kMessageTextSize] = {};
    Nubra::NubraOS* m_plugin = nullptr;
    uint32_t m_openTick = 0;
    // When a step of the hidden window last ran the timers.
    uint32_t m_hiddenTimerStep = 0;
    ::LockHandle m_lock = nullptr;
    double m_scaleFactor = 1.0;
    uint32_t m_interfaceGate = 0;
};

} // namespace Tovik
