// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/xml/xml_document.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using audioQuorin::CXMLAttribute;
using audioQuorin::CXMLDocument;
using audioQuorin::CXMLElement;

// name[attr=value;...]{child child} — a compact picture of a parsed tree.
std::string describe(const CXMLElement& element) {
    // Brackets and braces appear only around something, so a childless element without attributes
    // is just its name. Values are copied unescaped, which keeps the expected strings short.
    std::string out = element.getName();
    if (element.getAttributeCount() > 0) {
        out += '[';
        for (std::uint64_t i = 0; i < element.getAttributeCount(); ++i) {
            const CXMLAttribute* a = element.getAttribute(i);
            // The std::string conversion is needed: without it the plus would try to add two char
            // pointers.
            out += (i > 0 ? ";" : "") + std::string(a->getName()) + "=" + a->getText();
        }
        out += ']';
    }
    if (element.getChildCount() > 0) {
        out += '{';
        for (std::uint64_t i = 0; i < element.getChildCount(); ++i) {
            out += (i > 0 ? " " : "") + describe(*element.getChild(i));
        }
        out += '}';
    }
    return out;
}

// Describes the document's children but not the document itself, so an empty result means that
// nothing was built.
std::string topLevel(const CXMLDocument& document) {
    std::string out;
    for (std::uint64_t i = 0; i < document.getChildCount(); ++i) {
        out += (i > 0 ? " " : "") + describe(*document.getChild(i));
    }
    return out;
}

// The trees pin this dialect, not standard XML. A closing tag closes the innermost open element
// whatever its name: in "<r><c/></x><d/></r>" the x closes r, so d lands at the top level and the
// last tag has nothing left to close. In "<r><c></r>" the r tag closes c, r itself stays open, and
// no element reaches the document. A slash in a bare value is dropped, and a tab, unlike a space,
// does not end the element name.
TEST(XmlParser, BuildsTheTreeTheDialectDescribes) {
    struct Case {
        const char* text;
        const char* tree;
    };
    const Case cases[] = {
        {"<a/>", "a"},
        {"<r><c/></r>", "r{c}"},
        {"<r><c /></r>", "r{c}"},
        {"<r></r>", "r"},
        {"<a/><b/><c/>", "a b c"},
        {"<r><x/><x/><y/></r>", "r{x x y}"},
        {"<r><m><d/></m><e/></r>", "r{m{d} e}"},
        {"<r v='a/b'/>", "r[v=a/b]"},
        {"<r v=a/b/>", "r[v=ab]"},
        {"<r v='a b'/>", "r[v=a b]"},
        {"<r v=bare w=\"q\"/>", "r[v=bare;w=q]"},
        {"<r v = 'x'/>", "r[=]"},
        {"<r loose v='1'/>", "r[v=1]"},
        {"<r\tv='x'/>", "rv=x"},
        {"<r\r\n v='x'/>", "r[v=x]"},
        {"<r v='a<b' w='&x'/>", "r[v=a<b;w=&x]"},
        {"<r>some text</r>", "r"},
        {"<a></b>", "a"},
        {"<r><c/></x><d/></r>", "r{c} d"},
        {"<r/><", "r"},
        {"<r><c></r>", ""},
        {"junk before <r/> and after", "r"},
        {"</a/>", "a"},
    };
    for (const Case& c : cases) {
        // A new document for each case keeps one case's elements out of the next tree.
        CXMLDocument document;
        // True does not mean that a tree exists: the unclosed "<r><c></r>" also returns true and
        // leaves the document empty.
        EXPECT_TRUE(document.parse(c.text)) << c.text;
        EXPECT_EQ(topLevel(document), c.tree) << c.text;
        EXPECT_STREQ(document.getName(), "") << c.text;
    }
}

// "<a>" has three characters; "<a/>", with four, is long enough to build an element. Null is
// refused in the same way, and neither call leaves a child behind.
TEST(XmlParser, TextsShorterThanFourBytesBuildNothing) {
    CXMLDocument document;
    EXPECT_FALSE(document.parse("<a>"));
    EXPECT_FALSE(document.parse(nullptr));
    EXPECT_EQ(document.getChildCount(), 0u);
}

