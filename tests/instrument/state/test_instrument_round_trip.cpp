// SPDX-License-Identifier: GPL-3.0-or-later
// A whole instrument with the voice engine's pads saved through its state chunk and restored
// into a second instance: pad parameters, automation slots, MIDI-learn assignments, mute and
// solo, the bank name and a sample referenced from a folder of its own; the second instance
// saves the same bytes before and after it plays, plays alike, and plays a note right after a
// load.
#include "instrument/state/sampler_state.h"

#include "content/samples/sample.h"
#include "instrument/offline/bank_loader.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/instrument/sibling/sibling_test_support.h"
#include "tests/instrument/state/state_test_support.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;

constexpr int32_t kSamplePad = 1; // pad 2

// Every harness made here runs at 48000 Hz in blocks of 256 frames with the voice engine's pads.
// Only the edition varies.
std::unique_ptr<InstrumentHarness> makeInstrument(Nubra::Edition edition = Nubra::Edition::multiOutput) {
    return std::make_unique<InstrumentHarness>(edition, 48000.0f, 256, InstrumentHarness::Pads::voiceEngine);
}

// Copies the chunk out of the buffer the sampler hands over, so that it can be compared after
// further saves or after the sampler is gone.
std::vector<uint8_t> save(CJTV_Sampler& sampler) {
    const void* data = nullptr;
    const int32_t size = sampler.getState(&data);
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

// The two lengths tell where a restored sample came from: 2400 frames were in the file when the
// state was saved, 1200 are in it when the state is loaded.
constexpr int32_t kSampleFrames = 2400;
constexpr int32_t kShorterFrames = 1200;

// The name is the same for every call, so a second call in the same folder overwrites the first
// file. The right channel is the left one inverted. A failed write is recorded by the EXPECT, and
// the path is returned all the same.
std::string writeTestSample(const testing_support::TempFolder& folder, int32_t frames = kSampleFrames) {
    std::vector<float> left(static_cast<size_t>(frames));
    std::vector<float> right(static_cast<size_t>(frames));
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
        right[i] = -left[i];
    }
    const std::string path = folder / "kick.wav";
    std::string error;
    EXPECT_TRUE(CWavFileWriter::write(path, left.data(), right.data(), static_cast<int64_t>(left.size()), 48000, error))
        << error;
    return path;
}

// Gives null if the pad is not a voice engine slot. No test releases the result, which stays in
// the pad's hands.
ISample* layerSample(CJTV_Sampler& sampler, int32_t pad) {
    auto* slot = dynamic_cast<CSamplerPadSlot*>(sampler.getPad(pad));
    return slot != nullptr ? slot->getSamplerPad().getVoiceHandler().getSample(IInstrumentPad::kLayerA) : nullptr;
}

struct ParameterEdit {
    int32_t pad;
    int32_t row;
};

// Spread over four pads and four different rows, so a value restored to the wrong pad or row shows
// up. The startup preset test uses the third entry by its index.
constexpr ParameterEdit kEdits[] = {
    {0, PadParam::kVCOAttackTime},
    {1, PadParam::kVCODecayLevel},
    {5, PadParam::kVCFReleaseTime},
    {15, PadParam::kSampleAOffset},
};

void makeDistinct(CJTV_Sampler& sampler, const std::string& samplePath) {
    CInstrumentParameters& parameters = sampler.getParameters();
    for (const ParameterEdit& edit : kEdits) {
        Nubra::ParameterProperty* property = parameters.getPadParameter(edit.pad, edit.row);
        property->setValue(StateTests::Parameters::distinctValue(*property, edit.pad, edit.row));
    }
    // Two assignments are added so that their order can be checked too: controller 11 lands at
    // index 0 and 74 at index 1.
    sampler.getAssignmentList().add(11, "kPad2LFO1Rate", 1);
    sampler.getAssignmentList().add(74, "kPad1VCOAttackTime", 0);
    sampler.setPadMute(6, true);
    sampler.setPadSolo(1, true);
    sampler.setBankName("Night Kit");

    ISample* sample = sampler.getSampleStore()->loadSample(samplePath);
    // In a helper this ASSERT only leaves the helper. The calling test goes on with the failure
    // recorded.
    ASSERT_NE(sample, nullptr);
    sampler.getPad(kSamplePad)->setSample(IInstrumentPad::kLayerA, sample);
    // Gives back the reference from loadSample. The pad has to hold its own from here on, because
    // the state is saved later.
    sample->release();
}

