// SPDX-License-Identifier: GPL-3.0-or-later
// What the sibling drum instrument's library offers beside its plug-in instance: content lists,
// renders of its sounds and presets, and its parameters. The sibling owns the object and every
// list, render and image it hands out; each is given back through the matching free operation.
#pragma once

#include "framework/nubra/legacy_parameter_property.h"

#include <cstdint>
#include <string>
#include <vector>

// A list of texts that the sibling creates, fills and frees.
using TambraTextList = std::vector<std::string>;

// One render of the sibling, filled and owned by it.
struct TambraRender {
    float* left = nullptr;
    float* right = nullptr;
    int32_t frames = 0;
    float sampleRate = 0.0f;
    int32_t bits = 0;
    int32_t channels = 0;
};

// The size of the sibling's own editor, in the toolkit's rectangle layout.
struct SamplerEditorRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// The operations keep their places: the sibling's library calls none of them by name.
class ISamplerInterface {
public:
    // Fills the rectangle with the size of the sibling's editor, or leaves it as it is.
    virtual void getEditorRect(SamplerEditorRect* rect) = 0;
    // Opens the sibling's editor inside the native window given (an X11 window id in the pointer).
    virtual void openEditor(void* window) = 0;
    // Closes the sibling's editor; harmless when none is open. Also called once before the
    // instance is deleted.
    virtual void close() = 0;
    void closeEditor() { close(); }
    virtual void freeList(TambraTextList* list) = 0;
    virtual TambraTextList* createList() = 0;
    virtual void fillSampleNames(TambraTextList* list) = 0;
    virtual void fillPresetNames(TambraTextList* list) = 0;
    virtual OLD_Nubra::ParameterProperty* getParameterById(const char* idText) = 0;
    virtual int32_t getNumParameters() = 0;
    virtual OLD_Nubra::ParameterProperty* getParameter(int32_t index) = 0;
    virtual OLD_Nubra::ParameterProperty* getExtraParameter() = 0;
    // True when it rendered: *data is a whole WAV file image of *size bytes.
    virtual bool renderSample(const char* path, void** data, int32_t* size) = 0;
    virtual void freeSample(void* data) = 0;
    virtual int32_t loadPreset(const char* preset) = 0;
    virtual void notifyFrozenPresetLoad() = 0;
    virtual void renderPreset(const char* path, TambraRender** render) = 0;
    virtual void renderFrozen(TambraRender** render) = 0;
    virtual void freeRender(TambraRender* render) = 0;

protected:
    ~ISamplerInterface() = default;
};
