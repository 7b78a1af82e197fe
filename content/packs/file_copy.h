// SPDX-License-Identifier: GPL-3.0-or-later
// The plain-file copy of the content import, with progress: run on the import worker, it touches
// nothing shared but its callback.
#pragma once

#include <cstdint>

// percent 0..100 with error 0, or -1 with error 1 when the copy failed.
using CopyProgressCallback = void (*)(float percent, void* user, int32_t error);

// Copies source over destination in 65,535-byte steps. True when done, or at once when both
// name the same file (by text or by identity: the source is never truncated). False when the
// source cannot be opened or ends early, or a write falls short.
bool copyFileWithProgress(const char* source, const char* destination, void* user, CopyProgressCallback callback);
