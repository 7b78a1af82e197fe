// SPDX-License-Identifier: GPL-3.0-or-later
// The content of the instrument's editor window, built into each new frame when the window
// opens: the views, their rectangles and drawing order, what each is bound to, and which ones
// the editor keeps for its notifications. The pages, the pad area, the browser and the effect
// editors join the tree as they exist.
#pragma once

class CJTV_SamplerEditor;

namespace Tovik {

class CMyFrame;

// The layout of one edition's window.
struct EditorLayout {
    double width, height;
    double bankName[4]; // left, top, width, height
    double hintLine[4];
    int hintFontSize, hintMaxLength;
    bool hasSlimButton;
    double expandButton[4];
    double undoButton[4];
    double midiMonitor[4];
};

const EditorLayout& editorLayout(bool singleEdition);

void buildEditorViews(CJTV_SamplerEditor& editor, CMyFrame& frame);

} // namespace Tovik
