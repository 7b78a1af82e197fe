// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/aax/aax_effect_descriptions.h"

#include "framework/core/string_helpers.h"
#include "framework/core/string_lists.h"
#include "framework/nubra/instance_factory.h"
#include "wrappers/aax/aax_context_fields.h"
#include "wrappers/aax/aax_process_procedures.h"
#include "wrappers/aax/nubra_aax_editor_wrapper.h"
#include "wrappers/aax/nubra_aax_wrapper.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Each row pairs an input and an output stem format with the procedure that renders them.
// GetEffectDescriptions walks the rows to choose an effect's components, and describeAAXComponent
// searches them again by format pair for the procedure and the ID offset, so a format pair must
// appear only once.
struct StemLayout {
    uint32_t input;
    uint32_t output;
    AAX_CProcessProc procedure;
    int32_t typeIdOffset;
    bool instrumentsToo; // false: only for descriptors that are not instruments
};

// The offsets keep the native IDs of one effect's components apart: a plug-in ID of 1000 gives
// 1000, 1001 and 1002, and an instrument, which skips the first row, gets 1001 and 1002. Each
// procedure hard-codes its formats, so it has to match those of its row.
constexpr StemLayout kLayouts[] = {
    {kAAXStemFormatMono, kAAXStemFormatMono, &processMonoToMono, 0, false},
    {kAAXStemFormatMono, kAAXStemFormatStereo, &processMonoToStereo, 1, true},
    {kAAXStemFormatStereo, kAAXStemFormatStereo, &processStereoToStereo, 2, true},
};

constexpr int32_t kShortNameLengths[] = {24, 16, 12, 8, 4};

bool isMidiKind(int32_t kind) {
    return kind == Nubra::kPluginKindMidiEffect || kind == Nubra::kPluginKindInstrument;
}

// Numbering starts at 2 because output 1 is the main stem: three output buses add "Out2" and
// "Out3", one bus adds nothing. Names longer than 127 characters are cut by snprintf.
void addAuxOutputStems(AAX_IComponentDescriptor* component, const PluginDescriptor& descriptor) {
    for (int32_t output = 2; output <= descriptor.outputBuses; ++output) {
        char name[128];
        std::snprintf(name, sizeof name, "%s Out%i", descriptor.name ? descriptor.name : "", output);
        component->AddAuxOutputStem(0, kAAXStemFormatStereo, name);
    }
}

} // namespace

// Vendor "Some Maker" and name "Drum Box" give "com.some_maker.drum_box". A null vendor or name
// counts as empty, but its dot stays.
std::string aaxEffectId(const PluginDescriptor& descriptor) {
    std::string id = "com.";
    id += descriptor.vendor ? descriptor.vendor : "";
    id += ".";
    id += descriptor.name ? descriptor.name : "";
    stringToLower(id);
    std::replace(id.begin(), id.end(), ' ', '_');
    return id;
}

// The full name comes first, then one entry per length, longest first. Each is shortened afresh
// from the full name, not from the previous result, and entries that turn out equal are not
// filtered.
std::vector<std::string> aaxEffectNames(const char* name) {
    const std::string full = std::string(name ? name : "") + " (AAX)";
    std::vector<std::string> names{full};
    for (int32_t length : kShortNameLengths) {
        std::string shortened = full;
        shortenToLength(shortened, length);
        names.push_back(shortened);
    }
    return names;
}

