// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution effect's editor: the impulse waveform with its amplitude envelope, the impulse
// name, the picker that loads another impulse (recording an undo step first), knobs and the
// filter band. It hands envelope and knob edits to the effect at their end, shows what the
// effect reports after every load, rebuild and restore, and applies its own undo steps. The
// effect makes it in its own constructor. Interface thread.
#pragma once

#include "editor/effects/fx_editor_undo.h"
#include "editor/effects/fx_generic_editor.h"
#include "engine/effects/fx_impulse_editor.h"
#include "gui/views/control_listener.h"

class CFXImpulse;

namespace Tovik {

class CFXImpulseScope;
class CImpulsePicker;
class CTextLabel;

class CFXImpulseEditor final : public CFXGenericEditor, public IFXImpulseEditorView, public CControlListener {
public:
    // The undo block: the path's 1024 bytes, the chunk size, the chunk.
    static constexpr std::size_t kPathBytes = 1024;
    static constexpr std::size_t kBlockHeader = kPathBytes + 4;
    static constexpr std::size_t kRecordHeader = 12;
    static constexpr uint32_t kEnvelopeEdit = 11;

    explicit CFXImpulseEditor(CInsertFX* effect);

    // One implementation for both faces the effect sees.
    void addRef() override { CFXGenericEditor::addRef(); }
    void release() override { CFXGenericEditor::release(); }
    int32_t attachTo(IFXEditorContainer* container, IFXCustomisationOverlay* overlay) override {
        return CFXGenericEditor::attachTo(container, overlay);
    }
    int32_t attachTo(CViewContainer* parent, ICustomisationOverlayView* overlay) override {
        return CFXGenericEditor::attachTo(parent, overlay);
    }
    void detach() override { CFXGenericEditor::detach(); }
    void setPresetName(const char* name) override { CFXGenericEditor::setPresetName(name); }
    void setVisible(bool visible) override { CFXGenericEditor::setVisible(visible); }
    void setDirty() override { CViewContainer::setDirty(true); }
    using CFXGenericEditor::setDirty;

    // What the effect reports.
    void setImpulse(const float* const* channels, int32_t frames) override;
    void setImpulseName(const char* name) override;
    void showImpulseLoadError(const char* reason) override;

    // The picker's choice: an undo step with the state before the load, then the load.
    void loadImpulseWithUndo(const char* path);
    void recordImpulseUndo(const uint8_t* block, int32_t size, const char* name);
    // The undo history's hand-over: redo loads the recorded path again, undo restores the state.
    void applyImpulse(const void* data, int32_t size, int32_t direction) override;

    // CControlListener
    void valueChanged(CView*) override {}
    void controlEndEdit(CView* control) override;

    CFXImpulseScope* getScope() const { return m_scope; }
    CTextLabel* getNameLabel() const { return m_nameLabel; }
    CImpulsePicker* getPicker() const { return m_picker; }

private:
    CFXImpulse* m_impulse;
    CFXImpulseScope* m_scope = nullptr;
    CTextLabel* m_nameLabel = nullptr;
    CImpulsePicker* m_picker = nullptr;
};

} // namespace Tovik
