// SPDX-License-Identifier: GPL-3.0-or-later
// One of the instrument's pads: the voice engine's pad behind the operations the instrument
// calls on it, and its state group through the pad's own state code. Made by the instrument's
// default pad factory; owns its pad.
#pragma once

#include "engine/voice/pad_state.h"
#include "engine/voice/pad_state_adapters.h"
#include "engine/voice/sampler_pad.h"
#include "instrument/sampler/instrument_pad.h"
#include "instrument/sampler/pad_preset_files.h"
#include "instrument/state/pad_state_io.h"

class CSamplerPadSlot final : public IInstrumentPad, public IPadStateIO, public IPadPresetFiles {
public:
    explicit CSamplerPadSlot(const PadContext& context);
    ~CSamplerPadSlot() override = default;

    CSamplerPad& getSamplerPad() { return m_pad; }

    // IRoutedPad
    int32_t getCurrentMidiChannel() const override { return m_pad.getMidiChannel(); }
    void noteOn(int32_t note, float velocity, int32_t sampleOffset) override {
        m_pad.noteOn(note, velocity, sampleOffset);
    }
    void noteOff(int32_t note, int32_t sampleOffset) override { m_pad.noteOff(note, sampleOffset); }
    void setMidiController(int32_t number, float value) override { m_pad.setMidiController(number, value); }
    void setPitchBend(float value) override { m_pad.setPitchBend(value); }
    void forwardMidiToTambra(const MidiEventRecord& event) override;
    void stopAllNotes() override { m_pad.stopAllNotes(); }
    void reset() override { m_pad.reset(); }
    void processEffectMidi(const MidiEventRecord& event) override;

    // IInstrumentPad
    void bindParameters() override;
    const char* getGuiModifierName(int32_t modifier) override { return m_pad.getGuiModifierName(modifier); }
    void constrainMarkerValue(int32_t row, float& value) override;
    void setMidiChannel(int32_t channel) override { m_pad.setMidiChannel(channel); }
    int32_t getMidiChannel() const override { return m_pad.getAssignedMidiChannel(); }
    void setBusIndex(int32_t bus) override { m_pad.setBusIndex(bus); }
    int32_t getBusIndex() const override { return m_pad.getBusIndex(); }
    void setDrumNote(int32_t note) override { m_pad.setDrumNote(note); }
    int32_t getDrumNote() const override { return m_pad.getDrumNote(); }
    int32_t getMidiMode() const override { return m_pad.getMidiMode(); }
    void setHostValue(float value) override { m_hostValue = value; }
    void setTempo(float bpm) override { m_pad.setTempo(bpm); }
    void setSampleRate(float rate) override { m_pad.setSampleRate(rate); }
    void setBlockSize(int32_t frames) override { m_pad.setBlockSize(frames); }
    void setOfflineRendering(bool on) override { m_pad.getVoiceHandler().setOfflineRendering(on); }
    void setReadoutsShown(bool on) override { m_pad.getVoiceHandler().setReadoutsShown(on); }
    void process(AudioStereoBus& bus, const ProcessData& transport, int32_t frames) override {
        m_pad.process(bus, &transport, frames);
    }
    void applyParameter(int32_t row, Nubra::ParameterProperty* property) override;
    void setSample(int32_t layer, ISample* sample) override { m_pad.setSample(layer, sample); }
    void setTambraMode(bool on) override;
    void setAntiAliasMode(int32_t mode) override { m_pad.getVoiceHandler().setAntiAliasMode(mode); }
    void setMuted(bool muted) override { m_pad.getVoiceHandler().setMuted(muted); }
    void resetToStart() override { m_pad.resetToStart(); }
    void shutdown() override { m_pad.getVoiceHandler().shutdown(); }

    // IPadStateIO
    void writePadState(CSettingsGroupStore& group, int32_t flag) override;
    void readPadState(CSettingsGroupStore& group, int32_t flag) override { m_state.readState(group, flag != 0); }
    void setStateLoading(bool loading) override;

    // IPadPresetFiles
    bool savePresetFile(Kind kind, const char* path) override;
    void loadPresetFile(Kind kind, const char* path) override;
    void loadDefaultPreset(Kind kind) override;
    std::vector<uint8_t> writePresetState(Kind kind) override;
    void readPresetState(Kind kind, const uint8_t* data, int32_t size) override;

private:
    void takeUpPendingParameters();

    PadContext m_context;
    CSamplerPad m_pad;
    CSamplerPadStateAdapter m_stateAccess;
    CPadState m_state;
    float m_hostValue = 0.0f;
};

// The instrument's pads when no other factory is set.
IInstrumentPad* makeSamplerPadSlot(const PadContext& context);
