// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CBankNameField: the main window's field of the bank's name, beside the logo at the top left.
// A name wider than the field ends in an ellipsis inside it rather than running over what lies
// beside it; typed, the whole name is edited. The frame owns it. Interface thread.

#include "gui/views/text_edit.h"

namespace Tovik {

class CBankNameField : public Tovik_TextEdit {
public:
    CBankNameField(const CRect& size, Nubra::ParameterProperty* bankName);
    CBankNameField(const CBankNameField& other) = default;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CBankNameField(*this); }
    const char* getClassName() const override { return "CBankNameField"; }
};

} // namespace Tovik
