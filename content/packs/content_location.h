// SPDX-License-Identifier: GPL-3.0-or-later
// The content folder as the preferences keep it: the registry value "ContentLocation" of the
// product's key, its default folder written back when the value is missing or empty. Read here
// directly so that the content layer needs nothing of the instrument's preferences.
#pragma once

#include <string>

inline constexpr const char* kContentLocationValue = "ContentLocation";
// Below the common program-files folder.
inline constexpr const char* kDefaultContentFolder = "Dunmarrow/JTV Corvane";

// '/' separators; with withTrailingSlash set the text ends with one.
std::string readContentLocation(bool withTrailingSlash);
