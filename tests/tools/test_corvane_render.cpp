// SPDX-License-Identifier: GPL-3.0-or-later
// The built offline host, run as a person runs it: what it refuses, with which message and exit
// code, and that neither a refusal nor a failure adds, changes or removes a file.
#include "content/samples/sample_limits.h"
#include "content/samples/sample_state.h"
#include "engine/effects/fx_impulse.h"
#include "engine/voice/sample_record.h"
#include "framework/core/paths.h"
#include "framework/core/strings.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/offline/midi_file.h"
#include "instrument/offline/render_options.h"
#include "instrument/offline/wav_file_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/tools/render_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using RenderTest::runRender;
using RenderTest::snapshot;

// Whether this build, and so the program it runs, carries a sanitizer (gcc says so by a macro,
// clang by a feature test).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature, which is tested in an #if of its own because
// a preprocessor without it could not parse the call in the same condition as the defined() check.
// The value decides one thing here: whether a case that bounds the program's address space is run
// or skipped.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Gives each test a fresh temporary folder with an "in" folder for what the host reads and an
// "out" folder for what it writes. A test adds its own files, takes snapshots of both folders,
// runs the program and compares. The program's captured output and error land directly in the
// temporary folder, beside the two, so they never show up in a snapshot.
class CorvaneRender : public ::testing::Test {
protected:
    // The ASSERTs stop the setup at once, and googletest then skips the test body, so no test runs
    // on a folder that is not there. What is written here is the least a render needs: one MIDI
    // file and one sample, plus an older output to protect.
    void SetUp() override {
        ASSERT_EQ(mkdir(in.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
        std::ofstream(existing) << "old contents";
        // One note on channel 1 for half a second: lround(0.5 * 2 * 96) = 96 ticks, a quarter note
        // at 120 BPM. The file so holds two events, the note's start and its end, a count that a
        // test of the printed summary relies on.
        RenderTest::writeBytes(in + "/kit.mid", RenderTest::heldNotes({{0, 60}}, 0.5));
        RenderTest::writeTone(in + "/tone.wav");
    }

    // Compares names and contents one level deep. A subfolder or a link that leads to no file
    // counts only as "<not a file>", so a change inside a folder such as in/kit is not seen, nor
    // is a change of mode. A link to a file is compared by the contents of the file it leads to.
    // The text in what names the case when a comparison fails.
    void expectUnchanged(const std::map<std::string, std::string>& inBefore,
                         const std::map<std::string, std::string>& outBefore, const std::string& what) {
        EXPECT_EQ(snapshot(in), inBefore) << what << ": the inputs changed";
        EXPECT_EQ(snapshot(out), outBefore) << what << ": a file was added, changed or removed";
    }

    // Must stay the first member: in and out are built from it and existing from out, and members
    // are initialized in the order they are declared.
    testing_support::TempFolder temp;
    const std::string in = temp / "in";
    const std::string out = temp / "out";
    // An output that is already there. Tests pass it as --output to see that its old contents
    // survive a refusal, a failure or a signal, and that a whole render does replace them.
    const std::string existing = out + "/existing.wav";
};

// Builds all the awkward inputs and outputs first, then runs the host once for each row of a
// table. The rows share both folders, so each run has to leave them as it found them, or later
// rows would start from something else.
TEST_F(CorvaneRender, RefusesBadInputsWithAMessageAndLeavesEveryFileAsItWas) {
    // A MIDI file whose one delta is 0x0FFFFFFF ticks at the slowest tempo and one tick a quarter.
    std::vector<uint8_t> events{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF};
    // The largest number four variable-length bytes can hold, 28 bits. At 16777215 microseconds a
    // quarter and one tick a quarter, 268435455 ticks last about 4503599342 s, which is the
    // 1251000 hours the message gives.
    const std::vector<uint8_t> huge = RenderTest::variableLength(0x0FFFFFFF);
    events.insert(events.end(), huge.begin(), huge.end());
    events.insert(events.end(), {0x90, 60, 100});
    RenderTest::writeBytes(in + "/huge-delta.mid", RenderTest::midiFile(1, events));
    // The notes end at 3:00:00 exactly; the message expected below says 3:00:01 because the render
    // goes on for a second past the last event when no --tail is given.
    RenderTest::writeBytes(in + "/three-hours.mid", RenderTest::heldNotes({{0, 60}}, 3 * 3600.0));
    RenderTest::writeBytes(in + "/two-hours.mid", RenderTest::heldNotes({{0, 60}}, 2 * 3600.0));
    // Well within the two hours a render may last, so that only the frame count can refuse it:
    // 1680 s at 384000 Hz are 645120000 frames, past the 536870904 a WAV file holds.
    RenderTest::writeBytes(in + "/28-minutes.mid", RenderTest::heldNotes({{0, 60}}, 28 * 60.0));
    const std::string big = temp / "big.mid";
    {
        // Larger than any MIDI file can be; sparse, so it costs no disk, and beside the folders
        // the test compares, so it is not read for every case.
        std::FILE* f = std::fopen(big.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("MThd", f);
        // Seeking alone does not lengthen a file; the single byte written next does, leaving a
        // hole before it. The file then has 100 MiB and one byte, which the message rounds to
        // 100.0 MiB. The shift is done in off_t, so the offset has the type fseeko takes.
        ASSERT_EQ(fseeko(f, off_t(100) << 20, SEEK_SET), 0);
        std::fputc(0, f);
        std::fclose(f);
    }
    // One event more than a MIDI file may hold, far within its size; beside the folders too.
    const std::string manyEvents = temp / "many-events.mid";
    {
        // The first note carries the status byte that the events after it reuse. With the
        // kMaxEvents notes the loop adds, the track holds kMaxEvents + 1 of them, while each costs
        // only three bytes, so the limit on events is met long before the one on size.
        std::vector<uint8_t> notes{0x00, 0x90, 60, 100};
        for (size_t i = 0; i < CMidiFileReader::kMaxEvents; ++i) {
            notes.insert(notes.end(), {0x00, 60, 100}); // running status
        }
        RenderTest::writeBytes(manyEvents, RenderTest::midiFile(96, notes));
    }
    // A bank whose sample was moved after it was saved.
    ASSERT_EQ(mkdir((in + "/kit").c_str(), 0700), 0);
    RenderTest::writeTone(in + "/kit/snare.wav");
    // The bank has to be made while the sample is still in place, because makeBank loads it. It
    // stores no copy of the sound, so after the rename below nothing is left to play. Pads count
    // from 0 here and from 1 in messages: pad 1 is reported as "pad 2".
    RenderTest::writeBytes(in + "/moved.CorvaneBank", RenderTest::makeBank({{1, in + "/kit/snare.wav"}}));
    ASSERT_EQ(std::rename((in + "/kit/snare.wav").c_str(), (in + "/snare-moved.wav").c_str()), 0);
    // Channels count from 0 here as well. Channel 1 plays the pad whose sample was moved; channel
    // 2, in the next file, plays a pad that has no sample at all, and the host must tell these two
    // apart.
    RenderTest::writeBytes(in + "/channel2.mid", RenderTest::heldNotes({{1, 60}}, 0.5));
    RenderTest::writeBytes(in + "/channel3.mid", RenderTest::heldNotes({{2, 60}}, 0.5));
    // Another name for the MIDI file.
    ASSERT_EQ(link((in + "/kit.mid").c_str(), (out + "/alias.wav").c_str()), 0);
    std::ofstream(out + "/kept.wav") << "keep this";
    // Read-only for everybody. Replacing a file by a rename asks for write permission on its
    // folder, not on the file, so the mode by itself would not keep the file; the host has to look
    // at it.
    ASSERT_EQ(chmod((out + "/kept.wav").c_str(), 0444), 0);
    // Links that lead to no file: a loop of two, and one to itself.
    ASSERT_EQ(symlink("l2.wav", (out + "/l1.wav").c_str()), 0);
    // A symbolic link can be made before its target exists, which is what allows the loop: l1
    // leads to l2 and l2 back to l1. The snapshot asks for the file type with an error code, so
    // these entries are recorded and do not throw.
    ASSERT_EQ(symlink("l1.wav", (out + "/l2.wav").c_str()), 0);
    ASSERT_EQ(symlink("self.wav", (out + "/self.wav").c_str()), 0);
    // Links at buses' names: to a name too long in another folder, and two to one file there.
    ASSERT_EQ(mkdir((out + "/far").c_str(), 0700), 0);
    // The system does not check the length of a name inside a link's target when the link is made.
    // Here it is 256 + 4 = 260 bytes, while the link's own name is short, so the trouble shows
    // only to a program that follows the link before it writes.
    ASSERT_EQ(symlink(("far/" + std::string(256, 'n') + ".wav").c_str(), (out + "/lk-bus02.wav").c_str()), 0);
    // Nothing stands at far/tw.wav, so there are no file identities to compare: the host has to
    // see from the paths the links lead to that both buses would be written to one file.
    ASSERT_EQ(symlink("far/tw.wav", (out + "/tw-bus01.wav").c_str()), 0);
    ASSERT_EQ(symlink("far/tw.wav", (out + "/tw-bus02.wav").c_str()), 0);
    RenderTest::writeBytes(in + "/two-buses.CorvaneBank",
                           RenderTest::makeBank({{0, in + "/tone.wav"}, {1, in + "/tone.wav"}}, true));
    // Names that would move a terminal's cursor or fake a line of their own if printed raw.
    std::ofstream(out + "/kept\x1b[31m\nred.wav") << "keep this";
    // The mode is set after the contents are written, since the file could not be opened for
    // writing afterwards.
    ASSERT_EQ(chmod((out + "/kept\x1b[31m\nred.wav").c_str(), 0444), 0);
    RenderTest::writeTone(in + "/tone\x1b[31m.wav");
    // Impulses of 61 s at 1 kHz, longer than an impulse may last, as WAV and as AIFF.
    {
        // 61000 frames at 1000 Hz last 61 s, one second over the limit, and the low rate keeps the
        // files small. The contents do not matter, since the length alone is refused.
        const std::vector<float> silence(61000, 0.0f);
        const float* channels[1] = {silence.data()};
        RenderTest::writeBytes(in + "/long.wav", CWavFileWriter::encode(channels, 1, 61000, 1000));
        std::vector<uint8_t> aiff{'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'I', 'F', 'F'};
        // One channel, 61000 frames, 16 bits, 1 kHz as an 80-bit float.
        const std::vector<uint8_t> common{'C',  'O', 'M', 'M',  0,    0,    0, 18, 0, 1, 0, 0, 0xEE,
                                          0x48, 0,   16,  0x40, 0x08, 0xFA, 0, 0,  0, 0, 0, 0, 0};
        // 8 + 122000 bytes: no offset, no block size, the samples.
        const std::vector<uint8_t> sound{'S', 'S', 'N', 'D', 0, 1, 0xDC, 0x98, 0, 0, 0, 0, 0, 0, 0, 0};
        aiff.insert(aiff.end(), common.begin(), common.end());
        aiff.insert(aiff.end(), sound.begin(), sound.end());
        aiff.resize(aiff.size() + 122000, 0);
        // The size in a FORM header leaves out its own first 8 bytes. The parts add up to 12 + 26
        // + 16 + 122000 = 122054 bytes, so 122046 is stored, high byte first as AIFF has it. It is
        // filled in last because the whole length is known only now.
        const auto form = static_cast<uint32_t>(aiff.size() - 8);
        aiff[4] = static_cast<uint8_t>(form >> 24);
        aiff[5] = static_cast<uint8_t>(form >> 16);
        aiff[6] = static_cast<uint8_t>(form >> 8);
        aiff[7] = static_cast<uint8_t>(form);
        RenderTest::writeBytes(in + "/long.aif", aiff);
    }

    const std::string kit = in + "/kit.mid";
    // One run of the host. Several messages may be given for a row, and each has to appear; they
    // are fragments, so a row pins only the words that matter to it.
    struct Case {
        const char* what;
        std::vector<std::string> arguments; // --output existing.wav follows unless one is given
        int exitCode;
        std::vector<std::string> messages; // each on standard error
    };
    // Rows differ in their exit code but share the check that no file changes. That includes the
    // last one: it ends with kExitWritten, yet its only note finds no sample, so existing.wav must
    // keep its old contents. In that row --pad 2 with --sample also takes the place of the moved
    // sample, which is why the render does not count as incomplete. Lengths in the rows are of raw
    // names: 252 + 1 + 4 = 257 bytes for the one with an escape, and 248 + 6 + 4 = 258 once
    // "-bus01" is added.
    const std::vector<Case> cases = {
        {"a folder as the MIDI file", {in}, kExitRefused, {"the MIDI file \"" + in + "\" is a folder, not a file"}},
        {"a device as the MIDI file", {"/dev/zero"}, kExitRefused, {"\"/dev/zero\" is not a regular file"}},
        {"a MIDI file past its size", {big}, kExitRefused, {"is 100.0 MiB, more than the 64 MiB"}},
        {"a MIDI file of more events than it may hold",
         {manyEvents},
         kExitRefused,
         {"track 1: more than the " + std::to_string(CMidiFileReader::kMaxEvents) + " events a MIDI file may hold"}},
        {"a folder as the bank", {"--bank", in}, kExitRefused, {"the bank \"" + in + "\" is a folder, not a file"}},
        {"a device as the bank", {"--bank", "/dev/zero"}, kExitRefused, {"the bank \"/dev/zero\" is not a regular"}},
        {"a device as a sample", {kit, "--sample", "/dev/zero"}, kExitRefused, {"the sample \"/dev/zero\" is not a"}},
        {"a folder as an impulse",
         {kit, "--effect", "1:1:Impulse", "--impulse", in},
         kExitRefused,
         {"the impulse \"" + in + "\" is a folder"}},
        {"a delta of 0x0FFFFFFF ticks",
         {in + "/huge-delta.mid"},
         kExitRefused,
         {"events reach 1251000 hours, past the 24 hours"}},
        {"a file lasting three hours",
         {in + "/three-hours.mid"},
         kExitRefused,
         {"the render would last 3:00:01 (h:mm:ss), longer than the 2:00:00 a render can last"}},
        // Its last event falls on the limit, so the render ends one frame past two hours' worth: taken,
        // it goes on to the output, which is refused.
        {"a file of exactly two hours with no tail",
         {in + "/two-hours.mid", "--tail", "0", "--output", temp / "nowhere/x.wav"},
         kExitRefused,
         {"the output folder \"" + temp / "nowhere" + "\" does not exist"}},
        {"28 minutes at 384 kHz",
         {in + "/28-minutes.mid", "--rate", "384000"},
         kExitRefused,
         {"more than the 536870904 frames (23:18.1) a WAV file holds"}},
        {"the output is the MIDI file", {kit, "--output", kit}, kExitRefused, {"is the input \"" + kit + "\""}},
        {"the output is the MIDI file by another name",
         {kit, "--output", out + "/alias.wav"},
         kExitRefused,
         {"the output \"" + out + "/alias.wav\" is the input \"" + kit + "\""}},
        {"the output is the sample",
         {kit, "--sample", in + "/tone.wav", "--output", in + "/tone.wav"},
         kExitRefused,
         {"is the input"}},
        {"an output folder that does not exist",
         {kit, "--output", temp / "nowhere/x.wav"},
         kExitRefused,
         {"the output folder \"" + temp / "nowhere" + "\" does not exist"}},
        {"an output that is a folder", {kit, "--output", in}, kExitRefused, {"the output \"" + in + "\" is a folder"}},
        {"a write-protected output",
         {kit, "--output", out + "/kept.wav"},
         kExitRefused,
         {"the output \"" + out + "/kept.wav\" is write-protected, so it is kept"}},
        {"a loop of links at the output",
         {kit, "--output", out + "/l1.wav"},
         kExitRefused,
         {"the output \"" + out + "/l1.wav\" is a symbolic link that leads to no file"}},
        {"a link to itself at the output",
         {kit, "--output", out + "/self.wav"},
         kExitRefused,
         {"the output \"" + out + "/self.wav\" is a symbolic link that leads to no file"}},
        {"a rate with a fraction of a hertz",
         {kit, "--rate", "8000.9"},
         kExitRefused,
         {"--rate takes a whole number of hertz from 8000 to 384000, not \"8000.9\""}},
        {"a rate half a hertz above a whole one", {kit, "--rate", "44100.5"}, kExitRefused, {"not \"44100.5\""}},
        {"an output folder whose name holds control characters",
         {kit, "--output", temp / "no\x1b[31m\nwhere/x.wav"},
         kExitRefused,
         {"the output folder \"" + temp / "no\\x1b[31m\\nwhere" + "\" does not exist"}},
        {"a write-protected output whose name holds control characters",
         {kit, "--output", out + "/kept\x1b[31m\nred.wav"},
         kExitRefused,
         {"the output \"" + out + "/kept\\x1b[31m\\nred.wav\" is write-protected"}},
        {"the output is a sample whose name holds a control character",
         {kit, "--sample", in + "/tone\x1b[31m.wav", "--output", in + "/tone\x1b[31m.wav"},
         kExitRefused,
         {"the output \"" + in + "/tone\\x1b[31m.wav\" is the input \"" + in + "/tone\\x1b[31m.wav\""}},
        {"an output name too long that holds a control character",
         {kit, "--output", out + "/" + std::string(252, 'n') + "\x1b.wav"},
         kExitRefused,
         {"the output name \"" + std::string(252, 'n') + "\\x1b.wav\" is 257 bytes long"}},
        {"a rate that holds a control character", {kit, "--rate", "\x1b[31m"}, kExitRefused, {"not \"\\x1b[31m\""}},
        {"a block size that holds a newline", {kit, "--block", "5\n12"}, kExitRefused, {"not \"5\\n12\""}},
        {"a pad that holds a control character", {kit, "--pad", "\x1b[2J"}, kExitRefused, {"not \"\\x1b[2J\""}},
        {"a tail that holds a control character", {kit, "--tail", "1\x1b"}, kExitRefused, {"not \"1\\x1b\""}},
        {"an impulse of 61 s",
         {kit, "--effect", "1:1:Impulse", "--impulse", in + "/long.wav"},
         kExitRefused,
         {"the impulse \"" + in + "/long.wav\" lasts 61.0 s, longer than the 60 s an impulse may last"}},
        {"an AIFF impulse of 61 s",
         {kit, "--effect", "1:1:Impulse", "--impulse", in + "/long.aif"},
         kExitRefused,
         {"the impulse \"" + in + "/long.aif\" lasts 61.0 s, longer than the 60 s"}},
        {"an output name too long for the second bus",
         {kit, "--bank", in + "/two-buses.CorvaneBank", "--output", out + "/" + std::string(248, 'n') + ".wav"},
         kExitRefused,
         {"-bus01.wav\" is 258 bytes long, more than the 255 a file name can have"}},
        {"a link at a bus's name to a name too long",
         {kit, "--bank", in + "/two-buses.CorvaneBank", "--output", out + "/lk.wav"},
         kExitRefused,
         {"the output name \"" + std::string(256, 'n') + ".wav\" is 260 bytes long, more than the 255"}},
        {"links at two buses' names to one file",
         {kit, "--bank", in + "/two-buses.CorvaneBank", "--output", out + "/tw.wav"},
         kExitRefused,
         {"tw-bus02.wav\" lead to the same file \"" + out + "/far/tw.wav\""}},
        {"a bank with a moved sample",
         {in + "/channel2.mid", "--bank", in + "/moved.CorvaneBank"},
         kExitIncomplete,
         {"pad 2, layer A: the sample \"" + in + "/kit/snare.wav\" is missing", "samples of the bank are missing"}},
        {"a note on a pad without a sample",
         {in + "/channel3.mid", "--bank", in + "/moved.CorvaneBank", "--pad", "2", "--sample", in + "/tone.wav"},
         kExitWritten,
         {"channel 3: note 60 found no sample"}},
        // Samples the readers cannot decode (sizes, rates, compressed formats, channel counts)
        // join this table once the readers refuse them.
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so that a failure is charged to the case that caused it and
        // not to those after it as well.
        const auto inBefore = snapshot(in);
        const auto outBefore = snapshot(out);
        std::vector<std::string> arguments = c.arguments;
        bool hasOutput = false;
        // Looks for the long spelling only. A row that used -o would get a second output appended.
        for (const std::string& a : arguments) {
            hasOutput = hasOutput || a == "--output";
        }
        if (!hasOutput) {
            arguments.insert(arguments.end(), {"--output", existing});
        }
        const RenderTest::Run run = runRender(arguments, temp.path());
        // A program ended by a signal has exit code -1 here, so a crash cannot pass for a refusal.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        for (const std::string& message : c.messages) {
            EXPECT_NE(run.err.find(message), std::string::npos) << c.what << ": " << run.err;
        }
        // Checked for every row, not just for those with odd names: whatever the host quotes back,
        // the escape byte itself must not reach the terminal. The rows with control characters
        // also expect the escaped spelling, such as \x1b or \n, in their message.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.what << ": a raw control character";
        expectUnchanged(inBefore, outBefore, c.what);
    }
}

// An empty argument reaches the program as an argument of no length, because it is started by
// execv and no shell stands between to drop it. Each option has to reject it by the name the user
// typed, so --output and -o are tried separately.
TEST_F(CorvaneRender, RefusesAnEmptyValue) {
    const std::string kit = in + "/kit.mid";
    // The message also serves as the name of the case when something fails.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The first two rows give no second output, since the output is the value that is empty. The
    // last one empties the MIDI file's own place, which has no option name to show.
    const Case cases[] = {
        {{kit, "--output", ""}, "--output needs a value"},
        {{kit, "-o", ""}, "-o needs a value"},
        {{kit, "--bank", "", "--output", existing}, "--bank needs a value"},
        {{kit, "--sample", "", "--output", existing}, "--sample needs a value"},
        {{kit, "--effect", "1:1:Impulse", "--impulse", "", "--output", existing}, "--impulse needs a value"},
        {{kit, "--rate", "", "--output", existing}, "--rate needs a value"},
        {{"", "--output", existing}, "the MIDI file needs a value"},
    };
    for (const Case& c : cases) {
        const auto inBefore = snapshot(in);
        const auto outBefore = snapshot(out);
        const RenderTest::Run run = runRender(c.arguments, temp.path());
        EXPECT_EQ(run.exitCode, kExitRefused) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        expectUnchanged(inBefore, outBefore, c.message);
    }
}

// Every file the render reads is an input, the samples and impulses a bank names included, and
// no output may be one of them under any name.
TEST_F(CorvaneRender, RefusesAnOutputThatIsAFileTheBankReads) {
    ASSERT_EQ(mkdir((in + "/kit").c_str(), 0700), 0);
    // Kept in a folder of their own below in. The snapshot does not look inside it, so what
    // protects the samples in these cases is the expected refusal, not the comparison of files.
    const std::string kick = in + "/kit/kick.wav";
    const std::string room = in + "/kit/room.wav";
    RenderTest::writeTone(kick);
    RenderTest::writeTone(room, 1000.0f);
    RenderTest::writeBytes(in + "/kick.CorvaneBank", RenderTest::makeBank({{0, kick}}));
    // Pad and slot count from 0 in this structure and from 1 in messages, so pad 1 and slot 2 are
    // reported as "pad 2, slot 3".
    PadEffectOption convolution;
    convolution.pad = 1;
    convolution.slot = 2;
    convolution.name = "Impulse";
    convolution.effectId = CFXImpulse::kEffectId;
    convolution.impulse = room;
    RenderTest::BankExtras withImpulse;
    withImpulse.effects = {convolution};
    // The convolution sits on a pad that has no sample, the only sample being on the pad before
    // it. Its impulse must still count as a file the bank reads.
    RenderTest::writeBytes(in + "/room.CorvaneBank", RenderTest::makeBank({{0, kick}}, withImpulse));
    // The bank's sample where the second bus's file of a render to mix.wav would go, the pad
    // that plays it sent to that bus.
    const std::string busTwo = out + "/mix-bus02.wav";
    RenderTest::writeTone(busTwo);
    RenderTest::writeBytes(in + "/bus.CorvaneBank", RenderTest::makeBank({{0, kick}, {1, busTwo}}, true));
    // Two other names for the kick: a hard link, which is the same file with no path to follow,
    // and a symbolic link, which has to be resolved first. The test expects both to be recognized
    // and the message to show the name the bank uses.
    ASSERT_EQ(link(kick.c_str(), (out + "/kick-link.wav").c_str()), 0);
    ASSERT_EQ(symlink(kick.c_str(), (out + "/kick-symlink.wav").c_str()), 0);

    const std::string kit = in + "/kit.mid";
    // The bank is given by its bare name; the loop adds the folder and the extension. The output
    // is given in full, because in some rows it lies among the inputs.
    struct Case {
        const char* what;
        std::string bank;
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {"the bank's sample", "kick", kick,
         "the output \"" + kick + "\" is the input \"" + kick + "\" (the sample of pad 1, layer A)"},
        {"the bank's sample by another name", "kick", out + "/kick-link.wav",
         "is the input \"" + kick + "\" (the sample of pad 1, layer A)"},
        {"the bank's sample through a symbolic link", "kick", out + "/kick-symlink.wav",
         "is the input \"" + kick + "\" (the sample of pad 1, layer A)"},
        {"the impulse of the bank's convolution", "room", room,
         "is the input \"" + room + "\" (the impulse of pad 2, slot 3)"},
        {"the bank's sample at the second bus's name", "bus", out + "/mix.wav",
         "the output \"" + busTwo + "\" is the input \"" + busTwo + "\""},
    };
    // No run here may write anything, so nothing has to be removed between the cases.
    for (const Case& c : cases) {
        const auto inBefore = snapshot(in);
        const auto outBefore = snapshot(out);
        const RenderTest::Run run =
            runRender({kit, "--bank", in + "/" + c.bank + ".CorvaneBank", "--output", c.output}, temp.path());
        EXPECT_EQ(run.exitCode, kExitRefused) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        expectUnchanged(inBefore, outBefore, c.what);
    }
}

// What the host says of sounds that are not there is so, and only samples really missing make
// the render incomplete.
TEST_F(CorvaneRender, TellsOnlyWhatIsSoOfSamplesAndNotes) {
    ASSERT_EQ(mkdir((in + "/kit").c_str(), 0700), 0);
    RenderTest::writeTone(in + "/kit/snare.wav");
    RenderTest::BankExtras embedded;
    embedded.embedSamples = true;
    // Unlike a bank that stores only paths, this one holds the sound itself. The file is moved
    // right after, so the first case can only sound from the copy inside the bank.
    RenderTest::writeBytes(in + "/embedded.CorvaneBank", RenderTest::makeBank({{1, in + "/kit/snare.wav"}}, embedded));
    ASSERT_EQ(std::rename((in + "/kit/snare.wav").c_str(), (in + "/snare-moved.wav").c_str()), 0);
    RenderTest::writeBytes(in + "/channel2.mid", RenderTest::heldNotes({{1, 60}}, 0.5));
    // Channel 9 here is channel 10 in the message. Its two notes find no sample, and the message
    // lists them together on one line. The note on channel 0 does reach the sample, so the render
    // has something to write and its exit code is that of a success.
    RenderTest::writeBytes(in + "/general-midi.mid", RenderTest::heldNotes({{9, 36}, {9, 38}, {0, 60}}, 0.5));

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        std::vector<std::string> messages; // each on standard error
        std::vector<std::string> absent;   // none of these
    };
    // The first row expects no particular message, only that neither word of absent appears; the
    // second expects the line about the notes and still no word of an incomplete render.
    const Case cases[] = {
        {"a bank whose embedded sample's file moved",
         {in + "/channel2.mid", "--bank", in + "/embedded.CorvaneBank"},
         kExitWritten,
         {},
         {"missing", "incomplete"}},
        {"drum notes that reach no pad",
         {in + "/general-midi.mid", "--sample", in + "/tone.wav"},
         kExitWritten,
         {"channel 10: notes 36, 38 found no sample"},
         {"incomplete"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", out + "/render.wav"});
        const RenderTest::Run run = runRender(arguments, temp.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        // The bus line is printed for a render that was written, so it shows that the embedded
        // sample really sounded and was not merely passed over in silence.
        EXPECT_NE(run.out.find("Bus 1: peak"), std::string::npos) << c.what << ": " << run.out;
        for (const std::string& message : c.messages) {
            EXPECT_NE(run.err.find(message), std::string::npos) << c.what << ": " << run.err;
        }
        for (const std::string& message : c.absent) {
            EXPECT_EQ(run.err.find(message), std::string::npos) << c.what << ": " << run.err;
        }
        // Clears the way for the next case, whose render must not find an older file at its
        // output.
        std::remove((out + "/render.wav").c_str());
    }
}

// The samples and impulses the host reads: an impulse is taken as a sample is, what either
// refuses is refused with the readers' reason, a load that runs out of memory is a failure, and
// every name in a message is printed with its control characters escaped.
TEST_F(CorvaneRender, ReadsImpulsesAsSamplesAndSaysWhyAFileIsRefused) {
    const std::string kit = in + "/kit.mid";
    // Writes the head, then stretches the file to size; the rest is a hole that reads as zeros and
    // takes no disk. The ASSERT leaves only this lambda when it fails, so the test itself would go
    // on.
    auto sparse = [](const std::string& path, const std::vector<uint8_t>& head, off_t size) {
        RenderTest::writeBytes(path, head);
        ASSERT_EQ(truncate(path.c_str(), size), 0);
    };
    // WAV stores its numbers low byte first. Each cast keeps the lowest eight bits of the shifted
    // value, so 0x01020304 becomes 04 03 02 01.
    auto le32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // A 16-bit mono WAV head at 44.1 kHz whose data chunk holds dataBytes (bits 13: no reader's size).
    auto wavHead = [&](uint32_t dataBytes, uint16_t bits) {
        std::vector<uint8_t> head{'R', 'I', 'F', 'F'};
        for (auto* part : {"", "WAVEfmt "}) {
            if (*part == 0) {
                // The RIFF size leaves out the first 8 bytes of the file: a head of 44 bytes and
                // the data, less 8, is dataBytes + 36. The head states what the file claims, and
                // callers may append fewer bytes than that on purpose.
                const std::vector<uint8_t> size = le32(dataBytes + 36);
                head.insert(head.end(), size.begin(), size.end());
            } else {
                head.insert(head.end(), part, part + 8);
            }
        }
        const std::vector<uint8_t> format{
            16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, uint8_t(bits), 0, 'd', 'a', 't', 'a'};
        head.insert(head.end(), format.begin(), format.end());
        const std::vector<uint8_t> size = le32(dataBytes);
        head.insert(head.end(), size.begin(), size.end());
        return head;
    };
    // An AIFF-C file of two 16-bit mono frames of the compression, its values in its byte order.
    auto aifc = [](const char* compression) {
        const bool little = std::string(compression) == "sowt";
        std::vector<uint8_t> bytes{'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'I',  'F',  'C',  'C',  'O', 'M', 'M', 0, 0, 0,
                                   22,  0,   1,   0,   0, 0, 2, 0, 16,  0x40, 0x0E, 0xAC, 0x44, 0,   0,   0,   0, 0, 0};
        bytes.insert(bytes.end(), compression, compression + 4);
        const std::vector<uint8_t> sound{'S', 'S', 'N', 'D', 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0};
        bytes.insert(bytes.end(), sound.begin(), sound.end());
        // The same two values in either order, 0x4000 and 0xC000 as signed 16-bit numbers: 16384
        // and -16384, half of full scale up and down. Read in the wrong byte order they would be
        // 64 and 192.
        const std::vector<uint8_t> frames =
            little ? std::vector<uint8_t>{0x00, 0x40, 0x00, 0xC0} : std::vector<uint8_t>{0x40, 0x00, 0xC0, 0x00};
        bytes.insert(bytes.end(), frames.begin(), frames.end());
        // One byte is enough for the FORM size: the file has 38 + 4 + 16 + 4 = 62 bytes, so 54 is
        // stored and the three higher bytes stay 0.
        bytes[7] = static_cast<uint8_t>(bytes.size() - 8);
        return bytes;
    };
    RenderTest::writeBytes(in + "/none.aifc", aifc("NONE"));
    RenderTest::writeBytes(in + "/sowt.aifc", aifc("sowt"));
    std::vector<uint8_t> manyChannels = aifc("NONE");
    // The COMM chunk starts at byte 12, after the 12 bytes of the FORM header, and its channel
    // count follows the 8 bytes of its own name and size, hence bytes 20 and 21.
    manyChannels[20] = manyChannels[21] = 0xFF; // COMM's channel count: 65535
    RenderTest::writeBytes(in + "/many.aifc", manyChannels);
    RenderTest::writeTone(in + "/ROOM.WAV");
    // The head claims 4000 bytes of data and only 40 follow, so a reader that trusts the claim
    // reaches the end of the file too early.
    std::vector<uint8_t> pastTheEnd = wavHead(4000, 16);
    pastTheEnd.resize(pastTheEnd.size() + 40, 0);
    RenderTest::writeBytes(in + "/past-the-end.wav", pastTheEnd);
    RenderTest::writeBytes(in + "/empty.wav", {});
    RenderTest::writeBytes(in + "/empty.aif", {});
    // A well-formed file whose data chunk is empty. It is told apart from the files of no bytes
    // above: "holds no audio frames" against "is empty".
    RenderTest::writeBytes(in + "/no-frames.wav", wavHead(0, 16));
    // Sparse, beside the folders the test compares: exactly 2 GiB, and one byte more, each with a
    // head its reader refuses at once; and 512 MiB of data to run out of memory on.
    constexpr off_t kTwoGiB = off_t(1) << 31;
    const std::string twoGiB = temp / "two-gib.wav";
    const std::string pastTwoGiB = temp / "past-two-gib.wav";
    const std::string large = temp / "large.wav";
    // The data size in the head is the file's size less the 44 bytes of the head, so the claims
    // agree with the file and only its total size or its sample size can be at fault. At exactly 2
    // GiB the size is still allowed, and the refusal must come from the sample size; one byte
    // more, and the size itself is named.
    sparse(twoGiB, wavHead(uint32_t(kTwoGiB - 44), 13), kTwoGiB);
    sparse(pastTwoGiB, wavHead(uint32_t(kTwoGiB - 43), 13), kTwoGiB + 1);
    // This head is a valid one, so the reader goes on to load 512 MiB. Under the 256 MiB of
    // address space its case sets, that cannot succeed.
    sparse(large, wavHead(512u << 20, 16), (off_t(512) << 20) + 44);
    // No file is made under this name. The message that it does not exist has to print it with the
    // escape and the newline spelled out.
    const std::string control = in + "/a\x1b[2J\nb.wav";

    // A limit of 0 leaves the address space as it is, which is what a row gets when it does not
    // name one.
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message; // on standard error; empty: nothing is refused
        rlim_t addressSpaceLimit = 0;
    };
    // The arguments for an impulse on pad 1, slot 1. A sample is given too, so that an impulse
    // that is taken leads to a render that can be written, and its exit code shows that it was
    // taken.
    auto impulse = [&](const std::string& file) {
        return std::vector<std::string>{kit,         "--sample", in + "/tone.wav", "--effect", "1:1:Impulse",
                                        "--impulse", file};
    };
    // Samples and impulses with the same fault expect the same reason at the end of the message.
    // Only the row that runs out of memory ends with kExitFailed: the file is not at fault there,
    // so it is a failure and not a refusal.
    const Case cases[] = {
        {"an impulse named in capitals", impulse(in + "/ROOM.WAV"), kExitWritten, ""},
        {"an AIFF-C NONE impulse", impulse(in + "/none.aifc"), kExitWritten, ""},
        {"an AIFF-C sowt impulse", impulse(in + "/sowt.aifc"), kExitWritten, ""},
        {"an impulse whose data runs past the end", impulse(in + "/past-the-end.wav"), kExitRefused,
         "the impulse \"" + in + "/past-the-end.wav\": unexpected end of file"},
        {"a sample whose data runs past the end",
         {kit, "--sample", in + "/past-the-end.wav"},
         kExitRefused,
         "the sample \"" + in + "/past-the-end.wav\" cannot be loaded: unexpected end of file"},
        {"an AIFF sample of 65535 channels",
         {kit, "--sample", in + "/many.aifc"},
         kExitRefused,
         "cannot be loaded: The file claims more audio channels than its format can hold"},
        {"an empty WAV sample",
         {kit, "--sample", in + "/empty.wav"},
         kExitRefused,
         "the sample \"" + in + "/empty.wav\" cannot be loaded: The file is empty"},
        {"an empty AIFF impulse", impulse(in + "/empty.aif"), kExitRefused,
         "the impulse \"" + in + "/empty.aif\": The file is empty"},
        {"a WAV impulse of no frames", impulse(in + "/no-frames.wav"), kExitRefused,
         "the impulse \"" + in + "/no-frames.wav\": The file holds no audio frames"},
        {"a sample of exactly 2 GiB",
         {kit, "--sample", twoGiB},
         kExitRefused,
         "the sample \"" + twoGiB + "\" cannot be loaded: The sample size is not one"},
        {"a sample one byte past 2 GiB",
         {kit, "--sample", pastTwoGiB},
         kExitRefused,
         "the sample \"" + pastTwoGiB + "\" is 2147483649 bytes, more than the 2147483648 bytes it can be at most"},
        {"an impulse one byte past 2 GiB", impulse(pastTwoGiB), kExitRefused,
         "the impulse \"" + pastTwoGiB + "\" is 2147483649 bytes, more than the 2147483648 bytes"},
        {"a name with control characters",
         {kit, "--sample", control},
         kExitRefused,
         "the sample \"" + in + "/a\\x1b[2J\\nb.wav\" does not exist"},
        {"a sample larger than the memory",
         {kit, "--sample", large},
         kExitFailed,
         "the sample \"" + large + "\" cannot be loaded: There is not enough memory for the sample; nothing written",
         rlim_t(256) << 20},
    };
    for (const Case& c : cases) {
        if (c.addressSpaceLimit > 0 && kSanitized) {
            continue; // the sanitizers reserve more address space than any such limit leaves
        }
        // Only the inputs are compared in this test, since some of its cases do write an output.
        const auto inBefore = snapshot(in);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", out + "/render.wav"});
        RenderTest::RunSetup setup;
        setup.addressSpaceLimit = c.addressSpaceLimit;
        // Started and finished in two steps because runRender can set a file-size limit but no
        // address-space limit.
        const RenderTest::Run run =
            RenderTest::finishRender(RenderTest::startRender(arguments, temp.path(), setup), temp.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        // An empty message means that the file must be accepted. The exit code says so already;
        // the word "cannot" is looked for too, in case the host wrote a render while complaining
        // about the impulse.
        if (c.message.empty()) {
            EXPECT_EQ(run.err.find("cannot"), std::string::npos) << c.what << ": " << run.err;
        } else {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        }
        EXPECT_EQ(run.err.find_first_of("\x1b"), std::string::npos) << c.what << ": a raw control character";
        EXPECT_EQ(snapshot(in), inBefore) << c.what;
        std::remove((out + "/render.wav").c_str());
    }
}

// A bank's copy of a sample that cannot be played is told as a file's would be, with the reason.
TEST_F(CorvaneRender, SaysWhyABanksCopyOfASampleCannotBePlayed) {
    ASSERT_EQ(mkdir((in + "/kit").c_str(), 0700), 0);
    const std::string snare = in + "/kit/snare.wav";
    RenderTest::writeTone(snare);
    RenderTest::BankExtras embedded;
    embedded.embedSamples = true;
    // Saved once while the snare's file exists, with the sound inside. The file is then removed,
    // so a case can only be played from the copy, and each case spoils that copy in one value.
    const std::vector<uint8_t> bank = RenderTest::makeBank({{1, snare}}, embedded);
    ASSERT_EQ(std::remove(snare.c_str()), 0);
    RenderTest::writeBytes(in + "/channel2.mid", RenderTest::heldNotes({{1, 60}}, 0.5));
    // The bank with one value of the snare's embedded group replaced.
    auto changed = [&](const std::function<void(CSettingStore&)>& change) {
        // Reads the unchanged bank anew on each call, so the changes of one case do not pile up on
        // those of the case before.
        CSettingsGroupStore store;
        store.deserialize(bank.data(), static_cast<int32_t>(bank.size()));
        int found = 0;
        // Goes through the groups at every depth. It is a std::function and not auto because the
        // lambda calls itself by this name, which it captures by reference.
        std::function<void(CSettingsGroupStore&)> walk = [&](CSettingsGroupStore& group) {
            for (int i = 0; i < group.getGroupCount(); ++i) {
                const char* path = group.getGroup(i)->getString(SampleStateKeys::kPath);
                // Both the group's name and the stored path have to match, so another group
                // holding the same path is left alone. The null check comes before fileSystemPath,
                // for groups that have no path at all.
                if (std::string(group.getGroupName(i)) == SampleRecord::kEmbeddedGroup[0] && path != nullptr &&
                    Core::fileSystemPath(path) == snare) {
                    change(*group.getGroup(i));
                    ++found;
                }
                walk(*group.getGroup(i));
            }
        };
        walk(store);
        // Exactly one group must have been changed. If the bank's layout moved and nothing were
        // found, the cases would run on a bank that was never spoiled.
        EXPECT_EQ(found, 1);
        const void* data = nullptr;
        int32_t size = 0;
        store.serialize(&data, &size);
        // The bytes are copied into a vector before the function returns, because store is a local
        // object and is gone after that.
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    };
    using SampleStateKeys::kChannels;
    using SampleStateKeys::kFrames;
    using SampleStateKeys::kRate;
    // The change is applied to the embedded sample's group alone, and reason is the text the host
    // has to give for it.
    struct Case {
        const char* what;
        std::function<void(CSettingStore&)> change;
        const char* reason;
    };
    // Each value is tried on more than one wrong side: a rate too low, too high and not a number,
    // and counts of zero and below zero. NaN needs its own row because every ordered comparison
    // with it is false, so a test for "below the least or above the most" would let it through.
    const Case cases[] = {
        {"rate 500", [](CSettingStore& g) { g.setFloat(kRate, 500.0f); }, SampleLimits::kErrorSampleRate},
        {"rate 1e9", [](CSettingStore& g) { g.setFloat(kRate, 1e9f); }, SampleLimits::kErrorSampleRate},
        {"rate NaN", [](CSettingStore& g) { g.setFloat(kRate, std::nanf("")); }, SampleLimits::kErrorSampleRate},
        {"no channels", [](CSettingStore& g) { g.setInt(kChannels, 0); }, SampleLimits::kErrorNoChannels},
        {"-1 channels", [](CSettingStore& g) { g.setInt(kChannels, -1); }, SampleLimits::kErrorNoChannels},
        {"no frames", [](CSettingStore& g) { g.setInt(kFrames, 0); }, SampleLimits::kErrorNoFrames},
        {"-1 frames", [](CSettingStore& g) { g.setInt(kFrames, -1); }, SampleLimits::kErrorNoFrames},
    };
    for (const Case& c : cases) {
        RenderTest::writeBytes(in + "/changed.CorvaneBank", changed(c.change));
        const RenderTest::Run run =
            runRender({in + "/channel2.mid", "--bank", in + "/changed.CorvaneBank", "--output", out + "/render.wav"},
                      temp.path());
        // The render is incomplete, not refused: the bank itself is readable and only one of its
        // samples cannot sound.
        EXPECT_EQ(run.exitCode, kExitIncomplete) << c.what << "\n" << run.err;
        // The whole message is matched as one piece: first that the file is missing, then that the
        // bank's copy was refused, and last the reason. A right reason attached to the wrong pad
        // or sample would not pass.
        EXPECT_NE(run.err.find("pad 2, layer A: the sample \"" + snare + "\" is missing, and " +
                               SampleRecord::kEmbeddedCopyRefused + c.reason),
                  std::string::npos)
            << c.what << ": " << run.err;
        std::remove((out + "/render.wav").c_str());
    }
}

// A replaced output keeps who may read and write it, and a link at the output stays a link.
TEST_F(CorvaneRender, ReplacingAnOutputKeepsItsPermissionsAndLinks) {
    RenderTest::writeTone(in + "/low.wav", 110.0f);
    RenderTest::writeBytes(in + "/buses.CorvaneBank",
                           RenderTest::makeBank({{0, in + "/tone.wav"}, {1, in + "/low.wav"}}, true));
    RenderTest::writeBytes(in + "/two.mid", RenderTest::heldNotes({{0, 60}, {1, 60}}, 0.5));
    // A single sounding bus is written to the given name itself, while the arguments below make
    // two buses sound, each written to a file with its number in the name.
    const std::vector<std::string> oneBus{in + "/kit.mid", "--sample", in + "/tone.wav"};
    const std::vector<std::string> twoBuses{in + "/two.mid", "--bank", in + "/buses.CorvaneBank"};
    // The replaced file differs from the given output in the last row, where the host derives the
    // name for bus 2 from mix.wav.
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string output;   // given as --output
        std::string replaced; // the file that stands there first, with the mode
        mode_t mode;
    };
    const Case cases[] = {
        {"a file of the user's alone", oneBus, out + "/private.wav", out + "/private.wav", 0600},
        {"a file others may run", oneBus, out + "/shared.wav", out + "/shared.wav", 0751},
        {"the second bus's file", twoBuses, out + "/mix.wav", out + "/mix-bus02.wav", 0600},
    };
    // New files would be 0644: a kept mode is not the creation mode by chance.
    const mode_t umaskBefore = ::umask(022);
    for (const Case& c : cases) {
        std::ofstream(c.replaced) << "old";
        // Set by chmod, which the mask does not affect, so the file starts with exactly the mode
        // of the case.
        ASSERT_EQ(chmod(c.replaced.c_str(), c.mode), 0);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", c.output});
        const RenderTest::Run run = runRender(arguments, temp.path());
        ASSERT_EQ(run.exitCode, kExitWritten) << c.what << "\n" << run.err;
        struct stat info {};
        ASSERT_EQ(stat(c.replaced.c_str(), &info), 0) << c.what;
        EXPECT_NE(RenderTest::readText(c.replaced), "old") << c.what << ": not replaced";
        // Compares the permission bits together with the set-user, set-group and sticky bits; the
        // mask drops the file type that st_mode holds as well.
        EXPECT_EQ(info.st_mode & 07777, c.mode) << c.what;
    }
    ::umask(umaskBefore);

    // A link at the output or at a bus's name, to a file there or not there yet: the render
    // appears where it points, and is told as written there.
    ASSERT_EQ(mkdir((out + "/elsewhere").c_str(), 0700), 0);
    std::ofstream(out + "/elsewhere/b.wav") << "old";
    // The target is relative, and the system reads it from the folder that holds the link, which
    // is out. The program runs in another working folder, so a host that took the target from
    // there would write to the wrong place.
    struct Linked {
        const char* what;
        std::vector<std::string> arguments;
        std::string output;   // given as --output
        std::string link;     // in out
        std::string pointsTo; // from out
    };
    const Linked linked[] = {
        {"a link at the output to a file not there yet", oneBus, out + "/link.wav", "link.wav", "elsewhere/render.wav"},
        {"a link at the second bus's name to a file in another folder", twoBuses, out + "/mix.wav", "mix-bus02.wav",
         "elsewhere/b.wav"},
        {"a link at the first bus's name to a file not there yet in another folder", twoBuses, out + "/two.wav",
         "two-bus01.wav", "elsewhere/new.wav"},
        {"a link whose name and target hold control characters", oneBus, out + "/l\x1b[31m.wav", "l\x1b[31m.wav",
         "elsewhere/r\x1b[2J\n.wav"},
    };
    for (const Linked& c : linked) {
        // Something may already stand at the link's name: mix-bus02.wav was written by the loop
        // above. Making a link over an existing name fails, so it has to go first.
        std::remove((out + "/" + c.link).c_str());
        ASSERT_EQ(symlink(c.pointsTo.c_str(), (out + "/" + c.link).c_str()), 0) << c.what;
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", c.output});
        const RenderTest::Run run = runRender(arguments, temp.path());
        ASSERT_EQ(run.exitCode, kExitWritten) << c.what << "\n" << run.err;
        struct stat info {};
        // lstat looks at the link itself where stat would follow it. A host that renamed its
        // finished file onto the link's name would turn it into a plain file, and this is where it
        // would show.
        ASSERT_EQ(lstat((out + "/" + c.link).c_str(), &info), 0) << c.what;
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what << ": the link was replaced by a file";
        EXPECT_EQ(RenderTest::readText(out + "/" + c.pointsTo).substr(0, 4), "RIFF") << c.what;
        // The path printed must be the one the link leads to, quoted and escaped as the program
        // quotes names. The newline at the end makes sure nothing follows the path on its line.
        EXPECT_NE(run.out.find("-> " + Core::quotedName(out + "/" + c.pointsTo) + "\n"), std::string::npos)
            << c.what << "\n"
            << run.out;
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << c.what << ": a raw control character";
        // Looked for in the folder the link leads to, as the rendered file appears there and a
        // temporary file could be left beside it.
        EXPECT_EQ(RenderTest::temporaryFiles(out + "/elsewhere"), 0u) << c.what;
    }
}

// Each refusal says what is actually wrong, with figures that show the difference.
TEST_F(CorvaneRender, SaysWhatIsWrong) {
    // Makes a file of exactly size bytes: the one byte written after the seek is the last one, at
    // size - 1, and what lies before it is a hole.
    auto sparse = [](const std::string& path, off_t size) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fseeko(f, size - 1, SEEK_SET), 0);
        std::fputc(0, f);
        std::fclose(f);
    };
    // Beside the folders the test compares, so that they are not read for every case.
    const std::string bigBank = temp / "big.CorvaneBank";
    sparse(bigBank, off_t(2049) << 20);
    ASSERT_EQ(mkdir((in + "/kit").c_str(), 0700), 0);
    const std::string pipe = in + "/kit/pipe.wav";
    const std::string folder = in + "/kit/folder.wav";
    const std::string huge = temp / "huge.wav";
    const std::string damaged = in + "/kit/damaged.wav";
    // All four begin as real tones, because makeBank has to load them to save the bank. Only
    // afterwards is each one turned into something that cannot be played.
    for (const std::string& path : {pipe, folder, huge, damaged}) {
        RenderTest::writeTone(path);
    }
    RenderTest::writeBytes(in + "/odd.CorvaneBank",
                           RenderTest::makeBank({{0, pipe}, {1, folder}, {2, huge}, {3, damaged}}));
    // A WAV header that names a sample size no reader decodes.
    const std::string damagedText = RenderTest::readText(damaged);
    std::vector<uint8_t> damagedBytes(damagedText.begin(), damagedText.end());
    // Makes sure the byte changed next lies within the file.
    ASSERT_GT(damagedBytes.size(), 36u);
    damagedBytes[34] = 13;
    RenderTest::writeBytes(damaged, damagedBytes);
    ASSERT_EQ(std::remove(pipe.c_str()), 0);
    // Opening a pipe for reading waits until somebody opens it for writing, and nobody does here.
    // The host must look at the type before it opens the file, or this test would hang.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(std::remove(folder.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    sparse(huge, off_t(3) << 30);
    std::vector<uint8_t> bank = RenderTest::makeBank({{0, in + "/tone.wav"}});
    // The full size is kept because the message gives both figures: the bytes that are there and
    // the bytes the bank says it has.
    const size_t whole = bank.size();
    bank.resize(whole / 2);
    RenderTest::writeBytes(in + "/short.CorvaneBank", bank);
    // A whole bank of two pads whose settings header counts another number of entries.
    const std::vector<uint8_t> twoPads = RenderTest::makeBank({{0, in + "/tone.wav"}, {1, in + "/tone.wav"}});
    // Four bytes, low byte first. The last one is widened to an unsigned type before its shift,
    // because a set top bit would not fit a signed int after 24 places.
    const uint32_t entries = twoPads[48] | twoPads[49] << 8 | twoPads[50] << 16 | uint32_t(twoPads[51]) << 24;
    // Two counts that are too low and one that is one too high. Nothing else in the bank is
    // touched, so its size is still right and only counting the entries can show the damage.
    for (const uint32_t count : {1u, 2u, entries + 1}) {
        std::vector<uint8_t> counted = twoPads;
        for (size_t i = 0; i < 4; ++i) {
            counted[48 + i] = uint8_t(count >> (8 * i));
        }
        RenderTest::writeBytes(in + "/count" + std::to_string(count) + ".CorvaneBank", counted);
    }
    const float one = 0.5f;
    const float* channels[1] = {&one};
    // One frame at 48000 Hz is 44100 / 48000 = 0.92 of a frame at the convolution's rate, so
    // nothing would be left of the impulse after the conversion.
    RenderTest::writeBytes(in + "/one-frame.wav", CWavFileWriter::encode(channels, 1, 1, 48000));
    // One note for each of the four pads of odd.CorvaneBank, so that all its samples are needed.
    // The four last cases run the same command and each looks for the line about another pad.
    RenderTest::writeBytes(in + "/notes.mid", RenderTest::heldNotes({{0, 60}, {1, 60}, {2, 60}, {3, 60}}, 0.5));

    const std::string kit = in + "/kit.mid";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"a bank cut short",
         {kit, "--bank", in + "/short.CorvaneBank"},
         kExitRefused,
         "is cut short: it holds " + std::to_string(whole / 2) + " bytes of the " + std::to_string(whole) +
             " it says it has"},
        {"a MIDI file as the bank", {kit, "--bank", kit}, kExitRefused, "the bank \"" + kit + "\" is a MIDI file"},
        {"a bank whose entry count is 1",
         {kit, "--bank", in + "/count1.CorvaneBank"},
         kExitRefused,
         "count1.CorvaneBank\" is damaged: a block of its settings holds more entries than it counts"},
        {"a bank whose entry count is 2",
         {kit, "--bank", in + "/count2.CorvaneBank"},
         kExitRefused,
         "count2.CorvaneBank\" is damaged: a block of its settings holds more entries than it counts"},
        {"a bank whose entry count is past its entries",
         {kit, "--bank", in + "/count" + std::to_string(entries + 1) + ".CorvaneBank"},
         kExitRefused,
         "is damaged: a block of its settings counts more entries than it holds"},
        {"a bank of 2049 MiB",
         {kit, "--bank", bigBank},
         kExitRefused,
         "is 2148532224 bytes, more than the 2147483647 bytes it can be at most"},
        {"an impulse of one frame",
         {kit, "--effect", "1:1:Impulse", "--impulse", in + "/one-frame.wav"},
         kExitRefused,
         "it holds 1 frame at 48000 Hz, less than one at the convolution's 44100 Hz"},
        {"a bank sample that is a pipe",
         {in + "/notes.mid", "--bank", in + "/odd.CorvaneBank"},
         kExitIncomplete,
         "pad 1, layer A: the sample \"" + pipe + "\" is not a regular file"},
        {"a bank sample that is a folder",
         {in + "/notes.mid", "--bank", in + "/odd.CorvaneBank"},
         kExitIncomplete,
         "pad 2, layer A: the sample \"" + folder + "\" is a folder, not a file"},
        {"a bank sample of 3 GiB",
         {in + "/notes.mid", "--bank", in + "/odd.CorvaneBank"},
         kExitIncomplete,
         "pad 3, layer A: the sample \"" + huge + "\" is 3 GiB, more than the 2 GiB it can be at most"},
        {"a bank sample the reader refuses",
         {in + "/notes.mid", "--bank", in + "/odd.CorvaneBank"},
         kExitIncomplete,
         "pad 4, layer A: the sample \"" + damaged + "\" is there but could not be loaded: "},
    };
    // The output is a new name in each run and is removed afterwards, because an incomplete render
    // may leave a file there.
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", out + "/render.wav"});
        const RenderTest::Run run = runRender(arguments, temp.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        std::remove((out + "/render.wav").c_str());
    }
}

