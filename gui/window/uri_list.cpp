// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/uri_list.h"

#include <optional>

namespace Tovik {

namespace {

// Turns a URI list into local paths. Each line goes from filePathsFromUriList through localPath to
// decode, and a line that fails on the way is skipped without affecting the others.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding; a bad escape or an encoded zero makes the URI unusable.
std::optional<std::string> decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' with fewer than two characters after it yields -1 and fails. "%41" gives 4 * 16 +
        // 1 = 65, the letter A.
        const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        const char c = char(high * 16 + low);
        if (c == '\0')
            return std::nullopt;
        out += c;
        // Steps over both digits, so decoded output is not decoded again: "%2541" becomes "%41".
        i += 2;
    }
    return out;
}

std::optional<std::string> localPath(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size() || uri.substr(0, scheme.size()) != scheme)
        return std::nullopt;
    uri.remove_prefix(scheme.size());
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    return decode(uri.substr(slash));
}

} // namespace

std::vector<std::string> filePathsFromUriList(std::string_view list) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        // Lines may end in CR LF, and the data may carry a closing zero byte; neither belongs to
        // the path.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (auto path = localPath(line))
            paths.push_back(std::move(*path));
    }
    return paths;
}

} // namespace Tovik
