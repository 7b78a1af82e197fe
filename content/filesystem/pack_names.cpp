// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/filesystem/pack_names.h"

namespace FileSystem {

bool isConfinedPackName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') {
        return false;
    }
    if (name.size() >= 2 && name[1] == ':') {
        return false;
    }
    size_t start = 0;
    // Whole components are compared: "a/../b" is refused at its second one, while "a..b" passes.
    // After a trailing slash start equals the size, and substr yields an empty component.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace FileSystem
