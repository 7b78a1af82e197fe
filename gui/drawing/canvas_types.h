// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/drawing/comp_op.h"

// The canvas's mode and result types, shared by the canvas and its implementation.
struct CVectorCanvasTypes {
    // drawPath modes.
    enum EDrawMode : int { kFill = 0, kStroke = 1, kFillAndStroke = 2, kFillWithLineColor = 3 };
    // Fill gradient kinds.
    enum EGradient : int { kSolid = 0, kLinear = 1, kRadial = 2 };
    // Text render modes (the glyph engine's rendering kinds).
    enum ETextMode : int { kTextMono = 0, kTextGray = 1, kTextLcd = 2, kTextOutline = 3 };
    // Where drawText's point lies on the text, across and up.
    enum EAlignX : int { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };
    enum EAlignY : int { kAlignBaseline = 0, kAlignTop = 1, kAlignMiddle = 2 };
    // Filters of transformed images: nearest pixel, then the interpolating kernels.
    enum EImageFilter : int {
        kFilterNearest = 0,
        kFilterBilinear,
        kFilterHanning,
        kFilterHermite,
        kFilterQuadric,
        kFilterBicubic,
        kFilterCatrom,
        kFilterSpline16,
        kFilterSpline36,
        kFilterBlackman144
    };
    // Image blend mode that leaves transformed-image spans untouched.
    static constexpr Tovik::ECompOp kImageBlendNone = Tovik::kCompDst;

    // A pixel box, edges inclusive.
    struct PixelBox {
        int x1, y1, x2, y2;
    };
};
