// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a whole instrument without host or editor, in a temporary machine, with recording
// doubles for its pads; plays raw MIDI into it and renders blocks into sixteen stereo buses the
// way a wrapper does, in slices of the instrument's slice size.
#pragma once

#include "content/samples/sample.h"
#include "framework/nubra/instance_factory.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/instrument_pad.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "tests/instrument/sibling/sibling_test_support.h"
#include "tests/support/signal/test_signals.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace InstrumentTest {

// What the pads of a test went through at the end: 's' shut down, 'd' deleted, with the index.
inline std::vector<std::pair<char, int32_t>>& padEndings() {
    static std::vector<std::pair<char, int32_t>> log;
    return log;
}

// A pad that sounds a constant level while a note is held, and remembers what reached it.
class RecordingPad : public IInstrumentPad {
public:
    explicit RecordingPad(const PadContext& context) : index(context.index), lock(context.audioLock) {}
    // Logs its end, then gives back the reference that setSample took.
    ~RecordingPad() override {
        padEndings().emplace_back('d', index);
        if (sample != nullptr) {
            sample->release();
        }
    }

    void bindParameters() override { ++bindings; }
    // Each of the three modifiers has its own buffer inside the pad, so a returned name stays
    // valid until the pad is deleted. Pad index 0 with modifier 1 gives "Pad 1 knob 2"; a modifier
    // outside 0 to 2 gives null.
    const char* getGuiModifierName(int32_t modifier) override {
        if (modifier < 0 || modifier >= 3) {
            return nullptr;
        }
        std::snprintf(guiNames[modifier], sizeof guiNames[modifier], "Pad %d knob %d", index + 1, modifier + 1);
        return guiNames[modifier];
    }
    // Only the sample A offset row is limited: 0.8 comes back as 0.5, while other rows pass
    // through unchanged. A test can thus tell that the instrument asked the pad before taking a
    // marker value.
    void constrainMarkerValue(int32_t row, float& value) override {
        if (row == PadParam::kSampleAOffset) {
            value = std::min(value, 0.5f);
        }
    }
    // Drum kit mode reports channel 0 here, while getMidiChannel still returns the channel that
    // was set.
    int32_t getCurrentMidiChannel() const override { return drumKitMode ? 0 : channel; }
    void noteOn(int32_t note, float, int32_t) override {
        lastNote = note;
        ++noteOns;
        ++held;
    }
    // The held count stops at zero, so a stray note-off cannot cancel the next note-on.
    void noteOff(int32_t note, int32_t) override {
        lastNote = note;
        ++noteOffs;
        held = held > 0 ? held - 1 : 0;
    }
    void setMidiController(int32_t number, float value) override {
        lastController = number;
        lastControllerValue = value;
    }
    void setPitchBend(float) override {}
    void forwardMidiToTambra(const MidiEventRecord&) override {}
    void stopAllNotes() override {
        ++stops;
        held = 0;
    }
    void reset() override {
        ++resets;
        held = 0;
    }
    void processEffectMidi(const MidiEventRecord&) override { ++effectEvents; }
    void setMidiChannel(int32_t value) override { channel = value; }
    int32_t getMidiChannel() const override { return channel; }
    void setBusIndex(int32_t value) override { bus = value; }
    int32_t getBusIndex() const override { return bus; }
    void setDrumNote(int32_t note) override { drumNote = note; }
    int32_t getDrumNote() const override { return drumNote; }
    int32_t getMidiMode() const override { return drumKitMode ? 1 : 0; }
    void setHostValue(float value) override { hostValue = value; }
    void setTempo(float value) override {
        tempo = value;
        ++tempoChanges;
    }
    void setSampleRate(float value) override { sampleRate = value; }
    void setBlockSize(int32_t value) override { blockSize = value; }
    void setOfflineRendering(bool on) override { offline = on; }
    void setReadoutsShown(bool on) override { readoutsShown = on; }
    // Adds to the bus instead of overwriting it, so pads that share a bus sum: indices 0 and 2
    // give 0.01 + 0.03 = 0.04. The level does not grow with the number of held notes, and blocks
    // counts silent calls too.
    void process(AudioStereoBus& out, const ProcessData&, int32_t frames) override {
        ++blocks;
        if (held == 0) {
            return;
        }
        for (int32_t i = 0; i < frames; ++i) {
            out.left[i] += level();
            out.right[i] += level();
        }
    }
    void applyParameter(int32_t row, Nubra::ParameterProperty*) override {
        lastRow = row;
        ++parameterChanges;
    }
    // The pad holds one reference to its current sample and drops it when another replaces it.
    // There is a single place for all layers, so a call for another layer also replaces the
    // sample; null just clears it.
    void setSample(int32_t layer, ISample* value) override {
        if (sample != nullptr) {
            sample->release();
        }
        sampleLayer = layer;
        sample = value;
        if (sample != nullptr) {
            sample->addRef();
        }
    }
    void setTambraMode(bool on) override { tambraMode = on; }
    void setAntiAliasMode(int32_t mode) override { antiAliasMode = mode; }
    void setMuted(bool on) override { muted = on; }
    // Logged apart from the deletion, so a test can check that shutdown came first and in which
    // order the pads went.
    void shutdown() override {
        ++shutdowns;
        padEndings().emplace_back('s', index);
    }

