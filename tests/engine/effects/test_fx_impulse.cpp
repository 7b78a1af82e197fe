// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_impulse.h"

#include "engine/effects/fx_type_table.h"
#include "engine/effects/impulse_file_readers.h"
#include "engine/effects/impulse_parameters.h"
#include "framework/core/registry.h"
#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using P = CImpulseProcessor;

// Drives CFXImpulse through parameter edits, file loads, saved states and audio blocks, then
// checks what its processor and its editor hold. Effects are reference counted, so the pointer
// used here calls release instead of delete. Impulses are WAV files written to a folder of the
// process and loaded by path. Setting a parameter does not render the impulse; parameterEdited
// with a fitting index does, so a test that needs a new pitch makes both calls. Tests that watch
// the editor pass a fake factory in the context and call getEditor before the load they check.
struct EffectDeleter {
    void operator()(CFXImpulse* e) const { e->release(); }
};
using EffectPtr = std::unique_ptr<CFXImpulse, EffectDeleter>;

EffectPtr makeEffect(const FXCreateContext& context = {}) {
    return EffectPtr(new CFXImpulse(context));
}

// Records what the effect reports to its editor. The reference count frees nothing, because the
// object is a member of its factory; a test therefore declares the factory before the effect, so
// that it is destroyed after it.
class FakeImpulseEditor final : public IFXImpulseEditorView {
public:
    void addRef() override { ++references; }
    void release() override { --references; }
    int32_t attachTo(IFXEditorContainer*, IFXCustomisationOverlay*) override { return 1; }
    void detach() override {}
    void setPresetName(const char*) override {}
    void setVisible(bool) override {}
    void setDirty() override {}
    void setImpulse(const float* const*, int32_t frames) override { impulseFrames = frames; }
    void setImpulseName(const char* text) override { name = text; }
    void showImpulseLoadError(const char* reason) override {
        ++errors;
        // A std::string must not be built from a null pointer, so a null reason is kept as empty
        // text.
        lastReason = reason != nullptr ? reason : "";
    }
    int references = 1;
    // Starts at a value that is no frame count, so a change shows that setImpulse was called.
    int32_t impulseFrames = -1;
    std::string name;
    int errors = 0;
    std::string lastReason;
};

class FakeImpulseEditorFactory final : public IFXEditorFactory {
public:
    // The same object comes back on each call, which lets a test compare getEditor's result by
    // address.
    IFXEditorView* createEffectEditor(CInsertFX*) override { return &editor; }
    IFXEditorView* createSmallEqEditor(CInsertFX*) override { return nullptr; }
    IFXEqEditorView* createLargeEqEditor(CInsertFX*) override { return nullptr; }
    FakeImpulseEditor editor;
};

std::string writeFile(const std::string& name, const Bytes& bytes) {
    // A folder of this process's own, removed when it ends: ctest runs tests side by side, and
    // files of one name must not cross.
    static const testing_support::TempFolder folder;
    // Within one run a second file of the same name replaces the first, so the tests use names of
    // their own.
    const std::string path = folder / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream closes as the function returns, so the caller can open a complete file.
    return path;
}

// Decaying stereo noise, 16-bit, 44.1 kHz.
std::string writeImpulseFile(const std::string& name, int frames) {
    // The fixed seed makes the noise repeat from run to run.
    std::mt19937 generator(5);
    std::uniform_int_distribution<int> dist(-20000, 20000);
    Bytes data;
    for (int i = 0; i < frames; ++i) {
        // The factor falls from 1 to about exp(-5), or 0.0067, whatever the length, so a peak of
        // 20000 ends near 135. The double constant keeps the division out of integers.
        const double decay = std::exp(-5.0 * i / frames);
        for (int c = 0; c < 2; ++c) {
            // The product is cut to a signed 16-bit value first and then viewed as unsigned, so a
            // negative sample keeps its two's complement bits: -2 becomes 0xFFFE.
            putLE(data, static_cast<uint16_t>(static_cast<int16_t>(dist(generator) * decay)), 2);
        }
    }
    // Two channels of 2 bytes give the 4 bytes per frame, so these numbers must change together
    // with the loop above. At 44100 Hz, 44100 frames last one second.
    return writeFile(name, wav({1, 2, 44100, 4, 16}, data));
}

const std::string& threadingKey() {
    static const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    return key;
}

