// SPDX-License-Identifier: GPL-3.0-or-later
// A pad layer's sample inside the voice-handler state: the embedded record ("SAMPLE1"/"SAMPLE2",
// the sample data packed losslessly) or the reference record ("SAMPLE1_INFO"/"SAMPLE2_INFO",
// its path). Reading is split in two: preparing a layer does the decoding and any disk I/O with
// no lock held; the voice handler then swaps the prepared sample in under its audio lock.
#pragma once

#include <cstdint>
#include <string>

class CSampleStore;
class CSettingsGroupStore;
class CSettingStore;
class ISample;

namespace SampleRecord {
inline constexpr const char* kEmbeddedGroup[2] = {"SAMPLE1", "SAMPLE2"};
inline constexpr const char* kReferenceGroup[2] = {"SAMPLE1_INFO", "SAMPLE2_INFO"};
// The built-in sample's path, matched without regard to letter case.
inline constexpr const char* kInitSawPath = "Init Saw";
// Begins the reason a layer misses its sample when the copy a state holds of it was refused,
// followed by the reader's reason; the layer is then missing whether or not the file is there.
inline constexpr const char* kEmbeddedCopyRefused = "its copy saved with the state cannot be played: ";
} // namespace SampleRecord

// What a layer holds when its record is written.
struct LayerRecordSource {
    const ISample* sample = nullptr; // the layer's sample in the first voice, or null
    std::string storedPath;          // the remembered path of a sample that failed to load
    bool embed = false;              // save-samples option on, or the layer marked missing
};

// Writes the layer's record into the voice-handler group: embedded, a reference with the
// sample's path and content identifier, a reference with only the stored path, or nothing.
void writeSampleRecord(CSettingsGroupStore& handlerGroup, int layer, const LayerRecordSource& source);
// The embedded form's entries, appended to group.
void writeEmbeddedSample(CSettingStore& group, const ISample& sample);

// A layer as a state read leaves it, made ready before the audio lock is taken.
struct PreparedLayer {
    enum class Action {
        kRelease, // empty the layer (keeping storedPath when one is set)
        kApply,   // put sample into the layer
        kInitSaw, // put the built-in sample into the layer
    };
    PreparedLayer() = default;
    ~PreparedLayer();
    PreparedLayer(PreparedLayer&& other) noexcept;
    PreparedLayer& operator=(PreparedLayer&& other) noexcept;
    PreparedLayer(const PreparedLayer&) = delete;
    PreparedLayer& operator=(const PreparedLayer&) = delete;

    // The sample, with the caller now holding its reference; null for other actions.
    ISample* takeSample();

    Action action = Action::kRelease;
    ISample* sample = nullptr;
    std::string storedPath;
    bool missing = false;
    std::string failure; // why the stored sample did not load, when it did not
};

// Decodes the layer's record from the voice-handler group: an embedded sample is restored (its
// frames bounded by the data the record really holds) and marked missing when its source file is
// gone; a reference is loaded through the store. A sample that does not load leaves its path
// stored and the reason in failure. Runs without the audio lock: it may read files.
PreparedLayer prepareLayerSample(const CSettingsGroupStore& handlerGroup, int layer, CSampleStore* store);

// The embedded record's sample, its frame count cut to what the stored data holds; null, with the
// reason in failure when given (after kEmbeddedCopyRefused), for data the sample readers would
// refuse in a file, no frames among them.
ISample* restoreEmbeddedSample(const CSettingStore& group, std::string* failure = nullptr);
