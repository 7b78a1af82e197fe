// SPDX-License-Identifier: GPL-3.0-or-later
// One pad of the instrument: its voice handler, its arpeggiator and the trigger the arpeggiator
// plays back through, the held notes and the MIDI settings (channel, mode, drum note), the output
// bus index and the three GUI modifiers. Owned by the instrument (or the browser's preview).
#pragma once

#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/pattern_default_presets.h"
#include "engine/parameters/sampler_parameter_classes.h"
#include "engine/voice/pad_arpeggiator.h"
#include "engine/voice/pad_state_access.h"
#include "engine/voice/sampler_callback.h"
#include "engine/voice/voice_handler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CPadPatternArp;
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

class CSamplerPad : public IPadStateAccess, public IPadPresetHost {
public:
    static constexpr int kMaxHeldNotes = 127;
    static constexpr int kHeldNoteSlots = 128;
    static constexpr int kGuiModifiers = 3;
    static constexpr int kGuiNameBytes = 255;
    static constexpr int kInitialDrumNote = 60;
    static constexpr int kPadVoices = 16;
    enum MidiMode : int32_t { kChromatic = 0, kDrumKitChannel0 = 1 };

    CSamplerPad(int padIndex, LockHandle* lock);
    ~CSamplerPad() override;
    CSamplerPad(const CSamplerPad&) = delete;
    CSamplerPad& operator=(const CSamplerPad&) = delete;

    void setSamplerCallback(ISamplerCallback* callback) { m_callback = callback; }
    ISamplerCallback* getSamplerCallback() const { return m_callback; }
    // The arpeggiator the pad runs in place of its own pattern arpeggiator, built with
    // getArpTrigger() as its listener; null returns to the pattern arpeggiator.
    void setArpeggiator(std::unique_ptr<IPadArpeggiator> arpeggiator);
    IPadArpeggiator* getInstalledArpeggiator() const { return m_arp; }
    // The pad's own pattern arpeggiator (never null).
    CPatternArp* getPatternArp() const;
    IPatternArpeggiatorListener* getArpTrigger() { return &m_trigger; }

    // audio thread, audio lock held.
    void noteOn(int note, float velocity, int blockOffset);
    void noteOff(int note, int blockOffset);
    void process(AudioStereoBus& outputBus, const ProcessData* transport, int frames);
    void setPitchBend(float value);
    void setMidiController(int controller, float value);

    // The trigger's routing of one note into the handler (chromatic or drum).
    void routeNoteOn(int note, float velocity, int blockOffset);
    void routeNoteOff(int note, int blockOffset);

    void setBusIndex(int32_t index) override { m_busIndex = index; }
    int32_t getBusIndex() override { return m_busIndex; }
    // User-interface thread: a real change stops every note under the audio lock.
    void setMidiChannel(int channel);
    void setMidiMode(int mode);
    int32_t getMidiChannel() override { return m_midiChannel; }
    int32_t getAssignedMidiChannel() override { return m_assignedChannel; }
    int32_t getMidiMode() override { return m_midiMode; }
    void setDrumNote(int32_t note) override { m_drumNote = note; }
    int32_t getDrumNote() override { return m_drumNote; }

    void setSample(int layer, ISample* sample) { m_handler.setSample(layer, sample); }
    void setBlockSize(int frames) { m_handler.setBlockSize(frames); }
    void setSampleRate(float rate);
    void setTempo(float bpm);
    void stopAllNotes();
    void reset();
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
    int getArpMode() const { return m_arpMode; }
    void requestArpRestart() override { m_arpRestartPending = true; }

    // User-interface thread, once: binds the pad's 228 parameters (ids padIndex * 228 + row in
    // properties) to the voice handler and registers the pad's modulation sources and targets.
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

    // --- State and presets (sampler_pad_state_binding.cpp) ---
    // soundOnly (pad presets and copies) leaves out the bus and MIDI keys.
    void writeState(CSettingsGroupStore& group, bool soundOnly = false);
    void readState(CSettingsGroupStore& group, bool soundOnly = false);
    void writeArpState(CSettingStore* group);
    void readArpState(const CSettingStore* group);
    bool saveArpPreset(const char* path);
    int32_t loadArpPreset(const char* path);
    bool saveChorderPreset(const char* path);
    int32_t loadChorderPreset(const char* path);
    // The content folder the default presets live under (no trailing separator).
    void setContentLocation(const std::string& folder) { m_contentLocation = folder; }

    // IPadStateAccess
    IPadParameterValues& padParameters() override { return m_handler; }
    void setEffectiveMidiChannel(int32_t channel) override { m_midiChannel = channel; }
    void setAssignedMidiChannel(int32_t channel) override { m_assignedChannel = channel; }
    void setMidiModeValue(int32_t mode) override { m_midiMode = mode; }
    char* guiModifierName(int index) override { return getGuiModifierName(index); }
    void announceGuiModifierNames() override;
    void writeVoiceHandler(CSettingsGroupStore& group) override { m_handler.writeState(group); }
    void readVoiceHandler(CSettingsGroupStore& group) override { m_handler.readState(group); }
    bool isArpLocked() override { return arpLocked; }
    ArpPresetSettings captureArpSettings() override;
    void applyArpSteps(const ArpPresetSettings& settings) override;
    void resetArpPattern() override;
    void notifyPresetChange(int32_t code) override { m_handler.notifyPresetChange(code); }
    void stopEverything() override { stopAllNotes(); }

    // IPadPresetHost
    Nubra::ParameterProperty* getPadParameter(int32_t row) override { return m_handler.getParameter(row); }
    CTranceGate& getTranceGate() override { return m_handler.getTranceGate(); }
    // The pattern arpeggiator the pad owns (also while another one is installed).
    CPatternArp& getArpeggiator() override;
    void requestTranceGateResync() override { m_handler.requestTranceGateResync(); }
    std::string getContentLocation() override { return m_contentLocation; }

    // The editor's lock buttons: a state load leaves these untouched while set.
    bool arpLocked = false;
    bool tranceGateLocked = false;

private:
    void renderHandler(AudioStereoBus& outputBus, const ProcessData* transport, int frames);

    int32_t m_heldNotes[kHeldNoteSlots] = {};
    int32_t m_heldCount = 0;
    bool m_arpFlag = false;
    ISamplerCallback* m_callback = nullptr;
    int32_t m_busIndex = 0;
    int32_t m_midiChannel = 0;
    int32_t m_assignedChannel = 0;
    int32_t m_midiMode = kChromatic;
    int32_t m_drumNote = kInitialDrumNote;
    int32_t m_padIndex;
    LockHandle* m_lock;
    CVoiceHandler m_handler;
    std::unique_ptr<CGuiModNamePP> m_guiModifiers[kGuiModifiers];
    char m_guiNames[kGuiModifiers][kGuiNameBytes] = {};
    bool m_arpOn = true;
    int m_arpMode = 0;
    SamplePadArpTrigger m_trigger;
    // The pad's own pattern arpeggiator, and the one it drives (its own unless replaced).
    std::unique_ptr<CPadPatternArp> m_ownArp;
    std::unique_ptr<IPadArpeggiator> m_installedArp;
    IPadArpeggiator* m_arp = nullptr;
    std::string m_contentLocation;
    std::atomic<bool> m_loading{false};
    int32_t m_firstNoteCountdown = -1;
    double m_padPosition = 0.0;
    std::atomic<bool> m_arpRestartPending{false};
    // The transport of the second part of a split block.
    ProcessData m_splitTransport;
};
