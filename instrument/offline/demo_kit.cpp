// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/demo_kit.h"

#include "engine/parameters/pad_parameter_table.h"
#include "instrument/offline/pad_sample_loader.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/jtv_sampler.h"

#include <cmath>
#include <vector>

namespace {

struct KitSetting {
    int32_t row;
    float value;
};

// clang-format off
// Every pad of the kit: the synthesised sounds carry their own decay, so the amplitude envelope
// stays out of the way and a note plays its whole sound however short it is held.
constexpr KitSetting kEveryPadSettings[] = {
    {PadParam::kAmpEnvEnabled, 0.0f},
};
// The filtered drum opens its 12 dB low-pass at the hit and closes it over the note. The stage
// times go in the envelope's order, since setting one stage's time moves the later ones.
constexpr KitSetting kFilteredDrumSettings[] = {
    {PadParam::kFilterType, 1.0f},
    {PadParam::kFilterFreq, 0.22f},
    {PadParam::kFilterReso, 0.35f},
    {PadParam::kFilterEnv, 65.0f},
    {PadParam::kFilterEnvEnabled, 1.0f},
    {PadParam::kVCFUseHold, 2.0f}, // one shot: the sweep ignores the note-off
    {PadParam::kVCFAttackTime, 0.0f},
    {PadParam::kVCFAttackLevel, 1.0f},
    {PadParam::kVCFDecayTime, 260.0f},
    {PadParam::kVCFDecayLevel, 0.0f},
    {PadParam::kVCFSustainTime, 0.0f},
    {PadParam::kVCFSustainLevel, 0.0f},
    {PadParam::kVCFReleaseTime, 0.0f},
    {PadParam::kVCFReleaseLevel, 0.0f},
};
// clang-format on

template <size_t N> void apply(CJTV_Sampler& instrument, int32_t pad, const KitSetting (&settings)[N]) {
    for (const KitSetting& s : settings) {
        if (Nubra::ParameterProperty* property = instrument.getParameters().getPadParameter(pad, s.row)) {
            property->setValue(s.value);
        }
    }
}

// Every row to its declared default first, so the pad plays as its parameters say whatever the
// voice engine held before, then the kit's own settings.
void setUpPadParameters(CJTV_Sampler& instrument, const DemoKitPad& kitPad) {
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        if (Nubra::ParameterProperty* property = instrument.getParameters().getPadParameter(kitPad.pad, row)) {
            property->resetToDefault();
        }
    }
    apply(instrument, kitPad.pad, kEveryPadSettings);
    if (kitPad.drum == kDemoFilteredDrum) {
        apply(instrument, kitPad.pad, kFilteredDrumSettings);
    }
}

} // namespace

int32_t demoKitPad(DemoDrum drum) {
    for (const DemoKitPad& each : kDemoKit) {
        if (each.drum == drum) {
            return each.pad;
        }
    }
    return -1;
}

bool loadDemoKit(CJTV_Sampler& instrument, std::string& error) {
    const float rate = instrument.getSampleRate();
    for (const DemoKitPad& each : kDemoKit) {
        if (each.pad >= instrument.getPadCount()) {
            continue;
        }
        const std::vector<float> sound = synthesiseDrum(each.drum, rate);
        const float* channels[1] = {sound.data()};
        const std::vector<uint8_t> image = CWavFileWriter::encode(channels, 1, static_cast<int64_t>(sound.size()),
                                                                  static_cast<uint32_t>(std::lround(rate)));
        if (!loadPadSampleImage(instrument, each.pad, drumRecipe(each.drum).name, image, error)) {
            return false;
        }
        setUpPadParameters(instrument, each);
    }
    return true;
}
