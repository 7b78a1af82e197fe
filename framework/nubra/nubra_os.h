// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every plug-in instance: what a format wrapper drives (rates, parameters, MIDI,
// blocks, state, programs, bypass, buses) and what a sibling library's container calls through
// the same table. The order of the virtual operations is an interface between libraries.
//
// Call order a wrapper follows: construction with its callback; setSampleRate/setBlockSize, and
// setOfflineRendering wherever the host's processing mode is known;
// the host parameter list (getNumHostParameters, getParameter, getParameterIndex,
// findParameter); per block parseMidiEvents then process (in slices of getProcessSliceSize when
// that is not -1); getState/setState; setBypass, suspend/resume, reset; destruction.
#pragma once

#include "framework/nubra/audio_buses.h"
#include "framework/nubra/editor_interface.h"
#include "framework/nubra/midi_event.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/state_unit.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Nubra {

class NubraOS : public ParameterChangeListener {
public:
    static constexpr float kDefaultSampleRate = 44100.0f;

    explicit NubraOS(NubraCallback* callback);
    // Deletes the editor; the wrapper closes it first.
    ~NubraOS() override;
    NubraOS(const NubraOS&) = delete;
    NubraOS& operator=(const NubraOS&) = delete;

    void parameterChanged(ParameterProperty* property) override;
    virtual void setProgramName(const char* name);
    virtual int32_t getProgramName(char* text);
    virtual int32_t getProgramNameIndexed(int32_t index, char* text);
    virtual ParameterProperty* findParameter(const char* idText);
    virtual ParameterProperty* getAutomationSlot(int32_t index);
    virtual ParameterProperty* getAutomationProperty(int32_t index);
    virtual ParameterProperty* getParameter(int32_t hostIndex);
    // The first host index whose property has the same four-character code; -1 when none.
    virtual int32_t getParameterIndex(ParameterProperty* property);
    virtual int32_t getNumParameters();
    virtual int32_t getNumHostParameters();
    // audio thread
    virtual void process(ProcessData& data);
    virtual void setSampleRate(float sampleRate);
    virtual float getSampleRate();
    virtual void setBlockSize(int32_t blockSize);
    virtual int32_t getBlockSize();
    // audio thread
    virtual void midiEvent(const MidiEventRecord& event);
    // audio thread: decodes the block's events in place and hands each to midiEvent, in order.
    virtual void parseMidiEvents(std::vector<MidiEventRecord>& events);
    // *data stays the instance's, valid until its next getState; returns its size (0: no state).
    // A save for a host goes through saveState, which no other save or load can come between.
    virtual int32_t getState(const void** data);
    virtual void setState(const void* data, int32_t size);
    virtual int32_t getBankState(const void** data);
    virtual void setBankState(const void* data, int32_t size);
    virtual void setProgram(int32_t program);
    virtual int32_t getProgram();
    virtual int32_t setLatency(int32_t samples);
    virtual int32_t getLatency();
    virtual int32_t reserved27();
    virtual void resume();
    virtual void suspend();
    virtual void reset();
    // Edit gestures by property reach the host only for automatable properties.
    virtual void beginEdit(ParameterProperty* property);
    virtual void beginEditIndex(int32_t hostIndex);
    virtual void endEdit(ParameterProperty* property);
    virtual void endEditIndex(int32_t hostIndex);
    virtual void performEdit(ParameterProperty* property);
    virtual void performEditIndex(int32_t hostIndex, float normalized);
    virtual void reserved37();
    virtual void reserved38();
    // Stores the flag, then suspends (true) or resumes (false).
    virtual void setBypass(bool bypass);
    virtual bool isBypassed();
    virtual void setNumInputBuses(int32_t stereoBuses);
    virtual void setNumOutputBuses(int32_t stereoBuses);
    virtual int32_t getNumInputBuses();
    virtual int32_t getNumOutputBuses();
    virtual void hostIdle();
    virtual float getHostTempo();
    // -1: the whole block at once.
    virtual int32_t getProcessSliceSize();
    // "VST2", "VST3", ...; "NO_CALLBACK" without a callback, "" for an unknown kind.
    virtual const char* getWrapperName();
    virtual int32_t reserved49();
    // One value shared by every instance of the library, -1 at load.
    virtual void setGlobalValue(int32_t value);
    virtual int32_t getGlobalValue();

    // Any thread, outside the table above and so only for an instance of this library, never a
    // sibling library's: the host renders offline (a bounce) rather than in real time. The
    // instance takes it up at its next block; work it leaves to other threads in real time (the
    // convolution's tail) is then done in time for every block, whatever those threads' speed.
    void setOfflineRendering(bool offline) { m_offlineRendering.store(offline, std::memory_order_relaxed); }
    bool isOfflineRendering() const { return m_offlineRendering.load(std::memory_order_relaxed); }

    // Any thread, and like the pair above only for an instance of this library: a save and a load
    // each as one unit (state_unit.h), the way a wrapper hands a host the state and takes it back.
    // An instance that guards its state does both under its state lock; one that does not leaves
    // them to call getState and setState as they are.
    void saveState(IStateSink& sink);
    // The state of one moment, owned by the caller.
    std::vector<uint8_t> copyState();
    // part (may be null) goes in under the same hold of the lock as the chunk. False when the
    // instance refused the chunk (and with it the part); an instance that does not guard its state
    // takes every chunk as far as this can tell.
    bool loadState(const void* data, int32_t size, IStateLoadPart* part = nullptr);
    // A wrapper's own record that a save reads beside the chunk (the program) changes here, under
    // the lock a save reads it under, as a load's part with no chunk: a save on another thread has
    // it before or after, never half-way.
    void changeWithState(IStateLoadPart& part) { loadState(nullptr, 0, &part); }

    // Like the pairs above, only for an instance of this library. Interface thread: an edit made
    // in the editor changed what a save would write (a sample, an effect, a name, a preset...).
    // The wrapper takes the mark at the editor's next idle and tells its host once for the burst.
    void noteStateEdited() { m_stateEdited.store(true, std::memory_order_release); }
    bool takeStateEdited() { return m_stateEdited.exchange(false, std::memory_order_acq_rel); }

    NubraCallback* getCallback() const { return m_callback; }
    IEditor* getEditor() const { return m_editor; }

protected:
    // The instance owns the editor from here on.
    void setEditor(IEditor* editor) { m_editor = editor; }
    // The unit saveState and loadState go through; it outlives the instance's use of them.
    void setStateUnit(IStateUnit* unit) { m_stateUnit = unit; }

    int32_t m_latency = 0;
    int32_t m_blockSize = 0;
    float m_sampleRate = kDefaultSampleRate;
    IEditor* m_editor = nullptr;
    std::atomic<int32_t> m_program{0}; // set and read on any host thread
    NubraCallback* m_callback = nullptr;
    std::atomic<bool> m_bypass{false}; // set on the host's thread, read on any
    int32_t m_inputBuses = 1;
    int32_t m_outputBuses = 1;

private:
    std::atomic<bool> m_offlineRendering{false};
    std::atomic<bool> m_stateEdited{false};
    IStateUnit* m_stateUnit = nullptr;
};

} // namespace Nubra
