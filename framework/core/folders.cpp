// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/folders.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Works out the user's folders from environment variables, the desktop's user-dirs list and the
// password database, and finds the path of the loaded library. The configuration, cache and
// special folders go through xdgFolder, which tries the variable, then the list where asked, then
// a fixed name under homeFolder. No folder is cached, so a changed environment shows at the next
// call. The char buffer forms build on the std::string ones and cut their result to size through
// copyOut. An unset variable and an empty one count the same throughout.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Leaves an empty string empty and keeps a lone "/": "/a//" becomes "/a", "//" becomes "/".
void stripTrailingSlashes(std::string& path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
}

bool reRooted() {
    return !environment(Core::kHomeRootVariable).empty();
}

// homeFolder strips trailing slashes, so only the root still ends in one; without the test
// ".config" under "/" would come out as "//.config".
std::string underHomeFolder(const std::string& relative) {
    std::string folder = Core::homeFolder();
    if (folder != "/") {
        folder += "/";
    }
    return folder + relative;
}

// The desktop's own list of user folders (user-dirs.dirs in the configuration folder): lines
// such as XDG_DESKTOP_DIR="$HOME/Desktop", relative to the home folder or absolute.
std::string userDirsEntry(const char* variable) {
    // configFolder calls xdgFolder without userDir, so it never comes back here; passing true
    // there would recurse without end.
    std::FILE* file = std::fopen((Core::configFolder() + "/user-dirs.dirs").c_str(), "r");
    if (file == nullptr) {
        return std::string();
    }
    // The prefix takes in the equals sign and the opening quote, so a longer variable name that
    // starts the same does not match, nor does a line commented out with '#'.
    const std::string prefix = std::string(variable) + "=\"";
    std::string result;
    char line[4096];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::string text(line);
        if (text.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::size_t close = text.find('"', prefix.size());
        if (close == std::string::npos) {
            continue;
        }
        std::string value = text.substr(prefix.size(), close - prefix.size());
        // With the home folder "/home/u", "$HOME/Desktop" gives "/home/u/Desktop"; the 6 is the
        // length of "$HOME/". Any other value that is not absolute is passed over and leaves an
        // earlier match in place. Of several usable lines the last wins.
        if (value.compare(0, 6, "$HOME/") == 0) {
            result = underHomeFolder(value.substr(6));
        } else if (!value.empty() && value[0] == '/') {
            result = value;
        }
    }
    std::fclose(file);
    stripTrailingSlashes(result);
    return result;
}

// An XDG variable when set to an absolute path and the folders are not re-rooted, else the
// desktop's user-dirs entry when it has one (under the re-rooted configuration folder when
// re-rooted), else the fallback under the home folder.
std::string xdgFolder(const char* variable, const char* underHome, bool userDir = false) {
    if (!reRooted()) {
        std::string value = environment(variable);
        if (!value.empty() && value[0] == '/') {
            stripTrailingSlashes(value);
            return value;
        }
    }
    if (userDir) {
        if (std::string listed = userDirsEntry(variable); !listed.empty()) {
            return listed;
        }
    }
    return underHomeFolder(underHome);
}

void copyOut(const std::string& text, char* output, std::size_t outputSize) {
    if (output == nullptr || outputSize == 0) {
        return;
    }
    // One byte is kept for the terminator: with room for 5, "/home/u" is cut to "/hom". The cut
    // counts bytes, so it can split a UTF-8 character.
    const std::size_t length = std::min(text.size(), outputSize - 1);
    std::memcpy(output, text.data(), length);
    output[length] = 0;
}

} // namespace

namespace Core {

std::string homeFolder() {
    const char* variable = kHomeRootVariable;
    std::string home = environment(variable);
    if (home.empty()) {
        variable = "HOME";
        home = environment(variable);
    }
    // A relative home would put every user folder under whatever folder the host runs in: it is
    // refused, and said so once, as the library's other notices go to the host's log.
    if (!home.empty() && home[0] != '/') {
        static std::atomic<bool> refusalSaid{false};
        // exchange hands back the old value, so of several threads arriving together just one
        // prints. Both variables share the flag.
        if (!refusalSaid.exchange(true)) {
            std::fprintf(stderr,
                         "Corvane: %s \"%s\" is not an absolute path; the home folder of the user's account is used\n",
                         variable, home.c_str());
        }
        // Clearing leads on to the password database: HOME is not tried after a relative home
        // root.
        home.clear();
    }
    if (home.empty()) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // getpwuid_r also returns 0 when the user has no entry, hence the test of found. pw_dir
        // points into buffer, so it is copied into home before the buffer goes.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
            home = found->pw_dir;
        }
    }
    // Last resort, so that callers can build on a result that is never empty.
    if (home.empty()) {
        home = "/";
    }
    stripTrailingSlashes(home);
    return home;
}

std::string configFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string cacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

std::string runtimeFolder() {
    std::string value = environment("XDG_RUNTIME_DIR");
    if (reRooted() || value.empty() || value[0] != '/') {
        return std::string();
    }
    stripTrailingSlashes(value);
    return value;
}

std::string specialFolder(std::int32_t kind) {
    switch (kind) {
    case kFolderDesktop:
        return xdgFolder("XDG_DESKTOP_DIR", "Desktop", true);
    case kFolderCommonProgramFiles:
        return xdgFolder("XDG_DATA_HOME", ".local/share");
    case kFolderCommonDocuments:
        return xdgFolder("XDG_DOCUMENTS_DIR", "Documents", true);
    case kFolderCommonAppData:
        return xdgFolder("XDG_STATE_HOME", ".local/state");
    default:
        return std::string();
    }
}

char* getSpecialFolderPath(char* output, std::size_t outputSize, std::int32_t kind, const char* append) {
    std::string result = specialFolder(kind);
    if (!result.empty() && result.back() != '/') {
        result.push_back('/');
    }
    if (append != nullptr) {
        result += append;
    }
    copyOut(result, output, outputSize);
    return output;
}

// Chosen for a literal nullptr. The next such call on the same thread overwrites the buffer, so
// copy the text before asking for another folder.
char* getSpecialFolderPath(std::nullptr_t, std::int32_t kind, const char* append) {
    thread_local char buffer[4096];
    return getSpecialFolderPath(buffer, sizeof buffer, kind, append);
}

std::string temporaryFolder() {
    std::string folder = environment("TMPDIR");
    if (folder.empty() || folder.front() != '/') {
        folder = "/tmp";
    }
    stripTrailingSlashes(folder);
    return folder;
}

std::string modulePath() {
    Dl_info info{};
    // The function's own address makes dladdr name the object that holds this code, which in a
    // plug-in is the library and not the host program.
    if (dladdr(reinterpret_cast<void*>(&modulePath), &info) == 0 || info.dli_fname == nullptr) {
        return std::string();
    }
    std::string path = info.dli_fname;
    // realpath allocates its result when given no buffer, so it is released with free. If it
    // fails, the name from dladdr stands as it is.
    if (char* resolved = realpath(info.dli_fname, nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace Core

void getSpecialFolderPath(char* output, std::size_t outputSize, std::int32_t kind, const char* append) {
    std::string result = Core::specialFolder(kind);
    if (!result.empty() && result.back() != '/') {
        result.push_back('/');
        if (append != nullptr) {
            result += append;
        }
    }
    copyOut(result, output, outputSize);
}

void getModulePath(char* output, std::size_t outputSize) {
    copyOut(Core::modulePath(), output, outputSize);
}
