// SPDX-License-Identifier: GPL-3.0-or-later
// An AAX host for the tests: it reads the plug-in's descriptions, creates the effect-parameters
// object through the registered procedure, initialises it, builds one instance's algorithm
// context from the component's fields (inputs, every output, length, rate, MIDI, transport, the
// wrapper field filled through ResetFieldData), runs the component's process procedure, saves
// and restores chunks, automates, and shows the GUI object in a view container. It answers as
// controller, transport and view container, and records what the plug-in asked of it.
#pragma once

#include "platform/aax/aax_descriptors.h"
#include "platform/aax/aax_effect_gui.h"
#include "platform/aax/aax_effect_parameters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAAXTestHost : public AAX_IController, public AAX_ITransport, public AAX_IViewContainer {
public:
    struct TransportState {
        bool known = true;
        double tempo = 120.0;
        int32_t numerator = 4;
        int32_t denominator = 4;
        bool playing = false;
        int64_t location = 0;
    };

    CAAXTestHost();
    ~CAAXTestHost();
    CAAXTestHost(const CAAXTestHost&) = delete;
    CAAXTestHost& operator=(const CAAXTestHost&) = delete;

    using DescriptionEntry = AAX_Result (*)(AAX_ICollection* collection);
    // Describes the plug-in through its entry (the in-process description function when none is
    // given, as for the wrapper linked into the suite); the entry's result.
    AAX_Result describe(DescriptionEntry entry = nullptr);
    const AAX_SEffectRecord& effect() const;
    // Creates and initialises the effect on the component with the given output stem format.
    bool create(uint32_t inputFormat = kAAXStemFormatStereo, uint32_t outputFormat = kAAXStemFormatStereo);
    void destroy();
    AAX_CEffectParameters* parameters() const { return m_parameters.get(); }

    // One buffer: MIDI packets at their offsets, inputs as set, every output channel rendered.
    void render(int32_t frames, const std::vector<AAX_CMidiPacket>& midi = {});
    static AAX_CMidiPacket midi(uint32_t offset, uint8_t status, uint8_t data1, uint8_t data2);
    // The context the next render uses (tests may change its fields).
    AAX_SAlgorithmContext& context() { return m_context; }

    // The data bytes of a chunk as the host stores it; empty when the plug-in gave none.
    std::vector<uint8_t> saveChunk(AAX_CTypeID chunkId, AAX_Result* result = nullptr);
    AAX_Result restoreChunk(AAX_CTypeID chunkId, const std::vector<uint8_t>& data);
    AAX_Result automate(const char* id, double normalized, int32_t source = kAAXUpdateSourceParameter);

    // The GUI object made through the registered procedure and shown in this container.
    AAX_CEffectGUI* createGui();
    void showGui(int32_t containerType, void* window = nullptr);
    void hideGui();

    // AAX_IController
    AAX_Result GetSampleRate(float* rate) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result GetHostName(char* text, int32_t size) const override;
    AAX_ITransport* GetTransport() override { return this; }
    AAX_Result TouchParameter(const char* id) override;
    AAX_Result ReleaseParameter(const char* id) override;
    AAX_Result PostSetValueRequest(const char* id, double normalized) override;
    AAX_CEffectParameters* GetEffectParameters() override { return m_parameters.get(); }
    // AAX_ITransport
    AAX_Result GetCurrentTempo(double* bpm) const override;
    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX_Result IsTransportPlaying(bool* playing) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* location) const override;
    // AAX_IViewContainer
    int32_t GetType() override { return m_containerType; }
    void* GetPtr() override { return m_window; }
    AAX_Result SetViewSize(AAX_Point& size) override;

    // Set-up.
    float sampleRate = 48000.0f;
    std::string hostName = "Test AAX Host";
    TransportState transport;
    // Answer every value request at once with an update, as hosts do.
    bool echoValueRequests = true;
    std::vector<std::vector<float>> inputs;

    // What the plug-in did.
    std::vector<std::vector<float>> outputs;
    std::vector<std::string> touched;
    std::vector<std::string> released;
    std::vector<std::pair<std::string, double>> valueRequests;
    std::vector<AAX_Point> viewSizes;
    int32_t latency = -1;
    std::string lastChunkName;
    int32_t lastChunkVersion = 0;
    int32_t outputChannels = 0;

private:
    class MidiNode;
    struct Fields;

    void buildContext(uint32_t inputFormat, uint32_t outputFormat);

    AAX_ICollection m_collection;
    const AAX_SComponentRecord* m_component = nullptr;
    std::unique_ptr<AAX_CEffectParameters> m_parameters;
    std::unique_ptr<AAX_CEffectGUI> m_gui;
    std::unique_ptr<MidiNode> m_midiNode;
    std::unique_ptr<MidiNode> m_transportNode;
    std::unique_ptr<Fields> m_fields;
    AAX_SAlgorithmContext m_context;
    int32_t m_inputField = -1;
    int32_t m_outputField = -1;
    int32_t m_containerType = 0;
    void* m_window = nullptr;
};
