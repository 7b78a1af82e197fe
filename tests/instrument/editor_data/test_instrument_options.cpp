// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/instrument_options.h"

#include "framework/core/registry.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/instrument/sibling/sibling_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs CInstrumentOptions against a target of three pads that writes each call into a log as a
// short text. One comparison of the log then checks which calls came, for which pads, with what
// value and in what order. The log grows across calls, so a test clears it before the step it
// wants to see alone. The anti-alias test also reads the stored preference back from the registry.
class Pads : public IPadOptionsTarget {
public:
    int32_t getPadCount() const override { return 3; }
    void setPadAntiAliasMode(int32_t pad, int32_t mode) override {
        log.push_back("aa " + std::to_string(pad) + "=" + std::to_string(mode));
    }
    void setPadLoopEntry(int32_t pad, bool jump) override {
        log.push_back("loop " + std::to_string(pad) + (jump ? " jump" : " pitch"));
    }
    void setPadIgnoreSampleLoops(int32_t pad, bool ignore) override {
        log.push_back("ignore " + std::to_string(pad) + (ignore ? " on" : " off"));
    }
    void stopAndResetVoices(int32_t pad) override { log.push_back("stop " + std::to_string(pad)); }
    void applyMidiNoteOffset(int32_t offset) override { log.push_back("offset " + std::to_string(offset)); }
    void clearMidiKeyNotes() override { log.push_back("keys"); }
    std::vector<std::string> log;
};

std::string storedAntiAlias() {
    std::string text;
    readRegistryString(preferencesKeyPath(), kAntiAliasPreference, text, "");
    return text;
}

TEST(InstrumentOptions, PassesTheAntiAliasModeOnAndKeepsItsPreference) {
    // Set up before the options are used, because setting the anti-alias mode also writes the
    // preference.
    InstrumentTest::TemporaryMachine machine;
    Pads pads;
    CInstrumentOptions options(pads);
    EXPECT_EQ(CInstrumentOptions::antiAliasModeOfPreference(), 0);
    struct Case {
        int32_t mode;
        const char* stored;
    };
    // The mode is kept and passed on unchanged, but the stored text knows three values: 3 reaches
    // the pads as 3 and is stored as HIGH, and -1 is stored as OFF.
    for (const Case& c : {Case{2, "HIGH"}, Case{1, "NORMAL"}, Case{0, "OFF"}, Case{3, "HIGH"}, Case{-1, "OFF"}}) {
        SCOPED_TRACE(c.mode);
        pads.log.clear();
        options.setAntiAliasMode(c.mode);
        EXPECT_EQ(options.getAntiAliasMode(), c.mode);
        EXPECT_EQ(storedAntiAlias(), c.stored);
        const std::string m = std::to_string(c.mode);
        EXPECT_EQ(pads.log, (std::vector<std::string>{"aa 0=" + m, "aa 1=" + m, "aa 2=" + m}));
    }
    options.setAntiAliasMode(1);
    EXPECT_EQ(CInstrumentOptions::antiAliasModeOfPreference(), 1);
}

TEST(InstrumentOptions, GivesEveryPadTheLoopRuleAndStopsNotesOnAnOffsetChange) {
    Pads pads;
    CInstrumentOptions options(pads);
    options.setLoopFollowMode(1);
    options.setLoopFollowMode(0);
    // Of these modes only 1 gives the pitch rule; 7 is treated like 0 and gives jump.
    options.setLoopFollowMode(7);
    EXPECT_EQ(pads.log,
              (std::vector<std::string>{"loop 0 pitch", "loop 1 pitch", "loop 2 pitch", "loop 0 jump", "loop 1 jump",
                                        "loop 2 jump", "loop 0 jump", "loop 1 jump", "loop 2 jump"}));
    pads.log.clear();
    options.setMidiNoteOffset(-5);
    EXPECT_EQ(options.getMidiNoteOffset(), -5);
    // The order is part of the check: the offset is applied first, then each pad stops, and the
    // key notes are cleared once at the end.
    EXPECT_EQ(pads.log, (std::vector<std::string>{"offset -5", "stop 0", "stop 1", "stop 2", "keys"}));
    pads.log.clear();
    options.setIgnoreSampleLoops(true);
    EXPECT_TRUE(options.getIgnoreSampleLoops());
    EXPECT_EQ(pads.log, (std::vector<std::string>{"ignore 0 on", "ignore 1 on", "ignore 2 on"}));
}

} // namespace
