// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/demo_kit.h"

#include "engine/parameters/pad_parameter_table.h"
#include "instrument/offline/pad_sample_loader.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/jtv_sampler.h"

#include <cmath>
#include <vector>

namespace {

// Stands for every pad of the kit in the settings below.
constexpr int32_t kEveryKitPad = -1;

struct KitSetting {
    int32_t pad;
    int32_t row;
    float value;
};

// clang-format off
constexpr KitSetting kKitSettings[] = {
    // The synthesised sounds carry their own decay: the amplitude envelope stays out of the way,
    // and a note plays its whole sound however short it is held.
    {kEveryKitPad, PadParam::kAmpEnvEnabled, 0.0f},
    // The tom opens its 12 dB low-pass at the hit and closes it over the note.
    {5, PadParam::kFilterType, 1.0f},
    {5, PadParam::kFilterFreq, 0.22f},
    {5, PadParam::kFilterReso, 0.35f},
    {5, PadParam::kFilterEnv, 65.0f},
    {5, PadParam::kFilterEnvEnabled, 1.0f},
    {5, PadParam::kVCFUseHold, 2.0f}, // one shot: the sweep ignores the note-off
    {5, PadParam::kVCFAttackTime, 0.0f},
    {5, PadParam::kVCFAttackLevel, 1.0f},
    {5, PadParam::kVCFDecayTime, 260.0f},
    {5, PadParam::kVCFDecayLevel, 0.0f},
    {5, PadParam::kVCFSustainTime, 0.0f},
    {5, PadParam::kVCFSustainLevel, 0.0f},
    {5, PadParam::kVCFReleaseTime, 0.0f},
    {5, PadParam::kVCFReleaseLevel, 0.0f},
};
// clang-format on

void setPadParameter(CJTV_Sampler& instrument, int32_t pad, int32_t row, float value) {
    if (Nubra::ParameterProperty* property = instrument.getParameters().getPadParameter(pad, row)) {
        property->setValue(value);
    }
}

void setUpPadParameters(CJTV_Sampler& instrument, int32_t pad) {
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        if (Nubra::ParameterProperty* property = instrument.getParameters().getPadParameter(pad, row)) {
            property->resetToDefault();
        }
    }
    for (const KitSetting& s : kKitSettings) {
        if (s.pad == pad || s.pad == kEveryKitPad) {
            setPadParameter(instrument, pad, s.row, s.value);
        }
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
        setUpPadParameters(instrument, each.pad);
    }
    return true;
}
