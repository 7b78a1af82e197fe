// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/browser_pad_loader.h"

#include "content/filedb/file_item.h"
#include "editor/browser/drag_object.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/drum_pad_views.h"
#include "editor/main/pad_files.h"

namespace Tovik {

PadFileItem CBrowserPadLoader::padFileItemOf(const CDragObject& drag) {
    PadFileItem item;
    item.path = drag.getPath();
    if (const FileItem* owner = drag.getOwner()) {
        item.flags = owner->flags & (PadFileItem::kPresetOrBank | PadFileItem::kSiblingItem);
    } else if (dropKindOfPath(drag.getPath()) > kDropSample) {
        item.flags = PadFileItem::kPresetOrBank;
    }
    int64_t start = 0;
    int64_t end = 0;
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

int32_t CBrowserPadLoader::padAt(const CPoint& whereInFrame) const {
    for (int32_t pad = 0; pad < m_controller.getPadCount(); ++pad) {
        IDrumPadTile* tile = m_controller.getPadView(pad);
        if (tile == nullptr)
            continue;
        CRect rect = tile->getTileRect();
        const CPoint offset = tile->getOffset();
        rect.offset(offset.x, offset.y);
        if (rect.pointInside(whereInFrame))
            return tile->getPadIndex();
    }
    return -1;
}

bool CBrowserPadLoader::dropOnPad(const CPoint& whereInFrame, CDragObject* drag) {
    const int32_t pad = padAt(whereInFrame);
    if (drag == nullptr || !m_controller.isPad(pad))
        return false;
    m_files.loadFileOnCurrentLayer(pad, padFileItemOf(*drag));
    return true;
}

} // namespace Tovik
