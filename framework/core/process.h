// SPDX-License-Identifier: GPL-3.0-or-later
// Starting an external program without waiting for it, and never through a shell: the command
// line is split into an argument vector and run with posix_spawnp. The system shows folders with
// the command "explorer" and a quoted folder, which runs the desktop's opener (xdg-open) here.
#pragma once

#include <string>
#include <vector>

namespace Core {

// Splits a command line into arguments at blanks; double quotes group (and are removed).
std::vector<std::string> splitCommandLine(const std::string& commandLine);
// Starts the program (looked up on PATH) with the arguments; true when it was started. The child
// is reaped in the background.
bool launchProcess(const std::vector<std::string>& arguments);

} // namespace Core

// Core::launchProcess of the split command line (UTF-8).
bool launchProcess(const char* commandLine);
