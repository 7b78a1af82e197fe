// SPDX-License-Identifier: GPL-3.0-or-later
// The audio thread and the audio lock: blocks and MIDI only ever try it, a slice that finds it
// held elsewhere is silent and counted, the MIDI that finds it held follows in the next slice, and
// a state load's tempo reaches the pads through the audio thread. The threaded cases run flat
// out, not in real time.
#include "content/samples/sample.h"
#include "engine/effects/fx_manager.h"
#include "engine/modulation/mod_handler.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/foreign_lock_holder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;
using InstrumentTest::handlerOf;
using InstrumentTest::raw;
using Chunk = std::vector<uint8_t>;

constexpr int32_t kFrames = 256;
constexpr int32_t kSampleFrames = 4800;
// The pads the chunks put a sample on, and the channels they listen on.
constexpr int32_t kSoundingPads[] = {0, 3};

std::unique_ptr<InstrumentHarness> makeVoiceEngineInstrument() {
    return std::make_unique<InstrumentHarness>(Nubra::Edition::multiOutput, 48000.0f, kFrames,
                                               InstrumentHarness::Pads::voiceEngine);
}

std::string writeSample(const testing_support::TempFolder& folder) {
    return InstrumentTest::writeStereoSine(folder, "tom.wav", kSampleFrames, 0.02f);
}

