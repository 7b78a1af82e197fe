// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/plugin_descriptor.h"

#include <cstring>

CPluginList::CPluginList() : m_items(new PluginDescriptor*[kGrowth]()), m_capacity(kGrowth) {}

void CPluginList::add(const PluginDescriptor& descriptor) {
    // With kGrowth 5 the sixth record takes the capacity from 5 to 10; after clear() it is 0, so
    // the next add allocates 5. Only pointers move, so a descriptor from get() stays valid across
    // growth.
    if (m_count >= m_capacity) {
        const int32_t capacity = m_capacity + kGrowth;
        auto** items = new PluginDescriptor*[capacity]();
        for (int32_t i = 0; i < m_count; ++i) {
            items[i] = m_items[i];
        }
        delete[] m_items;
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_count++] = new PluginDescriptor(descriptor);
}

PluginDescriptor* CPluginList::get(int32_t index) const {
    return index >= 0 && index < m_count ? m_items[index] : nullptr;
}

void CPluginList::clear() {
    for (int32_t i = 0; i < m_count; ++i) {
        delete m_items[i];
    }
    delete[] m_items;
    // Reset so that a second clear() frees nothing twice and add() can allocate again.
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

void CPluginList::assign(const CPluginList& other) {
    // Otherwise clear() would delete the descriptors about to be copied.
    if (&other == this) {
        return;
    }
    clear();
    for (int32_t i = 0; i < other.m_count; ++i) {
        add(*other.m_items[i]);
    }
}