TEST_F(CorvaneRender, WritesTheRenderOverTheTargetOnlyWhenWhole) {
    const RenderTest::Run run =
        runRender({in + "/kit.mid", "--sample", in + "/tone.wav", "--output", existing}, temp.path());
    ASSERT_EQ(run.exitCode, kExitWritten) << run.err;
    EXPECT_NE(run.out.find("Bus 1: peak"), std::string::npos) << run.out;
    const auto after = snapshot(out);
    // One entry is the target itself. A leftover temporary file, or an output under another name,
    // would make it two.
    ASSERT_EQ(after.size(), 1u) << "no temporary file is left";
    EXPECT_EQ(after.at("existing.wav").substr(0, 4), "RIFF");
    const size_t bytes = after.at("existing.wav").size();
    // A frame is two floats, 8 bytes. Half a second of notes and a second after them are 72000
    // frames at 48000 Hz, so the file must be larger than 58 + 576000 bytes.
    EXPECT_GT(bytes, 58u + 72000u * 8u) << "1.5 s of stereo float after the header";
    // After the 58 bytes of the header there may be only whole frames; a remainder would mean that
    // the file was cut short or has a header of another size.
    EXPECT_EQ((bytes - 58u) % 8u, 0u);
}

// What a render that was written says of itself reads as a person would write it.
TEST_F(CorvaneRender, SaysWhatItRendered) {
    // A single note start that is never ended. midiFile adds the end of the track, and the
    // expected line shows that this mark is not counted as an event.
    RenderTest::writeBytes(in + "/one.mid", RenderTest::midiFile(96, {0x00, 0x90, 60, 100}));
    struct Case {
        const char* what;
        std::string midiFile;
        std::string line; // on standard output
    };
    // The comma after the word is part of what is looked for, so "1 MIDI events" would not pass
    // for the singular.
    const Case cases[] = {
        {"one event", in + "/one.mid", "(multi-output edition, 1 MIDI event, blocks of 512)."},
        {"two events", in + "/kit.mid", "(multi-output edition, 2 MIDI events, blocks of 512)."},
    };
    for (const Case& c : cases) {
        const RenderTest::Run run =
            runRender({c.midiFile, "--sample", in + "/tone.wav", "--output", out + "/render.wav"}, temp.path());
        ASSERT_EQ(run.exitCode, kExitWritten) << c.what << "\n" << run.err;
        EXPECT_NE(run.out.find(c.line), std::string::npos) << c.what << ": " << run.out;
        std::remove((out + "/render.wav").c_str());
    }
}