TEST(FXImpulse, ParametersFollowTheTable) {
    auto effect = makeEffect();
    ASSERT_EQ(effect->getNumParameters(), 19);
    effect->setPadAndSlot(2, 5);
    for (int32_t i = 0; i < 19; ++i) {
        const FXParameterRow& row = kImpulseParameterRows[i];
        Nubra::ParameterProperty* p = effect->getParameter(i);
        ASSERT_NE(p, nullptr) << i;
        char id[128];
        // Pad index 2 is printed as 3 while slot 5 stays 5: the pad counts from one in the text
        // only.
        std::snprintf(id, sizeof id, row.idFormat, 3, 5);
        EXPECT_STREQ(p->getId(), id) << i;
        EXPECT_FLOAT_EQ(p->getMin(), row.minimum) << i;
        EXPECT_FLOAT_EQ(p->getMax(), row.maximum) << i;
        EXPECT_EQ(p->hostIndex, -1) << i;
    }
    // The loop builds its expectation from the table, so a changed format would go unnoticed
    // there; this literal fixes the full text.
    EXPECT_STREQ(effect->getParameter(15)->getId(), "#FX#kPad3FX5kImpuseGain");
    // Row 9 starts at 0.1 but resets to 0.
    EXPECT_FLOAT_EQ(effect->getParameterTableEntry(9)->value, 0.1f);
    EXPECT_FLOAT_EQ(effect->getParameterTableEntry(9)->defaultValue, 0.0f);
    EXPECT_STREQ(effect->getTypeName(), "Impulse");
}

TEST(FXImpulse, TheFactoryMakesItFromItsRow) {
    ASSERT_TRUE(CFXTypeTableFactory::instance()->canCreate(CFXImpulse::kEffectId));
    CInsertFX* effect = CFXTypeTableFactory::instance()->createEffect(CFXImpulse::kEffectId, FXCreateContext{});
    ASSERT_NE(dynamic_cast<CFXImpulse*>(effect), nullptr);
    // createEffect returns a plain pointer, so the reference is dropped by hand here.
    effect->release();
}

TEST(FXImpulse, WithoutAnImpulseAt44100TheInputPassesUnchanged) {
    auto effect = makeEffect();
    effect->setBlockSize(256);
    // No impulse is loaded, so even with these two set the output must equal the input.
    effect->getParameter(0)->setValue(2.0f);
    effect->getParameter(2)->setValue(1.0f);
    std::vector<float> l(256), r(256);
    for (int i = 0; i < 256; ++i) {
        // Sine on one side and cosine on the other make swapped channels fail: at frame 0 they are
        // 0 and 1.
        l[static_cast<size_t>(i)] = std::sin(0.1f * i);
        r[static_cast<size_t>(i)] = std::cos(0.1f * i);
    }
    AudioStereoBus in, out;
    in.attach(l.data(), r.data(), 256);
    out.allocate(256);
    effect->process(in, out, FXTransport{}, 256);
    for (int i = 0; i < 256; ++i) {
        ASSERT_FLOAT_EQ(out.left[i], l[static_cast<size_t>(i)]) << i;
        ASSERT_FLOAT_EQ(out.right[i], r[static_cast<size_t>(i)]) << i;
    }
}

TEST(FXImpulse, SizesItsWorkForTheHostRate) {
    auto effect = makeEffect();
    EXPECT_EQ(effect->getConvertedBlockCapacity(), 1035);
    // Half a second in frames: 44100 / 2 here and 48000 / 2 after the rate changes.
    EXPECT_EQ(effect->getTailLength(), 22050);
    effect->setSampleRate(48000.0f);
    effect->setBlockSize(512);
    // 512 frames at 48000 Hz last as long as 470.4 frames at 44100 Hz; the capacity is that plus a
    // few frames.
    EXPECT_EQ(effect->getConvertedBlockCapacity(), 481);
    EXPECT_EQ(effect->getTailLength(), 24000);
}

TEST(FXImpulse, HandsTheProcessorItsUnits) {
    auto effect = makeEffect();
    P& p = effect->getProcessor();
    // The processor takes this value divided by 12, so the two settings arrive as 1 and -1.
    effect->getParameter(5)->setValue(12.0f);
    EXPECT_FLOAT_EQ(p.getParameterValue(5), 1.0f);
    effect->getParameter(5)->setValue(-12.0f);
    EXPECT_FLOAT_EQ(p.getParameterValue(5), -1.0f);
    effect->getParameter(15)->setValue(-24.0f);
    // Decibels become a linear factor: -24 / 20 is -1.2, and 10 to that power is about 0.063.
    EXPECT_NEAR(p.getParameterValue(15), std::pow(10.0f, -1.2f), 1e-6);
    // Modulation pushes toward the range's end.
    effect->getParameter(2)->setValue(0.5f);
    // The amount covers that share of the way left to the maximum: 0.5 + 0.5 * (1.0 - 0.5) = 0.75.
    // The pair is written in place, and onModulationChanged then hands the result on.
    effect->getModulationPair(2)[0] = 0.5f;
    effect->onModulationChanged(2, effect->getParameter(2));
    EXPECT_FLOAT_EQ(p.getParameterValue(2), 0.75f);
}