void describeAAXComponent(AAX_IComponentDescriptor* component, const PluginDescriptor& descriptor,
                          uint32_t inputStemFormat, uint32_t outputStemFormat) {
    component->AddAudioIn(kFieldAudioIn);
    component->AddAudioOut(kFieldAudioOut);
    // Every field index is declared in either case, so the context keeps one layout for all
    // plug-ins. Without a side chain the slot holds placeholder bytes, which is why processContext
    // asks the descriptor before reading it as a channel index.
    if (descriptor.sideChainInput)
        component->AddSideChainIn(kFieldSideChain);
    else
        component->AddPrivateData(kFieldSideChain, kPlaceholderFieldBytes);
    // The MIDI field follows the same rule: a node for MIDI effects and instruments, placeholder
    // bytes for other kinds.
    if (isMidiKind(descriptor.kind)) {
        const std::string node = std::string(descriptor.name ? descriptor.name : "") + "Midi In";
        component->AddMIDINode(kFieldMidiIn, kAAXMIDINodeLocalInput, node.c_str(), kMidiChannelMaskAll);
    } else {
        component->AddPrivateData(kFieldMidiIn, kPlaceholderFieldBytes);
    }
    component->AddMIDINode(kFieldTransport, kAAXMIDINodeTransport, "Transport", kMidiChannelMaskAll);
    component->AddAudioBufferLength(kFieldBufferLength);
    component->AddSampleRate(kFieldSampleRate);
    component->AddDataInPort(kFieldBypassPort, kBypassPacketSize, kBypassPortType);
    // This slot holds one pointer, through which the static process procedure finds the wrapper of
    // its instance.
    component->AddPrivateData(kFieldWrapper, kWrapperFieldBytes);

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    properties->AddProperty(kAAXPropertyManufacturerID, kAAXManufacturerIDValue);
    properties->AddProperty(kAAXPropertyProductID, descriptor.pluginId);
    properties->AddProperty(kAAXPropertyCanBypass, kAAXCanBypassValue);
    if (descriptor.sideChainInput)
        properties->AddProperty(kAAXPropertySupportsSideChainInput, 1);
    properties->AddProperty(kAAXPropertyInputStemFormat, int32_t(inputStemFormat));
    properties->AddProperty(kAAXPropertyOutputStemFormat, int32_t(outputStemFormat));
    // A format pair that matches no row keeps these stereo-to-stereo values.
    AAX_CProcessProc procedure = &processStereoToStereo;
    int32_t offset = 2;
    for (const StemLayout& layout : kLayouts) {
        if (layout.input == inputStemFormat && layout.output == outputStemFormat) {
            procedure = layout.procedure;
            offset = layout.typeIdOffset;
        }
    }
    properties->AddProperty(kAAXPropertyPlugInIDNative, descriptor.pluginId + offset);
    component->AddProcessProc_Native(procedure, properties);
}

// The host calls this to learn what the plug-in offers. Each descriptor becomes one effect, whose
// components are built one after another in a single reused component descriptor.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection) {
    if (collection == nullptr)
        return kAAXErrorNullObject;
    std::string packageName = kAAXDefaultPackageName;
    AAX_Result result = kAAXSuccess;
    // The list is owned here and freed on return. A null list counts as empty: no effect is added,
    // yet the package details are still set and success is returned.
    std::unique_ptr<CPluginList> list(getNubraPluginListPTR());
    const int32_t count = list ? list->count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        PluginDescriptor descriptor = *list->get(i);
        // Only the first descriptor can name the package; if it has no name, the default stays.
        if (i == 0 && descriptor.name)
            packageName = descriptor.name;
        const std::string effectId = aaxEffectId(descriptor);
        AAX_IEffectDescriptor* effect = collection->NewDescriptor();
        // Failing to get an effect descriptor ends the loop, whereas a missing component
        // descriptor below skips only that effect. Both still reach the package details.
        if (effect == nullptr) {
            result = kAAXErrorNullObject;
            break;
        }
        AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
        if (component == nullptr) {
            result = kAAXErrorNullObject;
            continue;
        }
        for (const std::string& name : aaxEffectNames(descriptor.name))
            effect->AddName(name.c_str());
        effect->AddCategory(descriptor.kind == Nubra::kPluginKindInstrument ? kAAXCategorySoftwareGenerator : 0);
        // The aux stems go in before the first layout, because describeAAXComponent adds only the
        // main stem's fields.
        addAuxOutputStems(component, descriptor);
        for (const StemLayout& layout : kLayouts) {
            if (!layout.instrumentsToo && descriptor.kind == Nubra::kPluginKindInstrument)
                continue;
            describeAAXComponent(component, descriptor, layout.input, layout.output);
            // The component must be handed to the effect before it is cleared for the next layout.
            effect->AddComponent(component);
            component->Clear();
            // Clearing drops the aux stems too, so they are added again for the next layout to
            // declare the same outputs.
            addAuxOutputStems(component, descriptor);
        }
        // The wrapper creator is picked by the descriptor's position in the list, clamped so that
        // the index stays within the available creators.
        effect->AddProcPtr(nubraAAXWrapperCreator(std::min(i, kNubraAAXCreatorCount - 1)), kAAXProcIDEffectParameters);
        effect->AddProcPtr(&createNubraAAXEditorWrapper, kAAXProcIDEffectGUI);
        result = collection->AddEffect(effectId.c_str(), effect);
    }
    collection->SetManufacturerName(kAAXManufacturerName);
    collection->AddPackageName(packageName.c_str());
    collection->SetPackageVersion(kAAXPackageVersion);
    return result;
}