// A render stopped by a signal leaves no temporary file and every file as it was, and ends by
// that signal as a program without a watch would.
TEST_F(CorvaneRender, AStoppedRenderLeavesNothingBehind) {
    RenderTest::writeTone(in + "/low.wav", 110.0f);
    RenderTest::writeBytes(in + "/buses.CorvaneBank",
                           RenderTest::makeBank({{0, in + "/tone.wav"}, {1, in + "/low.wav"}}, true));
    // An hour: however fast the machine, the render is still running when it is stopped.
    RenderTest::writeBytes(in + "/hour.mid", RenderTest::heldNotes({{0, 60}, {1, 60}}, 3600.0));
    // Each signal comes with its name, since the program has to print that name and not the
    // number.
    const std::pair<int, const char*> stops[] = {
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
    for (const auto& [number, name] : stops) {
        const auto inBefore = snapshot(in);
        const auto outBefore = snapshot(out);
        // The low rate keeps the temporary files small while the render is running; the two buses
        // would become existing-bus01.wav and existing-bus02.wav, and neither may be there in the
        // end.
        const pid_t child = RenderTest::startRender({in + "/hour.mid", "--bank", in + "/buses.CorvaneBank", "--rate",
                                                     "8000", "--tail", "0", "--output", existing},
                                                    temp.path());
        // More than a check of the start: fork gives -1 when it fails, and kill with -1 would send
        // the signal to every process the user may signal.
        ASSERT_GT(child, 0);
        // Stopped once both buses' files are being written.
        EXPECT_TRUE(testing_support::waitUntil([&] {
            // Also ends the wait when the program has ended early, so that such a failure is
            // reported at once and not after the full waiting time. The check below tells which of
            // the two it was.
            return RenderTest::temporaryFiles(out) == 2 || RenderTest::hasEnded(child);
        })) << name;
        EXPECT_FALSE(RenderTest::hasEnded(child)) << name;
        // The number cannot have passed to another process: a child that has ended keeps it until
        // finishRender collects it.
        kill(child, number);
        const RenderTest::Run run = RenderTest::finishRender(child, temp.path());
        // The program has to die of the signal itself, so that whoever started it can see that. An
        // exit code of its own, even one such as 130 for SIGINT, would leave run.signal at 0.
        EXPECT_EQ(run.signal, number) << name << " (exit code " << run.exitCode << ")\n" << run.err;
        EXPECT_NE(run.err.find(std::string("stopped by ") + name), std::string::npos) << run.err;
        expectUnchanged(inBefore, outBefore, name);
    }
}

// Nobody reading standard output or error is no failure: the render is written whole, and the
// program says so by its exit code.
TEST_F(CorvaneRender, AClosedPipeCostsOnlyTheLines) {
    // Long enough for the progress lines on standard error.
    RenderTest::writeBytes(in + "/long.mid", RenderTest::heldNotes({{0, 60}}, 12.0));
    // A stream that is closed is a pipe without a reader, so a write to it raises SIGPIPE or
    // fails. There is then no text to look at in run, which leaves the exit code and the file as
    // evidence.
    struct Case {
        const char* what;
        bool closedStdout;
        bool closedStderr;
    };
    const Case cases[] = {
        {"standard output closed", true, false},
        {"standard error closed", false, true},
        {"both closed", true, true},
    };
    for (const Case& c : cases) {
        // Removed before each case, so that a file found afterwards must come from this run and
        // not from the one before.
        std::remove(existing.c_str());
        RenderTest::RunSetup setup;
        setup.closedStdout = c.closedStdout;
        setup.closedStderr = c.closedStderr;
        const RenderTest::Run run =
            RenderTest::finishRender(RenderTest::startRender({in + "/long.mid", "--sample", in + "/tone.wav", "--rate",
                                                              "8000", "--output", existing},
                                                             temp.path(), setup),
                                     temp.path());
        EXPECT_EQ(run.exitCode, kExitWritten) << c.what << " (signal " << run.signal << ")";
        const auto after = snapshot(out);
        ASSERT_EQ(after.size(), 1u) << c.what << ": no temporary file is left";
        ASSERT_EQ(after.count("existing.wav"), 1u) << c.what;
        const size_t bytes = after.at("existing.wav").size();
        // 12 s of notes and a second after them at 8000 Hz are 104000 frames of 8 bytes, 832000
        // bytes after the header. A render stopped by the first failed line would be shorter or
        // not there.
        EXPECT_GE(bytes, 58u + 13u * 8000u * 8u) << c.what << ": 13 s of stereo float after the header";
        EXPECT_EQ((bytes - 58u) % 8u, 0u) << c.what;
    }
}

// "--output /dev/stdout" with standard output a pipe: the name leads, through the system's own
// links, to the pipe, and is refused as such (not for a folder it cannot write in).
TEST_F(CorvaneRender, AnOutputThatLeadsToAPipeIsNotARegularFile) {
    RenderTest::RunSetup setup;
    // Only standard output becomes the pipe. Standard error is still caught in a file, so the
    // message can be read.
    setup.closedStdout = true;
    const RenderTest::Run run = RenderTest::finishRender(
        RenderTest::startRender({in + "/kit.mid", "--sample", in + "/tone.wav", "--output", "/dev/stdout"}, temp.path(),
                                setup),
        temp.path());
    EXPECT_EQ(run.exitCode, kExitRefused) << run.err;
    EXPECT_NE(run.err.find("the output \"/dev/stdout\" is not a regular file"), std::string::npos) << run.err;
}

// A file-size limit stands for a full disk: the system's signal for it ends nothing, the write
// fails and is reported naming the file it was writing.
TEST_F(CorvaneRender, AFullDiskKeepsTheFileThatWasThere) {
    RenderTest::writeTone(in + "/low.wav", 110.0f);
    // Pads 2 and 3 on buses 2 and 3: the first file that fails is the second bus's.
    RenderTest::writeBytes(in + "/buses.CorvaneBank",
                           RenderTest::makeBank({{1, in + "/tone.wav"}, {2, in + "/low.wav"}}, true));
    RenderTest::writeBytes(in + "/two.mid", RenderTest::heldNotes({{1, 60}, {2, 60}}, 0.5));
    // The name in failed is written as the message shows it, with control characters spelled out,
    // while the arguments hold the raw bytes.
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string failed; // the file the message names, as it shows it
    };
    const Case cases[] = {
        {"one bus", {in + "/kit.mid", "--sample", in + "/tone.wav", "--output", existing}, existing},
        {"the second of two buses",
         {in + "/two.mid", "--bank", in + "/buses.CorvaneBank", "--output", out + "/mix.wav"},
         out + "/mix-bus02.wav"},
        {"an output whose name holds control characters",
         {in + "/kit.mid", "--sample", in + "/tone.wav", "--output", out + "/full\x1b[31m\n.wav"},
         out + "/full\\x1b[31m\\n.wav"},
    };
    for (const Case& c : cases) {
        const auto inBefore = snapshot(in);
        const auto outBefore = snapshot(out);
        // Each file may grow to 64 KiB, far less than the render needs.
        const RenderTest::Run run = runRender(c.arguments, temp.path(), 64 << 10);
        // With the signal of the limit left at its default action, the program would end by it and
        // the exit code would be -1. The signal is printed so that this can be told from a wrong
        // exit code.
        EXPECT_EQ(run.exitCode, kExitFailed) << c.what << " (signal " << run.signal << ")\n" << run.err;
        // "File too large" is the system's text for the error a write gives past the limit. It has
        // to come with the output's own name, not with that of the temporary file being written.
        EXPECT_NE(run.err.find("cannot write \"" + c.failed + "\": File too large"), std::string::npos)
            << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
        // Standard output is caught in a file under the same limit, but its few lines stay far
        // below it, so their absence means that they were not printed.
        EXPECT_EQ(run.out.find("Bus "), std::string::npos) << "nothing may be reported as written";
        EXPECT_EQ(run.out.find("Rendered"), std::string::npos) << "nothing may be reported as rendered";
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.what << ": a raw control character";
        expectUnchanged(inBefore, outBefore, c.what);
    }
}