TEST(FXImpulse, OnlyEnvelopeAndPitchEditsRenderTheImpulse) {
    auto effect = makeEffect();
    // The new value waits in the parameter: the edits in the loop leave the pitch factor at 1, and
    // the edit of 11 brings out 2 to the power 12 / 12.
    effect->getParameter(5)->setValue(12.0f);
    const P& p = effect->getProcessor();
    for (uint32_t index : {0u, 9u, 12u, 18u}) {
        effect->parameterEdited(index);
        EXPECT_FLOAT_EQ(p.getPitchFactor(), 1.0f) << index;
    }
    effect->parameterEdited(11);
    EXPECT_FLOAT_EQ(p.getPitchFactor(), 2.0f);
    // Starts at 7 so that the 0 expected below can come only from queryInt.
    int32_t value = 7;
    effect->queryInt(1, 2, &value);
    EXPECT_EQ(value, 0);
}

TEST(FXImpulse, ThreadingPreferenceIsOnlyOnForExactlyTrue) {
    // A hive of its own: other test processes make effects, which write the value, meanwhile.
    testing_support::TempFolder temp;
    // Both overrides are declared after temp, so they are undone before the folder goes.
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{kRegistryMachineRootVariable, temp / "machine"};
    struct Case {
        const char* stored;
        bool threaded;
        const char* written;
    };
    const Case cases[] = {{"TRUE", true, "TRUE"}, {"true", false, "FALSE"}, {"no", false, "FALSE"}};
    for (const Case& c : cases) {
        // Written before the effect is made, because the constructor reads the preference and
        // writes back its own form of it: both texts that are not exactly TRUE turn into FALSE.
        ASSERT_TRUE(writeRegistryString(threadingKey().c_str(), CFXImpulse::kThreadingPreference, c.stored));
        auto effect = makeEffect();
        EXPECT_EQ(effect->getProcessor().isThreaded(), c.threaded) << c.stored;
        char text[16] = {};
        readRegistryString(threadingKey().c_str(), CFXImpulse::kThreadingPreference, text, "");
        EXPECT_STREQ(text, c.written) << c.stored;
    }
}

TEST(FXImpulse, FormatsWidthAndEnvelopeTimes) {
    auto effect = makeEffect();
    char text[64];
    formatImpulsePercent(0.5f, text, sizeof text, true);
    EXPECT_STREQ(text, "50.00%");
    const std::string path = writeImpulseFile("two-seconds.wav", 88200);
    // 88200 frames last 2 seconds, so a tenth of them is 200 ms.
    effect->loadImpulseFile(path.c_str());
    formatImpulseTime(effect->getParameter(9), 0.1f, text, sizeof text, true, effect.get());
    EXPECT_STREQ(text, "10.00%(@200.00ms)");

    const std::string shortPath = writeImpulseFile("one-second.wav", 44100);
    effect->loadImpulseFile(shortPath.c_str());
    effect->getParameter(9)->setValue(0.25f);
    effect->getParameter(5)->setValue(12.0f);
    // Without this call the pitch factor would stay at 1. With it the factor is 2, the one second
    // of sound plays in half the time, and the whole length reads 500 ms.
    effect->parameterEdited(5);
    formatImpulseTime(effect->getParameter(12), 1.0f, text, sizeof text, true, effect.get());
    EXPECT_STREQ(text, "100.00%(@500.00ms)");
    // A size of 6 leaves room for five characters and the terminator, so the text is cut short.
    formatImpulseTime(effect->getParameter(12), 1.0f, text, 6, true, effect.get());
    EXPECT_EQ(std::strlen(text), 5u);
}

TEST(FXImpulse, StateCarriesTheImpulseAndTheParameters) {
    auto first = makeEffect();
    const std::string path = writeImpulseFile("state.wav", 3000);
    first->loadImpulseFile(path.c_str());
    first->getParameter(2)->setValue(0.8f);
    first->getParameter(17)->setValue(-6.0f);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    first->getState(&data, &size);
    // Copied now, since data and size are used again for the second effect's state below.
    const Bytes saved(data, data + size);

    FakeImpulseEditorFactory editors;
    FXCreateContext context;
    context.editorFactory = &editors;
    auto second = makeEffect(context);
    // The editor is made when first asked for, and a later state reaches it.
    ASSERT_EQ(second->getEditor(), &editors.editor);
    second->setState(saved.data(), static_cast<int32_t>(saved.size()));
    EXPECT_FLOAT_EQ(second->getParameter(2)->getValue(), 0.8f);
    EXPECT_FLOAT_EQ(second->getParameter(17)->getValue(), -6.0f);
    EXPECT_EQ(second->getProcessor().getImpulseLength(), 3000);
    EXPECT_EQ(std::string(second->getProcessor().getImpulsePath()), path);
    EXPECT_EQ(editors.editor.impulseFrames, 3000);
    EXPECT_EQ(editors.editor.name, second->getProcessor().getImpulseName());
    EXPECT_EQ(editors.editor.errors, 0);
    second->getState(&data, &size);
    // Saving again gives the same bytes, so a load followed by a save adds and drops nothing in
    // this state.
    EXPECT_EQ(Bytes(data, data + size), saved);
}

