// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/xml/xml_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using audioQuorin::CXMLDocument;
using audioQuorin::CXMLElement;

// The controller assignments as the instrument writes them.
void buildAssignments(CXMLDocument& document) {
    // The document's own name becomes the outermost tag of the written text.
    document.setName("MIDI_CONTROLER_ASSIGNMENT");
    CXMLElement* cc = document.addChild("CC7");
    CXMLElement* listener = cc->addChild("Listener");
    // One integer and one text attribute on the same element show both written forms: integers
    // bare, texts in single quotes.
    listener->addIntAttribute("PadIndex", 3);
    listener->addAttribute("ParamID", "Volume");
    document.addChild("CC10")->addChild("Listener")->addIntAttribute("PadIndex", -5);
}

TEST(XmlWriter, IndentsWithTabsAndEndsLinesWithCrLf) {
    CXMLDocument document;
    buildAssignments(document);
    // The first argument turns layout on and the second is the starting depth. Each level adds one
    // tab, and an element without children closes itself on its own line.
    EXPECT_EQ(document.write(true, 0), "<MIDI_CONTROLER_ASSIGNMENT>\r\n"
                                       "\t<CC7>\r\n"
                                       "\t\t<Listener PadIndex=3 ParamID='Volume'/>\r\n"
                                       "\t</CC7>\r\n"
                                       "\t<CC10>\r\n"
                                       "\t\t<Listener PadIndex=-5/>\r\n"
                                       "\t</CC10>\r\n"
                                       "</MIDI_CONTROLER_ASSIGNMENT>\r\n");
}

TEST(XmlWriter, WritesOneLineWithoutLayout) {
    CXMLElement element("e");
    // Added as text, so it is written in quotes although it looks like a number; the kind decides,
    // not the content.
    element.addAttribute("t", "-5");
    element.addChild("c");
    // Without layout the depth of 3 adds no tabs, and no line end follows.
    EXPECT_EQ(element.write(false, 3), "<e t='-5'><c/></e>");
    CXMLElement bare("x");
    EXPECT_EQ(bare.write(true, 0), "<x/>\r\n");
}

TEST(XmlWriter, ReusesTheTextOfUnchangedTrees) {
    CXMLDocument document;
    buildAssignments(document);
    const std::string first = document.write(true, 0);
    // Writing stores the text and clears the modified state; later calls return that text until
    // something in the tree changes.
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.write(true, 0), first);
    EXPECT_EQ(document.write(false, 4), first) << "the cache remembers neither layout nor depth";

    // The change is made two elements below the document, yet the document must notice it, or the
    // next write would return the stale text.
    document.findChild("CC7")->findChild("Listener")->findAttribute("ParamID")->setText("Pan");
    EXPECT_TRUE(document.isModified());
    std::string expected = first;
    // Replaces the six characters of "Volume" and keeps the quotes around them, so any other
    // difference in the new text fails the comparison.
    expected.replace(expected.find("Volume"), 6, "Pan");
    EXPECT_EQ(document.write(true, 0), expected);
}

TEST(XmlWriter, WrittenTextReadsBackAsTheSameTree) {
    CXMLDocument document;
    buildAssignments(document);
    CXMLDocument copy(document.write(true, 0).c_str());
    // Parsing puts the written root under the document as a child, so lookups start one level
    // deeper than in the tree that was built.
    const CXMLElement* root = copy.findChild("MIDI_CONTROLER_ASSIGNMENT");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildCount(), 2u);
    const CXMLElement* listener = root->findChild("CC7")->findChild("Listener");
    EXPECT_EQ(listener->findAttribute("PadIndex")->getInt(), 3);
    EXPECT_STREQ(listener->findAttribute("ParamID")->getText(), "Volume");
    EXPECT_EQ(root->findChild("CC10")->findChild("Listener")->findAttribute("PadIndex")->getInt(), -5);

    // A parsed document has no name; every parsed value is a text.
    EXPECT_EQ(copy.write(false, 0).rfind("<><MIDI_CONTROLER_ASSIGNMENT>", 0), 0u);
    // PadIndex was written bare as 3 but comes back quoted, because the parser keeps it as text;
    // getInt above still converts it to a number.
    EXPECT_NE(copy.write(false, 0).find("PadIndex='3'"), std::string::npos);
}

// Each value must come back unchanged as the single attribute of a single item. An unescaped quote
// in "x' evil='1" would end the value and start a second attribute.
TEST(XmlWriter, NoValueCanBreakTheFileOrInjectAttributes) {
    const std::string hostile[] = {
        "it's \"quoted\"",     "x' evil='1",         "a > b < c & d", "tab\there\r\nnew line", "/>",
        "&amp; stays literal", "</root><injected/>",
    };
    for (const std::string& value : hostile) {
        CXMLDocument document;
        document.setName("root");
        document.addChild("item")->addAttribute("v", value.c_str());
        const std::string text = document.write(true, 0);
        EXPECT_EQ(text.find('\t', 0), text.find("\t<item")) << value;

        CXMLDocument copy(text.c_str());
        // A second top-level element would mean that markup inside the value had been read as
        // tags.
        ASSERT_EQ(copy.getChildCount(), 1u) << value;
        const CXMLElement* item = copy.getChild(0)->findChild("item");
        ASSERT_NE(item, nullptr) << value;
        EXPECT_EQ(item->getAttributeCount(), 1u) << value;
        // For "&amp; stays literal" this holds only if the ampersand is escaped on writing and
        // decoded exactly once on reading.
        EXPECT_EQ(item->findAttribute("v")->getText(), value);
        EXPECT_EQ(copy.getChild(0)->getChildCount(), 1u) << value;
    }
}

} // namespace
