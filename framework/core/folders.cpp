// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/folders.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

void stripTrailingSlashes(std::string& path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
}

bool reRooted() { return !environment(Core::kHomeRootVariable).empty(); }

// An XDG variable when set to an absolute path and the folders are not re-rooted, else the
// fallback under the home folder.
std::string xdgFolder(const char* variable, const char* underHome) {
    if (!reRooted()) {
        std::string value = environment(variable);
        if (!value.empty() && value[0] == '/') {
            stripTrailingSlashes(value);
            return value;
        }
    }
    std::string folder = Core::homeFolder();
    if (folder != "/") {
        folder += "/";
    }
    return folder + underHome;
}

void copyOut(const std::string& text, char* output, std::size_t outputSize) {
    if (output == nullptr || outputSize == 0) {
        return;
    }
    const std::size_t length = std::min(text.size(), outputSize - 1);
    std::memcpy(output, text.data(), length);
    output[length] = 0;
}

} // namespace

namespace Core {

std::string homeFolder() {
    std::string home = environment(kHomeRootVariable);
    if (home.empty()) {
        home = environment("HOME");
    }
    if (home.empty()) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
            home = found->pw_dir;
        }
    }
    if (home.empty()) {
        home = "/";
    }
    stripTrailingSlashes(home);
    return home;
}

std::string configFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string specialFolder(std::int32_t kind) {
    switch (kind) {
    case kFolderDesktop:
        return xdgFolder("XDG_DESKTOP_DIR", "Desktop");
    case kFolderCommonProgramFiles:
        return xdgFolder("XDG_DATA_HOME", ".local/share");
    case kFolderCommonDocuments:
        return xdgFolder("XDG_DOCUMENTS_DIR", "Documents");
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

char* getSpecialFolderPath(std::nullptr_t, std::int32_t kind, const char* append) {
    thread_local char buffer[4096];
    return getSpecialFolderPath(buffer, sizeof buffer, kind, append);
}

std::string modulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&modulePath), &info) == 0 || info.dli_fname == nullptr) {
        return std::string();
    }
    std::string path = info.dli_fname;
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

void getModulePath(char* output, std::size_t outputSize) { copyOut(Core::modulePath(), output, outputSize); }
