// SPDX-License-Identifier: GPL-3.0-or-later
// Parses arbitrary text as an XML document, writes it and parses the written text again.
// Seeds: the documents that tests/framework/xml/test_fuzz_seeds.cpp writes.
#include "framework/xml/xml_document.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    audioQuorin::CXMLDocument document(text.c_str());
    const std::string written = document.write(true, 0);
    audioQuorin::CXMLDocument again(written.c_str());
    return 0;
}
