// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/voice/pad_rig.h"

#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_math.h"
#include "tests/engine/voice/voice_fixture.h"

#include <algorithm>
#include <cmath>

// Assembles one sampler pad with its parameters, audio lock and test doubles, and drives it
// offline block by block. Each property is created from the pad table with the parameter set as
// its listener, so a value set through the rig travels through parameterChanged to the voice
// handler. That path opens once bind has stored the handler, which the rig does after the pad has
// its voices, callback, sample rate and block size. Rendering then calls the pad under the same
// lock it was built with and leaves the output in left and right.
PadParameterSet::PadParameterSet() {
    for (int id = 0; id < kPadParameterCount; ++id) {
        ParameterTableEntry entry;
        makePadParameterEntry(id, 0, entry);
        Nubra::ParameterProperty* property = manager.createProperty(entry);
        property->addListener(this, false);
        properties.push_back(property);
    }
}

PadParameterSet::~PadParameterSet() {
    for (auto& p : properties)
        p->removeListener(this);
}

void PadParameterSet::bind(CSamplerPad& pad) {
    handler = &pad.getVoiceHandler();
    pad.bindParameters(&manager, 0, nullptr, 0);
    // Every value once, as the instrument applies them after creating the parameters.
    for (int id = 0; id < kPadParameterCount; ++id)
        handler->applyParameter(id, properties[id], 0);
}

void PadParameterSet::parameterChanged(Nubra::ParameterProperty* property) {
    // A change before bind() has no handler to go to and is dropped here; bind() applies every
    // current value, so it still arrives.
    if (!handler)
        return;
    // The constructor adds the properties in id order, so the index of the matching pointer is the
    // parameter id.
    for (int id = 0; id < kPadParameterCount; ++id)
        if (properties[id] == property) {
            handler->applyParameter(id, property, 0);
            return;
        }
}

PadRig::PadRig(bool recordingVoices, float sampleRate, bool ownSources) {
    Core::createCriticalSection(&lock);
    pad = std::make_unique<CSamplerPad>(0, &lock);
    // The recording voices are built before the sample rate and parameters are passed on, so that
    // they are in the pool when those first values are applied.
    if (recordingVoices) {
        handler().buildVoicePool(CSamplerPad::kPadVoices, &RecordingVoice::make, nullptr);
        handler().setVoiceLimit(CSamplerPad::kPadVoices);
    }
    pad->setSamplerCallback(&callback);
    if (!ownSources)
        handler().setModulationFeed(&feed);
    pad->setSampleRate(sampleRate);
    pad->setBlockSize(512);
    params.bind(*pad);
    handler().applyPendingParameters();
}

// The pad goes first, while the lock, parameters, callback and feed it was given still exist. Left
// to member destruction, it would outlive all of them.
PadRig::~PadRig() {
    pad.reset();
    Core::deleteCriticalSection(&lock);
}

void PadRig::set(int id, float value) {
    params[id].setValue(value);
}

void PadRig::neutral() {
    set(PadParam::kAmpEnvEnabled, 0.0f);
    set(PadParam::kFilterEnvEnabled, 0.0f);
    set(PadParam::kPitchEnvEnabled, 0.0f);
    set(PadParam::kFilterFreq, 1.0f);
    set(PadParam::kFilterReso, 0.0f);
    set(PadParam::kFilterEnv, 0.0f);
    set(PadParam::kSampleALoopEnable, 0.0f);
    set(PadParam::kSampleBLoopEnable, 0.0f);
    set(PadParam::kSampleAVelocity, 0.0f);
    set(PadParam::kSampleBVelocity, 0.0f);
    set(PadParam::kSampleARootNote, 60.0f);
    set(PadParam::kSampleBRootNote, 60.0f);
    set(PadParam::kMasterVolume, 1.0f);
    set(PadParam::kArpState, 0.0f);
    set(PadParam::kRetriggerSpeed, params[PadParam::kRetriggerSpeed].getMin());
    // One call after the whole group, so the changes above are handed over before the caller goes
    // on to play notes.
    handler().applyPendingParameters();
}

void PadRig::loadSample(int frames, const std::function<float(int)>& fill, int layer, float rate) {
    TestSample* sample = new TestSample(frames, rate, fill);
    pad->setSample(layer, sample);
    sample->release(); // the voices hold their own references
    handler().applyPendingParameters();
}

// The transport is local, so its sample position starts over with each call while the pad keeps
// its own state. The last block may be short: 100 frames in blocks of 48 run as 48, 48 and 4. The
// block size must be positive.
void PadRig::render(int frames, int block) {
    left.assign(frames, 0.0f);
    right.assign(frames, 0.0f);
    ProcessData transport;
    transport.tempo = 120.0f;
    for (int pos = 0; pos < frames; pos += block) {
        const int n = std::min(block, frames - pos);
        AudioStereoBus bus;
        bus.attach(left.data() + pos, right.data() + pos, n);
        transport.frameCount = n;
        Core::CScopedLock guard(&lock);
        pad->process(bus, &transport, n);
        transport.samplePosition += n;
    }
}

ScriptedArpeggiator* PadRig::installArpeggiator() {
    auto arp = std::make_unique<ScriptedArpeggiator>(pad->getArpTrigger());
    // The raw pointer is taken before the move empties arp, and is valid only as long as the pad
    // keeps this arpeggiator.
    ScriptedArpeggiator* raw = arp.get();
    pad->setArpeggiator(std::move(arp));
    return raw;
}

// The cast is unchecked: it holds only for a rig built with recordingVoices, whose pool is filled
// by RecordingVoice::make.
RecordingVoice* PadRig::voice(int i) {
    return static_cast<RecordingVoice*>(handler().getPoolVoice(i));
}

float testTone(int n) {
    return 0.5f * std::sin(2.0f * 3.14159265f * static_cast<float>(n) / 100.0f);
}

float testValue(const Nubra::ParameterProperty& p) {
    const float lo = p.getMin(), hi = p.getMax();
    const int unit = p.getUnitCode();
    if (unit == Nubra::kUnitOnOff)
        return p.getValue() > 0.5f ? 0.0f : 1.0f;
    const bool whole = unit == Nubra::kUnitInteger || unit == Nubra::kUnitNote;
    // Several candidates are needed because one may equal the current value, also after rounding:
    // in a whole range of 0 to 1 with the value at 1, 0.7 rounds to 1 and is passed over, then 0.3
    // gives 0. If lo equals hi, the candidates all coincide and hi can be the current value.
    for (float f : {0.7f, 0.3f, 0.9f}) {
        float v = lo + f * (hi - lo);
        if (whole)
            v = std::round(v);
        if (v != p.getValue())
            return v;
    }
    return hi;
}
