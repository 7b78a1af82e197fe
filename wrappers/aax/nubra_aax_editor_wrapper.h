// SPDX-License-Identifier: GPL-3.0-or-later
// The AAX GUI object of one instance: it opens the instance's editor in the view the host gives
// it (a native-window container; without a window the editor draws only into its offscreen
// frame), reports the editor's scaled size to the host's container once after each change, and
// closes the editor when the host removes the view. Host interface thread only.
#pragma once

#include "platform/aax/aax_effect_gui.h"

namespace Nubra {
class NubraOS;
}
namespace Tovik {
class CTovikaneEditor;
}

class Nubra_AAX_Editor_Wrapper : public AAX_CEffectGUI {
public:
    Nubra_AAX_Editor_Wrapper() = default;
    ~Nubra_AAX_Editor_Wrapper() override;

    AAX_Result Initialize(AAX_IController* controller) override;
    // The open editor's size at its GUI scale; the point stays as it was while none is open.
    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result Draw(AAX_Rect* area) override;
    AAX_Result TimerWakeup() override;
    // Opens the instance's editor on the window (null: drawn offscreen only).
    virtual void reopenEditor(void* window);

    Tovik::CTovikaneEditor* openEditor() const { return m_editor; }
    bool sizePending() const { return m_sizePending; }

protected:
    void CreateViewContents() override;
    void DeleteViewContents() override;

private:
    void closeEditor();

    Nubra::NubraOS* m_instance = nullptr;
    Tovik::CTovikaneEditor* m_editor = nullptr;
    bool m_sizePending = true;
};

AAX_CEffectGUI* createNubraAAXEditorWrapper();
