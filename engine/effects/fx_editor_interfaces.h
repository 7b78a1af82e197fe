// SPDX-License-Identifier: GPL-3.0-or-later
// What the insert effects and their chain call of the editor layers above them: the effect
// editors, the effect page's editor container and the customisation overlay. The editor layers
// implement these; without them (tests, offline rendering) every pointer stays null and the
// effects run headless. Interface thread only: nothing here is called from process.
#pragma once

#include <cstdint>

class CInsertFX;

namespace Nubra {
class ParameterProperty;
}

// The view container of the effect page in which an effect's editor is shown.
class IFXEditorContainer {
public:
    // Detaches every child view; release also gives up the container's reference to each.
    virtual void removeAll(bool release) = 0;
    virtual void setDirty() = 0;

protected:
    ~IFXEditorContainer() = default;
};

// The editor's customisation overlay: user-chosen pad controls that may show effect parameters.
class IFXCustomisationOverlay {
public:
    // Removes the parameter from every customs container of the overlay.
    virtual void removeParameterAssignments(Nubra::ParameterProperty* property) = 0;

protected:
    ~IFXCustomisationOverlay() = default;
};

// An effect editor (the generic editor base of every effect's editor). Reference counted: the
// effect that created it holds one reference and gives it up when it goes.
class IFXEditorView {
public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    // Places the editor in the container and registers it with the overlay (either may be null).
    virtual int32_t attachTo(IFXEditorContainer* container, IFXCustomisationOverlay* overlay) = 0;
    // Leaves the container, unregisters and hides.
    virtual void detach() = 0;
    virtual void setPresetName(const char* name) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setDirty() = 0;

protected:
    ~IFXEditorView() = default;
};

// The equaliser's large editor with the response curve and the spectrum display. It polls
// CFXEqualizer::isSpectrumReady from its own idle; the audio thread never calls it.
class IFXEqEditorView : public IFXEditorView {
public:
    // Recomputes the response curve from the equaliser's parameters.
    virtual void updateCurve() = 0;

protected:
    ~IFXEqEditorView() = default;
};

// Makes the editors the effects show. Each call returns a new editor holding one reference for
// the caller, or null when there is no editor layer.
class IFXEditorFactory {
public:
    virtual IFXEditorView* createEffectEditor(CInsertFX* effect) = 0;
    // The equaliser's compact editor, shown in the effect page's editor area.
    virtual IFXEditorView* createSmallEqEditor(CInsertFX* equalizer) = 0;
    // The equaliser's large editor with curve and spectrum.
    virtual IFXEqEditorView* createLargeEqEditor(CInsertFX* equalizer) = 0;

protected:
    ~IFXEditorFactory() = default;
};
