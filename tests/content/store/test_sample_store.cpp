// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/packs/shared_data_manager.h"
#include "content/samples/wav_sample.h"
#include "content/sibling/tambra_bridge.h"
#include "content/store/sample_store.h"
#include "tests/content/filesystem/pack_bytes.h"
#include "tests/content/packs/pack_fixture.h"
#include "tests/content/store/sample_images.h"
#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// Loads samples from plain files, packs and a sibling bridge, and checks their frames, paths, ids
// and failure reasons. The images are built in memory and written to a temporary folder or handed
// out by FakeBridge; CSampleStore then loads them, and SamplePtr gives each sample back through
// release(). Pack and bridge loads depend on two globals, the data manager and the registered
// bridge. A test sets them before it loads, and the fixture's destructor resets both.
struct SampleDeleter {
    void operator()(ISample* s) const { s->release(); }
};
using SamplePtr = std::unique_ptr<ISample, SampleDeleter>;

// Samples report their path with backslashes whichever form was passed in, so an expected path
// built with '/' goes through this first.
std::string backslashed(std::string text) {
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// A bridge that renders what the test gives it and counts the hand-backs.
class FakeBridge : public ITambraBridge {
public:
    // An empty image makes renderSample fail. Otherwise the caller gets a pointer into this
    // vector, so it must not change between a render and its hand-back.
    testing_support::Bytes image;
    // An empty left means that no preset is rendered, and an empty right gives a mono record. The
    // frame count comes from left alone, so a filled right must be at least as long.
    std::vector<float> left, right;
    std::string lastPath;
    int samplesFreed = 0;
    int presetsFreed = 0;

    bool hasSiblingInstance() const override { return true; }
    bool renderSample(const char* path, void** block, int32_t* size) override {
        lastPath = path;
        if (image.empty()) {
            return false;
        }
        *block = image.data();
        *size = static_cast<int32_t>(image.size());
        return true;
    }
    // Adds 1 only when the pointer handed out comes back; any other block leaves the count alone
    // and so fails a test that expects 1.
    void freeRenderedSample(void* block) override { samplesFreed += block == image.data(); }
    // There is no return value: a failed render shows only in *record being left unwritten. The
    // path is noted before that check, so lastPath is set on failure too.
    void renderPreset(const char* path, TambraRenderedPreset** record) override {
        lastPath = path;
        if (!left.empty()) {
            preset = {left.data(),
                      right.empty() ? nullptr : right.data(),
                      static_cast<int32_t>(left.size()),
                      48000.0f,
                      24,
                      right.empty() ? 1 : 2};
            *record = &preset;
        }
    }
    void freeRenderedPreset(TambraRenderedPreset* record) override { presetsFreed += record == &preset; }
    void refreshContentLists() override {}
    void getSampleNames(std::vector<std::string>&) override {}
    void getPresetNames(std::vector<std::string>&) override {}

private:
    // Kept as a member because the caller holds a pointer to it after renderPreset returns, until
    // freeRenderedPreset.
    TambraRenderedPreset preset;
};

class SampleStore : public ::testing::Test {
protected:
    testing_support::TempFolder temp;
    CSampleStore store;

    // A FakeBridge lives on the stack of its test, so the registered pointer must not outlast that
    // test.
    ~SampleStore() override {
        g_dataManager.store(nullptr);
        setTambraBridge(nullptr);
    }

    // Returns the full path, so that a call can stand directly inside loadSample.
    std::string writeFile(const std::string& name, const testing_support::Bytes& bytes) {
        testing_support::writeBytes(temp.file(name), bytes);
        return temp.file(name);
    }
};

TEST_F(SampleStore, LoadsAPlainFileWhateverTheExtensionCase) {
    const std::string path = writeFile("Kick.WAV", SampleImages::rampWav(50));
    SamplePtr sample(store.loadSample(path));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->getFrameCount(), 50);
    EXPECT_EQ(sample->getPath(), backslashed(path));
    EXPECT_EQ(sample->getExpId(), kDefaultExpId);
    EXPECT_EQ(sample->getUseCount(), 1);
    EXPECT_EQ(sample->getStore(), &store);
    // The right channel of the ramp holds -f, so frame 7 reads -7; swapped channels would give 7.
    EXPECT_EQ(sample->getData()[1][7], -7.0f);
    // The backslash form of the same path loads too.
    SamplePtr again(store.loadSample(backslashed(path)));
    EXPECT_NE(again, nullptr);
}

