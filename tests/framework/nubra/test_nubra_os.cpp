// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/four_char_code.h"
#include "framework/nubra/nubra_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Nubra::NubraOS;

// Fills just the offset and the three raw bytes. Type, channel, note, controller, velocity and
// value keep the record's initial state until decodeMidiEvents works them out.
MidiEventRecord raw(int32_t offset, uint8_t status, uint8_t d1, uint8_t d2) {
    MidiEventRecord e;
    e.sampleOffset = offset;
    e.status = status;
    e.data1 = d1;
    e.data2 = d2;
    return e;
}

// Keeps the delivered events and the order of suspend and resume.
struct RecordingInstance : NubraOS {
    using NubraOS::NubraOS;
    void midiEvent(const MidiEventRecord& e) override { delivered.push_back(e); }
    // Neither override calls the base, so the tests see the bare call sequence, one letter per
    // call.
    void suspend() override { calls += 's'; }
    void resume() override { calls += 'r'; }
    std::vector<MidiEventRecord> delivered;
    std::string calls;
};

// Stands in for the host. Each edit call adds a letter and the parameter index to the log, so
// "b7p7e7" is a full begin, perform, end gesture on parameter 7.
struct RecordingCallback : Nubra::NubraCallback {
    int32_t setNumOutputs(int32_t channels) override {
        outputs = channels;
        return 1;
    }
    int32_t setNumInputs(int32_t channels) override {
        inputs = channels;
        return 1;
    }
    // The offset of 1000 makes the callback's answer differ from the samples passed in, so a test
    // can tell which of the two the instance returns.
    int32_t setLatency(int32_t samples) override { return samples + 1000; }
    int32_t beginEdit(int32_t index) override {
        log += "b" + std::to_string(index);
        return 1;
    }
    int32_t endEdit(int32_t index) override {
        log += "e" + std::to_string(index);
        return 1;
    }
    void performEdit(int32_t index, float value) override {
        log += "p" + std::to_string(index);
        lastValue = value;
    }
    float getTempo() override { return 133.0f; }
    int32_t getWrapperKind() override { return kind; }
    int32_t outputs = 0, inputs = 0, kind = 0;
    std::string log;
    // Starts outside the values the tests send, so an edit that did not arrive cannot pass for one
    // that did.
    float lastValue = -1.0f;
};

TEST(MidiDecodingTest, DecodesEachKindOfEvent) {
    struct Case {
        uint8_t status, d1, d2;
        int32_t type;
        uint8_t statusAfter, channel;
        int32_t note, controller;
        float velocity, value;
    };
    // Bend joins the two data bytes as (d2 << 7 | d1) - 8192 and divides by 8152. The top,
    // 8191/8152, is left slightly above 1, while the bottom, -8192/8152, is held at -1. The masked
    // note is 0xC0 & 0x7F = 0x40. A note-on of velocity 0 turns into a note-off in both type and
    // status, and its status loses the channel bits.
    const Case cases[] = {
        {0x95, 60, 0, 0x80, 0x80, 5, 60, 0, 0.0f, 0.0f},          // note-on of velocity 0
        {0x90, 64, 127, 0x90, 0x90, 0, 64, 0, 1.0f, 0.0f},        // note-on
        {0x83, 0xC0, 64, 0x80, 0x83, 3, 0x40, 0, 64 / 127.0f, 0}, // note-off, note masked
        {0xB2, 7, 127, 0xB0, 0xB2, 2, 0, 7, 0.0f, 1.0f},          // controller
        {0xB0, 120, 0, 0xFF02, 0xB0, 0, 0, 120, 0.0f, 0.0f},      // all sound off
        {0xBF, 123, 0, 0xFF01, 0xBF, 15, 0, 123, 0.0f, 0.0f},     // all notes off
        {0xE0, 0x00, 0x40, 0xE0, 0xE0, 0, 0, 0, 0.0f, 0.0f},      // bend centre
        {0xE0, 0x01, 0x40, 0xE0, 0xE0, 0, 0, 0, 0.0f, 0.0f},      // one step up: dead zone
        {0xE0, 0x7F, 0x3F, 0xE0, 0xE0, 0, 0, 0, 0.0f, 0.0f},      // one step down: dead zone
        {0xE0, 0x02, 0x40, 0xE0, 0xE0, 0, 0, 0, 0.0f, 2.0f / 8152.0f},
        {0xE1, 0x7F, 0x7F, 0xE0, 0xE1, 1, 0, 0, 0.0f, 8191.0f / 8152.0f},
        {0xE0, 0x00, 0x00, 0xE0, 0xE0, 0, 0, 0, 0.0f, -1.0f},
        {0xD4, 0x33, 0, 0, 0xD4, 4, 0, 0, 0.0f, 0.0f}, // channel pressure: channel only
        {0xC9, 0x05, 0, 0, 0xC9, 9, 0, 0, 0.0f, 0.0f}, // program change: channel only
    };
    for (const auto& c : cases) {
        std::vector<MidiEventRecord> events = {raw(0, c.status, c.d1, c.d2)};
        Nubra::decodeMidiEvents(events);
        const MidiEventRecord& e = events[0];
        // The casts to int matter: a uint8_t would be streamed as a character, not as a hex
        // number. The trace names the failing row for all the checks below it.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.status) << " " << int(c.d1) << " " << int(c.d2));
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.status, c.statusAfter);
        EXPECT_EQ(e.channel, c.channel);
        EXPECT_EQ(e.note, c.note);
        EXPECT_EQ(e.controller, c.controller);
        EXPECT_FLOAT_EQ(e.velocity, c.velocity);
        EXPECT_FLOAT_EQ(e.value, c.value);
    }
}

