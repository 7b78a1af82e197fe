// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/rtas/nubra_wrapper_group.h"

#include "framework/nubra/instance_factory.h"
#include "wrappers/rtas/nubra_wrapper_process_rtas.h"

#include <cstdio>
#include <memory>

namespace {

// Type properties of every type, in the order they are added around the stem formats.
constexpr int32_t kPropertiesBeforeStems[] = {61, 8};
constexpr int32_t kPropertiesAfterStems[] = {48, 7};
constexpr size_t kNamesBufferSize = 256;

// Applies the settings a descriptor's types share; for an effect the mono types then take them
// over through CopySettings, so a setting added here reaches those as well.
void defineMainSettings(CEffectType& type, const PluginDescriptor& descriptor, const char* names,
                        RtasCreationCallback creator) {
    type.AttachEffectProcessCreator(creator);
    type.DefineTypeNames(names);
    type.DefinePlugInID(OSType(descriptor.pluginId));
    type.DefineTypeAttribute(kRtasTypeAttribute);
    for (int32_t property : kPropertiesBeforeStems)
        type.AddTypeProperty(property);
    type.DefineStemFormats(kRtasStemStereo, kRtasStemStereo, 0);
    for (int32_t property : kPropertiesAfterStems)
        type.AddTypeProperty(property);
    type.DefinePageTableResource(kRtasPageTables);
    if (descriptor.outputBuses > 1)
        type.AddTypeProperty(kRtasMultipleOutputsProperty);
}

} // namespace

CProcessGroup* createNubraWrapperGroup() {
    return new CNubraWrapperGroup();
}

CNubraWrapperGroup::CNubraWrapperGroup() {
    DefineManufacturerNamesAndID(kRtasManufacturerNames, kRtasManufacturerID);
    std::unique_ptr<CPluginList> list(getNubraPluginListPTR());
    // The list belongs to this constructor and is freed at its end; a missing list, descriptor or
    // name gives an empty family name instead of a null pointer.
    const PluginDescriptor* first = list ? list->get(0) : nullptr;
    DefinePlugInNamesAndVersion(first && first->name ? first->name : "", kRtasFamilyNamesValue);
    AddGroupProperty(kRtasGroupProperty);
}

void CNubraWrapperGroup::Initialize() {
    CEffectGroupMIDI::Initialize();
    RegisterViewClass(kPlaceholderViewClass, [] { return new CGenericRTASView(); });
}

// An instrument yields one stereo type, any other kind three: with plug-in ID N they are stereo N
// + 2, mono N and mono to stereo N + 1, all under product ID N. The index i picks the creation
// callback, so it must stay the descriptor's position in the list.
void CNubraWrapperGroup::CreateEffectTypes() {
    std::unique_ptr<CPluginList> list(getNubraPluginListPTR());
    for (int32_t i = 0; list && i < list->count(); ++i) {
        const PluginDescriptor& descriptor = *list->get(i);
        const bool instrument = descriptor.kind == Nubra::kPluginKindInstrument;
        const int32_t category = instrument ? kRtasCategoryInstrument : 0;
        char names[kNamesBufferSize] = {};
        const char* name = descriptor.name ? descriptor.name : "";
        // The name goes in twice, split by a line feed: "Abc" becomes "Abc\nAbc". Names of up to
        // 127 characters fit whole (127 + 1 + 127 + terminator = 256); longer ones are cut.
        std::snprintf(names, sizeof names, "%s\n%s", name, name);
        const OSType id = OSType(descriptor.pluginId);
        auto* main = new CEffectTypeRTAS_Multi(id + 2, id, category);
        defineMainSettings(*main, descriptor, names, nubraRtasCreationCallback(i));
        if (instrument) {
            AddEffectType(main);
            continue;
        }
        auto* mono = new CEffectTypeRTAS_Multi(id, id, category);
        auto* monoToStereo = new CEffectTypeRTAS_Multi(id + 1, id, category);
        for (CEffectTypeRTAS_Multi* type : {mono, monoToStereo}) {
            type->CopySettings(*main);
            type->DefinePlugInID(id);
        }
        // The stem formats are set after the copy, so that the main type's stereo pair does not
        // replace them.
        mono->DefineStemFormats(kRtasStemMono, kRtasStemMono, 0);
        monoToStereo->DefineStemFormats(kRtasStemMono, kRtasStemStereo, 0);
        AddEffectType(main);
        AddEffectType(mono);
        AddEffectType(monoToStereo);
    }
}
