// SPDX-License-Identifier: GPL-3.0-or-later
// The system's special folders, mapped to the XDG folders, and the path of our own library.
// Environment:
//   CORVANE_HOME_ROOT  when set, stands in for the home folder and every XDG variable is
//                      ignored, so tests re-root all special folders (and the registry's user
//                      root) in a temporary folder.
//   HOME, XDG_DESKTOP_DIR, XDG_DATA_HOME, XDG_DOCUMENTS_DIR, XDG_STATE_HOME, XDG_CONFIG_HOME,
//   XDG_CACHE_HOME, XDG_RUNTIME_DIR
//                      are honoured otherwise (XDG values only when absolute). The desktop and
//                      documents folders are also looked up in <config>/user-dirs.dirs.
//   TMPDIR             the temporary folder, when absolute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Special-folder kinds, numbered as the Windows shell numbers them, with the folder each maps to
// here.
inline constexpr std::int32_t CSIDL_DESKTOPDIRECTORY = 0x10;        // XDG_DESKTOP_DIR or ~/Desktop
inline constexpr std::int32_t CSIDL_PROGRAM_FILES_COMMONX86 = 0x2C; // XDG_DATA_HOME or ~/.local/share
inline constexpr std::int32_t CSIDL_COMMON_DOCUMENTS = 0x2E;        // XDG_DOCUMENTS_DIR or ~/Documents
inline constexpr std::int32_t CSIDL_COMMON_APPDATA = 0x23;          // XDG_STATE_HOME or ~/.local/state

namespace Core {

// The kinds the system passes.
inline constexpr std::int32_t kFolderDesktop = 0;
inline constexpr std::int32_t kFolderCommonProgramFiles = 1;
inline constexpr std::int32_t kFolderCommonDocuments = 2;
inline constexpr std::int32_t kFolderCommonAppData = 3;

inline constexpr const char* kHomeRootVariable = "CORVANE_HOME_ROOT";

// The home folder (CORVANE_HOME_ROOT, else HOME, else the password database), no trailing '/'; a
// relative CORVANE_HOME_ROOT or HOME is refused, with one line on standard error per process.
std::string homeFolder();
// The user's configuration folder: XDG_CONFIG_HOME or ~/.config.
std::string configFolder();
// The user's cache folder: XDG_CACHE_HOME or ~/.cache.
std::string cacheFolder();
// The user's runtime folder: XDG_RUNTIME_DIR when absolute; empty when unset or re-rooted (there
// is no fallback: the folder is the session's, not the home folder's).
std::string runtimeFolder();
// The folder of a kind, with '/' separators and no trailing '/'; empty for an unknown kind.
std::string specialFolder(std::int32_t kind);

// The folder of the kind with a trailing '/', then the text to append (also when the kind is
// unknown, which leaves the folder part empty). Into the caller's buffer (cut to fit) or a
// per-thread buffer when the output is null.
char* getSpecialFolderPath(char* output, std::size_t outputSize, std::int32_t kind, const char* append);
char* getSpecialFolderPath(std::nullptr_t, std::int32_t kind, const char* append);
template <std::size_t N> char* getSpecialFolderPath(char (&output)[N], std::int32_t kind, const char* append) {
    return getSpecialFolderPath(output, N, kind, append);
}

// The user's temporary folder: TMPDIR when it is an absolute path, else "/tmp"; '/' separators
// and no trailing '/'.
std::string temporaryFolder();

// The full path of the library (or program) that holds this code, symbolic links resolved.
std::string modulePath();

} // namespace Core

// Like Core::getSpecialFolderPath, but the text is appended (after a '/') only when a folder was
// found; an unknown kind leaves the buffer empty.
void getSpecialFolderPath(char* output, std::size_t outputSize, std::int32_t kind, const char* append);
template <std::size_t N> void getSpecialFolderPath(char (&output)[N], std::int32_t kind, const char* append) {
    getSpecialFolderPath(output, N, kind, append);
}
// Core::modulePath into the caller's buffer (cut to fit).
void getModulePath(char* output, std::size_t outputSize);
template <std::size_t N> void getModulePath(char (&output)[N]) {
    getModulePath(output, N);
}
