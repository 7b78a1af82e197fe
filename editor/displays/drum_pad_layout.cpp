// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/drum_pad_layout.h"

namespace Tovik {
namespace {

// [edition][slim][expanded]
constexpr PadTileLayout kLayouts[2][2][2] = {
    {{initPadTileLayoutFull(), initPadTileLayoutFullExpanded()},
     {initPadTileLayoutSlim(), initPadTileLayoutSlimExpanded()}},
    {{singleEditionLayout(initPadTileLayoutFull(), true, false),
      singleEditionLayout(initPadTileLayoutFullExpanded(), true, true)},
     {initPadTileLayoutSlim(), initPadTileLayoutSlimExpanded()}},
};

} // namespace

// Each flag turns into index 0 or 1, so a full, expanded tile of the single edition reads
// kLayouts[1][0][1]. The reference points at constant data, so a caller may keep it.
const PadTileLayout& padTileLayout(bool slim, bool expanded, bool singleEdition) {
    return kLayouts[singleEdition ? 1 : 0][slim ? 1 : 0][expanded ? 1 : 0];
}

} // namespace Tovik
