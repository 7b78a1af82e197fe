// SPDX-License-Identifier: GPL-3.0-or-later
// One pad of the instrument: its voice handler, its arpeggiator and the trigger the arpeggiator
// plays back through, the held notes and the MIDI settings (channel, mode, drum note), the output
// bus index and the three GUI modifiers. Owned by the instrument (or the browser's preview).
#pragma once

#include "engine/modulation/pattern_arp.h"
#include "engine/parameters/sampler_parameter_classes.h"
#include "engine/voice/pad_arpeggiator.h"
#include "engine/voice/sampler_callback.h"
#include "engine/voice/voice_handler.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CSamplerPad;
namespace Nubra {
class CPropertyManager;
}

// The arpeggiator's listener: plays the arpeggiator's notes into the pad's voice handler as the
// pad's own keys would be played.
class SamplePadArpTrigger final : public IPatternArpeggiatorListener {
public:
    explicit SamplePadArpTrigger(CSamplerPad* pad) : m_pad(pad) {}
    void noteOn(int32_t note, float velocity, int32_t blockOffset) override;
    void noteOff(int32_t note, int32_t blockOffset) override;
    // Stores the pad's arpeggiator flag, which the voice handler's legato note-off reads.
    void setLegato(bool flag) override;

private:
    CSamplerPad* m_pad;
};

class CSamplerPad {
public:
    static constexpr int kMaxHeldNotes = 127;
    static constexpr int kHeldNoteSlots = 128;
    static constexpr int kGuiModifiers = 3;
    static constexpr int kGuiNameBytes = 255;
    static constexpr int kInitialDrumNote = 60;
    static constexpr int kPadVoices = 16;
    enum MidiMode : int32_t { kChromatic = 0, kDrumKitChannel0 = 1 };

    CSamplerPad(int padIndex, LockHandle* lock);
    virtual ~CSamplerPad();
    CSamplerPad(const CSamplerPad&) = delete;
    CSamplerPad& operator=(const CSamplerPad&) = delete;

    void setSamplerCallback(ISamplerCallback* callback) { m_callback = callback; }
    ISamplerCallback* getSamplerCallback() const { return m_callback; }
    // The arpeggiator the pad runs and owns (a CPadPatternArp from construction), built with
    // getArpTrigger() as its listener; null leaves the pad without one.
    void setArpeggiator(std::unique_ptr<IPadArpeggiator> arpeggiator);
    IPadArpeggiator* getArpeggiator() const { return m_arp.get(); }
    // The pattern arpeggiator, or null when another kind was installed.
    CPatternArp* getPatternArp() const;
    IPatternArpeggiatorListener* getArpTrigger() { return &m_trigger; }

    // audio thread, audio lock held.
    void noteOn(int note, float velocity, int blockOffset);
    void noteOff(int note, int blockOffset);
    void process(AudioStereoBus& outputBus, const ProcessData* transport, int frames);
    void setPitchBend(float value);
    void setMidiController(int controller, float value);
    // A controller or pitch bend for the hosted sibling instrument (dropped unless it plays).
    void forwardMidiToTambra(const MidiEventRecord& event) { m_handler.getTambraMode().forwardMidiToTambra(event); }

    // The trigger's routing of one note into the handler (chromatic or drum).
    void routeNoteOn(int note, float velocity, int blockOffset);
    void routeNoteOff(int note, int blockOffset);

    // Any thread: a state load sets the routing keys while the audio thread reads them.
    void setBusIndex(int index) { m_busIndex.store(index, std::memory_order_relaxed); }
    int getBusIndex() const { return m_busIndex.load(std::memory_order_relaxed); }
    // Interface thread: a real change stops every note under the audio lock.
    void setMidiChannel(int channel);
    void setMidiMode(int mode);
    int getMidiChannel() const { return m_midiChannel; }
    int getAssignedMidiChannel() const { return m_assignedChannel; }
    int getMidiMode() const { return m_midiMode; }
    void setDrumNote(int note) { m_drumNote.store(note, std::memory_order_relaxed); }
    int getDrumNote() const { return m_drumNote.load(std::memory_order_relaxed); }

