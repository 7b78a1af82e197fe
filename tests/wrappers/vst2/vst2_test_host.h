// SPDX-License-Identifier: GPL-3.0-or-later
// A VST2 host for the tests: its callback answers version, time info, host strings and
// capabilities as set up, records what the effect calls, and drives an effect through its
// dispatcher and process entry. One host is current at a time (the callback has no user data).
#pragma once

#include "platform/vst2/aeffect.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CVst2TestHost {
public:
    struct Automation {
        int32_t index;
        float value;
    };

    CVst2TestHost();
    ~CVst2TestHost();
    CVst2TestHost(const CVst2TestHost&) = delete;
    CVst2TestHost& operator=(const CVst2TestHost&) = delete;

    static intptr_t callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    std::string text(AEffect* effect, int32_t opcode, int32_t index = 0) const;
    // The host's setParameter call, counted as one of its calls like a dispatch.
    void setParameter(AEffect* effect, int32_t index, float value) const;
    // Sample rate, block size and resume, as a host does before processing.
    void start(AEffect* effect, float sampleRate, int32_t blockSize) const;
    // Runs one block; outputs[c] holds channel c afterwards.
    void process(AEffect* effect, int32_t frames);
    void sendMidi(AEffect* effect, const std::vector<VstMidiEvent>& events) const;
    // The chunk the effect hands out, copied.
    std::vector<uint8_t> chunk(AEffect* effect, bool program = false) const;
    intptr_t setChunk(AEffect* effect, const std::vector<uint8_t>& bytes, bool program = false) const;
    int32_t count(int32_t opcode) const;

    static VstMidiEvent midi(int32_t delta, uint8_t status, uint8_t data1, uint8_t data2);

    // Answers.
    intptr_t version = kVstVersion;
    bool giveTimeInfo = true;
    VstTimeInfo timeInfo{};
    std::string product = "Test Host";
    int32_t vendorVersion = 1;
    intptr_t processLevel = kVstProcessLevelRealtime;
    // What audioMasterCanDo answers yes to.
    std::vector<std::string> canDos;
    // Called while the effect reports an automation (the host may call back into the effect).
    std::function<void(AEffect*, int32_t, float)> onAutomate;

    // What the effect called, and what of it came while the host was inside one of its own calls
    // into the effect (a dispatch or setParameter; its editor idle is the moment for them).
    std::vector<int32_t> opcodes;
    std::vector<int32_t> opcodesFromInside;
    std::vector<Automation> automations;
    // The window sizes asked for (audioMasterSizeWindow), width and height.
    std::vector<std::pair<int32_t, int32_t>> windowSizes;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;

private:
    // Several host threads may call at once.
    mutable std::atomic<int> m_inside{0};
};
