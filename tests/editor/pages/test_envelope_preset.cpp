// SPDX-License-Identifier: GPL-3.0-or-later
// Envelope preset files against a real instrument: the stored values of each kind, what a
// damaged or foreign file does, and the list's save, load, rename and delete in the instrument's
// own (temporary) presets folder, with every failure reported.
#include "editor/pages/envelope_preset_browser.h"
#include "editor/pages/envelope_preset_file.h"

#include "editor/main/shared_bitmaps.h"
#include "framework/nubra/parameter_property.h"
#include "framework/settings/chunk_file.h"
#include "framework/ui/message_box.h"
#include "gui/views/frame.h"
#include "gui/window/frame_input.h"
#include "gui/window/popup_menu_model.h"
#include "tests/editor/pages/pad_following_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

using namespace Tovik;

namespace {

// A pad other than 0, so that code which ignored the pad number and used the first pad would be
// noticed.
constexpr int32_t kPad = 3;

// Builds a preset file in memory with any container name and chunks, which allows contents that
// writeEnvelopePreset would never produce. The bytes are copied into the result because the
// pointer from write is not used beyond the life of the local file object.
std::vector<uint8_t> containerOf(const char* name,
                                 const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
    CChunkFile file;
    file.setName(name);
    for (const auto& [key, data] : chunks)
        file.addChunk(key, data.data(), int32_t(data.size()));
    const uint8_t* built = nullptr;
    const int32_t size = file.write(&built);
    return std::vector<uint8_t>(built, built + size);
}

// Puts the lowest byte first whatever the host's byte order is: 1.0f, with the bits 0x3F800000,
// becomes 00 00 80 3F.
std::vector<uint8_t> floatBytes(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
}

class EnvelopePresetTest : public ::testing::Test {
protected:
    EnvelopePresetTest() { controller().selectPad(kPad); }
    CDrumPadController& controller() { return page.controller(); }
    Nubra::ParameterProperty* param(int32_t id, int32_t pad = kPad) { return page.padParameter(pad, id); }
    // A value inside the parameter's range that differs from its default.
    float valueFor(int32_t id, float fraction) {
        Nubra::ParameterProperty* p = param(id);
        const float v = p->getMin() + (p->getMax() - p->getMin()) * fraction;
        // For unit code 13 a value that truncates to the current integer would change nothing, so
        // the maximum is taken. In a range of 0 to 1 the fraction 0.37 gives 0.37, which truncates
        // to 0: a parameter now at 0 gets 1 instead.
        return p->getValueInt() == int32_t(v) && p->getUnitCode() == 13 ? p->getMax() : v;
    }

