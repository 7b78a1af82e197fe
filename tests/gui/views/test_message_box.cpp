// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/message_box.h"

#include "framework/core/strings.h"
#include "framework/ui/message_box.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tovik::hasFileExtension;
using Tovik::messageBoxWithButtons;

// Records every box and answers with a fixed button code.
class ButtonBoxes : public ::testing::Test {
protected:
    // The handler may run on several threads at once, so the list is changed under the lock. It
    // returns the current answer, which lets a test set it before each box.
    void SetUp() override {
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            std::lock_guard<std::mutex> lock(mutex);
            shown.push_back(request);
            return answer;
        });
    }
    // The handler holds a pointer to this fixture and must be removed before the fixture is
    // destroyed, or a later box would call into it.
    void TearDown() override { setMessageBoxHandler({}); }

    // Reads the list without the lock, so call it once no other thread can show a box. It throws
    // if box i was not shown.
    std::vector<std::string> captions(std::size_t i = 0) const {
        std::vector<std::string> result;
        for (const std::u16string& c : shown.at(i).captions) {
            result.push_back(Core::toUtf8(c));
        }
        return result;
    }

    std::mutex mutex;
    int answer = kAnswerOk;
    std::vector<MessageBoxRequest> shown;
};

// One caption string, the three caption places it should fill, and the button set that follows
// from the count. Places without a button stay empty.
struct CaptionCase {
    const char* captions;
    std::vector<std::string> expected;
    std::uint32_t buttons;
};

// Tokens are counted after the empty ones are dropped, so "|A|B|" is a box with two buttons.
// Tokens after the third are ignored: "A|B|C|D|E" shows A, B and C.
TEST_F(ButtonBoxes, CaptionsChooseTheButtonSetAndSkipEmptyTokens) {
    const CaptionCase cases[] = {
        {"OK", {"OK", "", ""}, kBoxOk},
        {"Save|Discard", {"Save", "Discard", ""}, kBoxYesNo},
        {"A||B", {"A", "B", ""}, kBoxYesNo},
        {"|A|B|", {"A", "B", ""}, kBoxYesNo},
        {"A|B|C", {"A", "B", "C"}, kBoxYesNoCancel},
        {"A|B|C|D|E", {"A", "B", "C"}, kBoxYesNoCancel},
        {"", {"", "", ""}, kBoxOk},
    };
    for (const CaptionCase& c : cases) {
        shown.clear();
        messageBoxWithButtons(0, c.captions, "Title", "text");
        ASSERT_EQ(shown.size(), 1u) << c.captions;
        EXPECT_EQ(captions(), c.expected) << c.captions;
        EXPECT_EQ(shown[0].type & kBoxButtonMask, c.buttons) << c.captions;
        EXPECT_EQ(shown[0].type & kBoxSystemModalTopmost, kBoxSystemModalTopmost);
    }
}

// Flags can be combined. 0x30000 is 0x10000 and 0x20000 together and gives the exclamation icon,
// so the stop icon appears here just when 0x10000 stands alone.
TEST_F(ButtonBoxes, FlagsPickTheIcon) {
    const struct {
        std::uint32_t flags;
        std::uint32_t icon;
    } cases[] = {
        {0x10000, kBoxIconStop},
        {0x30000, kBoxIconExclamation},
        {0x50000, kBoxIconExclamation},
        {0x40000, kBoxIconExclamation},
        {0x20000, kBoxIconExclamation},
        {0, 0},
        {0x80000 | 0x1, 0},
    };
    for (const auto& c : cases) {
        shown.clear();
        messageBoxWithButtons(c.flags, "OK", "Error", "x");
        EXPECT_EQ(shown.at(0).type & 0xF0u, c.icon) << std::hex << c.flags;
    }
}

// Results follow the order of the buttons, not their platform codes: the first gives 1, the second
// 0 and the third 2. A box that could not be presented also gives 2, so a failure cannot pass for
// a press of "Discard".
TEST_F(ButtonBoxes, AnswersMapToButtonOrderAndAFailureReadsAsCancel) {
    const struct {
        int presented;
        int result;
    } cases[] = {
        {kAnswerOk, 1}, {kAnswerYes, 1}, {kAnswerNo, 0}, {kAnswerCancel, 2}, {kAnswerNone, 2},
    };
    for (const auto& c : cases) {
        answer = c.presented;
        EXPECT_EQ(messageBoxWithButtons(0, "Save|Discard|Cancel", "T", "x"), c.result) << c.presented;
    }
}

TEST_F(ButtonBoxes, MessageIsFormattedOnceAndLongCaptionsAreCut) {
    const std::string longCaption(100, 'c');
    // "%%" must come out as a single percent sign; formatting the finished text a second time
    // would read it as a new format. The caption of 100 characters is cut to 63.
    messageBoxWithButtons(Tovik::kButtonBoxError, longCaption.c_str(), "Error", "Sample %s at %d%%", "kick.wav", 50);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Core::toUtf8(shown[0].text), "Sample kick.wav at 50%");
    EXPECT_EQ(Core::toUtf8(shown[0].title), "Error");
    EXPECT_EQ(shown[0].captions[0].size(), 63u);
}

// Each call passes its own first caption as the text as well, so a box that picked up the other
// thread's captions shows up as a mismatch between the two.
TEST_F(ButtonBoxes, BoxesOnTwoThreadsKeepTheirOwnCaptions) {
    std::atomic<int> mismatches{0};
    auto run = [&](const char* captionsText, const char* first) {
        for (int i = 0; i < 200; ++i) {
            messageBoxWithButtons(0, captionsText, "T", "%s", first);
        }
    };
    std::thread a(run, "Alpha|Beta", "Alpha");
    std::thread b(run, "Gamma|Delta|Epsilon", "Gamma");
    a.join();
    b.join();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (Core::toUtf8(shown[i].captions[0]) != Core::toUtf8(shown[i].text)) {
            ++mismatches;
        }
    }
    // Two threads with 200 boxes each. A lower count would mean that a box was lost.
    EXPECT_EQ(shown.size(), 400u);
    EXPECT_EQ(mismatches.load(), 0);
}

// The extension is given with its dot and must match the whole of the last one: ".Pad" does not
// match ".PadPreset". A dot in a folder name does not count. Case is ignored for ASCII letters
// alone, so the byte pair C3 89 does not match C3 A9.
TEST(FileExtension, MatchesTheFileNamesExtensionWithoutAsciiCase) {
    const struct {
        const char* path;
        const char* extension;
        bool matches;
    } cases[] = {
        {"C:/Presets/Kick.PADPRESET", ".padpreset", true},
        {"Kick.PadPreset", ".PadPreset", true},
        {"Kick.PadPreset", "PadPreset", false},
        {"Kick.PadPreset", ".Pad", false},
        {"my.folder/Kick", "", true},
        {"my.folder/Kick", ".folder/Kick", false},
        {"Kick", ".PadPreset", false},
        {"Kick.wav", "", false},
        {"Kick.\xC3\x89", ".\xC3\xA9", false},
        {"Kick.\xC3\x89", ".\xC3\x89", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasFileExtension(c.path, c.extension), c.matches) << c.path << " " << c.extension;
    }
}

} // namespace
