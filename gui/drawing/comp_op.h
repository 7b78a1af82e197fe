// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The canvas's compositing operators by number, apart from the blenders that implement them, so
// that callers name an operator without seeing the drawing library.

namespace Tovik {

// Compositing operators by their canvas number; 28 (kPlainAlphaBlend) is plain alpha blending.
enum ECompOp : int {
    kCompClear = 0,
    kCompSrc,
    kCompDst,
    kCompSrcOver,
    kCompDstOver,
    kCompSrcIn,
    kCompDstIn,
    kCompSrcOut,
    kCompDstOut,
    kCompSrcAtop,
    kCompDstAtop,
    kCompXor,
    kCompPlus,
    kCompMinus,
    kCompMultiply,
    kCompScreen,
    kCompOverlay,
    kCompDarken,
    kCompLighten,
    kCompColorDodge,
    kCompColorBurn,
    kCompHardLight,
    kCompSoftLight,
    kCompDifference,
    kCompExclusion,
    kCompContrast,
    kCompInvert,
    kCompInvertRgb,
    kCompOpCount,
    kPlainAlphaBlend = kCompOpCount,
};

} // namespace Tovik
