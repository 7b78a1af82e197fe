// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/instance_factory.h"

#include "framework/nubra/four_char_code.h"

namespace Nubra {

namespace {

// Describes the two editions in a constant table and serves the exported list and instance
// functions from it. The chosen edition and the creator are library-wide variables that the entry
// point sets first; the exports only read them.
constexpr int32_t kVersionCode = 0x010508;
// Spells the same version as kVersionCode, which holds one part per byte: 0x010508 is 1, 5, 8. The
// two must change together.
constexpr const char* kVersionText = "1.5.8";
constexpr const char* kFamily = "Dunmarrow Producer Suite";
constexpr const char* kVendor = "Dunmarrow";
constexpr int32_t kMidiChannels = 16;

// The order matters: editionDescriptor takes index 1 for singleOutput and index 0 for anything
// else.
constexpr PluginDescriptor kEditions[] = {
    {makeFourCharCode("JTCV"), "JTV Corvane", kFamily, kVendor, 1, 16, 1, kVersionText, kPluginKindInstrument, false,
     kVersionCode, kMidiChannels},
    {makeFourCharCode("JTCv"), "JTV Corvane Single", kFamily, kVendor, 1, 1, 1, kVersionText, kPluginKindInstrument,
     false, kVersionCode, kMidiChannels},
};

// Chosen by the deliverable's entry point.
Edition g_edition = Edition::multiOutput;
InstanceCreator g_creator = nullptr;

} // namespace

void setEdition(Edition edition) {
    g_edition = edition;
}
Edition currentEdition() {
    return g_edition;
}
void registerInstanceCreator(InstanceCreator creator) {
    g_creator = creator;
}

const PluginDescriptor& editionDescriptor(Edition edition) {
    return kEditions[edition == Edition::singleOutput ? 1 : 0];
}

} // namespace Nubra

CPluginList* getNubraPluginListPTR() {
    auto* list = new CPluginList;
    list->add(Nubra::editionDescriptor(Nubra::currentEdition()));
    return list;
}

Nubra::NubraOS* createNubraInstance(Nubra::NubraCallback* callback, int32_t /*pluginId*/) {
    return Nubra::g_creator != nullptr ? Nubra::g_creator(callback) : nullptr;
}
