// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/missing_samples/missing_layer_fill.h"
#include "content/store/sample_store.h"
#include "editor/main/drum_pad_controller.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"

namespace Tovik {

// An unknown pad or an absent store returns false without touching failure, so callers cannot rely
// on a text being there.
bool fillMissingLayer(CDrumPadController& controller, int32_t pad, int32_t layer, const std::string& missingPath,
                      const std::string& path, std::string* failure) {
    CSamplerPad* target = controller.getPad(pad);
    CSampleStore* store = controller.getSampleStore();
    if (target == nullptr || store == nullptr)
        return false;
    ISample* sample = store->loadSample(path.c_str(), -1, -1, failure);
    if (sample == nullptr)
        return false;
    const bool loaded = target->getVoiceHandler().replaceMissingSample(layer, missingPath, sample);
    // Gives up the reference held since loadSample on both outcomes; doing so only on success
    // would leak a sample the layer refused.
    sample->release();
    // When the layer did not take the sample, neither the display nor the edited state changes.
    if (loaded) {
        controller.refreshPadSample(pad, layer);
        controller.notifyPadChanged();
        // The layer now saves the file found in place of the lost one; no undo step.
        controller.noteStateEdited();
    }
    return loaded;
}

} // namespace Tovik
