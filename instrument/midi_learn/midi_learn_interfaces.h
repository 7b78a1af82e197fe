// SPDX-License-Identifier: GPL-3.0-or-later
// What the MIDI-learn tables need from the instrument and the editor, kept narrow so the tables
// build and are tested without either: the owner's pads, the parameter look-up of the pad
// controller and the assignment list view that redraws after a change.
#pragma once

#include "framework/nubra/parameter_property.h"

#include <cstdint>

// The instrument that owns the link table.
class IMidiLearnOwner {
public:
    virtual int32_t getPadCount() const = 0;
    // audio thread: lets the pad's voice handler keep a sample marker (row 63, 64, 72, 73, 87,
    // 88, 96 or 97) clear of its partner; the pad index is below getPadCount().
    virtual void constrainMarkerValue(int32_t padIndex, int32_t row, float& value) = 0;

protected:
    ~IMidiLearnOwner() = default;
};

// Resolves (pad, ID text) to a parameter of the instrument; null when nothing is found.
class IMidiLearnParameterLookup {
public:
    virtual Nubra::ParameterProperty* findParameter(int32_t padIndex, const char* parameterId) = 0;

protected:
    ~IMidiLearnParameterLookup() = default;
};

// The list view of the assignments (a data browser): told to lay its rows out again and redraw.
class IMidiCCAssignmentView {
public:
    virtual void recalculateLayout(bool keepScroll) = 0;
    virtual void setDirty(bool dirty) = 0;

protected:
    ~IMidiCCAssignmentView() = default;
};
