// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the AAX library's description objects: the collection a plug-in fills in its
// description function, its effect descriptors, component descriptors and property maps. Each
// records what it was given, in order, so a host (here the test host) can read the plug-in's
// description back. The New... operations are virtual so a host can refuse them.
#pragma once

#include "platform/aax/aax_types.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class AAX_CEffectParameters;
class AAX_CEffectGUI;

using AAX_CreateEffectParametersProc = AAX_CEffectParameters* (*)();
using AAX_CreateEffectGUIProc = AAX_CEffectGUI* (*)();

inline constexpr int32_t kAAXProcIDEffectParameters = 0;
inline constexpr int32_t kAAXProcIDEffectGUI = 1;

// Property IDs the wrapper sets on each component.
inline constexpr int32_t kAAXPropertyManufacturerID = 11;
inline constexpr int32_t kAAXPropertyProductID = 12;
inline constexpr int32_t kAAXPropertyPlugInIDNative = 13;
inline constexpr int32_t kAAXPropertyInputStemFormat = 51;
inline constexpr int32_t kAAXPropertyOutputStemFormat = 52;
inline constexpr int32_t kAAXPropertyCanBypass = 60;
inline constexpr int32_t kAAXPropertySupportsSideChainInput = 116;

class AAX_IPropertyMap {
public:
    virtual ~AAX_IPropertyMap() = default;
    virtual AAX_Result AddProperty(int32_t property, int32_t value);
    const std::vector<std::pair<int32_t, int32_t>>& properties() const { return m_properties; }

private:
    std::vector<std::pair<int32_t, int32_t>> m_properties;
};

enum class AAX_EFieldKind {
    dataInPort,
    audioIn,
    audioOut,
    sideChainIn,
    audioBufferLength,
    sampleRate,
    privateData,
    midiNode
};

struct AAX_SFieldRecord {
    int32_t index = 0;
    AAX_EFieldKind kind = AAX_EFieldKind::privateData;
    uint32_t size = 0;    // private data bytes, data-in packet size
    int32_t portType = 0; // data-in port type
    int32_t nodeType = 0; // MIDI node kind
    std::string name;     // MIDI node name
    uint32_t channelMask = 0;
};

struct AAX_SAuxStemRecord {
    int32_t field = 0;
    uint32_t stemFormat = 0;
    std::string name;
};

// The record of one component as an effect keeps it.
struct AAX_SComponentRecord {
    std::vector<AAX_SFieldRecord> fields;
    std::vector<AAX_SAuxStemRecord> auxStems;
    std::vector<std::pair<int32_t, int32_t>> properties;
    AAX_CProcessProc processProc = nullptr;
};

class AAX_IComponentDescriptor {
public:
    virtual ~AAX_IComponentDescriptor() = default;
    // Forgets everything added so far, the property maps it made included.
    virtual AAX_Result Clear();
    virtual AAX_Result AddAudioIn(int32_t field);
    virtual AAX_Result AddAudioOut(int32_t field);
    virtual AAX_Result AddAudioBufferLength(int32_t field);
    virtual AAX_Result AddSampleRate(int32_t field);
    virtual AAX_Result AddSideChainIn(int32_t field);
    virtual AAX_Result AddPrivateData(int32_t field, uint32_t bytes);
    virtual AAX_Result AddDataInPort(int32_t field, uint32_t packetSize, int32_t portType);
    virtual AAX_Result AddMIDINode(int32_t field, int32_t nodeType, const char* name, uint32_t channelMask);
    virtual AAX_Result AddAuxOutputStem(int32_t field, uint32_t stemFormat, const char* name);
    // Owned by the descriptor.
    virtual AAX_IPropertyMap* NewPropertyMap();
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties);

    const AAX_SComponentRecord& record() const { return m_record; }

private:
    AAX_Result addField(AAX_SFieldRecord field);

    AAX_SComponentRecord m_record;
    std::vector<std::unique_ptr<AAX_IPropertyMap>> m_maps;
};

struct AAX_SEffectRecord {
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<AAX_SComponentRecord> components;
    std::vector<std::pair<int32_t, AAX_CreateEffectParametersProc>> parameterProcs;
    std::vector<std::pair<int32_t, AAX_CreateEffectGUIProc>> guiProcs;
};

class AAX_IEffectDescriptor {
public:
    virtual ~AAX_IEffectDescriptor() = default;
    // Owned by the effect descriptor; null when none can be made.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor();
    virtual AAX_Result AddName(const char* name);
    virtual AAX_Result AddCategory(uint32_t category);
    // Keeps a copy of what the component holds now.
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component);
    virtual AAX_Result AddProcPtr(AAX_CreateEffectParametersProc proc, int32_t procId);
    virtual AAX_Result AddProcPtr(AAX_CreateEffectGUIProc proc, int32_t procId);

    const AAX_SEffectRecord& record() const { return m_record; }

private:
    AAX_SEffectRecord m_record;
    std::vector<std::unique_ptr<AAX_IComponentDescriptor>> m_components;
};

class AAX_ICollection {
public:
    virtual ~AAX_ICollection() = default;
    // Owned by the collection; null when none can be made.
    virtual AAX_IEffectDescriptor* NewDescriptor();
    virtual AAX_Result AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor);
    virtual AAX_Result SetManufacturerName(const char* name);
    virtual AAX_Result AddPackageName(const char* name);
    virtual AAX_Result SetPackageVersion(uint32_t version);

    struct Effect {
        std::string id;
        const AAX_IEffectDescriptor* descriptor;
    };
    const std::vector<Effect>& effects() const { return m_effects; }
    const std::string& manufacturerName() const { return m_manufacturer; }
    const std::vector<std::string>& packageNames() const { return m_packageNames; }
    uint32_t packageVersion() const { return m_packageVersion; }

private:
    std::vector<std::unique_ptr<AAX_IEffectDescriptor>> m_descriptors;
    std::vector<Effect> m_effects;
    std::string m_manufacturer;
    std::vector<std::string> m_packageNames;
    uint32_t m_packageVersion = 0;
};