TEST(InstrumentRoundTrip, RestoresEveryChangedPartIntoASecondInstanceByteForByte) {
    testing_support::TempFolder folder;
    const std::string samplePath = writeTestSample(folder);
    auto first = makeInstrument();
    makeDistinct(*first->instrument, samplePath);
    // A host tempo other than the one a new instance starts with: the second instance takes it
    // from the chunk before it plays a block.
    first->tempo = 90.0f;
    first->render(256);
    const std::vector<uint8_t> chunk = save(*first->instrument);
    ASSERT_FALSE(chunk.empty());
    // Stored by reference: the second instance reads whatever the file holds now.
    writeTestSample(folder, kShorterFrames);

    auto second = makeInstrument();
    second->instrument->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
    // Compared before the second instance has rendered anything, so the load alone must bring back
    // the whole state. The shortened file does not matter for the bytes, since the chunk refers to
    // the sample and does not contain its frames.
    EXPECT_EQ(save(*second->instrument), chunk);

    CJTV_Sampler& restored = *second->instrument;
    for (const ParameterEdit& edit : kEdits) {
        // Exact equality is intended: the stored values must come back without rounding.
        EXPECT_EQ(restored.getParameters().getPadParameter(edit.pad, edit.row)->getValue(),
                  first->instrument->getParameters().getPadParameter(edit.pad, edit.row)->getValue())
            << edit.pad << "/" << edit.row;
    }
    ASSERT_EQ(restored.getAssignmentList().size(), 2);
    EXPECT_EQ(restored.getAssignmentList().getController(1), 74);
    EXPECT_TRUE(restored.isPadMuted(6));
    EXPECT_TRUE(restored.isPadSoloed(1));
    EXPECT_STREQ(restored.getBankName(), "Night Kit");
    ISample* sample = layerSample(restored, kSamplePad);
    ASSERT_NE(sample, nullptr);
    // 1200 and not 2400 frames proves that the file was read again during the load.
    EXPECT_EQ(sample->getFrameCount(), kShorterFrames);
    std::string restoredPath = sample->getPath();
    std::replace(restoredPath.begin(), restoredPath.end(), '\\', '/'); // stored with the host's separators
    EXPECT_EQ(restoredPath, samplePath);
}

// Every pad parameter away from its default, the first pad's trance-gate speed set as a host
// sets it, and two automation slots.
void changeEverything(CJTV_Sampler& sampler) {
    CInstrumentParameters& parameters = sampler.getParameters();
    for (int32_t pad = 0; pad < sampler.getPadCount(); ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            Nubra::ParameterProperty* property = parameters.getPadParameter(pad, row);
            // The value depends on pad and row. Pad 0, row 0 lies at 0.05 of the range and pad 1,
            // row 0 at 0.05 + 0.9 * 37 / 97, about 0.39, so in a range from 0 to 10 they get 0.5
            // and about 3.9.
            property->setValue(StateTests::Parameters::distinctValue(*property, pad, row));
        }
    }
    // Must follow the loop, which also sets this parameter and would overwrite the value.
    sampler.findParameter("kPad1TGSpeed")->setNormalizedValue(0.5);
    // Slots are set apart from the pad parameters because the loop above does not reach them.
    sampler.getAutomationSlot(0)->setValue(0.27f);
    sampler.getAutomationSlot(63)->setValue(0.8f);
}

// Samples are compared bit-exactly in value, with no tolerance. The ASSERT stops this function at
// the first difference, while the caller carries on with its next block. The frame count must not
// exceed what both harnesses hold for a channel.
void expectSameOutput(InstrumentHarness& a, InstrumentHarness& b, int32_t frames, const char* when) {
    for (size_t c = 0; c < a.channels.size(); ++c) {
        for (int32_t i = 0; i < frames; ++i)
            ASSERT_EQ(a.channels[c][static_cast<size_t>(i)], b.channels[c][static_cast<size_t>(i)])
                << when << ": channel " << c << " frame " << i;
    }
}

