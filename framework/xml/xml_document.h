// SPDX-License-Identifier: GPL-3.0-or-later
// A document of the framework's attribute-only XML dialect. Built from a text it is an unnamed
// element whose children are the text's top-level elements; built for writing it is given the
// root's name and the root's attributes and children are added to it directly.
#pragma once

#include "framework/xml/xml_element.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audioQuorin {

// The parser's record of one tag; it lives only while a text is parsed.
struct CXMLTag {
    std::string name;
    std::vector<std::unique_ptr<CXMLAttribute>> attributes;
    bool endTag = false;
    bool emptyElementTag = false;
    std::int64_t level = 0;
};

class CXMLDocument : public CXMLElement {
public:
    // Elements nested deeper than this are not built.
    static constexpr std::int64_t kMaxDepth = 64;

    CXMLDocument();
    explicit CXMLDocument(const char* text);
    ~CXMLDocument() override;

    // False only when the text is shorter than four bytes; damaged text builds what it can.
    bool parse(const char* text);

private:
    using TagList = std::vector<std::unique_ptr<CXMLTag>>;

    static void addChildrenFromTags(CXMLElement* parent, std::int64_t level, const TagList& tags, std::size_t first,
                                    std::size_t last);
    static void buildRanges(CXMLElement* parent, std::int64_t level, const TagList& tags, std::size_t begin,
                            std::size_t end);
};

} // namespace audioQuorin
