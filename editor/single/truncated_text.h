// SPDX-License-Identifier: GPL-3.0-or-later
// The single-output edition's hint field: a value field that shows the editor's hint text and
// shortens a hint longer than its maximum length by deleting blanks and lower-case vowels, and
// then evenly spaced letters, instead of cutting it off. Interface thread only.
#pragma once

#include "gui/views/text_edit.h"

#include <string>

namespace Tovik {

class CTruncatedText : public Tovik_TextEdit {
public:
    explicit CTruncatedText(const Tovik_TextEdit::CInfo& info) : Tovik_TextEdit(info) {}
    CTruncatedText(const CTruncatedText& other) = default;

    void setText(const char* text) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;
    bool isTypeOf(const char* className) const override;
    CView* newCopy() const override { return new CTruncatedText(*this); }
    const char* getClassName() const override { return "CTruncatedText"; }

    // The text brought down towards maxLength: blanks first (from the left), then "a", "e", "i",
    // "o", "u", then every (n + 1)-th letter; what cannot be removed stays.
    static std::string shorten(std::string text, int32_t maxLength);
};

} // namespace Tovik