TEST(InstrumentRoundTrip, ASecondInstanceHoldsTheFirstsStateExactlyAndPlaysAlike) {
    // Both editions are run, each with a fresh pair of instances, because a chunk is only compared
    // within its own edition here.
    for (Nubra::Edition edition : {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput}) {
        auto first = makeInstrument(edition);
        changeEverything(*first->instrument);
        // This block is matched by the one the second instance renders after its load, so both
        // have played the same number of blocks when the notes arrive.
        first->render(256);
        const std::vector<uint8_t> chunk = save(*first->instrument);

        auto second = makeInstrument(edition);
        second->instrument->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
        EXPECT_EQ(save(*second->instrument), chunk) << "right after the load";
        CJTV_Sampler& a = *first->instrument;
        CJTV_Sampler& b = *second->instrument;
        ASSERT_EQ(a.getNumParameters(), b.getNumParameters());
        // Goes through the host's own parameter list, so it covers parameters that are not pad
        // parameters as well. The id in the message names the one that differs.
        for (int32_t index = 0; index < a.getNumParameters(); ++index)
            ASSERT_EQ(b.getParameter(index)->getValue(), a.getParameter(index)->getValue())
                << a.getParameter(index)->getId();
        // Rendering must not alter what is saved, and the chunk is compared again afterwards. This
        // also brings the second instance level with the first.
        second->render(256);
        EXPECT_EQ(save(*second->instrument), chunk) << "after a block";

        for (InstrumentHarness* h : {first.get(), second.get()})
            h->play({InstrumentTest::raw(0x90, 60, 100), InstrumentTest::raw(0x90, 67, 40, 100)});
        // 40 blocks of 256 frames are 10240 frames, about 0.21 seconds at 48000 Hz. Comparing
        // after each block shows in which one the outputs part.
        for (int32_t block = 0; block < 40; ++block) {
            first->render(256);
            second->render(256);
            expectSameOutput(*first, *second, 256, "playing");
        }
        // The two instances are compared with each other and not with the earlier chunk, so the
        // check holds even if playing changes what is stored.
        EXPECT_EQ(save(*second->instrument), save(*first->instrument)) << "after playing";
    }
}

// A note in the block that follows a state or bank load is played with what was loaded.
TEST(InstrumentRoundTrip, ANoteRightAfterALoadSounds) {
    for (bool bank : {false, true}) {
        auto source = makeInstrument();
        // Bank mode is on only around the save here and around the load below. It decides which
        // kind of chunk is written or read, so both sides must agree.
        source->instrument->setBankMode(bank ? 1 : 0);
        const std::vector<uint8_t> chunk = save(*source->instrument);
        source->instrument->setBankMode(0);

        auto target = makeInstrument();
        target->instrument->setBankMode(bank ? 1 : 0);
        target->instrument->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
        target->instrument->setBankMode(0);
        // The note is queued after the load and before any block, so the first render has to deal
        // with both. A peak above 0.001 in those 256 frames shows that the pad was ready.
        target->play({InstrumentTest::raw(0x90, 60, 100)});
        target->render(256);
        EXPECT_GT(target->peak(0, 256), 1e-3f) << (bank ? "bank" : "state");
    }
}

TEST(BankLoader, TheOfflineHostPlaysANoteAtTheStartOfABank) {
    testing_support::TempFolder folder;
    auto source = makeInstrument();
    source->instrument->setBankMode(1);
    const std::vector<uint8_t> bank = save(*source->instrument);
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the loader opens it.
    const std::string path = folder / "kit.CorvaneBank";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));

    auto target = makeInstrument();
    std::string error;
    ASSERT_TRUE(loadBankFile(*target->instrument, path, error)) << error;
    MidiFileContent content;
    // The note starts at position 0, leaving no silent lead-in that could hide a pad still busy
    // with the load.
    content.events = {{0, 0x90, 60, 100}, {24000, 0x80, 60, 0}};
    COfflineRenderer renderer(*target->instrument, 512);
    const RenderedAudio audio = renderer.render(content, 0);
    float firstBlock = 0.0f;
    // Only the first 512 frames are searched, the block size given to the renderer. A note that
    // began one block late would leave the peak at 0 and fail the test.
    for (int32_t i = 0; i < 512; ++i)
        firstBlock = std::max(firstBlock, std::fabs(audio.left(0)[i]));
    EXPECT_GT(firstBlock, 0.01f);
}

TEST(InstrumentRoundTrip, TheSaveSamplesInProjectPreferenceDecidesWhetherTheChunkCarriesTheSample) {
    struct Case {
        bool saveInProject;
        int32_t restoredFrames;
    };
    // The file shrinks after the save: a sample stored by reference comes back as the file is now.
    for (const Case& c : {Case{true, kSampleFrames}, Case{false, kShorterFrames}}) {
        testing_support::TempFolder folder;
        const std::string samplePath = writeTestSample(folder);
        auto first = makeInstrument();
        // Has to be set before the save below, which is where the choice between frames and
        // reference takes effect.
        setSaveSamplesInProject(c.saveInProject);
        ISample* sample = first->instrument->getSampleStore()->loadSample(samplePath);
        ASSERT_NE(sample, nullptr);
        first->instrument->getPad(kSamplePad)->setSample(IInstrumentPad::kLayerA, sample);
        // Only the local reference is given up; the sample must stay in the pad for the save.
        sample->release();
        const std::vector<uint8_t> chunk = save(*first->instrument);
        // Overwritten after the save and before the second instance loads. At any other point the
        // two cases could not be told apart.
        writeTestSample(folder, kShorterFrames);

        auto second = makeInstrument();
        second->instrument->setState(chunk.data(), static_cast<int32_t>(chunk.size()));
        ISample* restored = layerSample(*second->instrument, kSamplePad);
        ASSERT_NE(restored, nullptr) << c.saveInProject;
        EXPECT_EQ(restored->getFrameCount(), c.restoredFrames) << c.saveInProject;
    }
}

