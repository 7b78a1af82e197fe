// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/tambra_mode.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "engine/modulation/mod_handler.h"
#include "framework/core/locks.h"
#include "framework/nubra/four_char_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the mode between two fakes: a host that counts its lock depth and keeps layer A, and a
// hosted instance that records what it is sent. The factory handed to the mode gives each instance
// a pointer to the host's depth, so both sides can check the locking rule: loading, rendering and
// deleting happen with the lock free, while layer and mode changes happen under it. The cases
// switch, freeze and play the mode, then read the fakes. This counter shows whether an instance
// was really deleted.
int g_liveInstances = 0;

// The hosted sibling: a few parameters, a recorded event list, a render of a fixed length.
class FakeTambraInstance : public ITambraInstance {
public:
    // The depth belongs to the host, so the host has to outlive the instance. The ids kit0, kit1
    // and so on give tambraTargets a prefix to search for.
    FakeTambraInstance(int parameterCount, const int* lockDepth) : lockDepth(lockDepth) {
        ++g_liveInstances;
        for (int i = 0; i < parameterCount; ++i) {
            parameters.push_back(std::make_unique<Nubra::ParameterProperty>());
            parameters.back()->setId(("kit" + std::to_string(i)).c_str());
            parameters.back()->setName(("Kit " + std::to_string(i)).c_str());
        }
    }
    ~FakeTambraInstance() override {
        EXPECT_EQ(*lockDepth, 0) << "the instance is deleted under the audio lock";
        --g_liveInstances;
    }
    void setSampleRate(float rate) override { sampleRate = rate; }
    void setBlockSize(int32_t frames) override { blockSize = frames; }
    // With 3 parameters the ids 0 to 3 are offered and id 3 finds null. The mode has to skip it
    // and still end with 3 targets.
    int32_t getNumParameters() override { return static_cast<int32_t>(parameters.size()) + 1; }
    // One id without a parameter, as a sibling may report.
    Nubra::ParameterProperty* findParameter(int32_t id) override {
        return id >= 0 && id < static_cast<int32_t>(parameters.size()) ? parameters[id].get() : nullptr;
    }
    ISample* freezeToSample() override {
        EXPECT_EQ(*lockDepth, 0) << "the sibling renders under the audio lock";
        ++renders;
        auto* sample = new CWavSample(nullptr);
        sample->setData(allocateChannelData(renderFrames, true));
        // A case changes renderFrames between renders, so the length of the sample in layer A
        // tells which render it came from.
        sample->setFrameCount(renderFrames);
        sample->setPath("FROZEN TAMBRA");
        return sample;
    }
    void getState(std::vector<uint8_t>& data) override { data = state; }
    void setState(const void* data, int32_t size) override {
        state.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    void reset() override { ++resets; }
    void midiEvent(const MidiEventRecord& event) override { events.push_back(event); }
    void process(ProcessData& data) override {
        EXPECT_EQ(data.inputCount, 0);
        EXPECT_EQ(data.outputCount, 1);
        // The constant 0.5 marks output that came from the instance.
        for (int i = 0; i < data.frameCount; ++i)
            data.outputs[0].left[i] = data.outputs[0].right[i] = 0.5f;
    }

    const int* lockDepth;
    std::vector<std::unique_ptr<Nubra::ParameterProperty>> parameters;
    float sampleRate = 0.0f;
    int32_t blockSize = 0;
    int renders = 0, resets = 0;
    int32_t renderFrames = 77;
    std::vector<uint8_t> state;
    std::vector<MidiEventRecord> events;
};

// The voice handler's side: a real matrix, a counted lock that checks the mode flag only ever
// changes while it is held, and layer A.
class FakeModeHost : public ITambraModeHost {
public:
    FakeModeHost() {
        Core::createCriticalSection(&lock);
        matrix = std::make_unique<CModHandler>(0, lock);
    }
    ~FakeModeHost() {
        // The mode goes first, because it works through this host and has targets in the matrix.
        // The lock goes last, since the matrix was built with it.
        mode.reset();
        if (layerA != nullptr)
            layerA->release();
        matrix->releaseAll();
        matrix.reset();
        Core::deleteCriticalSection(&lock);
    }
    void lockAudio() override {
        // A flag that differs from its value at the last unlock was changed while the lock was
        // free. The pointer is null while the mode is being destroyed, as reset clears it before
        // deleting, and the check is then skipped.
        if (mode) {
            EXPECT_EQ(mode->isOn(), onWhenUnlocked) << "the mode switched outside the audio lock";
        }
        // The audio lock is just a depth count here; nothing is really locked.
        ++depth;
    }
    void unlockAudio() override {
        --depth;
        if (mode)
            onWhenUnlocked = mode->isOn();
    }
    float getSampleRate() override { return 48000.0f; }
    CModHandler& modHandler() override { return *matrix; }
    void putFrozenRender(ISample* sample) override {
        EXPECT_GT(depth, 0);
        // The new reference is taken before the old sample is released, so putting in the sample
        // that is already there cannot free it in between.
        sample->addRef();
        if (layerA != nullptr)
            layerA->release();
        layerA = sample;
    }
    void releaseAllLayers() override {
        EXPECT_GT(depth, 0);
        // Counted even when layer A is empty, so a needless release can be noticed.
        ++layerReleases;
        if (layerA != nullptr)
            layerA->release();
        layerA = nullptr;
    }

