// SPDX-License-Identifier: GPL-3.0-or-later
// One registry hive kept as a text file in a root folder: text values under key paths such as
// "Software\DUNMARROW\JTV Corvane". Key paths and value names match without regard to ASCII case,
// as registry names do; a key path's empty components (a trailing '\') do not count. Reads take the
// values the process keeps of the file until it changes. A write of a value not stored yet takes
// the hive's file lock (tried briefly: held elsewhere, nothing is written and the write fails),
// re-reads the hive and replaces it atomically (temporary file + rename), so two processes writing
// at once lose nothing and a reader never sees half a file.
//
// File layout ("<root>/corvane.reg", UTF-8, one record a line, fields separated by a tab):
//   line 1:       "CorvaneRegistry 1"
//   other lines:  key path TAB value name TAB type TAB value
// The only type is "sz" (a text). In every field '%', tab, line feed and carriage return are
// written as "%25", "%09", "%0A" and "%0D". A reader skips lines it cannot parse; a file whose
// first line is not the header holds no values. The lock file is "<root>/corvane.reg.lock".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Core {

struct RegistryValue {
    std::string key;
    std::string name;
    std::string value;
};

class CRegistryStore {
public:
    explicit CRegistryStore(std::string rootFolder) : m_root(std::move(rootFolder)) {}

    const std::string& root() const { return m_root; }
    std::string filePath() const;

    // The value stored under the key path and name; false when absent or unreadable.
    bool read(std::string_view key, std::string_view name, std::string& value) const;
    // Stores the value (creating the root folder); false when the hive cannot be written or its
    // lock stays held by another process. A value stored already is not written again.
    bool write(std::string_view key, std::string_view name, std::string_view value);
    // Every value in file order.
    std::vector<RegistryValue> values() const;

    // The hive file's text and its reader.
    static std::string serialise(const std::vector<RegistryValue>& values);
    static std::vector<RegistryValue> parse(std::string_view text);
    // The key path with '/' and '\' unified to '\' and empty components dropped.
    static std::string canonicalKey(std::string_view key);

private:
    std::string m_root;
};

} // namespace Core
