// SPDX-License-Identifier: GPL-3.0-or-later
// A content folder that a browser test makes for itself: WAV files synthesised here, and pad
// presets and banks saved by a real instrument whose pads hold those files, so the previews read
// what the program itself writes. Also the instrument's own offline render of the same notes,
// which the previews are compared against.
#pragma once

#include "content/samples/sample.h"
#include "framework/nubra/instance_factory.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/pad_sample_loader.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/pad_data_store.h"
#include "instrument/state/sampler_state.h"
#include "instrument/state/state_version.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace BrowserTest {

inline constexpr float kRate = 44100.0f;

// A decaying tone: a distinct sound per pad, so a note on the wrong pad shows.
inline std::vector<float> tone(int32_t frames, float hz, float level, float rate = kRate) {
    std::vector<float> out(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / rate;
        out[static_cast<size_t>(i)] = level * std::exp(-6.0f * t) * std::sin(6.2831853f * hz * t);
    }
    return out;
}

// The whole instrument of the multi-output edition on the voice engine's pads.
class RealInstrument {
public:
    explicit RealInstrument(Nubra::Edition edition = Nubra::Edition::multiOutput) {
        Nubra::setEdition(edition);
        setInstrumentPadFactory(nullptr);
        instrument = std::make_unique<CJTV_Sampler>(nullptr);
        instrument->setSampleRate(kRate);
        instrument->setBlockSize(CBlockFrames);
    }
    ~RealInstrument() {
        instrument.reset();
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
    RealInstrument(const RealInstrument&) = delete;
    RealInstrument& operator=(const RealInstrument&) = delete;

    static constexpr int32_t CBlockFrames = 44;

    void loadSample(int32_t pad, const std::string& path) {
        std::string error;
        ASSERT_TRUE(loadPadSampleFile(*instrument, pad, path, error)) << error;
    }
    Nubra::ParameterProperty* parameter(int32_t pad, int32_t row) {
        return instrument->getParameters().getPadParameter(pad, row);
    }
    // The instance's state as a ".CorvaneBank" file holds it.
    std::vector<uint8_t> bank() {
        CSamplerState& state = instrument->getSamplerState();
        state.setBankMode(true);
        const void* data = nullptr;
        const int32_t size = state.getState(&data);
        state.setBankMode(false);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    // One pad as a ".padPreset" file holds it, with the given version text (null: none).
    std::vector<uint8_t> padPreset(int32_t pad, const char* version = kCorvaneVersionText) {
        CSettingsGroupStore file;
        if (version != nullptr)
            file.setString(kPadPresetVersionKey, version);
        instrument->savePadData(pad, *file.getOrCreateGroup(kPadPresetGroup));
        const void* data = nullptr;
        int32_t size = 0;
        file.serialize(&data, &size);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    // The instrument's own render of the notes, on its first output bus.
    RenderedAudio render(const MidiFileContent& notes, int64_t frames) {
        COfflineRenderer renderer(*instrument, CBlockFrames);
        renderer.settle();
        MidiFileContent content = notes;
        content.lengthFrames = frames;
        return renderer.render(content, 0);
    }

    std::unique_ptr<CJTV_Sampler> instrument;
};

class ContentFolder {
public:
    std::string path() const { return m_temp.pathWithSlash(); }
    std::string file(const std::string& name) const { return m_temp.file(name); }

    std::string writeWav(const std::string& name, const std::vector<float>& left, const std::vector<float>& right,
                         float rate = kRate) {
        const float* channels[2] = {left.data(), right.data()};
        const std::vector<uint8_t> image =
            CWavFileWriter::encode(channels, 2, static_cast<int64_t>(left.size()), static_cast<uint32_t>(rate));
        const std::string at = file(name);
        testing_support::writeBytes(at, image);
        return at;
    }
    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string at = file(name);
        testing_support::writeBytes(at, bytes);
        return at;
    }

private:
    testing_support::TempFolder m_temp;
};

} // namespace BrowserTest
