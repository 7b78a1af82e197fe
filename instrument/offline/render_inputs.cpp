// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/render_inputs.h"

#include "content/samples/sample.h"
#include "content/store/sample_store.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_manager.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/core/paths.h"
#include "instrument/sampler/jtv_sampler.h"

namespace {

// Turns the 0-based index into the number shown to people: 0 gives "pad 1".
std::string padName(int32_t pad) {
    return "pad " + std::to_string(pad + 1);
}

// A path into a content pack names no file here.
bool namesFile(const std::string& path) {
    // rfind from position 0 can match only at the very start, so a marker further along the path
    // still leaves it a file.
    return !path.empty() && path.rfind(kContentPackMarker, 0) != 0;
}

} // namespace

// Lists paths as the options give them, without checking that the files exist; a file named twice
// is listed twice, each time with its own description.
std::vector<RenderInput> optionInputs(const RenderOptions& options) {
    std::vector<RenderInput> inputs;
    // An empty path means the option was not given and adds nothing.
    auto add = [&](const std::string& path, const std::string& what) {
        if (!path.empty()) {
            inputs.push_back({path, what});
        }
    };
    add(options.midiFile, "the MIDI file");
    add(options.bank, "the bank");
    for (const PadSampleOption& each : options.samples) {
        add(each.path, "the sample for " + padName(each.pad));
    }
    for (const PadEffectOption& effect : options.effects) {
        // Pad 2 with slot 0 reads "the impulse for pad 3, slot 1".
        add(effect.impulse, "the impulse for " + padName(effect.pad) + ", slot " + std::to_string(effect.slot + 1));
    }
    return inputs;
}

// Reads what the instrument holds at the time of the call, so it has to run after loading to see
// those files.
std::vector<RenderInput> instrumentInputs(CJTV_Sampler& instrument) {
    std::vector<RenderInput> inputs;
    for (int32_t pad = 0; pad < instrument.getPadCount(); ++pad) {
        CSamplerPad* enginePad = static_cast<IEditorDataInterface&>(instrument).getPad(pad);
        if (enginePad == nullptr) {
            continue;
        }
        for (int layer = 0; layer < CVoiceHandler::kLayers; ++layer) {
            const ISample* sample = enginePad->getVoiceHandler().getSample(layer);
            // The marker is looked for in the stored path, before fileSystemPath converts it.
            if (sample != nullptr && namesFile(sample->getPath())) {
                inputs.push_back({Core::fileSystemPath(sample->getPath()),
                                  "the sample of " + padName(pad) + ", layer " + (layer == 0 ? "A" : "B")});
            }
        }
        CFXManager* chain = instrument.getFXManager(pad);
        // A pad without an effect chain ends the loop before its first slot.
        for (int32_t slot = 0; chain != nullptr && slot < CFXManager::kNumSlots; ++slot) {
            // The cast yields null for an empty slot as well as for any other effect, so both are
            // skipped.
            auto* convolution = dynamic_cast<CFXImpulse*>(chain->getSlotEffect(slot));
            if (convolution != nullptr && namesFile(convolution->getProcessor().getImpulsePath())) {
                inputs.push_back({Core::fileSystemPath(convolution->getProcessor().getImpulsePath()),
                                  "the impulse of " + padName(pad) + ", slot " + std::to_string(slot + 1)});
            }
        }
    }
    return inputs;
}