    // Each pad its own level, so a bus tells which pads sound on it.
    float level() const { return 0.01f * static_cast<float>(index + 1); }

    int32_t index;
    bool muted = false;
    LockHandle* lock;
    // The -1 values mean that nothing has reached the pad yet, since 0 is a real channel, bus,
    // note or row.
    int32_t channel = -1, bus = -1, drumNote = -1, lastNote = -1, lastController = -1, lastRow = -1;
    float lastControllerValue = -1.0f, hostValue = -1.0f, tempo = 0.0f, sampleRate = 0.0f;
    int32_t blockSize = 0, noteOns = 0, noteOffs = 0, held = 0, stops = 0, resets = 0, effectEvents = 0;
    char guiNames[3][48] = {};
    int32_t bindings = 0;
    int32_t antiAliasMode = -1;
    int32_t blocks = 0, parameterChanges = 0, tempoChanges = 0, shutdowns = 0, sampleLayer = -1;
    // tambraMode and readoutsShown start as true so that a call passing false leaves a visible
    // change.
    bool drumKitMode = false, tambraMode = true, offline = false, readoutsShown = true;
    ISample* sample = nullptr;
};

// The pads the factory made, in order, across every instrument of the test.
inline std::vector<RecordingPad*>& madePads() {
    static std::vector<RecordingPad*> pads;
    return pads;
}

// The list keeps a plain pointer and nothing here deletes the pad, so entries are valid only while
// the instrument that received them lives.
inline IInstrumentPad* makeRecordingPad(const PadContext& context) {
    auto* pad = new RecordingPad(context);
    madePads().push_back(pad);
    return pad;
}

// One raw MIDI message at a sample offset.
inline MidiEventRecord raw(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset = 0) {
    MidiEventRecord e;
    e.sampleOffset = offset;
    e.status = status;
    e.data1 = data1;
    e.data2 = data2;
    return e;
}

// Owns one instrument and the buffers it renders into. A test queues events with play, calls
// render, then reads channels, peak or the counters of the recording pads.
class InstrumentHarness {
public:
    static constexpr int32_t kBuses = 16;

    enum class Pads { recording, voiceEngine };

    // The edition and the pad factory are process-wide and must be set before the instrument is
    // constructed, because its pads are made during construction. The list of made pads starts
    // empty for each harness, but the log of pad endings is not cleared here.
    explicit InstrumentHarness(Nubra::Edition edition = Nubra::Edition::multiOutput, float rate = 48000.0f,
                               int32_t blockSize = 256, Pads kind = Pads::recording) {
        Nubra::setEdition(edition);
        setInstrumentPadFactory(kind == Pads::recording ? makeRecordingPad : nullptr);
        madePads().clear();
        instrument = std::make_unique<CJTV_Sampler>(nullptr);
        instrument->setSampleRate(rate);
        instrument->setBlockSize(blockSize);
        for (int32_t i = 0; i < 2 * kBuses; ++i) {
            channels[static_cast<size_t>(i)].assign(static_cast<size_t>(blockSize), 0.0f);
        }
        m_blockSize = blockSize;
        // Keeps at most as many pads as the instrument reports. With voice-engine pads the
        // recording factory never runs, so this list stays empty.
        for (size_t pad = 0; pad < madePads().size() && pad < static_cast<size_t>(instrument->getPadCount()); ++pad) {
            pads.push_back(madePads()[pad]);
        }
    }
    // The instrument is destroyed while its factory and edition are still in force; only then do
    // the globals return to their defaults for the next test.
    ~InstrumentHarness() {
        instrument.reset();
        setInstrumentPadFactory(nullptr);
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }

