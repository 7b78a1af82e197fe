// SPDX-License-Identifier: GPL-3.0-or-later
// The core of a VST 2.4 effect: the record the host holds, its set-up, the way back to the host
// and the effect operations of the VST 2.4 interface. The host's calls reach these through the
// one opcode switch of AudioEffectX; the effect deletes itself on the host's close request.
#pragma once

#include "platform/vst2/aeff_editor.h"
#include "platform/vst2/aeffect.h"

#include <cstdint>

class AudioEffect {
public:
    // Text operations write into a buffer of this many bytes; the dispatcher then copies what
    // fits the host's limit for that text.
    static constexpr int32_t kTextBufferSize = 256;

    AudioEffect(audioMasterCallback host, int32_t programs, int32_t parameters);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &m_effect; }
    // The effect behind a record made by this class; null for any other record.
    static AudioEffect* fromAeffect(AEffect* effect);

    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) = 0;

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float sampleRate) { m_sampleRate = sampleRate; }
    virtual void setBlockSize(int32_t frames) { m_blockSize = frames; }
    // audio thread
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) = 0;
    // audio thread
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/, int32_t /*frames*/) {}
    virtual void setParameter(int32_t /*index*/, float /*value*/) {}
    virtual float getParameter(int32_t /*index*/) { return 0.0f; }
    virtual void setProgram(int32_t program) { m_currentProgram = program; }
    virtual int32_t getProgram() { return m_currentProgram; }
    virtual void setProgramName(const char* /*name*/) {}
    virtual void getProgramName(char* name) { name[0] = 0; }
    virtual void getParameterLabel(int32_t /*index*/, char* label) { label[0] = 0; }
    virtual void getParameterDisplay(int32_t /*index*/, char* text) { text[0] = 0; }
    virtual void getParameterName(int32_t /*index*/, char* text) { text[0] = 0; }
    // *data stays the effect's; isPreset: one program rather than the bank.
    virtual int32_t getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual int32_t setChunk(void* /*data*/, int32_t /*size*/, bool /*isPreset*/) { return 0; }
    virtual AEffEditor* getEditor() { return m_editor; }

    // Set-up of the record.
    void setUniqueID(int32_t id) { m_effect.uniqueID = id; }
    void setNumInputs(int32_t channels) { m_effect.numInputs = channels; }
    void setNumOutputs(int32_t channels) { m_effect.numOutputs = channels; }
    void setInitialDelay(int32_t samples) { m_effect.initialDelay = samples; }
    void setNumParameters(int32_t count) { m_effect.numParams = count; }
    void setNumPrograms(int32_t count) { m_effect.numPrograms = count; }
    void programsAreChunks(bool state);
    void canProcessReplacing(bool state);
    // The effect keeps owning the editor; null reports none.
    void setEditor(AEffEditor* editor);
    float getSampleRate() const { return m_sampleRate; }
    int32_t getBlockSize() const { return m_blockSize; }

    // Calls into the host; 0 when there is no host callback.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    int32_t getCurrentUniqueId() const;
    void masterIdle() const;
    bool hasHost() const { return m_host != nullptr; }

protected:
    void setFlag(int32_t flag, bool state);

    AEffect m_effect{};
    audioMasterCallback m_host;
    AEffEditor* m_editor = nullptr;
    float m_sampleRate = 44100.0f;
    int32_t m_blockSize = 1024;
    int32_t m_currentProgram = 0;
};
