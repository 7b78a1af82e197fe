// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/sample_report.h"

#include "content/streams/file_data_stream.h"
#include "engine/voice/sample_record.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/strings.h"
#include "instrument/offline/pad_sounds.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/sampler/midi_router.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kMidiChannels = 16;
constexpr uint8_t kNoteOn = 0x90;

// The voice engine's pad, as the editor sees it.
CSamplerPad* enginePad(CJTV_Sampler& instrument, int32_t pad) {
    return static_cast<IEditorDataInterface&>(instrument).getPad(pad);
}

} // namespace

std::vector<MissingSample> findMissingSamples(CJTV_Sampler& instrument) {
    std::vector<MissingSample> missing;
    for (int32_t pad = 0; pad < instrument.getPadCount(); ++pad) {
        CSamplerPad* p = enginePad(instrument, pad);
        if (p == nullptr) {
            continue;
        }
        for (int layer = 0; layer < CVoiceHandler::kLayers; ++layer) {
            // A layer restored from the bank's embedded data plays even though the file it came
            // from is gone; only a layer left without its sound is missing one.
            CVoiceHandler& handler = p->getVoiceHandler();
            if (handler.isLayerMissing(layer) && handler.getSample(layer) == nullptr) {
                missing.push_back({pad, layer, handler.getMissingPath(layer), handler.getMissingReason(layer)});
            }
        }
    }
    return missing;
}

std::string describeMissingSample(const MissingSample& missing) {
    const std::string path = Core::fileSystemPath(missing.path);
    const std::string layer = "pad " + std::to_string(missing.pad + 1) + ", layer " + (missing.layer == 0 ? "A" : "B");
    const std::string named = layer + ": the sample " + Core::quotedName(path);
    // A copy the bank holds of the sample was played in the file's place, so its reason is the
    // one that counts, wherever the file is.
    const bool copyRefused = missing.reason.rfind(SampleRecord::kEmbeddedCopyRefused, 0) == 0;
    // Something that is there but no sample file (a folder, a pipe, a file too large) is not
    // missing; say what it is.
    const Core::FileCheck check = Core::checkRegularFile(path.c_str(), CFileDataStream::kMaxBytes);
    switch (check.refusal) {
    case Core::FileRefusal::kMissing:
        return named + " is missing" + (copyRefused ? ", and " + missing.reason : std::string());
    case Core::FileRefusal::kNone:
        if (copyRefused) {
            return named + " is there, but " + missing.reason;
        }
        return named + " is there but could not be loaded" +
               (missing.reason.empty() ? std::string() : ": " + missing.reason);
    default:
        return layer + ": " + Core::fileRefusalMessage(check, "the sample", path, CFileDataStream::kMaxBytes) +
               (copyRefused ? ", and " + missing.reason : std::string());
    }
}

std::vector<SilentNotes> findNotesWithoutSample(CJTV_Sampler& instrument, const MidiFileContent& content) {
    IEditorDataInterface& data = instrument;
    const int32_t padCount = instrument.getPadCount();
    bool anyDrumKit = false;
    for (int32_t pad = 0; pad < padCount; ++pad) {
        anyDrumKit = anyDrumKit || data.getPadMidiMode(pad) != CSamplerPad::kChromatic;
    }
    // Whether a note-on on a channel reaches a pad with a sound, as the router and pads decide.
    auto plays = [&](int32_t channel, int32_t note) {
        const int32_t shifted =
            std::clamp(note + data.getMidiNoteOffset(), CMidiRouter::kLowestNote, CMidiRouter::kHighestNote);
        for (int32_t pad = 0; pad < padCount; ++pad) {
            CSamplerPad* p = enginePad(instrument, pad);
            if (p == nullptr || data.getPadMidiChannel(pad) != channel || data.isPadMuted(pad)) {
                continue;
            }
            const bool chromatic = data.getPadMidiMode(pad) == CSamplerPad::kChromatic;
            const bool takes = chromatic ? !(channel == 0 && anyDrumKit) : shifted == p->getDrumNote();
            if (takes && padHoldsSound(instrument, pad)) {
                return true;
            }
        }
        return false;
    };
    std::array<std::array<bool, 128>, kMidiChannels> silent{};
    std::array<std::array<bool, 128>, kMidiChannels> seen{};
    for (const TimedMidiEvent& e : content.events) {
        if ((e.status & 0xF0) != kNoteOn || e.data2 == 0) {
            continue;
        }
        const int32_t channel = e.status & 0x0F;
        if (!seen[channel][e.data1]) {
            seen[channel][e.data1] = true;
            silent[channel][e.data1] = !plays(channel, e.data1);
        }
    }
    std::vector<SilentNotes> found;
    for (int32_t channel = 0; channel < kMidiChannels; ++channel) {
        SilentNotes entry{channel, {}};
        for (int32_t note = 0; note < 128; ++note) {
            if (silent[channel][note]) {
                entry.notes.push_back(static_cast<uint8_t>(note));
            }
        }
        if (!entry.notes.empty()) {
            found.push_back(std::move(entry));
        }
    }
    return found;
}

std::string describeSilentNotes(const SilentNotes& silent) {
    std::string text =
        "channel " + std::to_string(silent.channel + 1) + ": note" + (silent.notes.size() == 1 ? " " : "s ");
    for (size_t i = 0; i < silent.notes.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(silent.notes[i]);
    }
    return text + " found no sample";
}
