// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the C library's file-open entry points of the test program with forms that count an
// open made inside a watched scope (held_lock_watch.h), report it to the path count
// (file_open_count.h), and then call the library's own.
#undef _FORTIFY_SOURCE
#include "tests/support/file_open_count.h"
#include "tests/support/held_lock_watch.h"

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

template <typename Function> Function nextFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool takesMode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t modeArgument(int flags, va_list arguments) {
    return takesMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);
using FopenFunction = FILE* (*)(const char*, const char*);

// The C library's own functions, looked up once.
struct LibraryFunctions {
    OpenFunction open = nextFunction<OpenFunction>("open");
    OpenFunction open64 = nextFunction<OpenFunction>("open64");
    OpenAtFunction openat = nextFunction<OpenAtFunction>("openat");
    FopenFunction fopen = nextFunction<FopenFunction>("fopen");
    FopenFunction fopen64 = nextFunction<FopenFunction>("fopen64");
};

const LibraryFunctions& library() {
    static const LibraryFunctions functions;
    return functions;
}

// Looked up as the program loads: a sanitizer that reports a race opens files to name the code,
// under its own locks, and a first lookup then (dlsym) deadlocks it instead of reporting.
__attribute__((constructor)) void lookUpTheLibrarysFunctions() {
    (void)library();
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    testing_support::countWatchedFileOpen();
    testing_support::noteFileOpen(path);
    return library().open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    testing_support::countWatchedFileOpen();
    testing_support::noteFileOpen(path);
    return library().open64(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    testing_support::countWatchedFileOpen();
    testing_support::noteFileOpen(path);
    return library().openat(directory, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
    testing_support::countWatchedFileOpen();
    testing_support::noteFileOpen(path);
    return library().fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    testing_support::countWatchedFileOpen();
    testing_support::noteFileOpen(path);
    return library().fopen64(path, mode);
}

} // extern "C"
