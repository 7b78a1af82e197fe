// SPDX-License-Identifier: GPL-3.0-or-later
// The VST2 editor: hands the host's window to the instance's editor, which makes its frame's own
// child window inside it, and passes size, keys, wheel and idle through. VST2 has no run loop of
// its own on Linux, so the host's effEditIdle also handles the window's events and the editors'
// timers. Host interface thread only.
#pragma once

#include "platform/vst2/aeff_editor.h"

namespace Tovik {
class CTovikaneEditor;
}

class CNubraVST2_Editor : public AEffEditor {
public:
    // The editor is the instance's; this object never owns it.
    CNubraVST2_Editor(AudioEffect* effect, Tovik::CTovikaneEditor* editor);
    ~CNubraVST2_Editor() override;

    // Closed, the size the editor's window opens at (its GUI scale applied); open, the size of
    // the window shown.
    bool getRect(ERect** rect) override;
    // False, with nothing open, for a null window or when no window can be made inside it. Once
    // open, a host that can size its window is asked for the window's size.
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;
    bool onWheel(float distance) override;

    bool isOpen() const { return m_open; }

private:
    // After opening: a host that can size its window is asked for the editor's size.
    void askHostForTheWindowsSize();

    Tovik::CTovikaneEditor* m_editor;
    ERect m_rect{0, 0, 0, 0};
    bool m_open = false;
};
