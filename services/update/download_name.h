// SPDX-License-Identifier: GPL-3.0-or-later
// The file name a downloaded installer is saved under, made by us from the last part of the
// address the update server names: a plain base name of safe characters (no folders, no leading
// dot, nothing percent-decoded) that ends in an installer extension of our list. A name that
// cannot be made so is refused. Owned by whoever saves the download.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Pyxen {

class CDownloadName {
public:
    // Longest stem kept; the extension comes on top.
    static constexpr std::size_t kStemLimit = 120;

    // The name of the address's last path part (query and fragment cut off), or none when it has
    // no stem or no listed extension.
    static std::optional<CDownloadName> fromAddress(const std::string& address);

    // "stem.ext" for 1, "stem (n).ext" from 2 on.
    std::string numbered(int32_t number) const;
    std::string text() const { return numbered(1); }
    const std::string& stem() const { return m_stem; }
    const std::string& extension() const { return m_extension; }

private:
    CDownloadName(std::string stem, std::string extension)
        : m_stem(std::move(stem)), m_extension(std::move(extension)) {}

    std::string m_stem;
    std::string m_extension; // with its dot, in lower case
};

} // namespace Pyxen
