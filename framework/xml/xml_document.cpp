// SPDX-License-Identifier: GPL-3.0-or-later
// The dialect: TAB, CR and LF are dropped from the whole text first; a tag runs from "<" to the
// next ">"; inside a tag, spaces outside quotes separate the name and the name=value parts, an
// apostrophe or a quote switches quoting, and a "/" marks an end tag (before the name) or an
// empty-element tag. Declarations, processing instructions and comments are skipped. End tags
// are not matched by name: each closes the innermost open element. Values are decoded from the
// character references the writer puts in.
#include "framework/xml/xml_document.h"

#include "framework/xml/xml_escape.h"

#include <cstring>
#include <string_view>

namespace audioQuorin {

namespace {

constexpr std::size_t kMinimumLength = 4;

std::string stripLineCharacters(const char* text, std::size_t length) {
    std::string copy;
    copy.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '\t' && c != '\r' && c != '\n') {
            copy += c;
        }
    }
    return copy;
}

// Cuts the text into tag texts; markup that is not an element (declarations, processing
// instructions, comments, document types) is skipped whole.
std::vector<std::string_view> cutTags(std::string_view text) {
    std::vector<std::string_view> tags;
    std::size_t open = text.find('<');
    while (open != std::string_view::npos) {
        const std::string_view rest = text.substr(open + 1);
        std::size_t close = std::string_view::npos;
        bool skip = false;
        if (rest.starts_with("!--")) {
            const std::size_t end = rest.find("-->", 3);
            close = end == std::string_view::npos ? end : end + 2;
            skip = true;
        } else {
            close = rest.find('>');
            skip = rest.starts_with('?') || rest.starts_with('!');
        }
        if (close == std::string_view::npos) {
            if (!skip) {
                tags.push_back(rest);
            }
            break;
        }
        if (!skip) {
            tags.push_back(rest.substr(0, close));
        }
        open = text.find('<', open + 1 + close + 1);
    }
    return tags;
}

void closePart(CXMLTag& tag, std::string& accumulator) {
    if (tag.name.empty()) {
        tag.name = accumulator;
    } else {
        const std::size_t equals = accumulator.find('=');
        if (equals != std::string::npos) {
            const std::string name = accumulator.substr(0, equals);
            const std::string value = decodeValue(std::string_view(accumulator).substr(equals + 1));
            tag.attributes.push_back(std::make_unique<CXMLAttribute>(name.c_str(), value.c_str()));
        }
    }
    accumulator.clear();
}

std::unique_ptr<CXMLTag> readTag(std::string_view text) {
    auto tag = std::make_unique<CXMLTag>();
    std::string accumulator;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"' || c == '\'') {
            quoted = !quoted;
        } else if (c == '/' && !quoted) {
            if (tag->name.empty() && accumulator.empty()) {
                tag->endTag = true;
            } else {
                tag->emptyElementTag = true;
            }
        } else if (c == ' ' && !quoted) {
            closePart(*tag, accumulator);
        } else {
            accumulator += c;
        }
    }
    if (!accumulator.empty()) {
        closePart(*tag, accumulator);
    }
    return tag;
}

void assignLevels(std::vector<std::unique_ptr<CXMLTag>>& tags) {
    std::int64_t count = 0;
    for (auto& tag : tags) {
        if (tag->emptyElementTag) {
            tag->level = count + 1;
        } else if (!tag->endTag) {
            tag->level = ++count;
        } else {
            tag->level = count--;
        }
    }
}

} // namespace

CXMLDocument::CXMLDocument() = default;

CXMLDocument::CXMLDocument(const char* text) {
    parse(text);
}

CXMLDocument::~CXMLDocument() = default;

bool CXMLDocument::parse(const char* text) {
    if (text == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(text);
    if (length < kMinimumLength) {
        return false;
    }
    const std::string stripped = stripLineCharacters(text, length);
    TagList tags;
    for (const std::string_view tagText : cutTags(stripped)) {
        tags.push_back(readTag(tagText));
    }
    assignLevels(tags);
    buildRanges(this, 1, tags, 0, tags.size());
    return true;
}

// Pairs the records of one level between begin and end (exclusive) into ranges: an empty-element
// tag is a range by itself, any other tag opens one that the next record of the level closes.
// A range still open at the end is not built.
void CXMLDocument::buildRanges(CXMLElement* parent, std::int64_t level, const TagList& tags, std::size_t begin,
                               std::size_t end) {
    bool waiting = true;
    std::size_t start = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (tags[i]->level != level) {
            continue;
        }
        if (!waiting) {
            addChildrenFromTags(parent, level, tags, start, i);
            waiting = true;
        } else if (tags[i]->emptyElementTag) {
            addChildrenFromTags(parent, level, tags, i, i);
        } else {
            start = i;
            waiting = false;
        }
    }
}

void CXMLDocument::addChildrenFromTags(CXMLElement* parent, std::int64_t level, const TagList& tags, std::size_t first,
                                       std::size_t last) {
    for (std::size_t i = first; i <= last; ++i) {
        const CXMLTag& tag = *tags[i];
        if (tag.level != level || (tag.endTag && !tag.emptyElementTag)) {
            continue;
        }
        CXMLElement* element = parent->addChild(tag.name.c_str());
        for (const auto& attribute : tag.attributes) {
            element->addAttribute(attribute->getName(), attribute->getText());
        }
        if (tag.emptyElementTag || level >= kMaxDepth) {
            continue;
        }
        buildRanges(element, level + 1, tags, i + 1, last);
    }
}

} // namespace audioQuorin
