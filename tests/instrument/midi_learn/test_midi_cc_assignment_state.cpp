// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/midi_learn/midi_cc_assignment_state.h"

#include "framework/core/files.h"
#include "instrument/midi_learn/midi_cc_link_table.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the XML text that stores which MIDI controllers are learned to which parameters, both as
// state in memory and as an exported file. The fixture puts an assignment list on top of a link
// table and gives it a lookup that knows four parameter IDs. An accepted assignment shows up
// twice, as a record in the list and as a link in the table, and several tests check both. A
// document that is read successfully replaces the whole list, even when it holds nothing usable,
// while a failed read leaves the list as it was.
class NoMarkersOwner : public IMidiLearnOwner {
public:
    int32_t getPadCount() const override { return 16; }
    void constrainMarkerValue(int32_t, int32_t, float&) override {}
};

// Resolves the few IDs the tests use; any pad finds a pad parameter, as the instrument's
// property manager does.
class Lookup : public IMidiLearnParameterLookup {
public:
    // Every request is noted before the search, so failed ones are logged too. The pad index is
    // only recorded and has no influence on the result.
    Nubra::ParameterProperty* findParameter(int32_t padIndex, const char* parameterId) override {
        lookups.emplace_back(padIndex, parameterId);
        const auto found = parameters.find(parameterId);
        return found != parameters.end() ? found->second.get() : nullptr;
    }
    // The map owns the property and the returned pointer is only a view of it. Making the same ID
    // again destroys the earlier property. The name is set to the ID, so a test can recognise a
    // parameter by its name.
    Nubra::ParameterProperty* make(const char* id) {
        auto property = std::make_unique<Nubra::ParameterProperty>();
        property->setId(id);
        property->setName(id);
        Nubra::ParameterProperty* made = property.get();
        parameters[id] = std::move(property);
        return made;
    }
    std::map<std::string, std::unique_ptr<Nubra::ParameterProperty>> parameters;
    std::vector<std::pair<int32_t, std::string>> lookups;
};

class AssignmentStateTest : public ::testing::Test {
protected:
    AssignmentStateTest() : table(&owner), list(&table) {
        for (const char* id : {"kPad1SampleAOffset", "kPad1SampleAS.End", "kPad3SampleALoopStart", "kPad2Volume"})
            lookup.make(id);
        // Done in the constructor body because lookup is declared after list and does not exist
        // yet while list is being initialised.
        list.setParameterLookup(&lookup);
    }

    // Copies exactly the reported length into a string, so a result stays comparable after a later
    // write.
    std::string write() {
        const char* text = nullptr;
        int32_t length = 0;
        writeMidiCCAssignmentState(list, &text, &length);
        return std::string(text, static_cast<std::size_t>(length));
    }

    bool read(const std::string& text) {
        return readMidiCCAssignmentState(list, text.data(), static_cast<int32_t>(text.size()));
    }

    // Reduces the list to controller and parameter ID in list order. The pad is left out, so tests
    // that care about it ask getPadNumber.
    std::vector<std::pair<int32_t, std::string>> records() const {
        std::vector<std::pair<int32_t, std::string>> out;
        for (const auto& record : list.getAssignments())
            out.emplace_back(record->controller, record->parameterId);
        return out;
    }

    // Adds the three assignments in the same order as kExampleText lists them.
    void addExample() {
        list.add(7, "kPad1SampleAOffset", 0);
        list.add(7, "kPad1SampleAS.End", 0);
        list.add(74, "kPad3SampleALoopStart", 2);
    }

    // Declared in the order of dependence: the table takes the owner's address and the list takes
    // the table's.
    NoMarkersOwner owner;
    CMidiCCLinkTable table;
    CMidiCCAssignmentList list;
    Lookup lookup;
};

// The nine lines of the documented example, byte for byte.
const std::string kExampleText = "<MIDI_CONTROLER_ASSIGNMENT>\r\n"
                                 "\t<CC7>\r\n"
                                 "\t\t<Listener PadIndex='0' ParamID='kPad1SampleAOffset'/>\r\n"
                                 "\t\t<Listener PadIndex='0' ParamID='kPad1SampleAS.End'/>\r\n"
                                 "\t</CC7>\r\n"
                                 "\t<CC74>\r\n"
                                 "\t\t<Listener PadIndex='2' ParamID='kPad3SampleALoopStart'/>\r\n"
                                 "\t</CC74>\r\n"
                                 "</MIDI_CONTROLER_ASSIGNMENT>\r\n";

TEST_F(AssignmentStateTest, WritesTheDocumentedTextByteForByte) {
    addExample();
    EXPECT_EQ(write(), kExampleText);
}