// A file that does not load tells the editor why, below the load error.
TEST(FXImpulse, AFailedLoadTellsTheEditorWhy) {
    FakeImpulseEditorFactory editors;
    FXCreateContext context;
    context.editorFactory = &editors;
    auto effect = makeEffect(context);
    ASSERT_EQ(effect->getEditor(), &editors.editor);
    // The content is WAV data as in the other tests, so it is the name's extension that brings the
    // refusal. The temporary path string lives until the call ends, which keeps c_str() valid.
    effect->loadImpulseFile(writeImpulseFile("room.mp3", 100).c_str());
    EXPECT_EQ(editors.editor.errors, 1);
    EXPECT_EQ(editors.editor.lastReason, CImpulseFileReader::kErrorNotAnImpulse);
}

TEST(FXImpulse, ReadsABareImpulseRecordInPlainUnits) {
    auto first = makeEffect();
    first->loadImpulseFile(writeImpulseFile("bare.wav", 500).c_str());
    first->getParameter(5)->setValue(6.0f);
    first->getParameter(15)->setValue(-6.0f);
    const uint8_t* record = nullptr;
    int32_t size = 0;
    // The processor's own record takes the place of the effect's state, and setState must
    // recognise it.
    first->getProcessor().buildRecord(&record, &size);
    const Bytes bare(record, record + size);
    auto second = makeEffect();
    second->setState(bare.data(), static_cast<int32_t>(bare.size()));
    EXPECT_EQ(second->getProcessor().getImpulseLength(), 500);
    EXPECT_NEAR(second->getParameter(5)->getValue(), 6.0f, 1e-5);
    EXPECT_NEAR(second->getParameter(15)->getValue(), -6.0f, 1e-4);
    // The processor must receive the converted value as well: 6 / 12 = 0.5.
    EXPECT_NEAR(second->getProcessor().getParameterValue(5), 0.5f, 1e-6);
}

TEST(FXImpulse, ShortAndEmptyStatesLoadDefaults) {
    auto effect = makeEffect();
    effect->getParameter(2)->setValue(0.9f);
    const uint8_t two[2] = {'I', 'M'};
    effect->setState(two, 2);
    // Two bytes are too few for a state, so the load falls back to the default 0.5 rather than
    // keep the 0.9.
    EXPECT_FLOAT_EQ(effect->getParameter(2)->getValue(), 0.5f);
    effect->setState(nullptr, 0);
    EXPECT_FLOAT_EQ(effect->getParameter(2)->getValue(), 0.5f);
    EXPECT_EQ(effect->getProcessor().getImpulseLength(), 0);
}

// A short hit must still bring its reverb out after the pre-delay, however long that is.
TEST(FXImpulse, ReportsATailUntilTheWetSignalDiesAway) {
    auto effect = makeEffect();
    effect->setBlockSize(512);
    effect->loadImpulseFile(writeImpulseFile("tail.wav", 4000).c_str());
    effect->getParameter(2)->setValue(1.0f);
    effect->reset();
    std::vector<float> click(512, 0.0f), silence(512, 0.0f);
    click[0] = 1.0f;
    AudioStereoBus in, out;
    out.allocate(512);
    in.attach(click.data(), click.data(), 512);
    effect->process(in, out, FXTransport{}, 512);
    EXPECT_TRUE(effect->hasTail());
    in.attach(silence.data(), silence.data(), 512);
    int blocks = 0;
    float peak = 0.0f;
    // The cap of 1000 blocks ends the loop if the tail never dies; the hasTail check after it
    // tells the two endings apart.
    while (effect->hasTail() && blocks < 1000) {
        // Cleared so that each block is measured on its own.
        out.clear();
        effect->process(in, out, FXTransport{}, 512);
        for (int i = 0; i < 512; ++i) {
            peak = std::max(peak, std::fabs(out.left[i]));
        }
        ++blocks;
    }
    EXPECT_GT(peak, 1e-4f);
    EXPECT_FALSE(effect->hasTail());
    // The 50 ms pre-delay and the 4000-frame impulse, then half a second of silence counted.
    EXPECT_GT(blocks * 512, 22050 + 2205);
    // 2205 frames are 50 ms at 44100 Hz. Together the two bounds let 48 to 57 blocks pass, that is
    // 24576 to 29184 frames.
    EXPECT_LT(blocks * 512, 22050 + 2205 + 4000 + 2 * 512);
}

} // namespace
