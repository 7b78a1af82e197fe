// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in AAX libraries, with the instrument inside, loaded and played as a host does:
// described through their one export, created, initialised and rendered.
#include "framework/plugins/dynlib_wrapper.h"
#include "tests/wrappers/aax/aax_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// Tests the built libraries from outside, one for each edition. The fixture loads a library by its
// path and looks up the registration entry, which the test host needs for describe() before it can
// create and play the effect from that library. The saved state is read at the end, while the
// library is still loaded.
constexpr uint8_t kFirstPadNote = 48;
constexpr float kSilence = 1e-6f;

struct Library {
    const char* path;
    const char* effectName;
    size_t outputChannels;
};

// GoogleTest finds this overload by the argument's type and prints the effect name for the
// parameter instead of the struct's bytes.
void PrintTo(const Library& library, std::ostream* out) {
    *out << library.effectName;
}

class AAXLibrary : public ::testing::TestWithParam<Library> {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.isLoaded());
        entry = reinterpret_cast<CAAXTestHost::DescriptionEntry>(library.getProcAddress("ACFRegisterPlugin"));
        ASSERT_NE(entry, nullptr);
    }
    // Loaded while the fixture is constructed, so SetUp can already check the outcome.
    CDynlibWrapper library{GetParam().path, false};
    CAAXTestHost::DescriptionEntry entry = nullptr;
};

TEST_P(AAXLibrary, ShowsOnlyItsRegistrationEntry) {
    EXPECT_EQ(library.getProcAddress("GetEffectDescriptions"), nullptr);
    EXPECT_EQ(library.getProcAddress("createNubraInstance"), nullptr);
}

TEST_P(AAXLibrary, DescribesItsEditionAndPlaysANoteOnTheFirstOutput) {
    CAAXTestHost host;
    ASSERT_EQ(host.describe(entry), kAAXSuccess);
    EXPECT_EQ(host.effect().names.at(0), GetParam().effectName);
    ASSERT_TRUE(host.create());
    host.render(512);
    ASSERT_EQ(host.outputs.size(), GetParam().outputChannels);
    float loudest = 0.0f;
    for (int block = 0; block < 6; ++block) {
        // Only block 0 carries the note-on; the other five render the note as it goes on, since no
        // note-off is sent.
        host.render(512, block == 0 ? std::vector<AAX_CMidiPacket>{CAAXTestHost::midi(0, 0x90, kFirstPadNote, 110)}
                                    : std::vector<AAX_CMidiPacket>{});
        for (size_t c = 0; c < host.outputs.size(); ++c) {
            for (float v : host.outputs[c]) {
                // The first stereo pair feeds the peak, and any further channel must stay below
                // 1e-6 in each sample.
                if (c < 2)
                    loudest = std::max(loudest, std::fabs(v));
                else
                    ASSERT_LT(std::fabs(v), kSilence) << c;
            }
        }
    }
    EXPECT_GT(loudest, 0.01f);
    const std::vector<uint8_t> state = host.saveChunk(makeAAXTypeID("tAUD"));
    EXPECT_GT(state.size(), 8u);
    // The plug-in goes while the library with its code is still loaded: the library is a fixture
    // member and outlives this test body.
    host.destroy();
}

INSTANTIATE_TEST_SUITE_P(Editions, AAXLibrary,
                         ::testing::Values(Library{CORVANE_AAX_MULTI_OUTPUT_LIBRARY, "JTV Corvane (AAX)", 32},
                                           Library{CORVANE_AAX_SINGLE_OUTPUT_LIBRARY, "JTV Corvane Single (AAX)", 2}));

} // namespace
