// SPDX-License-Identifier: GPL-3.0-or-later
// The small XML tree of the framework: elements with attributes and child elements but no
// character data. Each element and attribute keeps its last written text and a modified flag,
// so writing an unchanged subtree again reuses its text. An element owns its whole subtree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audioQuorin {

class CXMLAttribute {
public:
    static constexpr std::int32_t kKindInt = 0;
    static constexpr std::int32_t kKindText = 3;

    CXMLAttribute();
    CXMLAttribute(const char* name, const char* value);

    void setText(const char* text);
    void setInt(std::int32_t value);

    const char* getName() const { return m_name.c_str(); }
    const char* getText() const { return m_value.c_str(); }
    // Leading white space, an optional sign, then digits; 0 without digits, clamped to 32 bits.
    std::int32_t getInt() const;
    std::int32_t getKind() const { return m_kind; }
    bool isModified() const { return m_modified; }

    // name=value for an integer, name='value' (escaped) for a text; owned by the attribute.
    const std::string& write();

private:
    std::string m_textCache;
    std::string m_name;
    std::int32_t m_kind = kKindText;
    std::string m_value;
    bool m_modified = true;
};

class CXMLElement {
public:
    CXMLElement();
    explicit CXMLElement(const char* name);
    virtual ~CXMLElement();
    CXMLElement(const CXMLElement&) = delete;
    CXMLElement& operator=(const CXMLElement&) = delete;

    void setName(const char* name);
    const char* getName() const { return m_name.c_str(); }

    CXMLAttribute* addAttribute(const char* name, const char* text);
    CXMLAttribute* addIntAttribute(const char* name, std::int32_t value);
    CXMLAttribute* findAttribute(const char* name) const;
    std::uint64_t getAttributeCount() const { return m_attributes.size(); }
    CXMLAttribute* getAttribute(std::uint64_t index) const;

    CXMLElement* addChild(const char* name);
    std::uint64_t getChildCount() const { return m_children.size(); }
    CXMLElement* getChild(std::uint64_t index) const;
    CXMLElement* findChild(const char* name) const;

    bool isModified() const;

    // One tag per line, indented by TABs and ended by CR LF when pretty; the text stays owned
    // by the element until it is written anew.
    const std::string& write(bool pretty, std::uint64_t depth);

private:
    std::string m_name;
    std::vector<std::unique_ptr<CXMLAttribute>> m_attributes;
    std::vector<std::unique_ptr<CXMLElement>> m_children;
    std::string m_textCache;
    bool m_modified = true;
};

} // namespace audioQuorin
