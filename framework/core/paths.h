// SPDX-License-Identifier: GPL-3.0-or-later
// Path texts: splitting into drive and folder, base name and extension, separator conversion,
// normalisation and relative paths. Every operation accepts both '/' and '\'. The forms without an
// output buffer return a per-thread buffer of their own, valid until the same operation is called
// again on the same thread; the owned-string forms (pathFolder, ...) suit new code best.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

// Size of the per-thread result buffers; longer results are cut to fit.
inline constexpr std::size_t kPathTextSize = 1024;

// 'C:/dir/name.tar.gz' -> folder 'C:/dir/', base name 'name.tar', extension '.gz'. A drive is the
// first two characters when the second is ':'; text after a later ':' belongs only to the
// extension. A dot inside a folder name is no extension; '.hidden' is all extension.
std::string pathFolder(std::string_view path);
std::string pathBaseName(std::string_view path);
std::string pathExtension(std::string_view path);

// Buffer forms: into the caller's buffer of outputSize bytes (cut to fit, always terminated), or
// into the per-thread buffer when the output is null. A null path gives the empty text.
char* copyPathFolder(const char* path, char* output, std::size_t outputSize);
char* copyPathFolder(const char* path, std::nullptr_t = nullptr);
char* copyFileBaseName(const char* path, char* output, std::size_t outputSize);
char* copyFileBaseName(const char* path, std::nullptr_t = nullptr);
char* copyFileExtension(const char* path, char* output, std::size_t outputSize);
char* copyFileExtension(const char* path, std::nullptr_t = nullptr);
template <std::size_t N> char* copyPathFolder(const char* path, char (&output)[N]) {
    return copyPathFolder(path, output, N);
}
template <std::size_t N> char* copyFileBaseName(const char* path, char (&output)[N]) {
    return copyFileBaseName(path, output, N);
}
template <std::size_t N> char* copyFileExtension(const char* path, char (&output)[N]) {
    return copyFileExtension(path, output, N);
}

// Path styles of convertSlashes: kSlashStyleForward turns '\' into '/', every other style '/' into '\'.
inline constexpr std::int32_t kSlashStyleForward = 2;
// Null when the path is null; the output may be the path itself.
char* convertSlashes(std::int32_t style, const char* path, char* output, std::size_t outputSize);
char* convertSlashes(std::int32_t style, const char* path, std::nullptr_t = nullptr);
std::string convertSlashes(std::int32_t style, std::string_view path);
template <std::size_t N> char* convertSlashes(std::int32_t style, const char* path, char (&output)[N]) {
    return convertSlashes(style, path, output, N);
}

// Appends '/' unless the text ends in '/' or '\'; an empty text becomes "/".
void appendSlash(std::string& path);

// The part of path after base when base (separators unified) is a leading part of path that ends
// at a separator: base 'C:\lib' and path 'C:/lib/x/y.wav' give '/x/y.wav', while 'C:/library/x'
// is not under it. Otherwise path itself; null for a null path.
const char* relativePath(const char* base, const char* path);

// Separators to '/', "//" collapsed, "/.." steps folded into their parent, a trailing separator
// added, then every separator turned into '\'. 'a\b//c/../d' gives 'a\b\d\'.
void normalizePath(std::string& path);
// normalizePath on a buffer in place, cut to the length the buffer held before.
void formatPath(char* buffer);

// The path as the file system gets it: every '\' turned into '/'.
std::string fileSystemPath(std::string_view path);

} // namespace Core

// Per-thread buffer forms of the splitters.
const char* getFileFolder(const char* path);
const char* getFileBaseName(const char* path);
const char* getFileExtension(const char* path);
