// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the RTAS plug-in library's group side: the plug-in group (names, manufacturer,
// properties, view registry, idle) and its effect types (names, IDs, attributes, properties,
// stems, page tables and the creation procedure that makes a process).
//
// Host order: the group factory - Initialize - SetupEffectTypes (which runs CreateEffectTypes) -
// CreateProcess of a type for every instance - delete when the plug-in closes.
#pragma once

#include "platform/rtas/rtas_process.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using RtasProcessCreator = CEffectProcess* (*)();

class CProcessType {
public:
    virtual ~CProcessType() = default;
};

class CDSPProcessType : public virtual CProcessType {};

class CEffectType : public virtual CDSPProcessType {
public:
    CEffectType(OSType typeId, OSType productId, int32_t category)
        : m_typeId(typeId), m_productId(productId), m_category(category) {}

    void DefineTypeNames(const char* names) { m_names = names ? names : ""; }
    void DefinePlugInID(OSType id) { m_pluginId = id; }
    void AttachEffectProcessCreator(RtasProcessCreator creator) { m_creator = creator; }
    void DefineTypeAttribute(int32_t attribute) { m_attribute = attribute; }
    void AddTypeProperty(int32_t property) { m_properties.push_back(property); }
    void DefineStemFormats(int32_t input, int32_t output, int32_t third);
    void DefinePageTableResource(const char* name) { m_pageTables = name ? name : ""; }
    // Takes every setting of the other type but its IDs and category.
    void CopySettings(const CEffectType& other);
    // The library's name of the type: its first name, at most 63 characters.
    std::string GetName() const;

    // A new process of this type; null without a creation procedure.
    CEffectProcess* CreateProcess();

    OSType typeId() const { return m_typeId; }
    OSType productId() const { return m_productId; }
    int32_t category() const { return m_category; }
    const std::string& names() const { return m_names; }
    OSType pluginId() const { return m_pluginId; }
    RtasProcessCreator creator() const { return m_creator; }
    int32_t attribute() const { return m_attribute; }
    const std::vector<int32_t>& properties() const { return m_properties; }
    int32_t inputStem() const { return m_stems[0]; }
    int32_t outputStem() const { return m_stems[1]; }
    int32_t thirdStemValue() const { return m_stems[2]; }
    const std::string& pageTables() const { return m_pageTables; }
    CProcessGroup* group() const { return m_group; }
    void setGroup(CProcessGroup* group) { m_group = group; }

private:
    OSType m_typeId;
    OSType m_productId;
    int32_t m_category;
    std::string m_names;
    OSType m_pluginId = 0;
    RtasProcessCreator m_creator = nullptr;
    int32_t m_attribute = 0;
    std::vector<int32_t> m_properties;
    int32_t m_stems[3] = {kRtasStemStereo, kRtasStemStereo, 0};
    std::string m_pageTables;
    CProcessGroup* m_group = nullptr;
};

class CEffectTypeRTAS : public CEffectType {
public:
    CEffectTypeRTAS(OSType typeId, OSType productId, int32_t category) : CEffectType(typeId, productId, category) {}
};

using RtasViewCreator = std::function<CPlugInView*()>;

class CProcessGroup {
public:
    CProcessGroup() = default;
    virtual ~CProcessGroup() = default;
    CProcessGroup(const CProcessGroup&) = delete;
    CProcessGroup& operator=(const CProcessGroup&) = delete;

    // The group's set-up (the library's first group operation).
    virtual void Initialize() {}
    // Runs the plug-in's CreateEffectTypes once.
    void SetupEffectTypes();
    virtual void CreateEffectTypes() {}

    void DefineManufacturerNamesAndID(const char* names, OSType id);
    void DefinePlugInNamesAndVersion(const char* names, int32_t value);
    void AddGroupProperty(int32_t property) { m_properties.push_back(property); }
    // The group owns the type from here on.
    void AddEffectType(CEffectType* type);
    void RegisterViewClass(const std::string& name, RtasViewCreator creator) { m_views[name] = std::move(creator); }
    // A view of the class a description "!Name[...]" names; null for an unknown class.
    CPlugInView* CreateViewFromDescription(const char* description) const;
    void GroupIdle() { ++m_idles; }

    const std::string& manufacturerNames() const { return m_manufacturer; }
    OSType manufacturerId() const { return m_manufacturerId; }
    const std::string& pluginNames() const { return m_pluginNames; }
    int32_t pluginNamesValue() const { return m_pluginValue; }
    const std::vector<int32_t>& properties() const { return m_properties; }
    const std::vector<std::unique_ptr<CEffectType>>& effectTypes() const { return m_types; }
    bool hasViewClass(const std::string& name) const { return m_views.count(name) > 0; }
    int32_t idles() const { return m_idles; }

private:
    std::string m_manufacturer;
    OSType m_manufacturerId = 0;
    std::string m_pluginNames;
    int32_t m_pluginValue = 0;
    std::vector<int32_t> m_properties;
    std::vector<std::unique_ptr<CEffectType>> m_types;
    std::map<std::string, RtasViewCreator> m_views;
    bool m_typesMade = false;
    int32_t m_idles = 0;
};

class CDSPProcessGroup : public virtual CProcessGroup {};
class CEffectGroup : public virtual CDSPProcessGroup {};
class CEffectGroupMIDI : public virtual CEffectGroup {};
