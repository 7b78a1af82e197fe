// SPDX-License-Identifier: GPL-3.0-or-later
// What the offline host tells a person about sounds that are not there: the samples a bank named
// that were not found, and the notes of a render that reached no pad with a sample to play.
#pragma once

#include "instrument/offline/midi_file.h"

#include <cstdint>
#include <string>
#include <vector>

class CJTV_Sampler;

struct MissingSample {
    int32_t pad = 0;   // 0-based
    int32_t layer = 0; // 0 A, 1 B
    std::string path;  // where the bank said it was
    std::string reason; // why the file there did not load, when it was read and refused
};

// Every layer that still misses the sample its bank or state named, pad by pad; a layer that
// plays the bank's embedded copy of a sample whose file is gone misses nothing.
std::vector<MissingSample> findMissingSamples(CJTV_Sampler& instrument);
// "pad 3, layer A: the sample "kit/snare.wav" is missing"
std::string describeMissingSample(const MissingSample& missing);

struct SilentNotes {
    int32_t channel = 0;        // 0-based
    std::vector<uint8_t> notes; // ascending, each once
};

// The channels and notes of the content's note-ons that no pad would play from a sample: no pad
// listens to them (channel, drum note, mute), or those that do hold no sample on either layer.
std::vector<SilentNotes> findNotesWithoutSample(CJTV_Sampler& instrument, const MidiFileContent& content);
// "channel 2: notes 36, 38 found no sample"
std::string describeSilentNotes(const SilentNotes& silent);
