// SPDX-License-Identifier: GPL-3.0-or-later
// What the page tests stand on: a real instrument with the voice engine's pads, the drum-pad
// controller over it, and a headless editor frame on a manual timer. The instrument renders
// blocks the way a wrapper does, so a test can hear what an edit in a view changed.
#pragma once

#include "framework/nubra/interface_notice.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "gui/drawing/timer_object.h"
#include "instrument/sampler/default_sample.h"
#include "instrument/sampler/instrument_parameters.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace PagesTest {

// Interleaved left and right of every output bus added together.
struct Audio {
    std::vector<float> samples;
    float peak() const { return test_signals::peak(samples); }
    // The largest difference sample by sample (the shorter length compared).
    float maxDifference(const Audio& other) const { return test_signals::maxDifference(samples, other.samples); }
};

class PageFixture : public ::testing::Test {
public:
    static constexpr int32_t kBuses = 16;
    static constexpr int32_t kBlock = 256;

    PageFixture()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        Tovik::setTimerTickSource(&ticks);
        Tovik::loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
        controller.markViewsReady();
    }
    ~PageFixture() override {
        editor.close();
        controller.releasePadViews();
        for (EditorTest::RecordingTile* tile : tiles)
            tile->release();
        Tovik::releaseSharedBitmaps();
        Tovik::setTimerTickSource(Tovik::defaultTimerTickSource());
    }

    // Selects the pad as a click on its tile does (the tiles are registered on first use).
    void selectPad(int32_t pad) {
        if (tiles.empty()) {
            for (int32_t p = 0; p < controller.getPadCount(); ++p) {
                tiles.push_back(new EditorTest::RecordingTile(p));
                controller.registerPadView(p, tiles.back(), nullptr);
            }
        }
        controller.selectPad(pad);
    }
    // The built-in saw on the pad's layer A.
    void loadSaw(int32_t pad) { loadSaw(*fixture.instrument, pad); }
    static void loadSaw(CJTV_Sampler& instrument, int32_t pad) {
        if (ISample* saw = loadDefaultSample()) {
            instrument.getPad(pad)->setSample(IInstrumentPad::kLayerA, saw);
            saw->release();
        }
    }
    Nubra::ParameterProperty* padParameter(int32_t pad, int32_t row) {
        return fixture.instrument->getParameters().getPadParameter(pad, row);
    }
    Audio render(int32_t frames, float tempo = 120.0f) {
        return renderInstrument(*fixture.instrument, position, frames, tempo);
    }
    // Renders frames of an instrument in host blocks at the given tempo, transport running from
    // the position, which moves on.
    static Audio renderInstrument(CJTV_Sampler& instrument, double& position, int32_t frames, float tempo = 120.0f) {
        Audio audio;
        std::array<std::vector<float>, 2 * kBuses> channels;
        for (auto& c : channels)
            c.assign(kBlock, 0.0f);
        for (int32_t done = 0; done < frames; done += kBlock) {
            const int32_t n = std::min(kBlock, frames - done);
            std::array<float*, 2 * kBuses> pointers{};
            for (std::size_t i = 0; i < pointers.size(); ++i) {
                std::fill(channels[i].begin(), channels[i].end(), 0.0f);
                pointers[i] = channels[i].data();
            }
            ProcessData data(nullptr, 0, pointers.data(), kBuses, n);
            data.tempo = tempo;
            data.playing = true;
            data.samplePosition = position;
            const int32_t slice = instrument.getProcessSliceSize();
            for (int32_t s = 0; s < n; s += slice) {
                data.frameCount = std::min(slice, n - s);
                instrument.process(data);
                data.advanceOutputs(data.frameCount);
            }
            position += n;
            for (int32_t i = 0; i < n; ++i) {
                float left = 0.0f, right = 0.0f;
                for (int32_t bus = 0; bus < kBuses; ++bus) {
                    left += channels[std::size_t(2 * bus)][std::size_t(i)];
                    right += channels[std::size_t(2 * bus + 1)][std::size_t(i)];
                }
                audio.samples.push_back(left);
                audio.samples.push_back(right);
            }
        }
        return audio;
    }
    // One idle of the editor: what other threads posted, a tick of the shared GUI timer, then
    // what the frame shows.
    void redraw() {
        Nubra::deliverInterfaceNotices();
        ticks.pump();
        frame->draw(nullptr);
    }

    EditorTest::InstrumentFixture fixture;
    Tovik::CDrumPadController controller;
    Tovik::CPumpedTickSource ticks{true};
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 1000, 300};
    Tovik::CFrame* frame = nullptr;
    double position = 0.0;
    std::vector<EditorTest::RecordingTile*> tiles;
};

} // namespace PagesTest
