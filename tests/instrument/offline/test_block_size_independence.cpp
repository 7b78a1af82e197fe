// SPDX-License-Identifier: GPL-3.0-or-later
// The same MIDI through the same instrument sounds the same whatever block size the host uses.
#include "instrument/offline/offline_renderer.h"
#include "instrument/sampler/default_sample.h"
#include "tests/instrument/sampler/instrument_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using InstrumentTest::InstrumentHarness;

constexpr float kRate = 48000.0f;
constexpr int32_t kSoundingPads = 3;

// Notes that start and end at odd frames, overlap, and come back on a pad still sounding.
MidiFileContent pattern() {
    MidiFileContent content;
    content.events = {{0, 0x90, 60, 100},   {1001, 0x91, 62, 64}, {4097, 0x80, 60, 0},  {7333, 0x92, 57, 127},
                      {9000, 0x90, 64, 20}, {12345, 0x81, 62, 0}, {15000, 0x80, 64, 0}, {15001, 0x90, 60, 90},
                      {21000, 0x82, 57, 0}, {26000, 0x80, 60, 0}};
    return content;
}

RenderedAudio renderWithBlocks(Nubra::Edition edition, int32_t block) {
    InstrumentHarness h(edition, kRate, block, InstrumentHarness::Pads::voiceEngine);
    if (ISample* saw = loadDefaultSample()) {
        for (int32_t pad = 1; pad < std::min(kSoundingPads, h.instrument->getPadCount()); ++pad)
            h.instrument->getPad(pad)->setSample(IInstrumentPad::kLayerA, saw);
        saw->release();
    }
    // The second pad through its trance gate, the third through its arpeggiator.
    if (h.instrument->getPadCount() > 2) {
        h.instrument->getParameters().getPadParameter(1, PadParam::kTGEnabled)->setValue(1.0f);
        h.instrument->getParameters().getPadParameter(2, PadParam::kArpState)->setValue(1.0f);
    }
    COfflineRenderer renderer(*h.instrument, block);
    return renderer.render(pattern(), 24000);
}

TEST(BlockSizeIndependence, OneMidiFileSoundsAlikeInHostBlocksOfAnySize) {
    for (Nubra::Edition edition : {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput}) {
        const RenderedAudio reference = renderWithBlocks(edition, 512);
        ASSERT_TRUE(reference.sounds(0));
        for (int32_t block : {1, 37, 4096}) {
            const RenderedAudio audio = renderWithBlocks(edition, block);
            ASSERT_EQ(audio.frames, reference.frames);
            for (size_t c = 0; c < audio.channels.size(); ++c) {
                for (int64_t i = 0; i < audio.frames; ++i) {
                    ASSERT_NEAR(audio.channel(c)[i], reference.channel(c)[i], 1e-4f)
                        << "blocks of " << block << ", channel " << c << ", frame " << i;
                }
            }
        }
    }
}

} // namespace
