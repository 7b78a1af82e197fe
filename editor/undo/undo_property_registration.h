// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CUndoPropertyRegistration: keeps a view's own property (a field's text, a switch of the page)
// known to the instance's undo steps while the view lives, so that a step naming it puts its value
// back; once the view is gone its steps skip it. A member of the view that owns the property;
// frames of other editors register nothing. Interface thread.

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CEditorUndo;
class CFrame;

class CUndoPropertyRegistration {
public:
    CUndoPropertyRegistration() = default;
    ~CUndoPropertyRegistration() { release(); }
    CUndoPropertyRegistration(const CUndoPropertyRegistration&) = delete;
    CUndoPropertyRegistration& operator=(const CUndoPropertyRegistration&) = delete;

    // Registers the property with the undo steps of the frame's editor, in place of any earlier.
    void attach(CFrame* frame, Nubra::ParameterProperty* property);
    void release();

private:
    CEditorUndo* m_undo = nullptr;
    Nubra::ParameterProperty* m_property = nullptr;
};

} // namespace Tovik
