// SPDX-License-Identifier: GPL-3.0-or-later
// The VST2 libraries as a host loads them: dlopen, VSTPluginMain with the test host's callback,
// then the record, texts, sound, transport and chunks through the dispatcher alone.
#include "framework/nubra/four_char_code.h"
#include "tests/wrappers/vst2/vst2_test_host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using EntryPoint = AEffect* (*)(audioMasterCallback);

struct Edition {
    const char* path;
    const char* name;
    int32_t uniqueId;
    int32_t outputs;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it a failure would show the struct as raw bytes.
void PrintTo(const Edition& edition, std::ostream* out) {
    *out << edition.name;
}

// The two identifiers differ only in the case of their last letter, so a comparison that ignores
// case would take one edition for the other.
const Edition kEditions[] = {
    {CORVANE_VST2_MULTI_OUTPUT_LIBRARY, "JTV Corvane", Nubra::makeFourCharCode("JTCV"), 32},
    {CORVANE_VST2_SINGLE_OUTPUT_LIBRARY, "JTV Corvane Single", Nubra::makeFourCharCode("JTCv"), 2},
};

// One loaded library; closed at the end of the test.
class CLibrary {
public:
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
    // and not some later call. RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded
    // after it.
    explicit CLibrary(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    // An effect's function pointers lead into this library, so every effect has to be closed
    // before its CLibrary goes out of scope.
    ~CLibrary() {
        if (m_handle != nullptr) {
            dlclose(m_handle);
        }
    }
    // A copy would hold the same handle and close it a second time.
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;
    bool loaded() const { return m_handle != nullptr; }
    // With glibc a null handle equals RTLD_DEFAULT, and dlsym would search the whole process
    // instead of failing. The tests therefore assert loaded() before they look anything up.
    void* symbol(const char* name) const { return dlsym(m_handle, name); }
    EntryPoint entry() const { return reinterpret_cast<EntryPoint>(symbol("VSTPluginMain")); }

private:
    void* m_handle;
};

class Vst2LibraryTest : public ::testing::TestWithParam<Edition> {
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so the tests can call the
    // entry point unchecked.
    void SetUp() override {
        ASSERT_TRUE(library.loaded()) << dlerror();
        ASSERT_NE(library.entry(), nullptr);
    }
    // Gives null when the library refuses the host, so callers assert the result. The effect is
    // opened but not yet running; tests that play call host.start themselves.
    AEffect* open() {
        AEffect* effect = library.entry()(&CVst2TestHost::callback);
        if (effect != nullptr) {
            host.dispatch(effect, effOpen);
        }
        return effect;
    }
    // Switching the mains off comes first, also for an effect that was never started. By VST2
    // convention the effect frees itself on effClose, so the pointer is dead afterwards.
    void close(AEffect* effect) {
        host.dispatch(effect, effMainsChanged, 0, 0);
        host.dispatch(effect, effClose);
    }