    // Decoded and routed as a wrapper hands them over, before the next block.
    void play(std::vector<MidiEventRecord> events) { instrument->parseMidiEvents(events); }

    // One host block over the buses, processed in slices. Stops after maxSlices as a guard.
    int32_t render(int32_t frames, int32_t buses = kBuses, int32_t maxSlices = 1 << 20) {
        // The buffers are as long as the block size given to the constructor, so frames must not
        // exceed it.
        std::array<float*, 2 * kBuses> pointers{};
        for (size_t i = 0; i < pointers.size(); ++i) {
            pointers[i] = channels[i].data();
        }
        ProcessData data(nullptr, 0, pointers.data(), buses, frames);
        data.tempo = tempo;
        const int32_t slice = instrument->getProcessSliceSize();
        int32_t done = 0;
        int32_t slices = 0;
        while (done < frames && slices < maxSlices) {
            // The last slice may be short: 256 frames with a slice size of 100 run as 100, 100 and
            // 56, and the call returns 3.
            const int32_t n = std::min(slice, frames - done);
            data.frameCount = n;
            instrument->process(data);
            // Moves the output pointers on, so the next slice lands behind this one instead of
            // over it.
            data.advanceOutputs(n);
            done += n;
            ++slices;
        }
        return slices;
    }

    // Takes the louder of the two sides over the first frames; bus 3 reads channels 6 and 7.
    float peak(int32_t bus, int32_t frames) const {
        float result = 0.0f;
        for (int32_t channel = 0; channel < 2; ++channel) {
            result = std::max(result, test_signals::peak(channels[static_cast<size_t>(2 * bus + channel)], 0,
                                                         static_cast<size_t>(frames)));
        }
        return result;
    }
    // Lets a test put a known value in the buffers before a render, since render does not clear
    // them itself.
    void fill(float value) {
        for (auto& channel : channels) {
            std::fill(channel.begin(), channel.end(), value);
        }
    }

    // Declared first, so the temporary machine exists before the instrument and outlives it.
    TemporaryMachine machine;
    std::unique_ptr<CJTV_Sampler> instrument;
    // Borrowed from the instrument, which deletes them.
    std::vector<RecordingPad*> pads;
    std::array<std::vector<float>, 2 * kBuses> channels;
    float tempo = 120.0f;

private:
    int32_t m_blockSize;
};

// The voice engine's handler of a pad of an instrument made with voice-engine pads.
inline CVoiceHandler& handlerOf(CJTV_Sampler& sampler, int32_t pad) {
    // The cast to a reference throws std::bad_cast when the harness was built with recording pads.
    return dynamic_cast<CSamplerPadSlot&>(*sampler.getPad(pad)).getSamplerPad().getVoiceHandler();
}

// A stereo sine of the given frames at 48 kHz (right the left inverted) written as a WAV file.
inline std::string writeStereoSine(const testing_support::TempFolder& folder, const char* name, int32_t frames,
                                   float step) {
    std::vector<float> left(static_cast<size_t>(frames));
    std::vector<float> right(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        // The step is in radians per frame: at 48 kHz, 0.0576 gives about 440 Hz.
        left[static_cast<size_t>(i)] = 0.5f * std::sin(step * static_cast<float>(i));
        right[static_cast<size_t>(i)] = -left[static_cast<size_t>(i)];
    }
    const std::string path = folder / name;
    std::string error;
    // A failed write marks the test as failed but does not stop it; the path is returned all the
    // same.
    EXPECT_TRUE(CWavFileWriter::write(path, left.data(), right.data(), frames, 48000, error)) << error;
    return path;
}

} // namespace InstrumentTest
