// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as the browser's "TagList.dat". Seeds: the lists that
// tests/content/filedb/test_stored_lists.cpp writes.
#include "tests/fuzz/stored_list_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzStoredList(FileDB::kTagListFormat, data, size);
}
