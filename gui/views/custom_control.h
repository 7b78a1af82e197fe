// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a control offers the customisation overlay: the parameter under a point, its view and
// kind, point conversion and its highlighted drawing over the greyed-out editor.

#include "gui/drawing/tovik_geometry.h"

#include <cstdint>

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CDrawContext;
class CView;

class ICustomControl {
public:
    // Kinds of control as the overlay and the pad controller read them.
    enum Type : int32_t {
        kSingleControl = 0,
        kAssignableRows = 1,
        kEffectEditor = 2,
        kLearnOnly = 4,
    };
    // Registration flags.
    static constexpr int32_t kHighlightAlways = 1;
    static constexpr int32_t kHighlightInLearnOnly = 2;

    // The parameter under a point given in the coordinates convertPoint returns; null for none.
    virtual Nubra::ParameterProperty* getParameterAt(const CPoint& where) = 0;
    virtual CView* getView() = 0;
    virtual int32_t getCustomControlType() { return kSingleControl; }
    // A frame point in the coordinates the view's rectangle is hit-tested in.
    virtual CPoint& convertPoint(CPoint& out, const CPoint& framePoint);
    // The name the displays use for the same conversion.
    CPoint& getHighlightRect(CPoint& out, const CPoint& framePoint) { return convertPoint(out, framePoint); }
    // Shows the control in full colour; by default a red screen-blended fill of the view.
    virtual void drawHighlight(CDrawContext* context);

protected:
    ~ICustomControl() = default;
};

} // namespace Tovik