TEST_F(SampleStore, LoadsAiffAndRefusesOtherExtensionsAndMissingFiles) {
    testing_support::Bytes frames;
    for (int i = 0; i < 10; ++i) {
        testing_support::putBE(frames, static_cast<uint16_t>(i * 100), 2);
    }
    SamplePtr aiff(store.loadSample(writeFile("tone.aiff", testing_support::aiff({1, 10, 16}, frames))));
    ASSERT_NE(aiff, nullptr);
    EXPECT_EQ(aiff->getFrameCount(), 10);
    // AIFF-C files go by ".aifc" as often as by ".aif", in every compression the reader takes.
    for (const char* compression : {"NONE", "sowt"}) {
        SCOPED_TRACE(compression);
        const std::string name = std::string("tone-") + compression + ".AIFC";
        SamplePtr aifc(
            store.loadSample(writeFile(name, testing_support::aiff({1, 10, 16, 44100, compression}, frames))));
        ASSERT_NE(aifc, nullptr);
        // "sowt" stands for little-endian samples, yet both rounds store the same big-endian
        // bytes. The frame count does not depend on byte order, so it is checked and the values
        // are not.
        EXPECT_EQ(aifc->getFrameCount(), 10);
    }
    testing_support::Bytes floats;
    testing_support::putBE(floats, 0x3F000000u, 4); // 0.5
    SamplePtr fl32(store.loadSample(writeFile("half.aifc", testing_support::aiff({1, 1, 32, 44100, "fl32"}, floats))));
    ASSERT_NE(fl32, nullptr);
    EXPECT_EQ(fl32->getData()[0][0], 0.5f);
    // The content is a valid WAV image, so only the extension can be the reason for the refusal.
    EXPECT_EQ(store.loadSample(writeFile("Kick.mp3", SampleImages::rampWav(50))), nullptr);
    EXPECT_EQ(store.loadSample(temp.file("absent.wav")), nullptr);
    EXPECT_EQ(store.loadSample(writeFile("broken.wav", {'R', 'I', 'F', 'F', 1})), nullptr);
}

