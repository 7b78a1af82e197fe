// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The data of one drag onto the editor window: a list of files or a block of text, read by the
// views that accept drops one item at a time. The window's drop target makes one when a drag
// enters and releases it when the drag leaves or drops. Interface thread only.

#include "gui/drawing/tovik_base_object.h"

#include <string>
#include <vector>

namespace Tovik {

// What a drag source offers, as the window layer received it.
struct CDropData {
    bool hasFiles = false;
    std::vector<std::string> files; // UTF-8 paths
    bool hasText = false;
    std::string text; // the text block as offered, terminating zero included when sent
};

class CDragContainer : public CBaseObject {
public:
    enum ItemType : int { kNoData = -2, kUnknown = -1, kFile = 0, kText = 1 };

    // Null data stands for a drag without data; the container keeps its own copy.
    explicit CDragContainer(const CDropData* data);
    ~CDragContainer() override;

    // The first item (index back to 0), then each following one; null when there is none.
    // A file item is a zero-terminated UTF-8 path, size its length; a text item is the block
    // followed by one zero, size the block's size. Valid until the next step or the end.
    const void* getFirstItem(int& size, int& type);
    const void* getNextItem(int& size, int& type);
    int getItemType(int index) const;
    int getItemCount() const { return m_count; }

private:
    CDropData m_data;
    bool m_hasData = false;
    int m_count = 0;
    int m_index = 0;
    std::string m_item;
    bool m_hasItem = false;
};

} // namespace Tovik
