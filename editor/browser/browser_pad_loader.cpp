// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/browser_pad_loader.h"

#include "content/filedb/file_item.h"
#include "editor/browser/drag_object.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/drum_pad_views.h"
#include "editor/main/pad_files.h"

namespace Tovik {

// Turns a drag object into a pad file item and hands it to the pad operations, either for a given
// pad or for the tile under a drop point. Item flags come from the drag's library item, or from
// the path when it has none. A null drag loads nothing.
PadFileItem CBrowserPadLoader::padFileItemOf(const CDragObject& drag) {
    PadFileItem item;
    item.path = drag.getPath();
    if (const FileItem* owner = drag.getOwner()) {
        // Keeps just these two flags; the library item's others are not passed on.
        item.flags = owner->flags & (PadFileItem::kPresetOrBank | PadFileItem::kSiblingItem);
    } else if (dropKindOfPath(drag.getPath()) > kDropSample) {
        item.flags = PadFileItem::kPresetOrBank;
    }
    int64_t start = 0;
    int64_t end = 0;
    // Without a range, the item keeps its default one.
    if (drag.getRange(start, end)) {
        item.rangeStart = start;
        item.rangeEnd = end;
    }
    return item;
}

void CBrowserPadLoader::loadFileOnPad(int32_t pad, int32_t layer, CDragObject* drag) {
    if (drag != nullptr)
        m_files.loadFileOnPad(pad, layer, padFileItemOf(*drag));
}

void CBrowserPadLoader::loadFileOnCurrentLayer(int32_t pad, CDragObject* drag) {
    if (drag != nullptr)
        m_files.loadFileOnCurrentLayer(pad, padFileItemOf(*drag));
}

// Returns false, before taking a reference, when there is no drag, no tile or no valid pad.
bool CBrowserPadLoader::dropOnPad(const CPoint& whereInFrame, CDragObject* drag) {
    CPoint inArea;
    IDrumPadTile* tile = drag != nullptr ? m_controller.tileAt(whereInFrame, inArea) : nullptr;
    if (tile == nullptr || !m_controller.isPad(tile->getPadIndex()))
        return false;
    // Keeps the drag alive through the tile and selection calls, because its path is read after
    // them.
    drag->addRef();
    const int32_t pad = tile->getPadIndex();
    // The tile's drag ends first, so that it names the half it ended over.
    tile->resetDropState(0, 0);
    const int32_t layer = tile->getDropLayer();
    m_controller.selectPadView(tile);
    const PadFileItem item = padFileItemOf(*drag);
    // A sample shows the layer it went to; a preset or bank fills the whole pad.
    if ((item.flags & PadFileItem::kPresetOrBank) == 0)
        m_controller.setCurrentSample(pad, layer);
    m_files.loadFileOnPad(pad, layer, item);
    m_controller.stopPreview();
    drag->release();
    return true;
}

} // namespace Tovik