// Whoever loads a sample can tell the person why it did not load: the reader's own reason where
// the file was found but cannot be played.
TEST_F(SampleStore, SaysWhyASampleDidNotLoad) {
    testing_support::Bytes sevenBits = testing_support::wav({1, 2, 44100, 4, 7}, testing_support::Bytes(8, 0));
    testing_support::Bytes aiffAtRateZero = testing_support::aiff({1, 2, 16}, testing_support::Bytes(4, 0));
    // The FORM header takes 12 bytes, the COMM chunk header 8, and the channels, frame count and
    // sample size 2 + 4 + 2. That leads to byte 28, where the 10-byte extended sample rate starts.
    std::fill_n(aiffAtRateZero.begin() + 12 + 8 + 8, 10, 0);
    struct Case {
        const char* name;
        std::string path;
        const char* failure;
    };
    // No data manager is set in this test, so the marked pack path ends with the same reason as a
    // missing plain file.
    const Case cases[] = {
        {"a sample size no reader decodes", writeFile("seven.wav", sevenBits), CWavSample::kErrorSampleSize},
        {"an AIFF at rate 0", writeFile("still.aif", aiffAtRateZero), SampleLimits::kErrorSampleRate},
        {"a compressed WAV",
         writeFile("mp3.wav", testing_support::wav({0x55, 2, 44100, 4, 16}, testing_support::Bytes(8, 0))),
         SampleLimits::kErrorCompressed},
        {"a WAV without frames", writeFile("empty.wav", testing_support::wav({1, 2, 44100, 4, 16}, {})),
         CSampleStore::kErrorNoFrames},
        {"a WAV without data",
         writeFile("nodata.wav",
                   testing_support::riff({testing_support::chunk("fmt ", testing_support::wavFormatBody({}), false)})),
         CSampleStore::kErrorNoFrames},
        {"another extension", writeFile("Kick.mp3", SampleImages::rampWav(50)), CSampleStore::kErrorNotASample},
        {"a missing file", temp.file("absent.wav"), CSampleStore::kErrorCannotOpen},
        {"a pack path that is missing everywhere", "#CRVN#Drums/absent.wav", CSampleStore::kErrorCannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with text in it, so a load that leaves the string untouched fails the check. A
        // successful load has to empty it, as tested after the loop.
        std::string failure = "left from before";
        EXPECT_EQ(store.loadSample(c.path, -1, -1, &failure), nullptr);
        EXPECT_EQ(failure, c.failure);
    }
    std::string failure = "left from before";
    SamplePtr loaded(store.loadSample(writeFile("Kick.wav", SampleImages::rampWav(50)), -1, -1, &failure));
    EXPECT_NE(loaded, nullptr);
    EXPECT_EQ(failure, "");
}

TEST_F(SampleStore, CropsAPlainFileAndClampsAnEndPastTheLastFrame) {
    const std::string path = writeFile("ramp.wav", SampleImages::rampWav(300));
    struct Case {
        int64_t start, end;
        int32_t frames;
        float first;
    };
    // Both ends are inclusive: 100 to 199 gives 100 frames, and an end of 10000 is cut to 299,
    // which gives 200. A start of 400 lies past the last frame, so the crop is ignored and all 300
    // frames stay, as with -1, -1. None of these lengths is long enough for the end fade, so the
    // ramp values stay exact.
    for (const Case& c : {Case{100, 199, 100, 100.0f}, Case{100, 10000, 200, 100.0f}, Case{0, 299, 300, 0.0f},
                          Case{-1, -1, 300, 0.0f}, Case{400, 500, 300, 0.0f}}) {
        SCOPED_TRACE(c.start);
        SCOPED_TRACE(c.end);
        SamplePtr sample(store.loadSample(path, c.start, c.end));
        ASSERT_NE(sample, nullptr);
        ASSERT_EQ(sample->getFrameCount(), c.frames);
        float** data = sample->getData();
        EXPECT_EQ(data[0][0], c.first);
        EXPECT_EQ(data[1][c.frames - 1], -(c.first + static_cast<float>(c.frames - 1)));
        // In the source, frame 200 holds 200 and frame 99 holds 99. Zeros on both sides of the
        // crop 100 to 199 show that neither neighbour can be read there.
        EXPECT_EQ(data[0][c.frames], 0.0f) << "guard frames after a crop";
        EXPECT_EQ(data[0][-1], 0.0f);
    }
}

TEST_F(SampleStore, FadesTheLast200FramesOfSamplesWithoutLoop) {
    auto ones = [](int32_t, int) { return 1.0f; };
    // 401 is the shortest length that is faded; the 400-frame sample below stays untouched. The
    // fade covers frames 201 to 400, since 401 - 200 = 201, and is half way down at frame 301.
    SamplePtr faded(store.loadSample(writeFile("long.wav", SampleImages::floatWav(2, 401, ones))));
    ASSERT_NE(faded, nullptr);
    for (int c = 0; c < 2; ++c) {
        const float* ch = faded->getData()[c];
        EXPECT_EQ(ch[200], 1.0f);
        EXPECT_EQ(ch[201], 1.0f) << "the first faded frame keeps its value";
        EXPECT_NEAR(ch[301], 0.5f, 0.01f);
        // The accepted range is -0.0005 to -0.0001, so the fade has to end slightly below zero; a
        // last frame of exactly 0 would fail.
        EXPECT_NEAR(ch[400], -0.0003f, 0.0002f);
    }
    SamplePtr mono(store.loadSample(writeFile("mono.wav", SampleImages::floatWav(1, 401, ones))));
    ASSERT_NE(mono, nullptr);
    ASSERT_EQ(mono->getData()[0], mono->getData()[1]);
    // Both channel pointers name one buffer here. Fading it once per channel would give 0.5 * 0.5
    // = 0.25.
    EXPECT_NEAR(mono->getData()[0][301], 0.5f, 0.01f) << "a shared buffer is faded once";

    SamplePtr shortOne(store.loadSample(writeFile("short.wav", SampleImages::floatWav(2, 400, ones))));
    // Long enough to be faded, but the loop in the image must keep the last frame at full level.
    SamplePtr looped(store.loadSample(writeFile("loop.wav", SampleImages::floatWav(2, 1000, ones, true))));
    ASSERT_NE(shortOne, nullptr);
    ASSERT_NE(looped, nullptr);
    EXPECT_EQ(shortOne->getData()[0][399], 1.0f);
    EXPECT_EQ(looped->getData()[1][999], 1.0f);
}

TEST_F(SampleStore, LoadsFromAPackByItsMarkedPath) {
    testing_support::TempFolder content;
    ASSERT_TRUE(
        PackFixture::writeContentPack(content.file("p.fpk"), {{"Drums/Kick.wav", SampleImages::rampWav(64)}}, 256));
    EXPECT_EQ(store.loadSample("#CRVN#Drums/Kick.wav"), nullptr) << "no data manager";
    g_dataManager.store(createDataManager(content.pathWithSlash().c_str()));
    SamplePtr sample(store.loadSample("#CRVN#Drums/Kick.wav"));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->getPath(), "#CRVN#Drums\\Kick.wav");
    // Samples from a pack carry the id of the pack, here 0, while plain files get kDefaultExpId.
    EXPECT_EQ(sample->getExpId(), 0) << "the pack's stamp";
    EXPECT_EQ(sample->getFrameCount(), 64);
    EXPECT_EQ(sample->getData()[1][63], -63.0f);
    EXPECT_EQ(store.loadSample("#CRVN#Drums/Snare.wav"), nullptr);
}

