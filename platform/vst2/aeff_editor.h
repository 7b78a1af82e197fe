// SPDX-License-Identifier: GPL-3.0-or-later
// The editor side of a VST 2.4 effect: the host asks its size, opens it on a parent window of
// its own, idles and closes it. An effect owns its editor; the defaults describe no window.
#pragma once

#include "platform/vst2/aeffect.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : m_effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // *rect stays the editor's.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // parentWindow: the host's native window (an X11 window id on Linux).
    virtual bool open(void* parentWindow) {
        m_systemWindow = parentWindow;
        return true;
    }
    virtual void close() { m_systemWindow = nullptr; }
    virtual void idle() {}
    // True when the editor used the key or the wheel.
    virtual bool onKeyDown(VstKeyCode& /*key*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*key*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }

    AudioEffect* getEffect() const { return m_effect; }

private:
    AudioEffect* m_effect;
    void* m_systemWindow = nullptr;
};
