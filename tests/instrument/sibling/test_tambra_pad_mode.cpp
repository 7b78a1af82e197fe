// SPDX-License-Identifier: GPL-3.0-or-later
// A pad of a whole instrument hosting the sibling drum instrument: the stand-in sibling library
// registered as the installer does (or not at all), the mode restored from a host's state, the
// pad played through the host's MIDI and blocks.
#include "engine/voice/tambra_mode.h"
#include "engine/voice/voice_handler.h"
#include "instrument/sibling/tambra_wrapper.h"
#include "tests/instrument/sampler/instrument_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using InstrumentTest::handlerOf;
using InstrumentTest::InstrumentHarness;
using InstrumentTest::raw;
using InstrumentTest::StandInProbe;

constexpr int32_t kPad = 0;
constexpr int32_t kBlock = 256;

std::unique_ptr<InstrumentHarness> makeInstrument() {
    return std::make_unique<InstrumentHarness>(Nubra::Edition::multiOutput, 48000.0f, kBlock,
                                               InstrumentHarness::Pads::voiceEngine);
}

std::vector<uint8_t> chunkOf(InstrumentHarness& h) {
    const void* data = nullptr;
    const int32_t size = h.instrument->getState(&data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST(TambraPadMode, ARestoredPadHostsTheInstalledSiblingAndPlaysItOrStaysSilentWithoutIt) {
    struct Case {
        const char* what;
        bool installed;
    };
    const Case cases[] = {{"installed", true}, {"not installed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInProbe stand;
        ASSERT_TRUE(stand.loaded());
        std::unique_ptr<InstrumentHarness> saved = makeInstrument();
        if (c.installed) {
            ASSERT_TRUE(saved->machine.registerStandIn("Tambra VST x64"));
        }
        // The pad's menu switches the mode on as the editor does.
        handlerOf(*saved->instrument, kPad).getTambraMode().setTambraMode(true);
        ASSERT_TRUE(saved->instrument->isPadTambraMode(kPad));
        const std::vector<uint8_t> chunk = chunkOf(*saved);

        // The host restores the project into a new instance and plays the pad.
        std::unique_ptr<InstrumentHarness> h = makeInstrument();
        if (c.installed) {
            ASSERT_TRUE(h->machine.registerStandIn("Tambra VST x64"));
        }
        h->instrument->setState(chunk.data(), int32_t(chunk.size()));
        EXPECT_TRUE(h->instrument->isPadTambraMode(kPad)) << "the mode is stored and restored either way";
        CTambraWrapper* hosted = h->instrument->getPadTambraInstance(kPad);
        EXPECT_EQ(hosted != nullptr, c.installed);
        if (hosted != nullptr) {
            EXPECT_NE(hosted->getFixedControl(0)->getHosted(), nullptr) << "the tile's controls reach it";
        }
        EXPECT_EQ(stand.probe.stateBytesSet > 0, c.installed) << "the sibling's own state comes back";

        const int32_t eventsBefore = stand.probe.midiEvents;
        h->play({raw(0x90, 60, 100), raw(0xB0, 1, 64)});
        h->render(kBlock);
        EXPECT_EQ(stand.probe.midiEvents > eventsBefore, c.installed) << "the note and the controller reach it";
        if (c.installed) {
            EXPECT_GT(h->peak(kPad, kBlock), 0.0f) << "the pad sounds the sibling's render";
        } else {
            EXPECT_EQ(h->peak(kPad, kBlock), 0.0f) << "without the sibling the pad is silent";
        }
    }
}

} // namespace
