// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/pad_sounds.h"

#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "instrument/sampler/jtv_sampler.h"

#include <algorithm>

bool padHoldsSound(CJTV_Sampler& instrument, int32_t pad) {
    CSamplerPad* p = static_cast<IEditorDataInterface&>(instrument).getPad(pad);
    if (p == nullptr) {
        return false;
    }
    CVoiceHandler& handler = p->getVoiceHandler();
    if (handler.getTambraMode().isOn()) {
        return true; // the sibling instrument plays instead of a sample
    }
    for (int layer = 0; layer < CVoiceHandler::kLayers; ++layer) {
        if (handler.getSample(layer) != nullptr) {
            return true;
        }
    }
    return false;
}

std::vector<int32_t> busesThatCanSound(CJTV_Sampler& instrument, int32_t busCount) {
    // A pad's bus is set only by its state and the editor, never by modulation or MIDI, so it
    // stays through the render.
    std::vector<bool> sounds(static_cast<size_t>(std::max(busCount, 0)), false);
    for (int32_t pad = 0; pad < instrument.getPadCount(); ++pad) {
        const int32_t bus = instrument.getPadOutput(pad);
        if (bus >= 0 && bus < busCount && padHoldsSound(instrument, pad)) {
            sounds[static_cast<size_t>(bus)] = true;
        }
    }
    std::vector<int32_t> buses;
    for (int32_t bus = 0; bus < busCount; ++bus) {
        if (sounds[static_cast<size_t>(bus)]) {
            buses.push_back(bus);
        }
    }
    return buses;
}
