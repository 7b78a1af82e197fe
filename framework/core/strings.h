// SPDX-License-Identifier: GPL-3.0-or-later
// The Core layer's text services: UTF-8 <-> UTF-16 conversion at every wide-character boundary,
// the fixed-capacity string Core::CString with its self-contained variants, and a few small text
// and float-buffer helpers. UTF-16 texts are char16_t; 8-bit texts are UTF-8 throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

// Conversions. Both write into the caller's buffer when one is given (its size in units, the
// terminator included, must be passed) and otherwise allocate one that the caller releases with
// freeConvertedText. The output is always terminated; a text that does not fit is cut at a whole
// character. Ill-formed input becomes U+FFFD per maximal ill-formed subsequence, so the bytes after
// a bad one survive; characters above U+FFFF become surrogate pairs.
//
// utf8ToWide: length is the number of input bytes, -1 for "up to the terminator". A null text
// converts as the empty text.
char16_t* utf8ToWide(const char* text, char16_t* output, std::size_t outputUnits, std::int32_t length);
// Allocating form of the whole text.
char16_t* utf8ToWide(const char* text);
template <std::size_t N> char16_t* utf8ToWide(const char* text, char16_t (&output)[N]) {
    return utf8ToWide(text, output, N, -1);
}

// Owned-string forms for our own code.
std::u16string toWide(std::string_view text);
std::string toUtf8(std::u16string_view text);

// Units needed for the conversion of text (terminator not counted).
std::size_t wideLength(std::string_view text);
std::size_t utf8Length(std::u16string_view text);

// Interface of a text holder: slot 0 assign, slot 1 text.
class IString {
public:
    virtual void assign(const char* text) = 0;
    virtual char* text() = 0;

protected:
    ~IString() = default;
};

// A string over a buffer it does not own; holds at most capacity - 1 characters and the last
// byte of the buffer is always a terminator once assign has run.
class CString : public IString {
public:
    CString(char* buffer, std::int32_t capacity) : m_buffer(buffer), m_capacity(capacity) {}
    virtual ~CString() = default;

    // Copies at most capacity - 1 characters and zero-fills the rest of the buffer.
    void assign(const char* text) override;
    char* text() override { return m_buffer; }
    const char* text() const { return m_buffer; }
    std::int32_t capacity() const { return m_capacity; }
    // 0 when equal over at most capacity - 1 characters, else the sign of the first difference.
    std::int32_t compare(const char* text) const;
    // Copies the text into a destination of at least capacity bytes, zero-filling the rest.
    void copyTo(char* destination) const;

protected:
    char* m_buffer;
    std::int32_t m_capacity;
};

// A CString with its buffer of N characters inside the object; starts empty.
template <int N> class CStringBufferd : public CString {
    static_assert(N > 0, "a string buffer needs room for its terminator");

public:
    CStringBufferd() : CString(m_storage, N) { m_storage[0] = 0; }
    CStringBufferd(const CStringBufferd& other) : CString(m_storage, N) { other.copyTo(m_storage); }
    CStringBufferd& operator=(const CStringBufferd& other) {
        if (this != &other) {
            other.copyTo(m_storage);
        }
        return *this;
    }

private:
    char m_storage[N];
};

// A name (of a file, mostly) as a message shows it: in double quotes, with every control
// character, C0 and C1, and a quote or backslash within written as an escape (\n, \t, \x1b,
// \", \\), so that a name can neither move a terminal's cursor nor fake the end of itself.
std::string quotedName(std::string_view name);

// Each character lowered through the current C locale (only 'A'..'Z' with the default locale).
std::string toLowerCopy(const std::string& text);

// Index of the first table entry equal to text (byte for byte), -1 when none or count <= 0.
std::int32_t indexOfString(const char* text, const char* const* table, std::int32_t count);

// audio thread: destination[i] += source[i] for i below count.
void addBuffer(float* destination, const float* source, int count);
// audio thread: buffer[i] *= *gain for i below count.
void scaleBuffer(const float* gain, float* buffer, int count);

} // namespace Core

using Core::utf8ToWide;

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD). With a null output it allocates the exact
// size plus 2 bytes; otherwise it writes at most outputBytes bytes, the terminator included.
char* wideToUtf8(const char16_t* text, char* output, std::size_t outputBytes);
char* wideToUtf8(const char16_t* text);
template <std::size_t N> char* wideToUtf8(const char16_t* text, char (&output)[N]) {
    return wideToUtf8(text, output, N);
}

// Releases a text that one of the conversions allocated; null is ignored.
void freeConvertedText(void* text);