// Uses one command twice. With the way to the second file blocked, neither file may appear; with
// the way free, both do. The first half guards against a host that writes bus 1 before it looks at
// bus 2.
TEST_F(CorvaneRender, SeveralBusesAppearTogetherOrNotAtAll) {
    RenderTest::writeTone(in + "/low.wav", 110.0f);
    RenderTest::writeBytes(in + "/buses.CorvaneBank",
                           RenderTest::makeBank({{0, in + "/tone.wav"}, {1, in + "/low.wav"}}, true));
    RenderTest::writeBytes(in + "/two.mid", RenderTest::heldNotes({{0, 60}, {1, 60}}, 0.5));
    const std::vector<std::string> arguments{in + "/two.mid", "--bank", in + "/buses.CorvaneBank", "--output",
                                             out + "/mix.wav"};

    // The second bus's file cannot be put where a folder stands: refused before rendering,
    // and the first bus's file does not appear either.
    ASSERT_EQ(mkdir((out + "/mix-bus02.wav").c_str(), 0700), 0);
    // Taken after the folder is made, so the folder belongs to what must stay as it was.
    const auto inBefore = snapshot(in);
    const auto outBefore = snapshot(out);
    const RenderTest::Run refused = runRender(arguments, temp.path());
    EXPECT_EQ(refused.exitCode, kExitRefused) << refused.err;
    EXPECT_NE(refused.err.find("the output \"" + out + "/mix-bus02.wav\" is a folder"), std::string::npos)
        << refused.err;
    expectUnchanged(inBefore, outBefore, "a folder at the second bus's path");

    // rmdir takes only an empty folder, so its success also shows that the refused run put nothing
    // inside.
    ASSERT_EQ(rmdir((out + "/mix-bus02.wav").c_str()), 0);
    const RenderTest::Run run = runRender(arguments, temp.path());
    ASSERT_EQ(run.exitCode, kExitWritten) << run.err;
    const auto after = snapshot(out);
    EXPECT_EQ(after.count("mix-bus01.wav"), 1u) << run.out;
    EXPECT_EQ(after.count("mix-bus02.wav"), 1u) << run.out;
    EXPECT_EQ(after.size(), 3u) << "existing.wav and the two buses, no temporary file";
}

