// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtas/rtas_group.h"

#include <algorithm>

// Holds what a plug-in declares about itself and makes processes and views from it.
// SetupEffectTypes triggers CreateEffectTypes, the place for a plug-in to build its types and pass
// them to AddEffectType. A type then makes processes through its creator, and the group link it
// received lets a process find the registered view classes.
void CEffectType::DefineStemFormats(int32_t input, int32_t output, int32_t third) {
    m_stems[0] = input;
    m_stems[1] = output;
    m_stems[2] = third;
}

void CEffectType::CopySettings(const CEffectType& other) {
    m_names = other.m_names;
    m_pluginId = other.m_pluginId;
    m_creator = other.m_creator;
    m_attribute = other.m_attribute;
    m_properties = other.m_properties;
    std::copy(std::begin(other.m_stems), std::end(other.m_stems), std::begin(m_stems));
    m_pageTables = other.m_pageTables;
}

std::string CEffectType::GetName() const {
    constexpr size_t kMaxName = 63;
    // Names are separated by line breaks; without one, find gives npos and substr keeps the whole
    // text.
    const std::string first = m_names.substr(0, m_names.find('\n'));
    return first.substr(0, kMaxName);
}

CEffectProcess* CEffectType::CreateProcess() {
    if (m_creator == nullptr)
        return nullptr;
    CEffectProcess* process = m_creator();
    if (process)
        process->SetEffectType(this);
    return process;
}

void CProcessGroup::SetupEffectTypes() {
    if (m_typesMade)
        return;
    // Set before the call, so a nested SetupEffectTypes returns at once instead of recursing.
    m_typesMade = true;
    CreateEffectTypes();
}

void CProcessGroup::DefineManufacturerNamesAndID(const char* names, OSType id) {
    m_manufacturer = names ? names : "";
    m_manufacturerId = id;
}

void CProcessGroup::DefinePlugInNamesAndVersion(const char* names, int32_t value) {
    m_pluginNames = names ? names : "";
    m_pluginValue = value;
}

void CProcessGroup::AddEffectType(CEffectType* type) {
    if (type == nullptr)
        return;
    // The list entry deletes the type, so the same pointer must not be added twice.
    type->setGroup(this);
    m_types.emplace_back(type);
}

CPlugInView* CProcessGroup::CreateViewFromDescription(const char* description) const {
    if (description == nullptr || description[0] != '!')
        return nullptr;
    // "!Main[3]" looks up "Main"; without a bracket, everything after the mark is the name.
    const std::string text(description + 1);
    const std::string name = text.substr(0, text.find('['));
    const auto found = m_views.find(name);
    return found != m_views.end() ? found->second() : nullptr;
}
