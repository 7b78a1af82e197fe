// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every insert effect that can sit in one of the eight slots of a pad's effect
// chain: the interface the chain drives, the members every effect shares, its parameters made
// from a static table and named after pad and slot, and its state as a property chunk that is
// also read back from older parameter ids. Created by the chain's factory, reference counted.
#pragma once

#include "content/samples/reference.h"
#include "engine/effects/fx_editor_interfaces.h"
#include "engine/effects/fx_parameter_rows.h"
#include "engine/effects/fx_preset_source.h"
#include "framework/core/locks.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/midi_event.h"
#include "framework/nubra/property_manager.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CInsertFX : public CReference {
public:
    static constexpr float kDefaultSampleRate = 44100.0f;
    static constexpr int32_t kDefaultBlockSize = 512;
    static constexpr float kDefaultTempo = 70.11f;
    static constexpr int32_t kDefaultTailLength = 44100;
    static constexpr int32_t kPresetNameCapacity = 260;
    static constexpr const char* kDefaultPresetName = "Default Preset";
    // A sample counts as silent for the tail tests while both channels stay within this.
    static constexpr float kSilenceLimit = 1e-10f;

    // Maps an id text stored in an effect's chunk onto the id the effect now keeps the value
    // under: its own pad and slot, whatever pad and slot the chunk was written for. Bare keys
    // of older versions are taken as parameters of pad 1, slot 1.
    class CInserFXPPIDConverter final : public Nubra::CPropertyManager::IIDConverter {
    public:
        static constexpr std::size_t kMaxResultLength = 127;
        CInserFXPPIDConverter(int32_t slotIndex, int32_t padIndex) : slotIndex(slotIndex), padIndex(padIndex) {}
        // Empty when the stored id has no slot part ("FX" after its leading "#FX").
        std::string convert(const char* storedIdText) override;

    private:
        int32_t slotIndex;
        int32_t padIndex;
    };

    CInsertFX();
    ~CInsertFX() override;

    // --- audio thread ---
    // Reads frames samples of both input channels and writes the result into output. The base
    // writes nothing.
    virtual void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames);
    virtual bool hasTail() { return false; }
    virtual void clearTail() {
        silentCount.store(tailLength.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    // Restarts free-running modulators at the chain's retrigger point.
    virtual void retrigger() {}
    // noteOn 1 for a note-on, 0 for a note-off (velocity 0).
    virtual void noteEvent(int32_t noteOn, int32_t note, float velocity, int32_t sampleOffset);
    virtual void midiEvent(const MidiEventRecord& event);

    // --- set-up (interface thread, under the chain's lock where the chain says) ---
    virtual void setSampleRate(float rate) { sampleRate.store(rate, std::memory_order_relaxed); }
    virtual float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    virtual void setBlockSize(int32_t frames) { blockSize = frames; }
    virtual int32_t getBlockSize() const { return blockSize; }
    virtual int32_t getLatency() { return 0; }
    virtual void setTempo(float bpm) { tempo = bpm; }
    // The chain's retrigger flag: 1 from the retrigger point on.
    virtual void setRetriggerFlag(const std::atomic<int32_t>* flag) { retriggerFlag = flag; }
    virtual void setLock(LockHandle* handle) { lock = handle; }
    // Stores the flag; true also resets the effect's signal state.
    virtual void setBypass(bool bypass);
    virtual bool isBypassed() const { return bypassed.load(std::memory_order_relaxed); }
    // Clears the signal state.
    virtual void reset() {}

    // --- editor (interface thread) ---
    // The editor's attachTo result, 0 without an editor.
    virtual int32_t openEditor(IFXEditorContainer* container, IFXCustomisationOverlay* overlay);
    // The effect's editor, still owned by the effect (no reference is taken for the caller).
    // Made on the first call from the interface thread; null on any other thread, so a load on a
    // host's thread never makes, shows or hides a view.
    virtual IFXEditorView* getEditor() { return nullptr; }
    // Whether an editor was made for this effect: then it owns views and goes on the interface
    // thread.
    virtual bool hasEditor() const { return false; }
    virtual void closeEditor();
    // Cut to 259 characters; also shown in the editor's preset bar.
    void setPresetName(const char* name);
    const char* getPresetName() const { return presetName; }
    // The editor layer that makes this effect's editors; null: none.
    virtual void setEditorFactory(IFXEditorFactory* factory) { editorFactory = factory; }

    // --- parameters ---
    virtual int32_t getNumParameters() { return 0; }
    virtual const char* getTypeName() { return "GenericFX"; }
    // Null out of range.
    virtual Nubra::ParameterProperty* getParameter(int32_t index) { return properties.getProperty(index); }
    // The two floats (channel 0, channel 1) the parameter's modulation target writes.
    virtual float* getModulationPair(int32_t index) = 0;
    // audio thread: the pair of that parameter changed.
    virtual void onModulationChanged(int32_t /*index*/, Nubra::ParameterProperty* /*property*/) {}
    virtual const ParameterTableEntry* getParameterTableEntry(int32_t index) = 0;
    // Renames every parameter after the pad (0-based) and slot and tells its listeners.
    virtual void setPadAndSlot(int32_t pad, int32_t slot);
    int32_t getPadIndex() const { return padIndex; }
    int32_t getSlotIndex() const { return slotIndex; }

    // --- state (interface thread) ---
    virtual void loadDefaultPreset();
    // The property chunk; data stays valid until the next chunk is written.
    virtual void getState(const uint8_t** data, int32_t* size);
    // Every parameter to its default, then the chunk's values under this effect's pad and slot.
    virtual void setState(const void* data, int32_t size);
    virtual const char* getDefaultPresetName() { return kDefaultPresetName; }
    void setPresetSource(IFXPresetSource* source) { presetSource = source; }
    Nubra::CPropertyManager& getPropertyManager() { return properties; }

    int32_t getTailLength() const { return tailLength.load(std::memory_order_relaxed); }

protected:
    // The getEditor of an effect that keeps its editor in held: made through the factory by the
    // first call on the interface thread, neither made nor handed out elsewhere.
    IFXEditorView* editorOnInterfaceThread(IFXEditorView*& held);
    // audio thread: what a bypassed effect puts out, its input as it came.
    static void passThrough(const AudioStereoBus& input, AudioStereoBus& output, int32_t frames);
    // Find-or-creates one property per row and registers listener (when given) with notify-now.
    void createParameters(const std::vector<ParameterTableEntry>& table, Nubra::ParameterChangeListener* listener);
    // audio thread: counts leading silent samples of the output, 0 at the first loud one.
    void countSilence(const AudioStereoBus& output, int32_t frames);
    bool tailActive() const {
        return silentCount.load(std::memory_order_relaxed) < tailLength.load(std::memory_order_relaxed);
    }

    std::atomic<float> sampleRate{kDefaultSampleRate};
    int32_t blockSize = kDefaultBlockSize;
    std::atomic<bool> bypassed{false};
    float tempo = kDefaultTempo;
    int32_t padIndex = 0;
    int32_t slotIndex = 0;
    char presetName[kPresetNameCapacity] = {};
    const std::atomic<int32_t>* retriggerFlag = nullptr;
    std::atomic<int32_t> tailLength{kDefaultTailLength};
    std::atomic<int32_t> silentCount{0};
    Nubra::CPropertyManager properties;
    LockHandle* lock = nullptr;
    IFXEditorFactory* editorFactory = nullptr;
    IFXPresetSource* presetSource = nullptr;
};

// The value an effect uses for a parameter under its modulation pair (c0, c1): the normalised
// position moved by half of c1, mapped through the skew, then pushed by c0 toward either end
// of the range. Non-finite modulation counts as none.
float effectiveParameterValue(float normalized, float minimum, float maximum, float skew, float c0, float c1);
