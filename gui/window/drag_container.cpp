// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/drag_container.h"

namespace Tovik {

CDragContainer::CDragContainer(const CDropData* data) {
    if (!data)
        return;
    m_data = *data;
    m_hasData = true;
    if (m_data.hasFiles)
        m_count = int(m_data.files.size());
    else if (m_data.hasText)
        m_count = 1;
}

CDragContainer::~CDragContainer() = default;

int CDragContainer::getItemType(int /*index*/) const {
    if (!m_hasData)
        return kNoData;
    if (m_data.hasFiles)
        return kFile;
    if (m_data.hasText)
        return kText;
    return kUnknown;
}

const void* CDragContainer::getFirstItem(int& size, int& type) {
    m_index = 0;
    return getNextItem(size, type);
}

const void* CDragContainer::getNextItem(int& size, int& type) {
    m_item.clear();
    m_hasItem = false;
    size = 0;
    type = getItemType(m_index);
    if (type == kText) {
        if (m_index != 0)
            return nullptr;
        m_index = 1;
        if (m_data.text.empty())
            return nullptr;
        // The block as offered, plus one zero so that an unterminated block still reads as text.
        m_item = m_data.text;
        size = int(m_data.text.size());
    } else if (type == kFile) {
        if (m_index < 0 || m_index >= int(m_data.files.size()))
            return nullptr;
        // The whole path: a shortened one would name another file.
        m_item = m_data.files[std::size_t(m_index++)];
        size = int(m_item.size());
    } else {
        return nullptr;
    }
    m_hasItem = true;
    return m_item.c_str();
}

} // namespace Tovik
