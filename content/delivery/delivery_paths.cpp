// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/delivery/delivery_paths.h"

#include <filesystem>
#include <vector>

namespace {

// Sorts package entry names into content and configuration, and turns a content name into a path
// below the target folder. contentDestination first lets safeComponents judge the name as plain
// text, then joins the parts and lets liesInside ask the file system where the result leads. Both
// steps are needed, since the text cannot show that an existing folder is a link. Nothing is
// stored between calls.
constexpr std::string_view kContentWord = "content";
// Compared as a bare prefix, so "config.xml", "Config/main.xml" and "configuration.xml" all match.
constexpr std::string_view kConfigWord = "config";
constexpr std::string_view kConfigExtension = ".xml";

// Works without the locale, so names compare alike on every system; bytes outside A to Z pass
// unchanged.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Backslash counts as well, so that "a\..\b" is split and its ".." found even where the system
// treats a backslash as an ordinary character.
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

bool isDriveComponent(std::string_view part) {
    return part.size() >= 2 && part[1] == ':';
}

// The components of a relative path, or nothing when one is empty, "..", a drive or the
// path is absolute. "." components are dropped.
std::optional<std::vector<std::string>> safeComponents(std::string_view relative) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the end so that the last component is closed too. "a//b" and "sub/" each
    // yield an empty component and are refused.
    for (size_t i = 0; i <= relative.size(); ++i) {
        if (i < relative.size() && !isSeparator(relative[i])) {
            continue;
        }
        const std::string_view part = relative.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".." || (parts.empty() && isDriveComponent(part))) {
            return std::nullopt;
        }
        if (part != ".") {
            parts.emplace_back(part);
        }
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts;
}

// True when path lies inside folder once links and "." steps of both are resolved.
bool liesInside(const std::filesystem::path& path, std::string folder) {
    // A trailing separator can become an empty last path element, which would spoil the comparison
    // below. A lone "/" is kept.
    while (folder.size() > 1 && isSeparator(folder.back())) {
        folder.pop_back();
    }
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    // weakly_canonical resolves the part that exists and accepts a remainder that does not, as the
    // destination is usually still to be created.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    // Compares whole components: "/data/outer/x" is not inside "/data/out", though its text begins
    // that way.
    auto r = resolved.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++r) {
        if (r == resolved.end() || *r != *b) {
            return false;
        }
    }
    // Something must follow the base, as the folder itself is no valid destination.
    return r != resolved.end() && !r->empty();
}

} // namespace

namespace DeliveryPaths {

bool isContentEntry(std::string_view name) {
    return name.size() > kContentWord.size() && equalsIgnoringCase(name.substr(0, kContentWord.size()), kContentWord) &&
           isSeparator(name[kContentWord.size()]);
}

bool isConfigEntry(std::string_view name) {
    if (name.size() < kConfigWord.size() || !equalsIgnoringCase(name.substr(0, kConfigWord.size()), kConfigWord)) {
        return false;
    }
    // The extension runs from the last '.' of the last component.
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a folder: "config.d/readme" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return false;
    }
    return equalsIgnoringCase(name.substr(dot), kConfigExtension);
}

// With target "out/", the name "Content\a/./b.wav" becomes "out/a/b.wav".
std::optional<std::string> contentDestination(std::string_view name, const std::string& targetFolder) {
    if (!isContentEntry(name) || targetFolder.empty()) {
        return std::nullopt;
    }
    const auto parts = safeComponents(name.substr(kContentWord.size() + 1));
    if (!parts) {
        return std::nullopt;
    }
    std::string destination = targetFolder;
    if (!isSeparator(destination.back())) {
        destination += '/';
    }
    for (size_t i = 0; i < parts->size(); ++i) {
        destination += (*parts)[i];
        if (i + 1 < parts->size()) {
            destination += '/';
        }
    }
    if (!liesInside(destination, targetFolder)) {
        return std::nullopt;
    }
    return destination;
}

} // namespace DeliveryPaths
