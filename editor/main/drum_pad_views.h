// SPDX-License-Identifier: GPL-3.0-or-later
// What the drum-pad controller calls on the views that register with it: the pad tiles, the two
// loop displays, the on-screen keyboard, the MIDI channel style control, the file browser's menu
// bar, the customisation overlay and a pad's customs list. The views implement these next to
// their toolkit bases; the controller never owns a view beyond the tile references it takes.
// Interface thread only.
#pragma once

#include "engine/effects/fx_editor_interfaces.h"
#include "gui/drawing/tovik_geometry.h"

#include <cstdint>

class CSettingsGroupStore;

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CBaseObject;
class CView;
class ICustomControl;

// A pad tile of the pad area.
class IDrumPadTile {
public:
    // The tile's reference-counted object; the controller holds one reference while registered
    // and sends it its notifications ("kNotifyPadOutputChanged").
    virtual CBaseObject* getTileObject() = 0;
    virtual int32_t getPadIndex() const = 0;
    virtual void setSelected(bool selected) = 0;
    // active 0/1; kind 0 sample, 1 pad preset, 2 bank.
    virtual void resetDropState(int32_t active, int32_t kind) = 0;
    // Reloads that layer's (0 A, 1 B) sample and redraws.
    virtual void refreshSample(int32_t layer) = 0;
    virtual void refreshPadName() = 0;
    virtual void setPresetPath(const char* path) = 0;
    // 0 Off, 1 A, 2 B, 3 Both.
    virtual void setPadShifterMode(int32_t mode) = 0;
    virtual void setLayerIndicator(int32_t layer, bool ok) = 0;
    // The pad's output peaks since the last refresh.
    virtual void setLevels(float left, float right) = 0;
    // Re-reads what the pad's playing voices show (their count, each layer's progress); told
    // with the meters.
    virtual void followPlayState() {}
    // Re-applies its own background colour, so it is redrawn.
    virtual void reapplyBackgroundColor() = 0;
    // Its rectangle in the pad area, and the pad area's top-left corner in the frame.
    virtual CRect getTileRect() const = 0;
    virtual CPoint getOffset() const = 0;
    // A drag over the pad area (the point in pad-area coordinates).
    virtual void dragOver(const CPoint& where) = 0;
    virtual void dragLeave(const CPoint& where) = 0;
    // The layer (0 A, 1 B) of the half the last drag ended over; read after resetDropState (0, 0).
    virtual int32_t getDropLayer() const = 0;
    // A parameter dropped from the customisation overlay, the point in tile coordinates: a pad
    // parameter by its local index (0..227), any other property as itself.
    virtual void addCustomControlAt(const CPoint& where, int32_t localIndex) = 0;
    virtual void insertCustomControl(const CPoint& where, Nubra::ParameterProperty* property) = 0;
    // A previous / next / random sample button shown elsewhere for the tile's layer (0 A, any
    // other B): the tile's own sample switcher of that layer takes it; nothing without one.
    virtual void forwardPrevNext(int32_t /*layer*/, CView* /*control*/) {}

protected:
    ~IDrumPadTile() = default;
};

// A loop display (layer A or B of the selected pad).
class ILoopDisplayView {
public:
    virtual void reloadSample() = 0;
    virtual void setDropState(int32_t active, int32_t kind) = 0;
    // One of the editor's own drags (a browser item) at a frame point: whether the point lies on
    // the view, edges included; then the view shows the drag over it, or no longer does.
    virtual bool isDropHoverAt(const CPoint& where) const = 0;
    virtual int32_t setDropHover(const CPoint& where) = 0;
    virtual void clearDropHover() = 0;

protected:
    ~ILoopDisplayView() = default;
};

// The on-screen keyboard of the MIDI page.
class IMidiKeysView {
public:
    virtual void clearAllNotes() = 0;
    // Re-reads the current pad's MIDI mode and channel.
    virtual void refresh() = 0;
    virtual void setNoteActive(int32_t channel, int32_t note) = 0;
    virtual void setNoteInactive(int32_t channel, int32_t note) = 0;

protected:
    ~IMidiKeysView() = default;
};

// The MIDI channel style control of the MIDI page.
class IMidiStyleView {
public:
    virtual void refresh() = 0;
    virtual void showActivity(int32_t channel, int32_t note) = 0;
    // Visible itself and in every parent.
    virtual bool isVisibleInParents() const = 0;

protected:
    ~IMidiStyleView() = default;
};

// The file browser's tab bar.
class IFileBrowserMenuBarView {
public:
    virtual void showCurrentTab() = 0;

protected:
    ~IFileBrowserMenuBarView() = default;
};

// The customisation overlay, as far as the controller forwards to it. The pads' effect chains
// reach it too: the editors of their effects register with it, and an effect that leaves its
// chain takes its parameters out of the pads' customs through it.
class ICustomisationOverlayView : public IFXCustomisationOverlay {
public:
    virtual void registerCustomControl(ICustomControl* control, int32_t flags) = 0;
    virtual void unregisterCustomControl(ICustomControl* control) = 0;

protected:
    ~ICustomisationOverlayView() = default;
};

// A pad's list of user-chosen controls, stored in the editor state as "CUSTOM_CONTROLS_PAD%i".
class IPadCustomsList {
public:
    virtual void clear() = 0;
    virtual void writeState(CSettingsGroupStore& group) = 0;
    virtual void readState(CSettingsGroupStore& group) = 0;

protected:
    ~IPadCustomsList() = default;
};

} // namespace Tovik
