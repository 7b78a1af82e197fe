// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/init_saw.h"

#include "content/samples/sample.h"
#include "framework/resources/resource_container.h"
#include "framework/resources/resource_pack.h"
#include "framework/resources/resources.h"
#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Builds small resource images in memory, hands their bytes to createInitSawSample and checks the
// sample that comes back, or the null for input without a readable saw. sawWav makes a mono 16-bit
// ramp so that the expected frame count and first value are known, and the tests that get a sample
// release it. One test reads the shipped wav instead, and the last one opens library-wide
// resources first and checks that they survive the reading.
testing_support::Bytes sawWav(int frames) {
    testing_support::Bytes data;
    for (int i = 0; i < frames; ++i) {
        // For 100 frames the ramp runs from -32000 at i = 0 through 0 at i = 50 to 31360 at i =
        // 99, so it stays inside int16_t. The second cast keeps the bit pattern of negative values
        // for putLE.
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(-32000 + 64000 * i / frames));
        testing_support::putLE(data, v, 2);
    }
    testing_support::WavFormat mono;
    mono.channels = 1;
    mono.blockAlign = 2;
    return testing_support::wav(mono, data);
}

} // namespace

TEST(InitSaw, ReadsTheSawFromTheResourcesAndNamesIt) {
    const std::vector<uint8_t> container = CResourceContainer::build({{"presets/DefaultSaw.wav", sawWav(100)}}, true);
    ISample* saw = createInitSawSample(container.data(), container.size());
    ASSERT_NE(saw, nullptr);
    EXPECT_EQ(saw->getPath(), "Init Saw");
    EXPECT_EQ(saw->getExpId(), 127834);
    EXPECT_EQ(saw->getFrameCount(), 100);
    // The first frame is -32000, about -0.98 of full scale.
    EXPECT_LT(saw->getData()[0][0], -0.9f);
    saw->release();
}

TEST(InitSaw, GivesNothingWithoutAReadableSaw) {
    const std::vector<uint8_t> other = CResourceContainer::build({{"images/knob.png", {1, 2, 3}}}, false);
    EXPECT_EQ(createInitSawSample(other.data(), other.size()), nullptr);
    const std::vector<uint8_t> broken = CResourceContainer::build({{"presets/DefaultSaw.wav", {'R', 'I', 'F'}}}, false);
    EXPECT_EQ(createInitSawSample(broken.data(), broken.size()), nullptr);
    // The first byte is 7 and the other 39 are zero.
    const uint8_t junk[40] = {7};
    EXPECT_EQ(createInitSawSample(junk, sizeof(junk)), nullptr);
    EXPECT_EQ(createInitSawSample(nullptr, 0), nullptr);
}

TEST(InitSaw, TheShippedSawIsAReadableWav) {
    const char* root = std::getenv("CORVANE_SOURCE_ROOT");
    // A run without the variable fails here instead of passing unchecked.
    ASSERT_NE(root, nullptr);
    const auto shipped = std::filesystem::path(root) / "resources/presets/DefaultSaw.wav";
    ASSERT_TRUE(std::filesystem::exists(shipped));
    const testing_support::Bytes bytes = testing_support::readBytes(shipped.string());
    const std::vector<uint8_t> container = CResourceContainer::build({{"presets/DefaultSaw.wav", bytes}}, true);
    ISample* saw = createInitSawSample(container.data(), container.size());
    ASSERT_NE(saw, nullptr);
    EXPECT_GT(saw->getFrameCount(), 0);
    saw->release();
}

// A state loads on a host's thread while the editor reads its pictures from the library-wide
// resources: reading the saw must neither close them nor install its own bytes over them.
TEST(InitSaw, LeavesTheLibraryWideResourcesAsTheyWere) {
    const std::vector<uint8_t> pictures = CResourcePack::build({{"images/knob.png", {1, 2, 3}}});
    ASSERT_TRUE(openResourceContainer(pictures.data(), pictures.size()));
    int32_t size = 0;
    const void* held = getResource("images/knob.png", &size);
    ASSERT_NE(held, nullptr);
    const std::vector<uint8_t> sawPack = CResourcePack::build({{"presets/DefaultSaw.wav", sawWav(100)}});
    const std::vector<uint8_t> sawContainer =
        CResourceContainer::build({{"presets/DefaultSaw.wav", sawWav(100)}}, false);
    for (const std::vector<uint8_t>* bytes : {&sawPack, &sawContainer}) {
        ISample* saw = createInitSawSample(bytes->data(), bytes->size());
        ASSERT_NE(saw, nullptr);
        saw->release();
    }
    // Read after both saws were created and released: the pointer taken before must still show the
    // picture's third byte.
    EXPECT_EQ(static_cast<const uint8_t*>(held)[2], 3);
    const void* again = getResource("images/knob.png", &size);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(getResource("presets/DefaultSaw.wav", &size), nullptr);
    // Both lookups are given back before the containers close.
    freeResource(again);
    freeResource(held);
    closeResourceContainers();
}
