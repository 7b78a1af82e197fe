// SPDX-License-Identifier: GPL-3.0-or-later
// What the pad area's tests share: small WAV files written by the tests themselves and loading
// one into a pad layer of the real instrument, as a drop from the browser would.
#pragma once

#include "content/samples/sample.h"
#include "content/store/sample_store.h"
#include "engine/voice/sampler_pad.h"
#include "tests/support/sample_file_bytes.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace PadAreaTest {

// A mono 16-bit file at 44.1 kHz whose frames run through the given values.
inline void writeWav(const std::string& path, const std::vector<int16_t>& frames) {
    testing_support::WavFormat format;
    format.channels = 1;
    format.blockAlign = 2;
    testing_support::Bytes data;
    for (int16_t frame : frames)
        testing_support::putLE(data, uint16_t(frame), 2);
    const testing_support::Bytes bytes = testing_support::wav(format, data);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// frames of one constant value.
inline void writeConstantWav(const std::string& path, int16_t value, int frames = 64) {
    writeWav(path, std::vector<int16_t>(std::size_t(frames), value));
}

// Loads the file into the pad's layer; false when it cannot be read.
inline bool loadLayer(CSampleStore& store, CSamplerPad& pad, int layer, const std::string& path) {
    ISample* sample = store.loadSample(path);
    if (sample == nullptr)
        return false;
    pad.getVoiceHandler().setSample(layer, sample);
    sample->release();
    return true;
}

// The file name of the layer's sample, whatever separator its path carries.
inline std::string layerFileName(CSamplerPad& pad, int layer) {
    ISample* sample = pad.getVoiceHandler().getSample(layer);
    if (sample == nullptr)
        return "";
    const std::string& path = sample->getPath();
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace PadAreaTest