    // Declared before the host, so it is destroyed after it. Each test gets its own fixture object
    // and with it its own dlopen.
    CLibrary library{GetParam().path};
    CVst2TestHost host;
};

TEST_P(Vst2LibraryTest, ExportsTheEntryPointAlone) {
    // dlsym on a handle also searches the libraries it depends on, so one of these names exported
    // by a dependency fails the test too.
    for (const char* name :
         {"main", "createNubraInstance", "getNubraPluginListPTR", "vst2PluginMain", "createCorvaneInstance"}) {
        EXPECT_EQ(library.symbol(name), nullptr) << name;
    }
}

TEST_P(Vst2LibraryTest, DescribesAnInstrumentWithChunks) {
    AEffect* effect = open();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    // Compared as a whole, not bit by bit: an added flag such as effFlagsHasEditor fails here, in
    // line with effEditGetRect answering 0 below.
    EXPECT_EQ(effect->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
    EXPECT_EQ(effect->uniqueID, GetParam().uniqueId);
    EXPECT_EQ(effect->numParams, 5);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, GetParam().outputs);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_EQ(host.dispatch(effect, effGetVstVersion), kVstVersion);
    EXPECT_EQ(host.dispatch(effect, effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(host.text(effect, effGetEffectName), GetParam().name);
    EXPECT_EQ(host.text(effect, effGetVendorString), "Dunmarrow");
    EXPECT_EQ(host.text(effect, effGetProductString), "Dunmarrow Producer Suite");
    EXPECT_EQ(host.dispatch(effect, effGetVendorVersion), 66824);
    EXPECT_EQ(host.dispatch(effect, effGetNumMidiInputChannels), 16);
    EXPECT_EQ(host.dispatch(effect, effCanDo, 0, 0, const_cast<char*>("receiveVstEvents")), 1);
    EXPECT_EQ(host.dispatch(effect, effEditGetRect), 0);

    VstPinProperties pin{};
    // The last valid index is 31 for the 32-output edition and 1 for the 2-output one. Index 31 is
    // then asked of both, and the output count itself, one past the end, must be refused.
    EXPECT_EQ(host.dispatch(effect, effGetOutputProperties, GetParam().outputs - 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, GetParam().name);
    EXPECT_EQ(host.dispatch(effect, effGetOutputProperties, 31, 0, &pin), GetParam().outputs == 32 ? 1 : 0);
    EXPECT_EQ(host.dispatch(effect, effGetOutputProperties, GetParam().outputs, 0, &pin), 0);
    close(effect);
}

TEST_P(Vst2LibraryTest, NamesAndShowsParameters) {
    AEffect* effect = open();
    ASSERT_NE(effect, nullptr);
    struct Case {
        int32_t index;
        const char* name;
        const char* label;
        const char* display;
        bool automatable;
    };
    // The name at index 4 is cut in mid-word after 23 characters, which makes 24 bytes with the
    // terminator.
    const Case cases[] = {
        {0, "Gain", "dB", "+0.00dB", true},
        {2, "Pan", "", "Center", true},
        {3, "Hold", "", "Off", false},
        {4, "Release Time Of The Voi", "ms", "250.0ms", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.text(effect, effGetParamName, c.index), c.name) << c.index;
        EXPECT_EQ(host.text(effect, effGetParamLabel, c.index), c.label) << c.index;
        EXPECT_EQ(host.text(effect, effGetParamDisplay, c.index), c.display) << c.index;
        EXPECT_EQ(host.dispatch(effect, effCanBeAutomated, c.index), c.automatable ? 1 : 0) << c.index;
    }
    VstParameterProperties properties{};
    ASSERT_EQ(host.dispatch(effect, effGetParameterProperties, 0, 0, &properties), 1);
    EXPECT_STREQ(properties.label, "Master Gain");
    // These eight characters leave no room for a terminator among them, so the string is built
    // with an explicit length.
    EXPECT_EQ(std::string(properties.shortLabel, 8), "Master G");
    EXPECT_EQ(host.dispatch(effect, effGetParameterProperties, 5, 0, &properties), 0);

    effect->setParameter(effect, 0, 0.25f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.25f);
    // As a plain amplitude factor 0.25 would read -12.04dB. The expected -6.02dB is a factor of
    // 0.5, so the normalized value is mapped before it is shown.
    EXPECT_EQ(host.text(effect, effGetParamDisplay, 0), "-6.02dB");
    EXPECT_TRUE(host.automations.empty()) << "a value the host set is not reported back";
    close(effect);
}

TEST_P(Vst2LibraryTest, PlaysNotesOnTheFirstOutput) {
    AEffect* effect = open();
    ASSERT_NE(effect, nullptr);
    host.start(effect, 48000.0f, 512);
    // Note 69 goes on at frame 100 and off at frame 300 of the block processed next.
    host.sendMidi(effect, {CVst2TestHost::midi(100, 0x90, 69, 127), CVst2TestHost::midi(300, 0x80, 69, 64)});
    host.process(effect, 512);
    for (int32_t s = 0; s < 512; ++s) {
        // The range is half open: frame 100 already sounds and frame 300 is already silent, so the
        // note has to stop at its note-off with no tail.
        const bool sounding = s >= 100 && s < 300;
        EXPECT_EQ(host.outputs[0][static_cast<size_t>(s)] != 0.0f, sounding) << s;
        EXPECT_EQ(host.outputs[1][static_cast<size_t>(s)] != 0.0f, sounding) << s;
    }
    EXPECT_FLOAT_EQ(host.outputs[0][100], 1.0f);
    for (size_t c = 2; c < host.outputs.size(); ++c) {
        // Asks only that the channel was written, not that it is silent. With two outputs the loop
        // has no rounds.
        EXPECT_NE(host.outputs[c][0], 7.0f) << "output channel " << c << " was not written";
    }
    close(effect);
}

TEST_P(Vst2LibraryTest, KeepsStateThroughChunks) {
    AEffect* first = open();
    ASSERT_NE(first, nullptr);
    first->setParameter(first, 0, 0.8f);
    first->setParameter(first, 1, 0.3f);
    const std::vector<uint8_t> saved = host.chunk(first);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(host.chunk(first, true), saved) << "program and bank are the same state";

    AEffect* second = open();
    ASSERT_NE(second, nullptr);
    // The fresh instance has to differ before loading, or the equality after it would prove
    // nothing. That is why the first instance's parameters were changed.
    EXPECT_NE(host.chunk(second), saved);
    EXPECT_EQ(host.setChunk(second, saved), static_cast<intptr_t>(saved.size()));
    EXPECT_EQ(host.chunk(second), saved);
    EXPECT_FLOAT_EQ(second->getParameter(second, 0), 0.8f);

    std::vector<uint8_t> corrupt = saved;
    // Flipping all bits changes the byte whatever its value was.
    corrupt[0] ^= 0xFF;
    host.setChunk(first, corrupt);
    std::vector<uint8_t> truncated(saved.begin(), saved.end() - 3);
    host.setChunk(first, truncated);
    EXPECT_EQ(host.chunk(first), saved) << "a corrupt chunk leaves the state as it was";
    close(second);
    close(first);
}

// Runs on the 32-output library alone, because the instrument reports what it read on channels 2
// to 5, which the 2-output edition lacks.
TEST(Vst2LibraryTransportTest, TheInstrumentReadsTheHostsTimeInfo) {
    CLibrary library(CORVANE_VST2_MULTI_OUTPUT_LIBRARY);
    ASSERT_TRUE(library.loaded()) << dlerror();
    CVst2TestHost host;
    host.timeInfo.tempo = 150.0;
    host.timeInfo.ppqPos = 8.0;
    host.timeInfo.samplePos = 96000.0;
    AEffect* effect = library.entry()(&CVst2TestHost::callback);
    ASSERT_NE(effect, nullptr);
    host.start(effect, 48000.0f, 480);
    host.process(effect, 480);
    // Second output: tempo and quarter-note position per slice; third: song position and the
    // tempo the instrument asks the host for.
    const double quartersPerSample = 150.0 / 60.0 / 48000.0;
    // Each slice is 48 frames of the 480-frame block. A slice moves the position by 48 * 150 / 60
    // / 48000 = 0.0025 quarters, far above the 1e-5 tolerance, so a position that stood still
    // within the block would fail from slice 1 on.
    for (int32_t slice = 0; slice < 10; ++slice) {
        const auto s = static_cast<size_t>(slice * 48);
        EXPECT_FLOAT_EQ(host.outputs[2][s], 150.0f);
        EXPECT_NEAR(host.outputs[3][s], 8.0 + slice * 48 * quartersPerSample, 1e-5);
        EXPECT_FLOAT_EQ(host.outputs[4][s], 96000.0f + static_cast<float>(slice * 48));
        EXPECT_FLOAT_EQ(host.outputs[5][s], 150.0f);
    }
    host.giveTimeInfo = false;
    host.process(effect, 480);
    EXPECT_FLOAT_EQ(host.outputs[2][0], 120.0f) << "without time info the tempo is 120";
    EXPECT_FLOAT_EQ(host.outputs[5][0], 120.0f);
    host.dispatch(effect, effClose);
}

TEST(Vst2LibraryEntryTest, RefusesAHostWithoutVersion) {
    CLibrary library(CORVANE_VST2_MULTI_OUTPUT_LIBRARY);
    ASSERT_TRUE(library.loaded()) << dlerror();
    CVst2TestHost host;
    host.version = 0;
    EXPECT_EQ(library.entry()(&CVst2TestHost::callback), nullptr);
    EXPECT_EQ(library.entry()(nullptr), nullptr);
}

// Test names must be unique within a suite, so a further edition needs a suffix of its own here.
INSTANTIATE_TEST_SUITE_P(Editions, Vst2LibraryTest, ::testing::ValuesIn(kEditions),
                         [](const auto& info) { return info.param.outputs == 32 ? "Multi" : "Single"; });

} // namespace
