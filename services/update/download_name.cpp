// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/download_name.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Pyxen {
namespace {

// What an installer of ours comes as. Anything a desktop or a shell would run on a double click
// (launchers, scripts) is left off on purpose, and so is every name without an extension.
constexpr std::array<const char*, 12> kInstallerExtensions = {
    ".tar.gz", ".tar.xz", ".tar.bz2", ".tgz", ".txz", ".zip", ".deb", ".rpm", ".exe", ".msi", ".dmg", ".pkg",
};

constexpr char kReplacement = '_';

bool safeCharacter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x80 && std::isalnum(u)) || c == ' ' || c == '-' || c == '_' || c == '.' || c == '+' || c == '(' ||
           c == ')';
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c < 0x80 ? std::tolower(c) : c); });
    return text;
}

// Dots and spaces at either end make hidden files or names that look like others.
void trimDotsAndSpaces(std::string& text) {
    const std::size_t first = text.find_first_not_of(". ");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(". ") - first + 1);
}

} // namespace

std::optional<CDownloadName> CDownloadName::fromAddress(const std::string& address) {
    std::string name = address.substr(0, address.find_first_of("?#"));
    // Either slash ends a folder; the name is what follows the last.
    name = name.substr(name.find_last_of("/\\") + 1);
    // Never decoded: a '%' and whatever it would stand for stay plain characters of the name.
    for (char& c : name) {
        if (!safeCharacter(c))
            c = kReplacement;
    }
    const std::string lower = lowerCase(name);
    for (const char* extension : kInstallerExtensions) {
        const std::size_t length = std::char_traits<char>::length(extension);
        if (lower.size() <= length || lower.compare(lower.size() - length, length, extension) != 0)
            continue;
        std::string stem = name.substr(0, name.size() - length);
        trimDotsAndSpaces(stem);
        if (stem.size() > kStemLimit)
            stem.resize(kStemLimit);
        trimDotsAndSpaces(stem);
        if (stem.empty())
            return std::nullopt;
        return CDownloadName(std::move(stem), extension);
    }
    return std::nullopt;
}

std::string CDownloadName::numbered(int32_t number) const {
    if (number <= 1)
        return m_stem + m_extension;
    return m_stem + " (" + std::to_string(number) + ")" + m_extension;
}

} // namespace Pyxen
