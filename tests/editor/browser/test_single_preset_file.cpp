// SPDX-License-Identifier: GPL-3.0-or-later
// The single-effect preset file: a hand-built header, round trips through the preset list into a
// second effect of the type, and the damaged or foreign headers that must change nothing.
#include "editor/browser/single_fx_preset_interface.h"
#include "editor/browser/single_preset_file.h"
#include "engine/effects/fx_compressor.h"
#include "engine/effects/fx_limiter.h"
#include "tests/fuzz/seed_corpus.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using Tovik::CSingleFXPresetInterface;
using Tovik::CSinglePresetFile;

constexpr const char* kFuzzTarget = "fuzz_single_preset";

// Header bytes written out by hand, as the layout says, followed by the chunk.
std::vector<uint8_t> handBuiltFile(const char* effectName, const char* presetName, int32_t dataSize,
                                   const std::vector<uint8_t>& chunk) {
    // The header is 200 bytes: effect name from 0, preset name from 65, chunk size from 196. Zero
    // filling ends both names, so the effect name may have up to 64 characters and the preset name
    // up to 130.
    std::vector<uint8_t> bytes(200, 0);
    std::memcpy(bytes.data(), effectName, std::strlen(effectName));
    std::memcpy(bytes.data() + 65, presetName, std::strlen(presetName));
    // The unsigned copy gives a negative size defined bytes: -1 is written as four times 0xFF.
    const uint32_t n = uint32_t(dataSize);
    // Shifting byte by byte writes the low byte first on any machine. A size of 260 becomes 4, 1,
    // 0, 0.
    bytes[196] = uint8_t(n);
    bytes[197] = uint8_t(n >> 8);
    bytes[198] = uint8_t(n >> 16);
    bytes[199] = uint8_t(n >> 24);
    // The size field comes from dataSize and the bytes from the chunk. The two are independent, so
    // a test can announce more data than follows.
    bytes.resize(200 + chunk.size());
    for (std::size_t i = 0; i < chunk.size(); ++i)
        bytes[200 + i] = chunk[i];
    return bytes;
}

