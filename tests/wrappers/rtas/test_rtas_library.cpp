// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in RTAS libraries, with the instrument inside, loaded and played as a host does:
// opened, asked for their group, a process made from the effect type, rendered, closed.
#include "framework/plugins/dynlib_wrapper.h"
#include "platform/rtas/rtas_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>

namespace {

// Loads the built plug-in library by path, looks up its four entry points and uses it as a host
// would: open, fetch the group, create a process, render, close. The group exists only between
// open and close, and the process has to be destroyed before closing. Both tests run for the two
// editions, whose path, family name and number of aux stems come from Library.
constexpr uint8_t kFirstPadNote = 48;
constexpr float kSilence = 1e-6f;

// stems counts the stereo outputs after the main pair: 15 gives 32 channels in all, 0 gives 2.
struct Library {
    const char* path;
    const char* family;
    int32_t stems;
};

// googletest finds this overload by argument-dependent lookup and prints the family name in place
// of the struct's raw bytes.
void PrintTo(const Library& library, std::ostream* out) {
    *out << library.family;
}

using OpenEntry = int32_t (*)(void*);
using CloseEntry = int32_t (*)();
using GroupEntry = CProcessGroup* (*)();
using RoutineEntry = GroupEntry (*)();

class RtasLibrary : public ::testing::TestWithParam<Library> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so the entry points are not
        // called when one is missing.
        ASSERT_TRUE(library.isLoaded());
        open = reinterpret_cast<OpenEntry>(library.getProcAddress("WinPlugInOpen"));
        close = reinterpret_cast<CloseEntry>(library.getProcAddress("WinPlugInClose"));
        newPlugIn = reinterpret_cast<GroupEntry>(library.getProcAddress("NewPlugIn"));
        routine = reinterpret_cast<RoutineEntry>(library.getProcAddress("_PI_GetRoutineDescriptor"));
        ASSERT_TRUE(open && close && newPlugIn && routine);
    }
    // The four pointers below lead into this library and are valid only while it stays loaded.
    CDynlibWrapper library{GetParam().path, false};
    OpenEntry open = nullptr;
    CloseEntry close = nullptr;
    GroupEntry newPlugIn = nullptr;
    RoutineEntry routine = nullptr;
};

TEST_P(RtasLibrary, GivesItsGroupOnlyWhileOpen) {
    EXPECT_EQ(newPlugIn(), nullptr);
    // The routine descriptor works before opening too, as it just returns the address of
    // NewPlugIn.
    EXPECT_EQ(routine(), newPlugIn);
    open(nullptr);
    CProcessGroup* group = newPlugIn();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->pluginNames(), GetParam().family);
    // Asking again returns the same group, not a second one.
    EXPECT_EQ(newPlugIn(), group);
    close();
    EXPECT_EQ(newPlugIn(), nullptr);
}

TEST_P(RtasLibrary, PlaysANoteOnTheFirstOutput) {
    open(nullptr);
    CProcessGroup* group = newPlugIn();
    ASSERT_EQ(group->effectTypes().size(), 1u);
    std::unique_ptr<CEffectProcess> made(group->effectTypes()[0]->CreateProcess());
    auto* process = dynamic_cast<CEffectProcessRTAS*>(made.get());
    ASSERT_NE(process, nullptr);
    // The stems are counted after Initialize(), which is what adds them.
    ASSERT_EQ(process->Initialize(), kRtasNoError);
    process->SetSampleRate(48000.0);
    ASSERT_EQ(process->GetNumAuxOutputStems(), GetParam().stems);
    const size_t channels = size_t(2 + 2 * GetParam().stems);
    std::vector<std::vector<float>> outputs(channels, std::vector<float>(512));
    // outputs is not resized after this, so the channel pointers stay valid for all blocks.
    std::vector<float*> out;
    for (auto& channel : outputs)
        out.push_back(channel.data());
    std::vector<float> left(512), right(512);
    float* in[] = {left.data(), right.data()};
    float loudest = 0.0f;
    for (int block = 0; block < 6; ++block) {
        std::vector<std::vector<uint8_t>> midi;
        if (block == 0) {
            // A 14-byte packet with the MIDI message at bytes 8 to 10: note-on, pad note, velocity
            // 110.
            std::vector<uint8_t> packet(14, 0);
            packet[8] = 0x90;
            packet[9] = kFirstPadNote;
            packet[10] = 110;
            midi.push_back(packet);
        }
        process->DeliverMIDI(midi);
        process->RenderAudio(in, out.data(), 512);
        for (size_t c = 0; c < channels; ++c) {
            for (float v : outputs[c]) {
                if (c < 2)
                    loudest = std::max(loudest, std::fabs(v));
                else
                    ASSERT_LT(std::fabs(v), kSilence) << c;
            }
        }
    }
    EXPECT_GT(loudest, 0.01f);
    // The process's code lives in the library, so it is destroyed before the library is closed.
    made.reset();
    close();
}

INSTANTIATE_TEST_SUITE_P(Editions, RtasLibrary,
                         ::testing::Values(Library{CORVANE_RTAS_MULTI_OUTPUT_LIBRARY, "JTV Corvane", 15},
                                           Library{CORVANE_RTAS_SINGLE_OUTPUT_LIBRARY, "JTV Corvane Single", 0}));

} // namespace