TEST(InstrumentRoundTrip, RefusesACorruptChunkWithoutChangingTheInstrument) {
    auto first = makeInstrument();
    first->instrument->setBankName("Kept");
    const std::vector<uint8_t> before = save(*first->instrument);
    // Keeps the first third of a valid chunk, by integer division: of 1000 bytes 333 remain. The
    // beginning is therefore genuine, and the load has to notice that the rest is absent.
    std::vector<uint8_t> corrupt(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(before.size() / 3));
    first->instrument->setState(corrupt.data(), static_cast<int32_t>(corrupt.size()));
    // The whole state is compared, so neither a partly applied chunk nor a reset that loses the
    // name "Kept" would pass.
    EXPECT_EQ(save(*first->instrument), before);
}

TEST(BankLoader, LoadsABankFileThroughTheStateSideKeepingTheInstanceKeys) {
    testing_support::TempFolder folder;
    auto source = makeInstrument();
    source->instrument->setBankName("Bank Kit");
    source->instrument->setBankMode(true);
    const std::vector<uint8_t> bank = save(*source->instrument);
    source->instrument->setBankMode(false);
    const std::string path = folder / "kit.CorvaneBank";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));

    auto target = makeInstrument();
    // The source never mutes this pad. If the bank carried mute states, loading it would clear the
    // mark set here.
    target->instrument->setPadMute(3, true);
    std::string error;
    ASSERT_TRUE(loadBankFile(*target->instrument, path, error)) << error;
    EXPECT_STREQ(target->instrument->getBankName(), "Bank Kit");
    EXPECT_TRUE(target->instrument->isPadMuted(3)) << "a bank leaves mute and solo as they are";
    // The target was not in bank mode before the call, and the loader must leave it that way.
    EXPECT_FALSE(target->instrument->isBankMode());
}

TEST(BankLoader, ReportsAMissingOrEmptyFile) {
    testing_support::TempFolder folder;
    const std::string empty = folder / "empty.CorvaneBank";
    // Opening the stream is enough to create the file, which stays at zero bytes.
    std::ofstream(empty, std::ios::binary).flush();
    auto target = makeInstrument();
    // A file that is absent and one that is empty must fail alike: the result is false and the
    // error text contains the path.
    for (const std::string& path : {folder / "missing.CorvaneBank", empty}) {
        std::string error;
        EXPECT_FALSE(loadBankFile(*target->instrument, path, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos);
    }
}

TEST(StartupPreset, ANewInstanceLoadsTheBankTheRegistryNames) {
    testing_support::TempFolder folder;
    const std::string path = folder / "startup.CorvaneBank";
    // The edit for pad 5. Comparing one changed value is enough to tell the loaded bank from a new
    // instance's defaults.
    constexpr ParameterEdit kEdit = kEdits[2];
    float stored = 0.0f;
    {
        // The source lives in a block of its own, so it is gone before the temporary machine and
        // the global settings below are put in place.
        auto source = makeInstrument();
        Nubra::ParameterProperty* property = source->instrument->getParameters().getPadParameter(kEdit.pad, kEdit.row);
        stored = StateTests::Parameters::distinctValue(*property, kEdit.pad, kEdit.row);
        property->setValue(stored);
        // Saved without switching bank mode on, so the startup file holds an ordinary state chunk.
        const std::vector<uint8_t> chunk = save(*source->instrument);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    }

    // The order from here matters. The temporary machine comes first, so the startup setting is
    // written there, and the setting must exist before the instrument is constructed, because the
    // constructor is what loads the bank. The instrument is declared last and so is destroyed
    // before the machine.
    InstrumentTest::TemporaryMachine machine;
    setStartupPreset(path.c_str());
    // No harness is used here, so edition and pad factory are set by hand. With a null factory the
    // test relies on parameters alone and not on the voice engine's pads.
    Nubra::setEdition(Nubra::Edition::multiOutput);
    setInstrumentPadFactory(nullptr);
    CJTV_Sampler instrument(nullptr);
    // No setState is called on this instance, so an equal value can only come from the startup
    // load.
    EXPECT_EQ(instrument.getParameters().getPadParameter(kEdit.pad, kEdit.row)->getValue(), stored);
}

} // namespace