// A whole instrument's state at a tempo: a sample, a matrix row and an equaliser value on the
// sounding pads, so that a load swaps samples, chains and matrices in.
Chunk makeState(const std::string& samplePath, float tempo) {
    auto source = makeVoiceEngineInstrument();
    CJTV_Sampler& sampler = *source->instrument;
    for (int32_t pad : kSoundingPads) {
        ISample* sample = sampler.getSampleStore()->loadSample(samplePath);
        EXPECT_NE(sample, nullptr);
        if (sample == nullptr) {
            return {};
        }
        sampler.getPad(pad)->setSample(IInstrumentPad::kLayerA, sample);
        sample->release();
        CModHandler& matrix = handlerOf(sampler, pad).getModHandler();
        matrix.setSlotSource(0, matrix.getSourceIndexById("kLFO1"));
        matrix.setSlotTarget(0, matrix.getTargetIndexById("Filter Cutoff"));
        matrix.setSlotStrength(0, 0.5f);
        handlerOf(sampler, pad).getFXManager()->getEqualizer()->getParameter(0)->setValue(1250.0f);
    }
    source->tempo = tempo;
    source->render(kFrames);
    const void* data = nullptr;
    const int32_t size = sampler.getState(&data);
    return Chunk(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

// Loads the chunks in turn on a thread of its own, until stopped; after each load it lets the
// audio thread render so many blocks (told by blockRendered), so the loads spread over the audio
// by a count of blocks, whatever the machine's speed.
class CStateLoader {
public:
    CStateLoader(CJTV_Sampler& sampler, const std::vector<Chunk>& chunks, int32_t blocksBetweenLoads)
        : m_thread([this, &sampler, &chunks, blocksBetweenLoads] {
              for (size_t turn = 0; !m_stopped.load(); ++turn) {
                  const Chunk& chunk = chunks[turn % chunks.size()];
                  sampler.setState(chunk.data(), static_cast<int32_t>(chunk.size()));
                  m_loads.fetch_add(1);
                  const int32_t until = m_blocks.load() + blocksBetweenLoads;
                  while (!m_stopped.load() && m_blocks.load() < until) {
                      std::this_thread::yield();
                  }
              }
          }) {}
    ~CStateLoader() { stop(); }

    int32_t loads() const { return m_loads.load(); }
    // audio thread
    void blockRendered() { m_blocks.fetch_add(1); }
    void stop() {
        m_stopped.store(true);
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    std::atomic<int32_t> m_loads{0};
    std::atomic<int32_t> m_blocks{0};
    std::atomic<bool> m_stopped{false};
    std::thread m_thread;
};

// Renders blocks as fast as it can, striking and releasing a note on the sounding pads' channels
// every few blocks, until the loader has done its loads and at least minBlocks have rendered.
int32_t playWhileLoading(InstrumentHarness& h, CStateLoader& loader, int32_t loads, int32_t minBlocks) {
    int32_t blocks = 0;
    while (loader.loads() < loads || blocks < minBlocks) {
        if (blocks % 8 == 0) {
            h.play({raw(0x90, 60, 100, 32), raw(0x93, 60, 100, 32)});
        } else if (blocks % 8 == 5) {
            h.play({raw(0x80, 60, 0, 64), raw(0x83, 60, 0, 64)});
        }
        h.render(kFrames);
        loader.blockRendered();
        ++blocks;
    }
    loader.stop();
    return blocks;
}

// Counts every wait for a lock on one thread, whichever lock it is. A holder given here is let go
// at the first wait, so that a test whose thread waits fails instead of hanging.
class CThreadWaits : private Core::ILockObserver {
public:
    explicit CThreadWaits(std::thread::id thread, testing_support::CForeignLockHolder* holder = nullptr)
        : m_thread(thread), m_holder(holder) {
        Core::setLockObserver(this);
    }
    ~CThreadWaits() { Core::setLockObserver(nullptr); }
    CThreadWaits(const CThreadWaits&) = delete;
    CThreadWaits& operator=(const CThreadWaits&) = delete;

    long waits() const { return m_waits.load(); }

private:
    void lockEntered(LockHandle) override {}
    void lockLeaving(LockHandle) override {}
    void lockWaiting(LockHandle) override {
        if (std::this_thread::get_id() == m_thread) {
            m_waits.fetch_add(1);
            if (m_holder != nullptr) {
                m_holder->release();
            }
        }
    }

    std::thread::id m_thread;
    testing_support::CForeignLockHolder* m_holder;
    std::atomic<long> m_waits{0};
};

TEST(JTVSamplerAudioLock, TheAudioThreadNeverWaitsWhileStatesLoadEvery80Milliseconds) {
    testing_support::TempFolder folder;
    const std::vector<Chunk> chunks = {makeState(writeSample(folder), 120.0f)};
    ASSERT_FALSE(chunks[0].empty());
    auto h = makeVoiceEngineInstrument();
    // Three seconds of audio, with loads spread over it.
    constexpr int32_t kLoads = 12;
    constexpr int32_t kMinBlocks = 3 * 48000 / kFrames;

    long waits = 0;
    int32_t blocks = 0;
    {
        CThreadWaits audioThread(std::this_thread::get_id());
        CStateLoader loader(*h->instrument, chunks, kMinBlocks / kLoads);
        blocks = playWhileLoading(*h, loader, kLoads, kMinBlocks);
        waits = audioThread.waits();
    }
    EXPECT_EQ(waits, 0) << "the audio thread waited for a lock over " << blocks << " blocks";
    EXPECT_GE(blocks, kMinBlocks);
    h->render(kFrames);
    EXPECT_EQ(handlerOf(*h->instrument, 3).getSample(IInstrumentPad::kLayerA)->getFrameCount(), kSampleFrames)
        << "the loads happened";
}

TEST(JTVSamplerAudioLock, ASliceThatFindsTheLockHeldElsewhereIsSilentAndCountedAndItsMidiFollows) {
    constexpr int32_t kOpen = CDeferredMidiQueue::kCapacity - CDeferredMidiQueue::kEndingReserve;
    const int32_t slices = (kFrames + 47) / 48; // a millisecond each at 48 kHz
    struct Case {
        const char* what;
        std::vector<MidiEventRecord> before; // played and rendered while the lock is free
        std::vector<MidiEventRecord> busy;   // played while another thread holds it
        int32_t noteOns, noteOffs, held;     // of pad 1 once the lock is free again
        uint32_t dropped;
    };
    std::vector<MidiEventRecord> burst(kOpen + 20, raw(0x90, 60, 100));
    burst.push_back(raw(0x80, 60, 0));
    const Case cases[] = {
        {"a note struck and released", {}, {raw(0x90, 60, 100, 10), raw(0x80, 60, 0, 200)}, 1, 1, 0, 0},
        {"a held note released", {raw(0x90, 60, 100)}, {raw(0x80, 60, 0, 30)}, 1, 1, 0, 0},
        {"a release after more note-ons than the queue takes", {}, burst, kOpen, 1, kOpen - 1, 20},
    };
    for (const Case& c : cases) {
        InstrumentHarness h;
        CJTV_Sampler& sampler = *h.instrument;
        h.play(c.before);
        h.render(kFrames);
        const int32_t rendered = h.pads[0]->blocks;
        {
            testing_support::CForeignLockHolder loader(sampler.getAudioLock());
            CThreadWaits waits(std::this_thread::get_id(), &loader);
            h.play(c.busy);
            h.fill(1.0f);
            h.render(kFrames);
            EXPECT_EQ(waits.waits(), 0) << c.what;
            EXPECT_EQ(h.pads[0]->noteOffs, 0) << c.what << ": nothing reaches a pad while the lock is held";
        }
        EXPECT_EQ(h.pads[0]->blocks, rendered) << c.what;
        for (int32_t bus = 0; bus < InstrumentHarness::kBuses; ++bus) {
            EXPECT_EQ(h.peak(bus, kFrames), 0.0f) << c.what << ": bus " << bus << " is silent";
        }
        EXPECT_EQ(sampler.getBusyLockBlockCount(), static_cast<uint32_t>(slices)) << c.what;

        h.render(kFrames);
        EXPECT_EQ(sampler.getBusyLockBlockCount(), static_cast<uint32_t>(slices)) << c.what;
        EXPECT_EQ(h.pads[0]->noteOns, c.noteOns) << c.what;
        EXPECT_EQ(h.pads[0]->noteOffs, c.noteOffs) << c.what;
        EXPECT_EQ(h.pads[0]->held, c.held) << c.what << ": in the order they were played";
        EXPECT_EQ(sampler.getDroppedMidiEventCount(), c.dropped) << c.what;
    }
}

// A bypass may reach the reset on the audio thread while a state load holds the lock: the reset
// waits for nothing, and the next slice that gets the lock resets before it plays.
TEST(JTVSamplerAudioLock, AResetThatFindsTheLockHeldElsewhereWaitsForNothingAndTheNextSliceDoesIt) {
    InstrumentHarness h;
    CJTV_Sampler& sampler = *h.instrument;
    h.play({raw(0x90, 60, 100)});
    h.render(kFrames);
    ASSERT_EQ(h.pads[0]->held, 1);
    {
        testing_support::CForeignLockHolder loader(sampler.getAudioLock());
        CThreadWaits waits(std::this_thread::get_id(), &loader);
        sampler.reset();
        EXPECT_EQ(waits.waits(), 0);
        EXPECT_EQ(h.pads[0]->resets, 0) << "not under another thread's lock";
        h.play({raw(0x90, 62, 100)});
        h.render(kFrames);
    }
    h.render(kFrames);
    EXPECT_EQ(h.pads[0]->resets, 1);
    EXPECT_EQ(h.pads[0]->held, 0) << "the note held before the reset and the one waiting with it are gone";
    EXPECT_EQ(h.pads[0]->noteOns, 1);

    sampler.reset(); // a free lock: at once, and only once
    EXPECT_EQ(h.pads[0]->resets, 2);
    h.render(kFrames);
    EXPECT_EQ(h.pads[0]->resets, 2);
}

TEST(JTVSamplerAudioLock, AStateLoadsTempoReachesThePadsThroughTheAudioThread) {
    testing_support::TempFolder folder;
    const std::string sample = writeSample(folder);
    const std::vector<Chunk> chunks = {makeState(sample, 93.0f), makeState(sample, 97.0f)};
    auto h = makeVoiceEngineInstrument();
    CJTV_Sampler& sampler = *h->instrument;
    // A host that gives no tempo: what the pads run at is the loaded one.
    h->tempo = NAN;
    h->render(kFrames);
    const float before = handlerOf(sampler, 0).getTempo();
    ASSERT_NE(before, 93.0f);

    sampler.setState(chunks[0].data(), static_cast<int32_t>(chunks[0].size()));
    EXPECT_EQ(sampler.getLastTempo(), 93.0f) << "a state saved now gives the loaded tempo back";
    for (int32_t pad : {0, 15}) {
        EXPECT_EQ(handlerOf(sampler, pad).getTempo(), before) << pad << ": not retimed by the loading thread";
        EXPECT_EQ(handlerOf(sampler, pad).getTranceGate().getTempo(), before) << pad;
    }
    h->render(kFrames);
    for (int32_t pad : {0, 15}) {
        EXPECT_EQ(handlerOf(sampler, pad).getTempo(), 93.0f) << pad;
        EXPECT_EQ(handlerOf(sampler, pad).getTranceGate().getTempo(), 93.0f) << pad;
    }

    // The same while the audio thread renders (the ThreadSanitizer build checks that no tempo is
    // written beside it).
    int32_t loads = 0;
    {
        CStateLoader loader(sampler, chunks, 2);
        playWhileLoading(*h, loader, 6, 0);
        loads = loader.loads();
    }
    h->render(kFrames);
    const float last = loads % 2 == 1 ? 93.0f : 97.0f;
    EXPECT_EQ(handlerOf(sampler, 0).getTempo(), last);
    EXPECT_EQ(handlerOf(sampler, 15).getTranceGate().getTempo(), last);
}

} // namespace
