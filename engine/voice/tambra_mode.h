// SPDX-License-Identifier: GPL-3.0-or-later
// A voice handler's sibling-instrument mode: in place of its voices the pad plays its own hosted
// instance of the sibling instrument, whose parameters become matrix targets and whose render
// can be frozen into layer A. Owned by the voice handler. The instance is made and deleted
// outside the audio lock; the audio thread sees it switch only under the lock.
#pragma once

#include "engine/voice/tambra_instance.h"
#include "framework/nubra/parameter_property.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CModHandler;
class IModTarget;

// What the mode needs of its voice handler.
class ITambraModeHost {
public:
    virtual void lockAudio() = 0; // the instrument's audio lock, recursive
    virtual void unlockAudio() = 0;
    virtual float getSampleRate() = 0;
    virtual CModHandler& modHandler() = 0;
    // audio lock held: layer A of every voice takes the sample (the host keeps its own
    // reference), its missing flag and stored path cleared.
    virtual void putFrozenRender(ISample* sample) = 0;
    // audio lock held: every voice and the preview voice release both layers, whose Offset,
    // Loop Start and Loop End parameters lose their sample links.
    virtual void releaseAllLayers() = 0;

protected:
    ~ITambraModeHost() = default;
};

class CTambraMode {
public:
    static constexpr int32_t kHostedBlockSize = 512;
    static constexpr const char* kTargetGroup = "TAMBRA";
    static constexpr const char* kModeParameterId = "TAMBRA_MODE";
    static constexpr const char* kModeParameterName = "Tambra Mode";
    static constexpr int32_t kModeParameterUnit = 8;
    static constexpr uint8_t kNoteOnStatus = 144;
    static constexpr uint8_t kNoteOffStatus = 128;

    CTambraMode(ITambraModeHost& host, TambraInstanceFactory factory);
    ~CTambraMode();
    CTambraMode(const CTambraMode&) = delete;
    CTambraMode& operator=(const CTambraMode&) = delete;

    // Interface thread: the whole switch, the render into layer A included.
    void setTambraMode(bool on);
    // Interface thread: freezing puts the current render into layer A; unfreezing only
    // clears the flag, so the render path goes back to the hosted instance.
    void setTambraFreeze(bool on);

    // The steps the state read makes around its own lock: the instance made ahead of it, the
    // switch inside it (no file, no render), the render after it.
    void prepareInstance();
    void switchMode(bool on);
    void setFrozenFlag(bool frozen) { m_frozen = frozen; }
    void renderIntoLayerA();

    bool isOn() const { return m_on; }
    bool isFrozen() const { return m_frozen; }
    bool hasInstance() const { return m_instance != nullptr; }
    // Interface thread: the hosted instance while there is one, else null.
    ITambraInstance* getInstance() const { return m_instance.get(); }
    int getTargetCount() const { return static_cast<int>(m_targets.size()); }
    Nubra::ParameterProperty& getModeParameter() { return m_modeParameter; }
    // The hosted instance's state chunk (empty without one), and its restore.
    void getState(std::vector<uint8_t>& data);
    void setState(const void* data, int32_t size);

    // --- audio thread, audio lock held ---
    // True while the hosted instance renders in place of the voices.
    bool isRendering() const { return m_on && !m_frozen; }
    // A controller or pitch bend routed to the pad; dropped while frozen or off.
    void forwardMidiToTambra(const MidiEventRecord& event);
    void noteOn(int32_t note, float velocity, int32_t sampleOffset);
    void noteOff(int32_t note, int32_t sampleOffset);
    void reset();
    // Lets the instance render frames samples into mix (no inputs, mix the only output).
    void render(AudioStereoBus& mix, int32_t frames);

private:
    void addTargets();
    void removeTargets();

    ITambraModeHost& m_host;
    TambraInstanceFactory m_factory;
    std::unique_ptr<ITambraInstance> m_instance;
    bool m_on = false;
    bool m_frozen = false;
    std::vector<std::string> m_targetIds;
    std::vector<IModTarget*> m_targets; // owned by the matrix once added
    Nubra::ParameterProperty m_modeParameter;
    ProcessData m_processData;
};