TEST_F(AssignmentStateTest, WritesTheTopElementAloneWithoutAssignments) {
    EXPECT_EQ(write(), "<MIDI_CONTROLER_ASSIGNMENT/>\r\n");
    // The element without children is a valid document, so reading it succeeds and gives an empty
    // list.
    ASSERT_TRUE(read(write()));
    EXPECT_EQ(list.size(), 0);
}

TEST_F(AssignmentStateTest, WritesControllersAscendingAndReadsThemBackInThatOrder) {
    // Controller 74 is added before and after 7. The text must sort by controller but keep the
    // order of adding within one, so kPad3SampleALoopStart stays ahead of kPad2Volume.
    list.add(74, "kPad3SampleALoopStart", 2);
    list.add(7, "kPad1SampleAOffset", 0);
    list.add(74, "kPad2Volume", 1);
    const std::string text = write();
    EXPECT_LT(text.find("<CC7>"), text.find("<CC74>"));
    EXPECT_LT(text.find("kPad3SampleALoopStart"), text.find("kPad2Volume"));

    // A second list with its own table, so the records and links checked below can only come from
    // the text.
    CMidiCCLinkTable otherTable(&owner);
    CMidiCCAssignmentList other(&otherTable);
    other.setParameterLookup(&lookup);
    ASSERT_TRUE(readMidiCCAssignmentState(other, text.data(), static_cast<int32_t>(text.size())));
    ASSERT_EQ(other.size(), 3);
    // The list now follows the text and not the order of adding: record 0 is controller 7, and
    // records 1 and 2 are controller 74 with pads 2 and 1.
    EXPECT_EQ(other.getController(0), 7);
    EXPECT_EQ(other.getController(1), 74);
    EXPECT_EQ(other.getPadNumber(1), 2);
    EXPECT_EQ(other.getPadNumber(2), 1);
    // The links are made as well as the records.
    EXPECT_EQ(otherTable.getLinkList(74)->getProperties().size(), 2u);
    // Writing what was read gives the same bytes, so repeated saving and loading does not alter
    // the text.
    const char* again = nullptr;
    int32_t length = 0;
    writeMidiCCAssignmentState(other, &again, &length);
    EXPECT_EQ(std::string(again, static_cast<std::size_t>(length)), text);
}

TEST_F(AssignmentStateTest, ReadsTheDocumentedTextIntoRecordsAndLinks) {
    ASSERT_TRUE(read(kExampleText));
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {7, "kPad1SampleAOffset"}, {7, "kPad1SampleAS.End"}, {74, "kPad3SampleALoopStart"}};
    EXPECT_EQ(records(), expected);
    EXPECT_EQ(table.getLinkList(7)->getProperties().size(), 2u);
    EXPECT_STREQ(list.getParameterName(2), "kPad3SampleALoopStart");
}

// Each text is read into a list that already holds one assignment of controller 1.
TEST_F(AssignmentStateTest, SkipsWhatTheReaderMustNotTake) {
    // The expected records are the complete list after the read. Controller 1 appears in none of
    // them, because even a text without usable entries replaces what was there.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int32_t, std::string>> expected;
    };
    const std::string head = "<MIDI_CONTROLER_ASSIGNMENT>";
    const std::string tail = "</MIDI_CONTROLER_ASSIGNMENT>";
    // A pair is a controller and a parameter ID, so the same pair with another pad is still a
    // duplicate. Pads run from 0 to 15 and controllers end below 128. CC07 is not accepted as 7,
    // and of two CC9 elements only the first counts. A child needs both attributes, but its
    // element name does not matter: Other is taken like Listener.
    const std::vector<Case> cases = {
        {"a pair listed twice",
         head +
             "<CC7><Listener PadIndex='0' ParamID='kPad2Volume'/>"
             "<Listener PadIndex='1' ParamID='kPad2Volume'/></CC7>" +
             tail,
         {{7, "kPad2Volume"}}},
        {"an ID nothing resolves",
         head +
             "<CC7><Listener PadIndex='0' ParamID='kPad9Nothing'/>"
             "<Listener PadIndex='0' ParamID='kPad2Volume'/></CC7>" +
             tail,
         {{7, "kPad2Volume"}}},
        {"pads from outside",
         head +
             "<CC7><Listener PadIndex='16' ParamID='kPad2Volume'/>"
             "<Listener PadIndex='-1' ParamID='kPad1SampleAOffset'/>"
             "<Listener PadIndex='15' ParamID='kPad1SampleAS.End'/></CC7>" +
             tail,
         {{7, "kPad1SampleAS.End"}}},
        {"controllers from outside, leading zeros and a second CC element",
         head +
             "<CC128><Listener PadIndex='0' ParamID='kPad2Volume'/></CC128>"
             "<CC07><Listener PadIndex='0' ParamID='kPad2Volume'/></CC07>"
             "<CC9><Listener PadIndex='0' ParamID='kPad2Volume'/></CC9>"
             "<CC9><Listener PadIndex='0' ParamID='kPad1SampleAOffset'/></CC9>" +
             tail,
         {{9, "kPad2Volume"}}},
        {"children without both attributes",
         head +
             "<CC7><Listener ParamID='kPad2Volume'/>"
             "<Other PadIndex='0' ParamID='kPad1SampleAOffset'/></CC7>" +
             tail,
         {{7, "kPad1SampleAOffset"}}},
        {"another XML document", "<SOMETHING_ELSE/>", {}},
        {"a plain text", "no markup in here at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.clear();
        list.add(1, "kPad2Volume", 1);
        // Forgets any requests made by the add above, so the loop below judges only those made by
        // the read.
        lookup.lookups.clear();
        // Skipped entries are no failure, and even a text without markup counts as read.
        EXPECT_TRUE(read(c.text));
        EXPECT_EQ(records(), c.expected);
        // A pad outside 0 to 15 must be dropped before the lookup is asked, not merely rejected
        // afterwards.
        for (const auto& [pad, id] : lookup.lookups) {
            EXPECT_GE(pad, 0);
            EXPECT_LT(pad, 16);
        }
    }
}

