// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/uri_list.h"

#include <gtest/gtest.h>

using namespace Tovik;

namespace {

// Checks that a URI list yields only the decoded paths of local files, leaving out comments, other
// schemes, other hosts and broken escapes.
TEST(UriList, LocalFileUrisBecomeDecodedPaths) {
    struct Case {
        const char* list;
        std::vector<std::string> paths;
    };
    // A refused line does not stop the reading: the third list still gives /ok.wav. Escapes are
    // decoded once, so %25percent becomes %percent and the new percent sign starts no further
    // escape.
    const Case cases[] = {
        {"file:///home/u/kick.wav\r\nfile:///home/u/snare%20one.wav\r\n",
         {"/home/u/kick.wav", "/home/u/snare one.wav"}},
        {"# a comment\nfile://localhost/tmp/a%C3%A9.wav", {"/tmp/a\xC3\xA9.wav"}},
        {"http://example.org/x.wav\nfile://otherhost/x.wav\nfile:///ok.wav", {"/ok.wav"}},
        {"file:///bad%2", {}},      // cut escape
        {"file:///bad%zz.wav", {}}, // not hexadecimal
        {"file:///nul%00.wav", {}}, // an encoded zero would cut the path
        {"file:///with%25percent\0", {"/with%percent"}},
        {"", {}},
        {"file://", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filePathsFromUriList(c.list), c.paths) << c.list;
}

} // namespace
