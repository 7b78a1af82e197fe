// SPDX-License-Identifier: GPL-3.0-or-later
// What the instrument needs of each of its pads, and the factory it makes them with. The voice
// engine's pad is adapted to this once per pad; the instrument suites make small doubles of it.
// The instrument owns every pad it makes and deletes it through this interface.
#pragma once

#include "framework/core/locks.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/property_manager.h"
#include "instrument/sampler/midi_router.h"

#include <cstdint>

class CSampleStore;
class IFXParameterHolder;
class ISample;
class ISamplerCallback;

// Everything a pad binds to when the instrument makes it.
struct PadContext {
    int32_t index = 0;
    // The instrument's audio lock, shared by every pad and what it owns.
    LockHandle* audioLock = nullptr;
    Nubra::CPropertyManager* propertyManager = nullptr;
    // The automation slots, which every pad binds as modulation sources.
    Nubra::ParameterProperty* automationSlots = nullptr;
    int32_t automationSlotCount = 0;
    // The wrapper's callback (the host's tempo for a hosted sibling instrument); may be null.
    Nubra::NubraCallback* hostCallback = nullptr;
    // Where the pad reports to its owner.
    ISamplerCallback* samplerCallback = nullptr;
    // What the pad's state loads referenced samples through; may be null.
    CSampleStore* sampleStore = nullptr;
    // What holds the parameters of the pad's effects outside its chain (the learned
    // controllers); told as an effect leaves the chain. May be null.
    IFXParameterHolder* effectParameterHolder = nullptr;
};

class IInstrumentPad : public IRoutedPad {
public:
    enum Layer : int32_t { kLayerA = 0, kLayerB = 1 };

    virtual ~IInstrumentPad() = default;

    // Binds the pad's parameters and the automation slots of its context; once, after the
    // instrument has made its parameters.
    virtual void bindParameters() = 0;
    // The pad's editable name of GUI modifier 0..2, which the modifier rows show; null for none.
    virtual const char* getGuiModifierName(int32_t modifier) = 0;
    // audio thread: keeps a sample marker row clear of its partner (MIDI learn).
    virtual void constrainMarkerValue(int32_t row, float& value) = 0;

    // A change stops the pad's notes and its arpeggiator.
    virtual void setMidiChannel(int32_t channel) = 0;
    virtual int32_t getMidiChannel() const = 0;
    virtual void setBusIndex(int32_t bus) = 0;
    virtual int32_t getBusIndex() const = 0;
    virtual void setDrumNote(int32_t note) = 0;
    virtual int32_t getDrumNote() const = 0;
    // 1: drum-kit mode, listening on channel 1 for its drum note.
    virtual int32_t getMidiMode() const = 0;
    // Stored and not read.
    virtual void setHostValue(float value) = 0;
    // audio thread: retimes the pad's arpeggiator, gate, LFOs and envelopes.
    virtual void setTempo(float bpm) = 0;
    virtual void setSampleRate(float rate) = 0;
    virtual void setBlockSize(int32_t frames) = 0;
    // audio thread: the host renders offline (a bounce); the pad's effects then rely on no worker
    // thread's speed.
    virtual void setOfflineRendering(bool on) = 0;
    // audio thread: whether an editor shows what the pad's displays read (meters, play
    // positions, envelope stages); while not, the pad spares itself the keeping of them.
    virtual void setReadoutsShown(bool on) = 0;
    // audio thread: renders frames frames and adds them into the bus; nothing while silent.
    virtual void process(AudioStereoBus& bus, const ProcessData& transport, int32_t frames) = 0;
    // One changed pad parameter (row 0..227) for the voice engine.
    virtual void applyParameter(int32_t row, Nubra::ParameterProperty* property) = 0;
    // The voice handler takes its own reference.
    virtual void setSample(int32_t layer, ISample* sample) = 0;
    virtual void setTambraMode(bool on) = 0;
    // 0 linear interpolation, 1 and 2 the windowed-sinc kernels.
    virtual void setAntiAliasMode(int32_t mode) = 0;
    // While set, the pad starts no note, whichever way the note comes (the host's MIDI, the
    // on-screen keyboard, an audition).
    virtual void setMuted(bool muted) = 0;
    // Under the audio lock, while no block runs (a host's reset): nothing of the earlier playing
    // stays, and every running phase and smoothed value starts as in a new pad.
    virtual void resetToStart() { reset(); }
    // Stops everything before the pad is deleted.
    virtual void shutdown() = 0;
};

using InstrumentPadFactory = IInstrumentPad* (*)(const PadContext& context);

// Library-wide, set before the first instrument is made; null (the default) makes the voice
// engine's pads.
void setInstrumentPadFactory(InstrumentPadFactory factory);
InstrumentPadFactory getInstrumentPadFactory();