TEST(MidiDecodingTest, AllNotesOffMovesInFrontOfItsOffsetAndEverythingIsDelivered) {
    RecordingInstance instance(nullptr);
    // The notes 1 to 4 serve as identities for checking the order. The all-notes-off arrives last
    // at offset 10 and has to come out before notes 2, 3 and 4, but after note 1 at offset 0.
    std::vector<MidiEventRecord> events = {raw(0, 0x90, 1, 100),  raw(10, 0x90, 2, 100), raw(10, 0x90, 3, 100),
                                           raw(10, 0x90, 4, 100), raw(10, 0xB0, 123, 0), raw(20, 0xB0, 120, 0)};
    instance.parseMidiEvents(events);
    // Must stop the test on a wrong count, since the loop below indexes six records.
    ASSERT_EQ(instance.delivered.size(), 6u);
    // -1 marks a place where a controller message is expected instead of a note.
    const int32_t expectedNotes[] = {1, -1, 2, 3, 4, -1};
    for (size_t i = 0; i < 6; ++i) {
        if (expectedNotes[i] < 0) {
            EXPECT_TRUE(instance.delivered[i].type == 0xFF01 || instance.delivered[i].type == 0xFF02) << i;
        } else {
            EXPECT_EQ(instance.delivered[i].note, expectedNotes[i]) << i;
            EXPECT_EQ(instance.delivered[i].type, 0x90) << "moved records are not decoded again";
        }
    }
    EXPECT_EQ(instance.delivered[1].type, 0xFF01);
    EXPECT_EQ(instance.delivered[5].type, 0xFF02) << "all sound off stays where it is";

    // The recorder accumulates across calls, so it is emptied before the check that an empty block
    // delivers nothing.
    instance.delivered.clear();
    std::vector<MidiEventRecord> none;
    instance.parseMidiEvents(none);
    EXPECT_TRUE(instance.delivered.empty());
}

// With no callback the host queries answer with fixed values, such as a tempo of 10 and the name
// "NO_CALLBACK", instead of going through the null pointer.
TEST(NubraOSTest, StartsWithTheBaseValues) {
    RecordingInstance instance(nullptr);
    EXPECT_EQ(instance.getSampleRate(), 44100.0f);
    EXPECT_EQ(instance.getBlockSize(), 0);
    EXPECT_EQ(instance.getLatency(), 0);
    EXPECT_EQ(instance.getNumInputBuses(), 1);
    EXPECT_EQ(instance.getNumOutputBuses(), 1);
    EXPECT_FALSE(instance.isBypassed());
    EXPECT_EQ(instance.getProcessSliceSize(), -1);
    EXPECT_EQ(instance.getNumHostParameters(), 0);
    EXPECT_EQ(instance.getParameterIndex(nullptr), -1);
    EXPECT_EQ(instance.getState(nullptr), 0);
    EXPECT_EQ(instance.getHostTempo(), 10.0f);
    EXPECT_STREQ(instance.getWrapperName(), "NO_CALLBACK");
    // Without a callback the return value is 0, yet the latency is still stored.
    EXPECT_EQ(instance.setLatency(64), 0);
    EXPECT_EQ(instance.getLatency(), 64);
    // Filled with text first, so the empty result proves that getProgramName wrote a terminator.
    char name[8] = "xxxxxxx";
    EXPECT_EQ(instance.getProgramName(name), 0);
    EXPECT_STREQ(name, "");
}

TEST(NubraOSTest, ResetAndBypassDriveSuspendAndResume) {
    RecordingInstance instance(nullptr);
    instance.reset();
    EXPECT_EQ(instance.calls, "sr");
    instance.setBypass(true);
    instance.setBypass(false);
    // Switching bypass on and off again adds one suspend and one resume to the pair from reset.
    EXPECT_EQ(instance.calls, "srsr");
    instance.setBypass(true);
    EXPECT_TRUE(instance.isBypassed());
}

