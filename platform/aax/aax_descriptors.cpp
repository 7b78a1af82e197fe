// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/aax/aax_descriptors.h"

// Records a plug-in's description in plain lists that can be read back later. The collection makes
// effect descriptors, these make component descriptors, and those make property maps; each maker
// owns what it made. Data moves upward by copy when a property map is handed to
// AddProcessProc_Native and when a component is handed to AddComponent, so both must be filled in
// beforehand. AddEffect instead keeps a pointer, so an effect can still be filled in after it is
// added.
AAX_Result AAX_IPropertyMap::AddProperty(int32_t property, int32_t value) {
    // Setting the same property twice keeps both entries, in call order.
    m_properties.emplace_back(property, value);
    return kAAXSuccess;
}

AAX_Result AAX_IComponentDescriptor::Clear() {
    m_record = AAX_SComponentRecord{};
    // Destroys the maps, so pointers obtained from NewPropertyMap are invalid from here on.
    // Components already added to an effect are copies and keep their contents.
    m_maps.clear();
    return kAAXSuccess;
}

namespace {

// The size and port type stay 0 for kinds that do not use them.
AAX_SFieldRecord fieldRecord(int32_t index, AAX_EFieldKind kind, uint32_t size = 0, int32_t portType = 0) {
    AAX_SFieldRecord record;
    record.index = index;
    record.kind = kind;
    record.size = size;
    record.portType = portType;
    return record;
}

} // namespace

AAX_Result AAX_IComponentDescriptor::addField(AAX_SFieldRecord field) {
    // Valid indices run from 0 to kMaxFields - 1; a refused field leaves the record unchanged. Two
    // fields with the same index are both kept.
    if (field.index < 0 || field.index >= AAX_SAlgorithmContext::kMaxFields)
        return kAAXErrorInvalidArgument;
    m_record.fields.push_back(std::move(field));
    return kAAXSuccess;
}

AAX_Result AAX_IComponentDescriptor::AddAudioIn(int32_t field) {
    return addField(fieldRecord(field, AAX_EFieldKind::audioIn));
}

AAX_Result AAX_IComponentDescriptor::AddAudioOut(int32_t field) {
    return addField(fieldRecord(field, AAX_EFieldKind::audioOut));
}

AAX_Result AAX_IComponentDescriptor::AddAudioBufferLength(int32_t field) {
    return addField(fieldRecord(field, AAX_EFieldKind::audioBufferLength));
}

AAX_Result AAX_IComponentDescriptor::AddSampleRate(int32_t field) {
    return addField(fieldRecord(field, AAX_EFieldKind::sampleRate));
}

AAX_Result AAX_IComponentDescriptor::AddSideChainIn(int32_t field) {
    return addField(fieldRecord(field, AAX_EFieldKind::sideChainIn));
}

AAX_Result AAX_IComponentDescriptor::AddPrivateData(int32_t field, uint32_t bytes) {
    return addField(fieldRecord(field, AAX_EFieldKind::privateData, bytes));
}

AAX_Result AAX_IComponentDescriptor::AddDataInPort(int32_t field, uint32_t packetSize, int32_t portType) {
    return addField(fieldRecord(field, AAX_EFieldKind::dataInPort, packetSize, portType));
}

AAX_Result AAX_IComponentDescriptor::AddMIDINode(int32_t field, int32_t nodeType, const char* name,
                                                 uint32_t channelMask) {
    AAX_SFieldRecord record = fieldRecord(field, AAX_EFieldKind::midiNode);
    record.nodeType = nodeType;
    // A std::string must not be built from a null pointer, so a null name is stored as empty text.
    record.name = name ? name : "";
    record.channelMask = channelMask;
    return addField(std::move(record));
}

AAX_Result AAX_IComponentDescriptor::AddAuxOutputStem(int32_t field, uint32_t stemFormat, const char* name) {
    // Aux stems have a list of their own and do not pass through addField, so they never show up
    // among the record's fields.
    m_record.auxStems.push_back({field, stemFormat, name ? name : ""});
    return kAAXSuccess;
}

AAX_IPropertyMap* AAX_IComponentDescriptor::NewPropertyMap() {
    // Each map is allocated separately, so pointers handed out earlier stay valid when the vector
    // grows.
    m_maps.push_back(std::make_unique<AAX_IPropertyMap>());
    return m_maps.back().get();
}

AAX_Result AAX_IComponentDescriptor::AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties) {
    if (proc == nullptr)
        return kAAXErrorNullObject;
    // One component holds one process procedure; a second call replaces the first.
    m_record.processProc = proc;
    // Copies the properties as they are now; later additions to the map do not reach the record. A
    // null map leaves the properties from an earlier call in place.
    if (properties)
        m_record.properties = properties->properties();
    return kAAXSuccess;
}

AAX_IComponentDescriptor* AAX_IEffectDescriptor::NewComponentDescriptor() {
    m_components.push_back(std::make_unique<AAX_IComponentDescriptor>());
    return m_components.back().get();
}

AAX_Result AAX_IEffectDescriptor::AddName(const char* name) {
    m_record.names.emplace_back(name ? name : "");
    return kAAXSuccess;
}

AAX_Result AAX_IEffectDescriptor::AddCategory(uint32_t category) {
    m_record.categories.push_back(category);
    return kAAXSuccess;
}

AAX_Result AAX_IEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component) {
    if (component == nullptr)
        return kAAXErrorNullObject;
    // Because this is a copy, the same component descriptor can be cleared and filled again for
    // the next component.
    m_record.components.push_back(component->record());
    return kAAXSuccess;
}

AAX_Result AAX_IEffectDescriptor::AddProcPtr(AAX_CreateEffectParametersProc proc, int32_t procId) {
    // The type of the procedure picks the overload and thereby the list; procId is stored as given
    // and does not affect the choice.
    m_record.parameterProcs.emplace_back(procId, proc);
    return kAAXSuccess;
}

AAX_Result AAX_IEffectDescriptor::AddProcPtr(AAX_CreateEffectGUIProc proc, int32_t procId) {
    m_record.guiProcs.emplace_back(procId, proc);
    return kAAXSuccess;
}

AAX_IEffectDescriptor* AAX_ICollection::NewDescriptor() {
    m_descriptors.push_back(std::make_unique<AAX_IEffectDescriptor>());
    return m_descriptors.back().get();
}

AAX_Result AAX_ICollection::AddEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) {
    if (effectId == nullptr || descriptor == nullptr)
        return kAAXErrorNullObject;
    // The id is copied but the descriptor is not, so it must live as long as the effects list is
    // read. One made by NewDescriptor lives as long as this collection.
    m_effects.push_back({effectId, descriptor});
    return kAAXSuccess;
}

AAX_Result AAX_ICollection::SetManufacturerName(const char* name) {
    // A later call replaces the manufacturer name, whereas package names accumulate.
    m_manufacturer = name ? name : "";
    return kAAXSuccess;
}

AAX_Result AAX_ICollection::AddPackageName(const char* name) {
    m_packageNames.emplace_back(name ? name : "");
    return kAAXSuccess;
}

AAX_Result AAX_ICollection::SetPackageVersion(uint32_t version) {
    m_packageVersion = version;
    return kAAXSuccess;
}