    // A mode whose factory makes a fake with count parameters, or (count < 0) none at all.
    CTambraMode& makeMode(int count) {
        mode = std::make_unique<CTambraMode>(*this, [this, count]() -> std::unique_ptr<ITambraInstance> {
            EXPECT_EQ(depth, 0) << "the sibling library is loaded under the audio lock";
            // A negative count acts as a sibling that cannot be loaded: the mode gets null and
            // instance stays null.
            if (count < 0)
                return nullptr;
            auto made = std::make_unique<FakeTambraInstance>(count, &depth);
            // A plain pointer beside the mode's ownership, valid only as long as the mode keeps
            // the instance.
            instance = made.get();
            return made;
        });
        return *mode;
    }
    int tambraTargets() const {
        int n = 0;
        // rfind with position 0 matches at the start of the id alone, so other targets in the
        // matrix are not counted.
        for (int i = 0; i < matrix->getNumTargets(); ++i)
            n += std::string(matrix->getTarget(i)->getId()).rfind("PPTARGET:kit", 0) == 0 ? 1 : 0;
        return n;
    }

    LockHandle lock = nullptr;
    std::unique_ptr<CModHandler> matrix;
    std::unique_ptr<CTambraMode> mode;
    FakeTambraInstance* instance = nullptr;
    int depth = 0;
    // Starts false to match a newly made mode, which is off.
    bool onWhenUnlocked = false;
    ISample* layerA = nullptr;
    int layerReleases = 0;
};

} // namespace

TEST(TambraMode, SwitchingOnHostsTheInstanceAndPutsItsRenderIntoLayerA) {
    FakeModeHost host;
    CTambraMode& mode = host.makeMode(3);
    EXPECT_EQ(mode.getModeParameter().fourCharCode, Nubra::makeFourCharCode("TMBR"));
    EXPECT_STREQ(mode.getModeParameter().getId(), "TAMBRA_MODE");
    EXPECT_STREQ(mode.getModeParameter().getName(), "Tambra Mode");
    EXPECT_EQ(mode.getModeParameter().getUnitCode(), 8);
    EXPECT_EQ(mode.getModeParameter().getValue(), 0.0f);

    mode.setTambraMode(true);
    ASSERT_NE(host.instance, nullptr);
    EXPECT_TRUE(mode.isOn());
    EXPECT_TRUE(mode.isRendering());
    EXPECT_EQ(mode.getModeParameter().getValue(), 1.0f);
    // The rate is the one the host reports; the block size of 512 comes from the mode.
    EXPECT_EQ(host.instance->sampleRate, 48000.0f);
    EXPECT_EQ(host.instance->blockSize, 512);
    EXPECT_EQ(host.tambraTargets(), 3);
    EXPECT_EQ(mode.getTargetCount(), 3);
    ASSERT_NE(host.layerA, nullptr);
    EXPECT_EQ(host.layerA->getFrameCount(), 77);

    // Switching on again clears a freeze and adds no second set of targets.
    mode.setTambraFreeze(true);
    mode.setTambraMode(true);
    EXPECT_FALSE(mode.isFrozen());
    EXPECT_EQ(host.tambraTargets(), 3);
    EXPECT_EQ(g_liveInstances, 1);
}

TEST(TambraMode, SwitchingOffReleasesBothLayersTheTargetsAndTheInstance) {
    FakeModeHost host;
    CTambraMode& mode = host.makeMode(2);
    mode.setTambraMode(true);
    mode.setTambraMode(false);
    EXPECT_FALSE(mode.isOn());
    EXPECT_FALSE(mode.hasInstance());
    // One call covers both layers, and switching off a mode that is already off must not add a
    // second.
    EXPECT_EQ(host.layerReleases, 1);
    EXPECT_EQ(host.layerA, nullptr);
    EXPECT_EQ(host.tambraTargets(), 0);
    EXPECT_EQ(mode.getModeParameter().getValue(), 0.0f);
    EXPECT_EQ(g_liveInstances, 0);

    // Off while off releases nothing.
    mode.setTambraMode(false);
    EXPECT_EQ(host.layerReleases, 1);
}

