// SPDX-License-Identifier: GPL-3.0-or-later
// What the convolution effect and its editor call of each other: the editor loads files and
// reports envelope and knob edits through IImpulseEditorInterface; the effect hands the editor
// its impulse, the impulse name and load errors through IFXImpulseEditorView. User-interface
// thread only.
#pragma once

#include "engine/effects/fx_editor_interfaces.h"

#include <cstdint>

class IImpulseEditorInterface {
public:
    virtual void loadImpulseFile(const char* path) = 0;
    // Writes 0.
    virtual void queryInt(int32_t first, int32_t second, int32_t* result) = 0;
    // The editor's envelope view reports 11 after every edit, a knob its parameter's index.
    virtual void parameterEdited(uint32_t index) = 0;

protected:
    ~IImpulseEditorInterface() = default;
};

// The convolution effect's editor, as made by the editor factory's createEffectEditor.
class IFXImpulseEditorView : public IFXEditorView {
public:
    // The impulse as loaded (44.1 kHz, before shaping), for drawing.
    virtual void setImpulse(const float* const* channels, int32_t frames) = 0;
    virtual void setImpulseName(const char* name) = 0;
    // The modal message "Error while loading impulse-data", with the reason below it when known
    // (reason may be null).
    virtual void showImpulseLoadError(const char* reason) = 0;

protected:
    ~IFXImpulseEditorView() = default;
};