TEST_F(AssignmentStateTest, KeepsTheAssignmentsWhenTheDocumentIsCutShort) {
    addExample();
    const std::vector<std::pair<int32_t, std::string>> before = records();
    std::string other =
        "<MIDI_CONTROLER_ASSIGNMENT>\r\n\t<CC9>\r\n\t\t<Listener PadIndex='1' ParamID='kPad2Volume'/>\r\n"
        "\t</CC9>\r\n</MIDI_CONTROLER_ASSIGNMENT>\r\n";
    // The first cut removes the line break and the last two characters of the closing tag, the
    // second ends halfway through the text, and the third keeps only the opening tag, its line
    // break and a tab.
    for (std::size_t cut : {other.size() - 4, other.size() / 2, std::size_t(30)}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(read(other.substr(0, cut)));
        EXPECT_EQ(records(), before);
        EXPECT_EQ(table.getLinkList(7)->getProperties().size(), 2u);
        // The first cut still contains the complete entry for controller 9, so this shows that
        // nothing is taken over before the document has proved whole.
        EXPECT_TRUE(table.getLinkList(9)->getProperties().empty());
    }
}

TEST_F(AssignmentStateTest, ExportedFileEqualsTheStateTextAndImportsBack) {
    testing_support::TempFolder folder;
    const std::string path = folder.file("assignments.CorvaneMCA");
    addExample();
    ASSERT_TRUE(exportMidiCCAssignments(list, path.c_str()));
    const std::vector<uint8_t> bytes = testing_support::readBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), write());

    // Emptied first, so the three assignments afterwards can only come from the file.
    list.clear();
    ASSERT_TRUE(importMidiCCAssignments(list, path.c_str()));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(write(), kExampleText);
}

TEST_F(AssignmentStateTest, ImportKeepsTheAssignmentsWhenTheFileIsMissingOrEmpty) {
    testing_support::TempFolder folder;
    addExample();
    // A file that exists but has no bytes fails like a missing one, unlike the file of plain words
    // below, which is read successfully and empties the list.
    testing_support::writeBytes(folder.file("empty.CorvaneMCA"), {});
    EXPECT_FALSE(importMidiCCAssignments(list, folder.file("missing.CorvaneMCA").c_str()));
    EXPECT_FALSE(importMidiCCAssignments(list, folder.file("empty.CorvaneMCA").c_str()));
    EXPECT_EQ(list.size(), 3);

    const std::string text = "just some words";
    testing_support::writeBytes(folder.file("words.CorvaneMCA"), std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_TRUE(importMidiCCAssignments(list, folder.file("words.CorvaneMCA").c_str()));
    EXPECT_EQ(list.size(), 0);
}

TEST_F(AssignmentStateTest, ReportsAFailedExport) {
    testing_support::TempFolder folder;
    addExample();
    // The parent folders do not exist, and the export reports failure instead of creating them.
    EXPECT_FALSE(exportMidiCCAssignments(list, folder.file("no/such/folder/a.CorvaneMCA").c_str()));
    // A folder of that name cannot be replaced by the file.
    std::filesystem::create_directories(folder.file("taken.CorvaneMCA/inside"));
    EXPECT_FALSE(exportMidiCCAssignments(list, folder.file("taken.CorvaneMCA").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken.CorvaneMCA/inside")));
}

} // namespace