// Copies the state into a vector of its own, so that the comparison does not depend on memory the
// effect manages.
std::vector<uint8_t> stateOf(CInsertFX& effect) {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    effect.getState(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// An effect whose state chunk records what setState was handed.
class CRecordingCompressor final : public CInsertFX {
public:
    // This must equal the effect name in the header, case included, or the reader stops before it
    // calls setState().
    const char* getTypeName() override { return "Compressor"; }
    float* getModulationPair(int32_t) override { return pair; }
    const ParameterTableEntry* getParameterTableEntry(int32_t) override { return nullptr; }
    void setState(const void* data, int32_t size) override {
        // Counting the calls tells "not called" apart from "called with an empty chunk", which
        // would both leave a fresh vector empty.
        ++calls;
        const auto* bytes = static_cast<const uint8_t*>(data);
        received.assign(bytes, bytes + size);
    }
    int calls = 0;
    std::vector<uint8_t> received;
    float pair[2] = {};
};

// Releases the effect when the scope ends, also when a failed ASSERT leaves the test early.
struct Owned {
    explicit Owned(CInsertFX* e) : effect(e) {}
    ~Owned() { effect->release(); }
    CInsertFX* effect;
};

TEST(SinglePresetFile, SavingWritesTheHeaderLayoutAndTheChunkAndLoadsIntoAnotherEffectOfTheType) {
    testing_support::TempFolder content;
    Owned source(new CFXCompressor);
    source.effect->setPadAndSlot(0, 1);
    // Both values are set on the source alone. Finding them in the target below shows that they
    // travelled through the file.
    source.effect->getParameter(CFXCompressor::kRatio)->setValue(6.5f);
    source.effect->getParameter(CFXCompressor::kAttack)->setValue(42.0f);
    CSingleFXPresetInterface list(source.effect, nullptr, content.pathWithSlash().c_str());
    EXPECT_EQ(std::string(list.getPresetFolder()), content.pathWithSlash() + "Presets/FX Single Presets/Compressor/");

    ASSERT_TRUE(list.writePresetFile("Warm.fxPreset", true));
    const std::vector<uint8_t> bytes = testing_support::readBytes(list.getPresetFolder() + std::string("Warm.fxPreset"));
    const std::vector<uint8_t> chunk = stateOf(*source.effect);
    // The preset name in the header is the file name without its extension. The comparison covers
    // the whole file, so the zero bytes between the fields count as well.
    EXPECT_EQ(bytes, handBuiltFile("Compressor", "Warm", int32_t(chunk.size()), chunk));
    // The valid file also becomes a seed for the fuzz target, as the damaged ones do further down.
    writeFuzzSeed(kFuzzTarget, "compressor", bytes);

    Owned target(new CFXCompressor);
    target.effect->setPadAndSlot(0, 1);
    CSinglePresetFile file;
    ASSERT_TRUE(file.read(target.effect, (list.getPresetFolder() + std::string("Warm.fxPreset")).c_str()));
    EXPECT_EQ(file.lastResult(), CSinglePresetFile::Result::kApplied);
    EXPECT_EQ(file.presetName(), "Warm");
    EXPECT_FLOAT_EQ(target.effect->getParameter(CFXCompressor::kRatio)->getValue(), 6.5f);
    EXPECT_FLOAT_EQ(target.effect->getParameter(CFXCompressor::kAttack)->getValue(), 42.0f);
}

TEST(SinglePresetFile, AnEffectNameOfSixtyFourCharactersFillsItsFieldWithoutTerminator) {
    CSinglePresetFile file;
    // Seventy characters are cut to the 64 that fill bytes 0 to 63. Byte 64 stays zero, and the
    // preset name begins right after it at 65.
    const std::string longName(70, 'x');
    file.buildHeader(longName.c_str(), "P", 0);
    EXPECT_EQ(file.effectName(), std::string(64, 'x'));
    EXPECT_EQ(file.header()[64], 0);
    EXPECT_EQ(file.presetName(), "P");
    EXPECT_EQ(CSinglePresetFile().presetName(), "Default Preset");
}

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    CSinglePresetFile::Result result;
};

TEST(SinglePresetFile, DamagedOrForeignHeadersChangeNothingInTheEffect) {
    const std::vector<uint8_t> chunk = {1, 2, 3, 4};
    std::vector<uint8_t> shortFile = handBuiltFile("Compressor", "Cut", 4, chunk);
    // 150 bytes end inside the preset name field. The effect name can still be read and matches,
    // so the result has to come from the length and not from the name.
    shortFile.resize(150);
    // Between them the rows cover both refusals. The effect name is compared with its case, and a
    // size one above kMaxDataSize is already damaged.
    const std::vector<DamagedCase> cases = {
        {"shorter than its header", shortFile, CSinglePresetFile::Result::kDamaged},
        {"empty", {}, CSinglePresetFile::Result::kDamaged},
        {"another effect", handBuiltFile("Equalizer", "Eq", 4, chunk), CSinglePresetFile::Result::kOtherEffect},
        {"name in other case", handBuiltFile("compressor", "Eq", 4, chunk), CSinglePresetFile::Result::kOtherEffect},
        {"negative size", handBuiltFile("Compressor", "Neg", -1, chunk), CSinglePresetFile::Result::kDamaged},
        {"size past every state", handBuiltFile("Compressor", "Huge", CSinglePresetFile::kMaxDataSize + 1, chunk),
         CSinglePresetFile::Result::kDamaged},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Owned effect(new CRecordingCompressor);
        auto* recording = static_cast<CRecordingCompressor*>(effect.effect);
        CSinglePresetFile file;
        EXPECT_EQ(file.readFromMemory(effect.effect, c.bytes.data(), c.bytes.size()), c.result);
        // The result code alone would not show whether the effect was touched, so the calls are
        // counted.
        EXPECT_EQ(recording->calls, 0);
        // The case name doubles as the seed's file name, with dashes for spaces: "negative size"
        // becomes "negative-size".
        std::string seed = c.name;
        std::replace(seed.begin(), seed.end(), ' ', '-');
        writeFuzzSeed(kFuzzTarget, seed.c_str(), c.bytes);
    }
}

TEST(SinglePresetFile, MissingBytesReachTheEffectAsZerosAndAnEmptyChunkIsHandedOn) {
    Owned effect(new CRecordingCompressor);
    auto* recording = static_cast<CRecordingCompressor*>(effect.effect);
    CSinglePresetFile file;
    // The header announces six bytes and two follow. The effect still gets the announced length,
    // with the last four filled with zeros.
    const std::vector<uint8_t> cut = handBuiltFile("Compressor", "Cut", 6, {9, 8});
    EXPECT_EQ(file.readFromMemory(effect.effect, cut.data(), cut.size()), CSinglePresetFile::Result::kApplied);
    EXPECT_EQ(recording->received, (std::vector<uint8_t>{9, 8, 0, 0, 0, 0}));

    const std::vector<uint8_t> empty = handBuiltFile("Compressor", "Empty", 0, {});
    EXPECT_EQ(file.readFromMemory(effect.effect, empty.data(), empty.size()), CSinglePresetFile::Result::kApplied);
    // The second call is the empty chunk. A size of 0 is a valid preset and reaches setState()
    // like any other.
    EXPECT_EQ(recording->calls, 2);
    EXPECT_TRUE(recording->received.empty());
}

TEST(SinglePresetFile, AFileThatCannotBeOpenedOrNoEffectReadsFalse) {
    testing_support::TempFolder folder;
    Owned effect(new CFXLimiter);
    CSinglePresetFile file;
    EXPECT_FALSE(file.read(effect.effect, folder.file("missing.fxPreset").c_str()));
    // A null effect has to give false as well, without being used.
    EXPECT_FALSE(file.read(nullptr, folder.file("missing.fxPreset").c_str()));
}

TEST(SinglePresetFile, TheListLoadsAForeignFileWithoutApplyingItButShowsItsPresetName) {
    testing_support::TempFolder content;
    Owned effect(new CFXCompressor);
    effect.effect->getParameter(CFXCompressor::kRatio)->setValue(3.0f);
    CSingleFXPresetInterface list(effect.effect, nullptr, content.pathWithSlash().c_str());
    testing_support::writeBytes(list.getPresetFolder() + std::string("Eq.fxPreset"),
                          handBuiltFile("Equalizer", "From An Equaliser", 4, {1, 2, 3, 4}));
    // The file was written after the list had been built, so the list has to scan the folder again
    // to see it.
    list.rescan();
    ASSERT_EQ(list.getPresetCount(), 1);
    list.loadPreset(0);
    // The chosen entry becomes the current one although its chunk was refused.
    EXPECT_EQ(list.getCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(effect.effect->getParameter(CFXCompressor::kRatio)->getValue(), 3.0f);
    // The shown name comes from the header and not from the file name, which is "Eq".
    EXPECT_STREQ(effect.effect->getPresetName(), "From An Equaliser");
}

TEST(SinglePresetFile, TheDefaultPresetIsHiddenInTheEffectFolderButListedInASubFolder) {
    testing_support::TempFolder content;
    Owned effect(new CFXLimiter);
    CSingleFXPresetInterface list(effect.effect, nullptr, content.pathWithSlash().c_str());
    const std::string folder = list.getPresetFolder();
    const std::vector<uint8_t> bytes = handBuiltFile("Limiter", "x", 0, {});
    testing_support::writeBytes(folder + "Default Preset.fxPreset", bytes);
    // The name is hidden whatever its case. On a file system that ignores case this overwrites the
    // file above, and the expected list stays the same.
    testing_support::writeBytes(folder + "DEFAULT PRESET.fxPreset", bytes);
    testing_support::writeBytes(folder + "Loud.fxPreset", bytes);
    std::filesystem::create_directories(folder + "Sub");
    testing_support::writeBytes(folder + "Sub/Default Preset.fxPreset", bytes);
    list.rescan();
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.getPresetCount(); ++i)
        names.push_back(list.getPresetName(i));
    // Sorting makes the comparison independent of the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Default Preset", "Loud"}));
}

TEST(SinglePresetFile, AContentFolderWithOrWithoutTrailingSeparatorGivesOneFolder) {
    // Backslashes become slashes, and a separator is added just when the folder does not end in
    // one, so both spellings lead to the same folder string.
    EXPECT_EQ(CSingleFXPresetInterface::presetFolderFor("C:\\Content\\", "Delay"),
              "C:/Content/Presets/FX Single Presets/Delay/");
    EXPECT_EQ(CSingleFXPresetInterface::presetFolderFor("C:\\Content", "Delay"),
              "C:/Content/Presets/FX Single Presets/Delay/");
}

} // namespace