    PadPageTest::PadPageFixture page{320, 240};
};

// Sets each listed value, writes the file, resets the values and reads the file back. The
// parameters outside the tables are changed between the write and the read, so a reader that
// touched them would undo that change and be caught.
TEST_F(EnvelopePresetTest, EveryKindRoundTripsItsListedValuesAndLeavesTheOthers) {
    for (int32_t kind = 0; kind < 3; ++kind) {
        const EnvelopePresetKindInfo* info = envelopePresetKind(kind);
        ASSERT_NE(info, nullptr);
        std::vector<float> saved;
        for (int32_t i = 0; i < info->valueCount; ++i) {
            param(info->values[i].offset)->setValue(valueFor(info->values[i].offset, 0.37f));
            // The value is read back instead of keeping the one passed in, because the parameter
            // may round or limit what it is given.
            saved.push_back(param(info->values[i].offset)->getValue());
        }
        const std::vector<uint8_t> file = writeEnvelopePreset(&controller(), kPad, kind);
        ASSERT_FALSE(file.empty()) << kind;
        for (int32_t i = 0; i < info->valueCount; ++i)
            param(info->values[i].offset)->resetToDefault();
        // Not in any table: the envelope switches and the filter's release level.
        param(13)->setValue(0.0f);
        param(26)->setValue(param(26)->getMax());
        ASSERT_TRUE(readEnvelopePreset(&controller(), kPad, kind, file.data(), int32_t(file.size())));
        for (int32_t i = 0; i < info->valueCount; ++i)
            EXPECT_FLOAT_EQ(param(info->values[i].offset)->getValue(), saved[std::size_t(i)])
                << kind << " " << info->values[i].key;
        EXPECT_EQ(param(13)->getValue(), 0.0f);
        EXPECT_EQ(param(26)->getValue(), param(26)->getMax());
        // The other pads are untouched.
        EXPECT_EQ(param(info->values[0].offset, 0)->getValue(), param(info->values[0].offset, 0)->getDefault());
    }
}

TEST_F(EnvelopePresetTest, KeysHoldTheParametersTheFormatPairsThemWith) {
    // The pitch keys name the value one place along; files written elsewhere rely on it.
    struct Case {
        int32_t kind;
        const char* container;
        const char* key;
        int32_t id;
    } const cases[] = {
        {0, "CorvaneAMPEnvPreset", "SustianTime", 6},       {0, "CorvaneAMPEnvPreset", "HoldSustain", 12},
        {1, "CorvaneFLTEnvPreset", "ReleaseCurve", 27},     {1, "CorvaneFLTEnvPreset", "FilterDrive", 53},
        {2, "CorvanePTCHEnvPreset", "AttackLevel", 32},     {2, "CorvanePTCHEnvPreset", "ReleaseCurve", 41},
        {2, "CorvanePTCHEnvPreset", "PortamentoMode", 168}, {2, "CorvanePTCHEnvPreset", "PortamentoCurve", 170},
    };
    for (const Case& c : cases) {
        Nubra::ParameterProperty* p = param(c.id);
        const float wanted = p->getMin() + (p->getMax() - p->getMin()) * 0.5f;
        // The file holds a single key. A reader accepts that, so each key can be tied to its
        // parameter without the others. The key strings, SustianTime among them, have to match the
        // stored spelling exactly.
        const std::vector<uint8_t> file = containerOf(c.container, {{c.key, floatBytes(wanted)}});
        ASSERT_TRUE(readEnvelopePreset(&controller(), kPad, c.kind, file.data(), int32_t(file.size()))) << c.key;
        EXPECT_FLOAT_EQ(p->getValue(), p->getMin() + (p->getMax() - p->getMin()) * 0.5f) << c.key;
    }
}

// Four ways for a value to be unusable are tried at once: too large, not a number, a chunk of
// three bytes instead of four, and no chunk at all. Only the first is clamped, the other three
// give the default, and the file as a whole still counts as read.
TEST_F(EnvelopePresetTest, StoredValuesAreClampedAndBadOnesReturnToTheirDefault) {
    Nubra::ParameterProperty* attack = param(0);
    Nubra::ParameterProperty* level = param(1);
    Nubra::ParameterProperty* curve = param(2);
    Nubra::ParameterProperty* decay = param(3);
    // A quarter of the range is set first so that a value the reader skips would keep it and show
    // up in the checks.
    for (Nubra::ParameterProperty* p : {attack, level, curve, decay})
        p->setValue(p->getMin() + (p->getMax() - p->getMin()) * 0.25f);
    const std::vector<uint8_t> file =
        containerOf("CorvaneAMPEnvPreset", {{"AttackTime", floatBytes(attack->getMax() * 1000.0f + 1e6f)},
                                            {"AttackLevel", floatBytes(std::nanf(""))},
                                            {"AttackCurve", {1, 2, 3}}});
    ASSERT_TRUE(readEnvelopePreset(&controller(), kPad, 0, file.data(), int32_t(file.size())));
    EXPECT_EQ(attack->getValue(), attack->getMax());
    EXPECT_EQ(level->getValue(), level->getDefault());
    EXPECT_EQ(curve->getValue(), curve->getDefault());
    EXPECT_EQ(decay->getValue(), decay->getDefault()); // not in the file
}

// All three inputs are read as kind 1: a valid file of kind 0, a filter preset cut in half and no
// bytes at all. The reader has to refuse each before it sets a first value, since an absent value
// would otherwise fall back to its default.
TEST_F(EnvelopePresetTest, AForeignOrDamagedFileChangesNothing) {
    for (int32_t id : {16, 17, 51, 56})
        param(id)->setValue(param(id)->getMin() + (param(id)->getMax() - param(id)->getMin()) * 0.6f);
    std::vector<float> before;
    for (int32_t id : {16, 17, 51, 56})
        before.push_back(param(id)->getValue());
    const std::vector<uint8_t> amp = writeEnvelopePreset(&controller(), kPad, 0);
    std::vector<uint8_t> truncated = writeEnvelopePreset(&controller(), kPad, 1);
    truncated.resize(truncated.size() / 2);
    const std::vector<uint8_t> empty;
    for (const std::vector<uint8_t>* bytes :
         std::initializer_list<const std::vector<uint8_t>*>{&amp, &truncated, &empty})
        EXPECT_FALSE(readEnvelopePreset(&controller(), kPad, 1, bytes->data(), int32_t(bytes->size())));
    std::size_t i = 0;
    for (int32_t id : {16, 17, 51, 56})
        EXPECT_EQ(param(id)->getValue(), before[i++]) << id;
    // Kind 3 has no preset table, so nothing is written for it, and pad 99 does not exist, so even
    // a valid file is refused.
    EXPECT_TRUE(writeEnvelopePreset(&controller(), kPad, 3).empty());
    EXPECT_FALSE(readEnvelopePreset(&controller(), 99, 0, amp.data(), int32_t(amp.size())));
}

// The list in a frame, with scripted answers to its boxes.
class EnvelopePresetListTest : public EnvelopePresetTest {
protected:
    EnvelopePresetListTest() {
        // Each box is recorded by its text and answered from the front of the queue, or with the
        // default for its type once the queue is empty. The handler captures this fixture, so the
        // destructor removes it before the members go.
        setMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.emplace_back(request.text.begin(), request.text.end());
            if (answers.empty())
                return defaultMessageBoxAnswer(request.type);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        frame = page.frame;
        // The folder string ends in a separator: names are appended to it directly, here and in
        // exists().
        folder = controller().getPresetsFolder() + envelopePresetKind(0)->folder;
        browser = new CEnvelopePresetBrowser(CRect(0, 0, 300, 200), frame, &controller(), 0, folder, "*.AMPPreset");
        frame->addView(browser);
        db = browser->getPresetDB();
    }
    ~EnvelopePresetListTest() override { setMessageBoxHandler({}); }
    bool exists(const std::string& name) const { return std::filesystem::exists(folder + name + ".AMPPreset"); }
    // The result arrives through a callback that writes to a local variable, so it has to run
    // before savePreset returns. The scripted boxes answer at once, which makes that so. A
    // callback that never came would count as a failed save.
    bool save(const std::string& name) {
        db->setCurrentName(name);
        bool written = false;
        db->savePreset(frame, [&](bool ok) { written = ok; });
        return written;
    }