TEST_F(SampleStore, LoadsSiblingRendersThroughTheBridge) {
    const std::string plain = "#TMBR#atk/Kit/Hit.wav";
    EXPECT_EQ(store.loadSample(plain), nullptr) << "the stand-in renders nothing";

    FakeBridge bridge;
    setTambraBridge(&bridge);
    bridge.image = SampleImages::rampWav(30);
    SamplePtr rendered(store.loadSample(plain));
    ASSERT_NE(rendered, nullptr);
    // The bridge gets the path without its marker and with backslashes; the sample's own path
    // keeps the marker.
    EXPECT_EQ(bridge.lastPath, "atk\\Kit\\Hit.wav");
    // The block goes back to the bridge before loadSample returns, not when the sample is
    // released.
    EXPECT_EQ(bridge.samplesFreed, 1);
    EXPECT_EQ(rendered->getPath(), "#TMBR#atk\\Kit\\Hit.wav");
    EXPECT_EQ(rendered->getExpId(), kDefaultExpId);
    EXPECT_EQ(rendered->getFrameCount(), 30);

    bridge.left = {0.5f, 0.25f, -0.5f};
    bridge.right = {1.0f, 0.0f, -1.0f};
    SamplePtr piece(store.loadSample("#TMBR#kck/Snare"));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(bridge.lastPath, "kck\\Snare");
    // The image is still set at this point, so this count shows that the path went through
    // renderPreset and not renderSample.
    EXPECT_EQ(bridge.presetsFreed, 1);
    EXPECT_EQ(piece->getPath(), "#TMBR#kck\\Snare");
    EXPECT_EQ(piece->getFrameCount(), 3);
    EXPECT_EQ(piece->getSampleRate(), 48000.0f);
    EXPECT_EQ(piece->getChannels(), 2);
    EXPECT_EQ(piece->getData()[0][2], -0.5f);
    EXPECT_EQ(piece->getData()[1][0], 1.0f);
    EXPECT_EQ(piece->getData()[1][3], 0.0f);

    // With both sources empty the bridge renders nothing, and no plain file of that name exists to
    // fall back on.
    bridge.image.clear();
    bridge.left.clear();
    EXPECT_EQ(store.loadSample(plain), nullptr);
    EXPECT_EQ(store.loadSample("#TMBR#kck/Snare"), nullptr);
}

