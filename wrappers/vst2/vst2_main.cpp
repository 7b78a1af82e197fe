// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst2/vst2_main.h"

#include "gui/views/frame.h"
#include "wrappers/vst2/nubra_vst.h"

AudioEffect* createEffectInstance(audioMasterCallback host) {
    auto* effect = new NubraVST(host);
    // A constructor has no result to report failure with, so the effect is made first and asked
    // afterwards.
    if (!effect->isUsable()) {
        delete effect;
        return nullptr;
    }
    return effect;
}

AEffect* vst2PluginMain(audioMasterCallback host, Nubra::Edition edition, Nubra::InstanceCreator creator) {
    // Edition and creator are set before the effect is made, because its instance comes from the
    // factory.
    Nubra::setEdition(edition);
    Nubra::registerInstanceCreator(creator);
    Tovik::CFrame::useNativeWindows();
    // The host is asked with a null effect, since none exists yet.
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    AudioEffect* effect = createEffectInstance(host);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}