TEST(XmlParser, SkipsDeclarationsAndComments) {
    // The third text has a > inside its comment, which must not end the comment early.
    const char* cases[] = {
        "<?xml version='1.0' encoding='UTF-8'?>\r\n<r v='1'><c/></r>",
        "<!-- saved by hand -->\n<r v='1'><c/></r>",
        "<r v='1'><!-- a > b --><c/></r>",
        "<!DOCTYPE r><r v='1'><c/></r><!-- trailing -->",
        "<r v='1'><c/><?pi here?></r>",
    };
    for (const char* text : cases) {
        CXMLDocument document(text);
        // One expected tree serves all five texts, so a skipped part that left a child or an
        // attribute behind would show up here.
        EXPECT_EQ(topLevel(document), "r[v=1]{c}") << text;
    }
}

TEST(XmlParser, DecodesCharacterReferencesInValues) {
    // Covers the five named references plus decimal and hexadecimal ones; &#x41; is 65, the letter
    // A.
    CXMLDocument document("<r v='a&apos;b&quot;c&lt;d&gt;e&amp;f&#9;g&#13;h&#10;i&#x41;' w='&amp' x='&#0;'/>");
    const CXMLElement* r = document.findChild("r");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->findAttribute("v")->getText(), "a'b\"c<d>e&f\tg\rh\niA");
    EXPECT_STREQ(r->findAttribute("w")->getText(), "&amp") << "an unterminated reference stays";
    // getText returns a C string, which a decoded NUL would cut short.
    EXPECT_STREQ(r->findAttribute("x")->getText(), "&#0;") << "no NUL can be produced";
}

TEST(XmlParser, NestingBeyondTheDepthLimitIsNotBuilt) {
    std::string text;
    // Must stay above kMaxDepth. With a limit of exactly 80 the test would pass without cutting
    // anything off, and with a higher one it would fail.
    constexpr int kLevels = 80;
    for (int i = 0; i < kLevels; ++i) {
        text += "<e>";
    }
    for (int i = 0; i < kLevels; ++i) {
        text += "</e>";
    }
    CXMLDocument document(text.c_str());
    int depth = 0;
    // Each level holds a single e, so following the first match walks the whole nesting, the
    // outermost element included.
    for (const CXMLElement* e = document.findChild("e"); e != nullptr; e = e->findChild("e")) {
        ++depth;
    }
    EXPECT_EQ(depth, CXMLDocument::kMaxDepth);
}

TEST(XmlElement, LookupsFindTheFirstMatchOrNothing) {
    CXMLElement element("r");
    CXMLAttribute* first = element.addAttribute("k", "1");
    element.addAttribute("k", "2");
    CXMLElement* child = element.addChild("c");
    element.addChild("c");
    // Compares pointers, not texts, to prove that the first of two equal names is returned.
    EXPECT_EQ(element.findAttribute("k"), first);
    EXPECT_EQ(element.findAttribute("K"), nullptr);
    EXPECT_EQ(element.findChild("c"), child);
    EXPECT_EQ(element.findChild("d"), nullptr);
    // The count is the first index past the end and yields null instead of an element.
    EXPECT_EQ(element.getChild(element.getChildCount()), nullptr);
}

// Leading space and a sign are accepted, and reading stops at the first non-digit, so "12ab" gives
// 12. Text without leading digits gives 0, and values out of range are clamped: 99999999999
// becomes 2147483647.
TEST(XmlAttribute, ReadsIntegersAsTheDialectDoes) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"12ab", 12},
        {" -7", -7},
        {"+5", 5},
        {"none", 0},
        {"", 0},
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        CXMLAttribute attribute("n", c.text);
        EXPECT_EQ(attribute.getInt(), c.value) << c.text;
    }
    CXMLAttribute attribute;
    // Setting an integer changes the kind and also makes the decimal text available.
    attribute.setInt(-42);
    EXPECT_EQ(attribute.getKind(), CXMLAttribute::kKindInt);
    EXPECT_STREQ(attribute.getText(), "-42");
}

} // namespace