    void setSample(int layer, ISample* sample) { m_handler.setSample(layer, sample); }
    void setBlockSize(int frames) { m_handler.setBlockSize(frames); }
    void setSampleRate(float rate);
    void setTempo(float bpm);
    void stopAllNotes();
    void reset();
    // Any thread while no block runs (a host's reset): takes the audio lock. Nothing of the
    // earlier playing stays: voices, held notes, the arpeggiator, the note clock and the voice
    // handler's running state start as in a new pad; settings and samples stay.
    void resetToStart();
    void takePeakLevels(float* left, float* right) { m_handler.takePeakLevels(left, right); }
    float getLayerPlayPosition(int layer) const { return m_handler.getLayerPlayPosition(layer); }
    void getLayerLoopRange(int layer, int* start, int* end) const { m_handler.getLayerLoopRange(layer, start, end); }
    float getLayerProgress(int layer) const { return m_handler.getLayerProgress(layer); }

    // Arpeggiator settings, from the pad-parameter dispatch.
    void setArpSpeed(int index);
    void setArpGate(float value);
    void setArpShuffle(float value);
    void setArpMode(int mode);
    void setArpOctaves(int count);
    void setArpLength(int steps);
    void setArpOn(bool on) { m_arpOn = on; }
    bool isArpOn() const { return m_arpOn; }
    void requestArpRestart() { m_arpRestartPending = true; }

    // Interface thread, once: binds the pad's parameters (ids padParameterId(padIndex, row)
    // in properties) to the voice handler, registers the pad's modulation sources and targets and
    // applies every parameter's current value.
    void bindParameters(Nubra::CPropertyManager* properties, int padIndex, Nubra::ParameterProperty* automation,
                        int count);

    void beginStateLoad();
    void endStateLoad();
    void setShuffleOnAllPads(float value);

    // Held notes (audio thread, or under the audio lock).
    int getHeldNoteCount() const { return m_heldCount; }
    int getHeldNote(int i) const { return i >= 0 && i < m_heldCount ? m_heldNotes[i] : -1; }
    void clearHeldNotes() { m_heldCount = 0; }
    bool getArpFlag() const { return m_arpFlag; }
    void setArpFlag(bool flag) { m_arpFlag = flag; }
    double getPadPosition() const { return m_padPosition; }

    CVoiceHandler& getVoiceHandler() { return m_handler; }
    const CVoiceHandler& getVoiceHandler() const { return m_handler; }
    int getPadIndex() const { return m_padIndex; }
    CGuiModNamePP* getGuiModifier(int i) { return i >= 0 && i < kGuiModifiers ? m_guiModifiers[i].get() : nullptr; }
    char* getGuiModifierName(int i) { return i >= 0 && i < kGuiModifiers ? m_guiNames[i] : nullptr; }

    // The editor's lock buttons: a state load leaves these untouched while set.
    bool arpLocked = false;
    bool tranceGateLocked = false;

private:
    void renderHandler(AudioStereoBus& outputBus, const ProcessData* transport, int frames);

    int32_t m_heldNotes[kHeldNoteSlots] = {};
    int32_t m_heldCount = 0;
    bool m_arpFlag = false;
    ISamplerCallback* m_callback = nullptr;
    std::atomic<int32_t> m_busIndex{0};
    int32_t m_midiChannel = 0;
    int32_t m_assignedChannel = 0;
    int32_t m_midiMode = kChromatic;
    std::atomic<int32_t> m_drumNote{kInitialDrumNote};
    int32_t m_padIndex;
    LockHandle* m_lock;
    CVoiceHandler m_handler;
    std::unique_ptr<CGuiModNamePP> m_guiModifiers[kGuiModifiers];
    char m_guiNames[kGuiModifiers][kGuiNameBytes] = {};
    bool m_arpOn = true;
    int m_arpMode = 0;
    SamplePadArpTrigger m_trigger;
    std::unique_ptr<IPadArpeggiator> m_arp;
    std::atomic<bool> m_loading{false};
    int32_t m_firstNoteCountdown = -1;
    double m_padPosition = 0.0;
    std::atomic<bool> m_arpRestartPending{false};
    // The transport of the second part of a split block.
    ProcessData m_splitTransport;
};
