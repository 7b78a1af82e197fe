// SPDX-License-Identifier: GPL-3.0-or-later
// The files a render reads, which no output of it may overwrite: those the command line names
// (the MIDI file, the bank, each --sample and --impulse) and those a loaded bank names (the
// sample of each pad's layer and the impulse of each convolution slot). Made by the offline host
// and handed to the outputs' checks.
#pragma once

#include "instrument/offline/render_options.h"

#include <string>
#include <vector>

class CJTV_Sampler;

struct RenderInput {
    std::string path;
    std::string what; // "the MIDI file", "the sample of pad 2, layer A", ...
};

// The files the options name; an option not given names none.
std::vector<RenderInput> optionInputs(const RenderOptions& options);
// The files the instrument's pads play or load: each layer's sample that came from a file and
// each convolution slot's impulse file.
std::vector<RenderInput> instrumentInputs(CJTV_Sampler& instrument);
