// SPDX-License-Identifier: GPL-3.0-or-later
// Element layout with pretty on, at depth d:
//   without children: d TABs, "<", name, for each attribute " " and its text, "/>", CR LF
//   with children:    d TABs, "<", name, attributes, ">", CR LF, each child at depth d + 1,
//                     d TABs, "</", name, ">", CR LF
// Without pretty the same text comes out on one line, without TABs and CR LF.
#include "framework/xml/xml_element.h"

#include "framework/xml/xml_escape.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace audioQuorin {

namespace {

// Holds XML elements and attributes as an owned tree and turns it into text. Changes made through
// the setters and add methods mark only the object they touch; isModified searches downwards for
// such marks. When it finds one, write rebuilds the element's text from its attributes and
// children, keeps it in a cache and clears the mark. Null names and texts are stored as empty
// strings.
std::string textOf(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

CXMLAttribute::CXMLAttribute() = default;

CXMLAttribute::CXMLAttribute(const char* name, const char* value) : m_name(textOf(name)), m_value(textOf(value)) {}

void CXMLAttribute::setText(const char* text) {
    m_kind = kKindText;
    m_value = textOf(text);
    m_modified = true;
}

// The kind decides how write prints the value: setInt(5) on an attribute named x gives x=5, while
// setText("5") gives x='5', quoted and escaped.
void CXMLAttribute::setInt(std::int32_t value) {
    m_kind = kKindInt;
    m_value = std::to_string(value);
    m_modified = true;
}

// Reads optional spaces, one sign and then digits, stopping at the first other character: " -12px"
// gives -12, and a text without leading digits gives 0. Values out of range are clamped, not
// wrapped.
std::int32_t CXMLAttribute::getInt() const {
    std::size_t pos = 0;
    while (pos < m_value.size() && std::isspace(static_cast<unsigned char>(m_value[pos]))) {
        ++pos;
    }
    bool negative = false;
    if (pos < m_value.size() && (m_value[pos] == '-' || m_value[pos] == '+')) {
        negative = m_value[pos] == '-';
        ++pos;
    }
    // One above the largest int32, so that -2147483648 can be held as a magnitude. Capping at each
    // digit keeps the 64-bit product from overflowing however long the text is; a positive
    // 2147483648 is reduced below.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; pos < m_value.size() && m_value[pos] >= '0' && m_value[pos] <= '9'; ++pos) {
        magnitude = std::min<std::int64_t>(magnitude * 10 + (m_value[pos] - '0'), kLimit);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

const std::string& CXMLAttribute::write() {
    m_textCache = m_name;
    m_textCache += '=';
    if (m_kind == kKindInt) {
        m_textCache += m_value;
    } else {
        m_textCache += '\'';
        m_textCache += escapeValue(m_value);
        m_textCache += '\'';
    }
    m_modified = false;
    return m_textCache;
}

CXMLElement::CXMLElement() = default;

CXMLElement::CXMLElement(const char* name) : m_name(textOf(name)) {}

CXMLElement::~CXMLElement() = default;

void CXMLElement::setName(const char* name) {
    m_name = textOf(name);
    m_modified = true;
}

// The element owns the attribute. The returned pointer survives later additions, because the
// vector moves its unique_ptrs and not the objects. Duplicate names are accepted, and
// findAttribute returns the first.
CXMLAttribute* CXMLElement::addAttribute(const char* name, const char* text) {
    m_attributes.push_back(std::make_unique<CXMLAttribute>(name, text));
    m_modified = true;
    return m_attributes.back().get();
}

CXMLAttribute* CXMLElement::addIntAttribute(const char* name, std::int32_t value) {
    CXMLAttribute* attribute = addAttribute(name, nullptr);
    attribute->setInt(value);
    return attribute;
}

CXMLAttribute* CXMLElement::findAttribute(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (const auto& attribute : m_attributes) {
        if (std::strcmp(attribute->getName(), name) == 0) {
            return attribute.get();
        }
    }
    return nullptr;
}

CXMLAttribute* CXMLElement::getAttribute(std::uint64_t index) const {
    return index < m_attributes.size() ? m_attributes[index].get() : nullptr;
}

CXMLElement* CXMLElement::addChild(const char* name) {
    m_children.push_back(std::make_unique<CXMLElement>(name));
    m_modified = true;
    return m_children.back().get();
}

CXMLElement* CXMLElement::getChild(std::uint64_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

CXMLElement* CXMLElement::findChild(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (const auto& child : m_children) {
        if (std::strcmp(child->getName(), name) == 0) {
            return child.get();
        }
    }
    return nullptr;
}

// A change made through a child's or attribute's pointer does not mark the parent, so the whole
// subtree may have to be searched.
bool CXMLElement::isModified() const {
    if (m_modified) {
        return true;
    }
    for (const auto& attribute : m_attributes) {
        if (attribute->isModified()) {
            return true;
        }
    }
    for (const auto& child : m_children) {
        if (child->isModified()) {
            return true;
        }
    }
    return false;
}

const std::string& CXMLElement::write(bool pretty, std::uint64_t depth) {
    if (!isModified()) {
        return m_textCache;
    }
    const std::string indent = pretty && depth > 0 ? std::string(depth, '\t') : std::string();
    const char* lineEnd = pretty ? "\r\n" : "";
    std::string text = indent + "<" + m_name;
    for (const auto& attribute : m_attributes) {
        text += ' ';
        text += attribute->write();
    }
    if (m_children.empty()) {
        text += "/>";
    } else {
        text += '>';
        text += lineEnd;
        for (const auto& child : m_children) {
            text += child->write(pretty, depth + 1);
        }
        text += indent + "</" + m_name + ">";
    }
    text += lineEnd;
    m_textCache = std::move(text);
    // Cleared last: the attributes and children written above have cleared their own marks, so
    // isModified is now false for the whole subtree until the next change.
    m_modified = false;
    return m_textCache;
}

} // namespace audioQuorin
