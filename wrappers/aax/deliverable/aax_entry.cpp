// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of an AAX library: the host hands its collection to ACFRegisterPlugin, which chooses the
// edition the library was built for, registers the instrument with its editor as the instance
// class and describes the plug-in. The edition comes from the build (CORVANE_SINGLE_OUTPUT).
#include "editor/main/corvane_instance.h"
#include "framework/nubra/instance_factory.h"
#include "wrappers/aax/aax_effect_descriptions.h"

namespace {

#ifdef CORVANE_SINGLE_OUTPUT
constexpr Nubra::Edition kEdition = Nubra::Edition::singleOutput;
#else
constexpr Nubra::Edition kEdition = Nubra::Edition::multiOutput;
#endif

} // namespace

extern "C" __attribute__((visibility("default"))) AAX_Result ACFRegisterPlugin(AAX_ICollection* collection) {
    Nubra::setEdition(kEdition);
    Nubra::registerInstanceCreator(&createCorvaneInstanceWithEditor);
    return GetEffectDescriptions(collection);
}
