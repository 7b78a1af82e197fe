// SPDX-License-Identifier: GPL-3.0-or-later
// Seeds of the XML fuzz target: a written controller-assignment document and a content
// package configuration, checked to read back here.
#include "framework/xml/xml_document.h"
#include "tests/fuzz/seed_corpus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses a tree produced by the writer and a hand-written text before storing either as a seed; a
// failed check ends the test first, so text that does not read back is never stored.
TEST(FuzzSeeds, XmlDocumentsReadBack) {
    audioQuorin::CXMLDocument document;
    document.setName("MIDI_CONTROLER_ASSIGNMENT");
    audioQuorin::CXMLElement* listener = document.addChild("CC7")->addChild("Listener");
    listener->addIntAttribute("PadIndex", 3);
    // The writer quotes text values with single quotes, so the quotes in this one would end it
    // early unless escaped.
    listener->addAttribute("ParamID", "Vol & 'Pan'");
    const std::string written = document.write(true, 0);
    // Mixes double-quoted, single-quoted and bare values with a comment and CRLF line ends.
    const std::string config = "<?xml version=\"1.0\"?>\r\n<Package name='Kit' version=2>\r\n"
                               "\t<!-- files -->\r\n\t<File path=\"a/b.wav\" size=12/>\r\n</Package>\r\n";

    audioQuorin::CXMLDocument copy(written.c_str());
    ASSERT_NE(copy.findChild("MIDI_CONTROLER_ASSIGNMENT"), nullptr);
    audioQuorin::CXMLDocument package(config.c_str());
    ASSERT_NE(package.findChild("Package"), nullptr);
    ASSERT_NE(package.findChild("Package")->findChild("File"), nullptr);

    writeFuzzSeed("fuzz_xml_document", "assignments", written);
    writeFuzzSeed("fuzz_xml_document", "package", config);
}

} // namespace