TEST(NubraOSTest, ForwardsToItsCallback) {
    // Declared before the instance, so it is destroyed after it and the instance's pointer stays
    // valid throughout.
    RecordingCallback callback;
    RecordingInstance instance(&callback);
    instance.setNumOutputBuses(16);
    instance.setNumInputBuses(2);
    EXPECT_EQ(instance.getNumOutputBuses(), 16);
    // Buses are counted in stereo pairs and the callback in channels: 16 buses give 32 outputs, 2
    // buses give 4 inputs.
    EXPECT_EQ(callback.outputs, 32);
    EXPECT_EQ(callback.inputs, 4);
    EXPECT_EQ(instance.setLatency(5), 1005);
    EXPECT_EQ(instance.getHostTempo(), 133.0f);
    struct Kind {
        int32_t code;
        const char* name;
    };
    // The kind changes between reads on one instance, so the name must be looked up afresh on each
    // call. Codes on either side of 0..6 give an empty name.
    for (const Kind& k : {Kind{0, "-"}, Kind{1, "VST2"}, Kind{2, "VST3"}, Kind{3, "RTAS"}, Kind{4, "AU"},
                          Kind{5, "AAX"}, Kind{6, "Nubra"}, Kind{7, ""}, Kind{-1, ""}}) {
        callback.kind = k.code;
        EXPECT_STREQ(instance.getWrapperName(), k.name) << k.code;
    }
}

// The edit calls that take a property check its automatable flag before forwarding; a null
// property is accepted and ignored.
TEST(NubraOSTest, EditGesturesReachTheHostOnlyForAutomatableProperties) {
    RecordingCallback callback;
    RecordingInstance instance(&callback);
    Nubra::ParameterProperty automatable, fixed;
    automatable.hostIndex = 7;
    automatable.setValue(0.25f);
    fixed.hostIndex = 3;
    fixed.setAutomatable(false);
    instance.beginEdit(&automatable);
    instance.performEdit(&automatable);
    instance.endEdit(&automatable);
    instance.beginEdit(&fixed);
    instance.performEdit(&fixed);
    instance.endEdit(&fixed);
    instance.beginEdit(nullptr);
    EXPECT_EQ(callback.log, "b7p7e7");
    EXPECT_EQ(callback.lastValue, 0.25f);
    // Goes by bare index with no property to ask, so the edit reaches the host even though 3 is
    // the index of the non-automatable one.
    instance.performEditIndex(3, 0.5f);
    EXPECT_EQ(callback.log, "b7p7e7p3");
    EXPECT_EQ(callback.lastValue, 0.5f);
}

TEST(NubraOSTest, ParameterIndexMatchesByFourCharacterCode) {
    struct Listed : NubraOS {
        Listed() : NubraOS(nullptr) {
            a.fourCharCode = Nubra::makeFourCharCode("AAAA");
            b.fourCharCode = Nubra::makeFourCharCode("BBBB");
        }
        int32_t getNumParameters() override { return 3; }
        // Slot 1 is empty, so the search has to step over a null entry to reach the match in slot
        // 2.
        Nubra::ParameterProperty* getAutomationSlot(int32_t i) override {
            return i == 0 ? &a : (i == 2 ? &b : nullptr);
        }
        Nubra::ParameterProperty a, b;
    } instance;
    // Neither object is in the list. sameCode is found through its equal code, which shows that
    // the address plays no part in the match.
    Nubra::ParameterProperty sameCode, other;
    sameCode.fourCharCode = Nubra::makeFourCharCode("BBBB");
    other.fourCharCode = Nubra::makeFourCharCode("CCCC");
    EXPECT_EQ(instance.getParameterIndex(&sameCode), 2);
    EXPECT_EQ(instance.getParameterIndex(&other), -1);
    EXPECT_EQ(instance.getParameter(0), &instance.a);
}

TEST(NubraOSTest, GlobalValueIsSharedByAllInstances) {
    RecordingInstance first(nullptr), second(nullptr);
    // The value outlives both instances, so it is saved here and put back at the end to keep 42
    // from leaking into other tests of the same process.
    const int32_t before = first.getGlobalValue();
    first.setGlobalValue(42);
    EXPECT_EQ(second.getGlobalValue(), 42);
    second.setGlobalValue(before);
}

TEST(NubraOSTest, DeletesItsEditor) {
    // Reports its own destruction through a flag that lives in the test, outside the scope of the
    // instance, so the flag is still there when the destructor writes to it.
    struct Editor : Nubra::IEditor {
        explicit Editor(bool* deleted) : deleted(deleted) {}
        ~Editor() override { *deleted = true; }
        bool isOpen() const override { return false; }
        void idle() override {}
        bool* deleted;
    };
    struct WithEditor : NubraOS {
        // setEditor takes ownership of the new editor. The test does not delete it, so the flag
        // can turn true only through the instance.
        explicit WithEditor(bool* deleted) : NubraOS(nullptr) { setEditor(new Editor(deleted)); }
    };
    bool deleted = false;
    { WithEditor instance(&deleted); }
    EXPECT_TRUE(deleted);
}

} // namespace