TEST(TambraMode, FreezingRendersOnceAndStopsForwardingMidi) {
    FakeModeHost host;
    CTambraMode& mode = host.makeMode(1);
    mode.setTambraMode(true);
    MidiEventRecord controller;
    controller.status = 0xB0;
    mode.forwardMidiToTambra(controller);
    ASSERT_EQ(host.instance->events.size(), 1u);

    // A length other than the 77 frames of the first render shows that freezing rendered again and
    // replaced layer A.
    host.instance->renderFrames = 200;
    mode.setTambraFreeze(true);
    EXPECT_TRUE(mode.isFrozen());
    EXPECT_FALSE(mode.isRendering());
    EXPECT_EQ(host.layerA->getFrameCount(), 200);
    mode.forwardMidiToTambra(controller);
    EXPECT_EQ(host.instance->events.size(), 1u);

    // Unfreezing keeps the frozen render in layer A and goes back to the instance.
    mode.setTambraFreeze(false);
    EXPECT_TRUE(mode.isRendering());
    EXPECT_EQ(host.layerA->getFrameCount(), 200);
    // One render from switching on and one from freezing; unfreezing adds none.
    EXPECT_EQ(host.instance->renders, 2);
}

TEST(TambraMode, NotesAndRenderReachTheInstance) {
    FakeModeHost host;
    // An instance without parameters is hosted all the same and receives notes.
    CTambraMode& mode = host.makeMode(0);
    mode.setTambraMode(true);
    mode.noteOn(36, 1.0f, 12);
    mode.noteOff(36, 20);
    ASSERT_EQ(host.instance->events.size(), 2u);
    EXPECT_EQ(host.instance->events[0].status, 144);
    EXPECT_EQ(host.instance->events[0].data1, 36);
    EXPECT_EQ(host.instance->events[0].data2, 127);
    EXPECT_EQ(host.instance->events[0].sampleOffset, 12);
    EXPECT_EQ(host.instance->events[1].status, 128);
    EXPECT_EQ(host.instance->events[1].data2, 0);
    mode.noteOn(40, 0.5f, 0);
    // Velocity is scaled by 127 and cut off, not rounded: 0.5 gives 63.5 and is sent as 63, while
    // 1.0 gives the full 127.
    EXPECT_EQ(host.instance->events[2].data2, 63);

    AudioStereoBus mix;
    mix.allocate(64);
    mode.render(mix, 64);
    // The last frame is checked, so the instance must have filled the whole block.
    EXPECT_EQ(mix.left[63], 0.5f);
    mode.reset();
    EXPECT_EQ(host.instance->resets, 1);

    std::vector<uint8_t> data = {1, 2, 3};
    mode.setState(data.data(), 3);
    std::vector<uint8_t> back;
    mode.getState(back);
    EXPECT_EQ(back, data);
}

TEST(TambraMode, WithoutTheSiblingTheModeStillSwitchesAndRendersSilence) {
    FakeModeHost host;
    CTambraMode& mode = host.makeMode(-1);
    mode.setTambraMode(true);
    EXPECT_TRUE(mode.isOn());
    EXPECT_FALSE(mode.hasInstance());
    EXPECT_EQ(host.tambraTargets(), 0);
    EXPECT_EQ(host.layerA, nullptr);
    mode.setTambraFreeze(true);
    EXPECT_TRUE(mode.isFrozen());

    AudioStereoBus mix;
    mix.allocate(16);
    // Filled with ones so that the silence has to be written by render and cannot be left over
    // from before.
    for (int i = 0; i < 16; ++i)
        mix.left[i] = mix.right[i] = 1.0f;
    // Unfrozen first, so the silence below comes from having no instance and not from the freeze.
    mode.setTambraFreeze(false);
    mode.render(mix, 16);
    EXPECT_TRUE(mix.isSilent(16));
    // Holds a byte beforehand to show that getState empties the vector when there is no instance
    // to ask.
    std::vector<uint8_t> state = {9};
    mode.getState(state);
    EXPECT_TRUE(state.empty());
    mode.setTambraMode(false);
    EXPECT_FALSE(mode.isOn());
}