// Only the buses a pad with a sample is sent to can sound, and only their files are looked at:
// what stands at the name of a bus that stays silent neither refuses the render nor changes.
TEST_F(CorvaneRender, WhatStandsAtTheNameOfASilentBusIsLeftAlone) {
    RenderTest::writeTone(in + "/low.wav", 110.0f);
    RenderTest::writeBytes(in + "/buses.CorvaneBank",
                           RenderTest::makeBank({{0, in + "/tone.wav"}, {1, in + "/low.wav"}}, true));
    RenderTest::writeBytes(in + "/two.mid", RenderTest::heldNotes({{0, 60}, {1, 60}}, 0.5));
    // One sample on one pad, so a single bus can sound and the output keeps the given name without
    // a number.
    const std::vector<std::string> oneBus{in + "/kit.mid", "--sample", in + "/tone.wav"};
    const std::vector<std::string> twoBuses{in + "/two.mid", "--bank", in + "/buses.CorvaneBank"};
    // What is put at the silent bus's name before the run. Either of the two would refuse the
    // render if that bus could sound.
    enum class Put { kNothing, kWriteProtectedFile, kFolder };
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string output; // given as --output
        std::string silent; // the name of a bus that stays silent, and what stands there
        Put put;
        std::vector<std::string> names; // written
    };
    // 255 bytes, as many as a file name can have; with "-bus01" the first bus's name could not be.
    const std::string longest = std::string(251, 'n') + ".wav";
    const Case cases[] = {
        {"an output name too long for a second bus", oneBus, out + "/" + longest, "", Put::kNothing, {longest}},
        {"a write-protected file at the 16th bus's name",
         oneBus,
         out + "/r.wav",
         out + "/r-bus16.wav",
         Put::kWriteProtectedFile,
         {"r.wav"}},
        {"a folder at the 16th bus's name", oneBus, out + "/r.wav", out + "/r-bus16.wav", Put::kFolder, {"r.wav"}},
        {"a write-protected file at the 3rd bus's name beside two that sound",
         twoBuses,
         out + "/mix.wav",
         out + "/mix-bus03.wav",
         Put::kWriteProtectedFile,
         {"mix-bus01.wav", "mix-bus02.wav"}},
    };
    for (const Case& c : cases) {
        if (c.put == Put::kFolder) {
            ASSERT_EQ(mkdir(c.silent.c_str(), 0700), 0) << c.what;
        } else if (c.put == Put::kWriteProtectedFile) {
            std::ofstream(c.silent) << "keep this";
            ASSERT_EQ(chmod(c.silent.c_str(), 0444), 0) << c.what;
        }
        // Taken after the obstacle is in place, so that the comparison at the end covers it too.
        // The files that should be written are added to it below, which leaves everything else as
        // it must be.
        auto expected = snapshot(out);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", c.output});
        const RenderTest::Run run = runRender(arguments, temp.path());
        EXPECT_EQ(run.exitCode, kExitWritten) << c.what << "\n" << run.err;
        auto after = snapshot(out);
        for (const std::string& name : c.names) {
            // Looking up a name that is missing adds it with empty contents, which is why after is
            // not const. Such an entry is not "RIFF", so a file that was not written fails here,
            // even though it would then be equal on both sides of the last comparison.
            EXPECT_EQ(after[name].substr(0, 4), "RIFF") << c.what << ": " << name;
            expected[name] = after[name];
        }
        EXPECT_EQ(after, expected) << c.what << ": only the sounding buses' files changed";
        for (const std::string& name : c.names) {
            std::remove((out + "/" + name).c_str());
        }
        // The 16th bus's name is used by two cases, once for a file and once for a folder, so it
        // has to be free again. filesystem::remove takes a file or an empty folder alike, and the
        // read-only mode does not hinder it, as removal depends on the parent folder.
        if (!c.silent.empty()) {
            std::filesystem::remove(c.silent);
        }
    }
}

} // namespace
