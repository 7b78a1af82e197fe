// SPDX-License-Identifier: GPL-3.0-or-later
// The version every stored state, bank and pad preset carries, and the one test of a stored
// version against the program's: anything not newer than this program is read.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kCorvaneVersionText = "1.5.8";
inline constexpr const char* kVersionErrorTitle = "Error";
// printf format: the stored version text.
inline constexpr const char* kVersionErrorFormat =
    "This version of Corvane does not support the version of the preset/bank.\nPlease update at least to version %s";
inline constexpr const char* kDamagedStateText = "The preset/bank is damaged: it carries no version that can be read.";

struct VersionNumbers {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
};

// "major.minor.patch"; missing parts and parts that are not numbers are 0.
VersionNumbers parseVersionText(const char* text);

// True when the stored version is not newer than the program's. Patch numbers are compared after
// dividing each by 10 until it is at most 10 (12 reads as 1.2, so 1.5.12 is older than 1.5.8).
// False for a null text.
bool isSupportedVersion(const char* storedVersion);
bool isSupportedBankVersion(const char* storedVersion);
bool isSupportedPadVersion(const char* storedVersion);

// Why a stored version was refused: the version to update to, or, when the data carries no
// version that can be read (none, empty, not printable text), that the data is damaged.
std::string versionErrorText(const char* storedVersion);

class IStateEditor;

// Tells the user that a stored version is too new: posted to the editor when there is one (it
// shows the box later on the interface thread), else shown at once as a message box.
void reportUnsupportedVersion(IStateEditor* editor, const char* storedVersion);