    CFrame* frame = nullptr;
    std::string folder;
    CEnvelopePresetBrowser* browser = nullptr;
    CPresetDB* db = nullptr;
    std::vector<std::string> boxes;
    std::deque<int> answers;
};

TEST_F(EnvelopePresetListTest, SavesListsLoadsRenamesAndDeletesInThePresetsFolder) {
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    param(0)->setValue(param(0)->getMax() * 0.5f);
    const float saved = param(0)->getValue();
    ASSERT_TRUE(save("Punch"));
    ASSERT_TRUE(save("Soft"));
    EXPECT_EQ(db->getNames(), (std::vector<std::string>{"Punch", "Soft"}));

    // Loading a row by double click puts the values back on the current pad and names it.
    param(0)->resetToDefault();
    browser->setSelectedRow(0);
    // Row 0 is Punch because the names are listed in alphabetical order. The reset just before
    // makes sure that the value seen afterwards comes from the file.
    db->onCellMouseDown(CPoint(5, 5), kLButton | kDoubleClick, 0, 0, browser);
    EXPECT_FLOAT_EQ(param(0)->getValue(), saved);
    EXPECT_STREQ(controller().getEnvelopePresetName(kPad, 0), "Punch");

    // Replacing an existing file asks first; No keeps it.
    answers.push_back(kAnswerNo);
    EXPECT_FALSE(save("Punch"));
    // One box in total also shows that the two first saves, to names not yet taken, asked nothing.
    EXPECT_EQ(boxes.size(), 1u);

    EXPECT_TRUE(db->renamePreset("Soft", "Gentle", frame));
    EXPECT_FALSE(exists("Soft"));
    EXPECT_TRUE(exists("Gentle"));

    bool deleted = false;
    answers.push_back(kAnswerYes);
    db->deletePreset("Gentle", frame, [&](bool ok) { deleted = ok; });
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(exists("Gentle"));
    EXPECT_EQ(db->getNames(), (std::vector<std::string>{"Punch"}));
}

// The renames fail because the target exists, because the source is missing, and because the new
// name would lead out of the folder or into another one. Each must raise exactly one box and leave
// both files where they are.
TEST_F(EnvelopePresetListTest, FailedRenamesAndDeletesAreReportedAndLoseNothing) {
    ASSERT_TRUE(save("A"));
    ASSERT_TRUE(save("B"));
    boxes.clear();
    struct Case {
        const char* from;
        const char* to;
    } const cases[] = {{"A", "B"}, {"Missing", "C"}, {"A", "../Escaped"}, {"A", "sub/dir"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(db->renamePreset(c.from, c.to, frame)) << c.to;
        EXPECT_TRUE(exists("A"));
        EXPECT_TRUE(exists("B"));
    }
    EXPECT_EQ(boxes.size(), std::size(cases));
    EXPECT_FALSE(std::filesystem::exists(folder + "../Escaped.AMPPreset"));

    // Starts as true, so the check below passes only if the callback ran and reported the failure.
    bool deleted = true;
    answers.push_back(kAnswerYes);
    db->deletePreset("Missing", frame, [&](bool ok) { deleted = ok; });
    EXPECT_FALSE(deleted);
    // Four failed renames and two boxes from the delete make six.
    EXPECT_EQ(boxes.size(), std::size(cases) + 2); // the question and the failure
}

TEST_F(EnvelopePresetListTest, AnUnreadableOrForeignFileLoadsNothing) {
    param(0)->setValue(param(0)->getMax() * 0.25f);
    const float before = param(0)->getValue();
    std::ofstream(folder + "Broken.AMPPreset") << "not a preset";
    {
        // A sound pitch preset under the amplitude extension. Its name passes the list's filter,
        // so only the container name inside can give it away.
        const std::vector<uint8_t> pitch = writeEnvelopePreset(&controller(), kPad, 2);
        std::ofstream(folder + "Pitch.AMPPreset", std::ios::binary)
            .write(reinterpret_cast<const char*>(pitch.data()), std::streamsize(pitch.size()));
    }
    // The files were written without the list knowing, so it has to read the folder again.
    db->refresh();
    for (const char* name : {"Broken", "Pitch", "Absent"})
        EXPECT_FALSE(browser->loadPreset(name)) << name;
    EXPECT_EQ(param(0)->getValue(), before);
}

// The digits in front of the names fix the row order, and the two files hold the lowest and the
// highest value of one parameter, so the value tells which row was loaded.
TEST_F(EnvelopePresetListTest, HeaderButtonsStepThroughTheRowsAndLoadThem) {
    param(0)->setValue(param(0)->getMin());
    ASSERT_TRUE(save("1 first"));
    param(0)->setValue(param(0)->getMax());
    ASSERT_TRUE(save("2 second"));
    ASSERT_GT(db->getNextButton().getWidth(), 0.0);
    // Nothing selected: next takes row 0.
    db->step(browser, 1);
    EXPECT_EQ(browser->getSelectedRow(), 0);
    EXPECT_EQ(param(0)->getValue(), param(0)->getMin());
    db->step(browser, 1);
    EXPECT_EQ(browser->getSelectedRow(), 1);
    EXPECT_EQ(param(0)->getValue(), param(0)->getMax());
    param(0)->resetToDefault();
    // The value was reset just before, so loading row 1 again would bring back the maximum.
    // Stepping past the end neither wraps round nor reloads.
    db->step(browser, 1); // the last row: nothing
    EXPECT_EQ(param(0)->getValue(), param(0)->getDefault());
    db->step(browser, -1);
    EXPECT_EQ(browser->getSelectedRow(), 0);
    frame->draw(nullptr);
}

// The page's own list is narrow: the three header buttons still lie whole inside it.
TEST_F(EnvelopePresetListTest, TheHeaderButtonsLieInsideTheHeaderOfThePagesList) {
    auto* narrow = new CEnvelopePresetBrowser(CRect(0, 210, 232, 402), frame, &controller(), 0, folder, "*.AMPPreset");
    frame->addView(narrow);
    frame->draw(nullptr);
    CPresetDB* list = narrow->getPresetDB();
    const CRect& menu = list->getMenuButton();
    ASSERT_GT(menu.getWidth(), 0.0);
    // The button rectangles are relative to the view, not to the frame, so they are compared with
    // its width and with 0.
    EXPECT_LE(menu.right, narrow->getViewSize().getWidth());
    EXPECT_GE(list->getPreviousButton().left, 0.0);
    EXPECT_LT(list->getPreviousButton().right, list->getNextButton().left);
    EXPECT_LT(list->getNextButton().right, menu.left);
}

} // namespace

namespace {

// The header's menu and name field, as a user reaches them.
class EnvelopePresetHeaderTest : public EnvelopePresetListTest {
protected:
    testing_support::COffscreenPlatformFrame* window() { return testing_support::CHeadlessScope::lastWindow(); }
    // Calls the list's header handler directly with a point in the header, so no hit testing by
    // the frame is involved.
    int headerClick(CPoint where, int buttons) { return db->onHeaderMouseDown(where, buttons, 0, browser); }
};

TEST_F(EnvelopePresetHeaderTest, ARightClickOpensTheMenuWhoseSaveWritesTheCurrentName) {
    db->setCurrentName("Header Save");
    // The first entry is Save. It runs before the click returns, under the current name set above,
    // and the menu is kept in shownMenus for the checks that follow.
    window()->menuChoices.push_back(0);
    headerClick(CPoint(20, 5), kRButton);
    ASSERT_FALSE(window()->shownMenus.empty());
    const CPopupMenu& shown = *window()->shownMenus.back();
    ASSERT_EQ(shown.items.size(), 4u);
    EXPECT_EQ(shown.items[0].text, "Save Preset");
    // Nothing selected: delete and rename are offered disabled.
    EXPECT_TRUE(shown.items[2].grayed);
    EXPECT_TRUE(shown.items[3].grayed);
    EXPECT_TRUE(exists("Header Save"));
}

TEST_F(EnvelopePresetHeaderTest, RenameFromTheMenuRenamesTheSelectedFile) {
    ASSERT_TRUE(save("Old"));
    browser->setSelectedRow(0);
    // Rename is the last of the four entries and is grey without a selected row, so the row is
    // selected first. Choosing it opens the name field, and the file is renamed only when that
    // field is confirmed.
    window()->menuChoices.push_back(3);
    headerClick(CPoint(20, 5), kRButton);
    ASSERT_NE(testing_support::CScriptedTextEdit::open(), nullptr);
    testing_support::CScriptedTextEdit::open()->type("New", true);
    EXPECT_FALSE(exists("Old"));
    EXPECT_TRUE(exists("New"));
    EXPECT_EQ(db->getCurrentName(), "New");
    EXPECT_STREQ(controller().getEnvelopePresetName(kPad, 0), "New");
    EXPECT_FALSE(db->isNameFieldOpen());
}

TEST_F(EnvelopePresetHeaderTest, ADoubleClickOnTheNameOnlyRenamesTheShownName) {
    ASSERT_TRUE(save("Kept"));
    browser->setSelectedRow(0);
    headerClick(CPoint(20, 5), kLButton | kDoubleClick);
    ASSERT_TRUE(db->isNameFieldOpen());
    // The second argument of type tells how the field closes: true confirms the text, false stands
    // for losing the focus. Confirming here changes only the name that the next save would use.
    testing_support::CScriptedTextEdit::open()->type("Typed", true);
    EXPECT_EQ(db->getCurrentName(), "Typed");
    EXPECT_TRUE(exists("Kept"));
    EXPECT_FALSE(exists("Typed"));
    // Losing the focus changes nothing.
    headerClick(CPoint(20, 5), kLButton | kDoubleClick);
    testing_support::CScriptedTextEdit::open()->type("Dropped", false);
    EXPECT_EQ(db->getCurrentName(), "Typed");
}

} // namespace