TEST_F(SampleStore, AFailedMarkedSourceFallsBackToAPlainFileOfTheWholeText) {
    // The whole text, marker included, names a file below the current folder.
    std::filesystem::create_directories(temp.file("#TMBR#atk/Kit"));
    testing_support::writeBytes(temp.file("#TMBR#atk/Kit/Hit.wav"), SampleImages::rampWav(12));
    const std::filesystem::path previous = std::filesystem::current_path();
    // The marked text is a relative path, so the file is found only while the temporary folder is
    // the current one. No bridge is registered, so the marked source itself gives nothing.
    std::filesystem::current_path(temp.pathWithSlash());
    SamplePtr sample(store.loadSample("#TMBR#atk/Kit/Hit.wav"));
    // The current folder belongs to the whole process. It is restored before the first ASSERT,
    // because a failing ASSERT returns at once and would leave later tests in a folder that is
    // being removed.
    std::filesystem::current_path(previous);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->getFrameCount(), 12);
    EXPECT_EQ(sample->getPath(), "#TMBR#atk\\Kit\\Hit.wav");
    EXPECT_EQ(sample->getExpId(), kDefaultExpId);
}

TEST_F(SampleStore, ReadsWholeContentFilesFromPacksAndDisk) {
    testing_support::TempFolder content;
    const PackBytes::Bytes preset = PackBytes::pattern(5000, 9);
    ASSERT_TRUE(PackFixture::writeContentPack(content.file("p.fpk"), {{"Presets/a.padPreset", preset}}, 1024));
    char* data = nullptr;
    int32_t size = 0;
    int32_t id = -1;
    EXPECT_FALSE(readContentFile("#CRVN#Presets/a.padPreset", &data, &size, &id));
    g_dataManager.store(createDataManager(content.pathWithSlash().c_str()));
    ASSERT_TRUE(readContentFile("#CRVN#Presets\\a.padPreset", &data, &size, &id));
    EXPECT_EQ(size, 5000);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(std::equal(preset.begin(), preset.end(), reinterpret_cast<uint8_t*>(data)));
    // The caller owns the buffer after a successful read and frees it with delete[].
    delete[] data;
    EXPECT_FALSE(readContentFile("#CRVN#Presets/b.padPreset", &data, &size, &id));

    ASSERT_TRUE(readContentFile(writeFile("plain.bin", {1, 2, 3}), &data, &size, &id));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(id, kDefaultExpId);
    delete[] data;
    EXPECT_FALSE(readContentFile(temp.file("absent.bin"), &data, &size, &id));
}

TEST_F(SampleStore, ADamagedPackFileGivesNoSampleAndNoContent) {
    testing_support::TempFolder content;
    PackBytes::Bytes image = PackBytes::contentPack({{"Kick.wav", SampleImages::rampWav(2000)}}, 1024);
    // Overwrite the zlib data of the second block.
    const uint32_t firstStored = PackBytes::getLE32(image, 96 + 4);
    // Each block has an 8-byte header with its stored size at offset 4. The second block's data
    // therefore starts at 96 + 8 + firstStored + 8, and 32 bytes of it are overwritten: with
    // firstStored at 500, bytes 612 to 643. The headers and the first block stay intact, so part
    // of the file still unpacks, and the load must fail instead of returning that part.
    std::fill(image.begin() + 96 + 8 + firstStored + 8, image.begin() + 96 + 8 + firstStored + 40, 0x5A);
    testing_support::writeBytes(content.file("bad.fpk"), image);
    g_dataManager.store(createDataManager(content.pathWithSlash().c_str()));
    EXPECT_EQ(store.loadSample("#CRVN#Kick.wav"), nullptr);
    char* data = nullptr;
    int32_t size = 0;
    int32_t id = 0;
    EXPECT_FALSE(readContentFile("#CRVN#Kick.wav", &data, &size, &id));
}

} // namespace
