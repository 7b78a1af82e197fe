// SPDX-License-Identifier: GPL-3.0-or-later
// Where the sibling drum instrument's library is installed, from the paths its installer
// registers. Found once per process; searched again on every call until a file exists.
#pragma once

// The path of the sibling's library, or an empty text when it is not installed. The text stays
// valid for the life of the process.
const char* getTambraLibraryPath();
// Drops the found path, so the next call searches again (the tests do so between the
// temporary machines they register the sibling in).
void forgetTambraLibraryPath();
