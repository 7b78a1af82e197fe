// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

// Turns a command line into an argument vector and starts the program in the background. The text
// form of launchProcess splits its input and hands it to the vector form, which swaps the explorer
// command for the desktop opener, spawns the child and leaves a detached thread to collect its
// exit status.
extern char** environ;

namespace {

// The Windows file-explorer command that callers name, and the desktop opener that runs in its
// place here.
constexpr const char* kExplorerCommand = "explorer";
constexpr const char* kOpenerCommand = "xdg-open";

} // namespace

namespace Core {

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false;
    bool haveArgument = false;
    for (char c : commandLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
            // Set by the quote itself, so that "" yields an empty argument instead of vanishing.
            haveArgument = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (haveArgument) {
                arguments.push_back(current);
                current.clear();
                haveArgument = false;
            }
        } else {
            current.push_back(c);
            haveArgument = true;
        }
    }
    // The last argument has no blank after it; an unclosed quote simply runs to the end of the
    // line.
    if (haveArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

bool launchProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty()) {
        return false;
    }
    // posix_spawnp wants writable char pointers, so they point into this copy. It must not change
    // once argv is filled.
    std::vector<std::string> command = arguments;
    if (command[0] == kExplorerCommand) {
        command[0] = kOpenerCommand;
    }
    std::vector<char*> argv;
    for (std::string& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // Nobody waits for the program; reap it so that it leaves no zombie behind.
    try {
        // The child id is captured by value because the thread outlives this call. If no thread
        // can be created, the program is running all the same, so the result stays true.
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
    }
    return true;
}

} // namespace Core

bool launchProcess(const char* commandLine) {
    return commandLine != nullptr && Core::launchProcess(Core::splitCommandLine(commandLine));
}
