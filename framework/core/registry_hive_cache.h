// SPDX-License-Identifier: GPL-3.0-or-later
// The parsed values of each hive file the process has read, kept until the file changes on disk
// (another process's write replaces it, so its identity changes), so that a preference read costs
// a status check instead of a read and a parse of the whole file. Shared by every store of the
// process; any thread.
#pragma once

#include "framework/core/registry_store.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace Core {

// What tells one version of a file from the next: a write renames a new file into place.
struct HiveFileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static HiveFileIdentity of(const std::string& path);
    bool operator==(const HiveFileIdentity& other) const;
};

// One version of a hive: its values in file order, found by key path and name in constant time.
class CHiveValues {
public:
    CHiveValues() = default;
    explicit CHiveValues(std::vector<RegistryValue> values);

    const std::vector<RegistryValue>& values() const { return m_values; }
    // Key paths canonical; names compare without regard to ASCII case.
    const RegistryValue* find(std::string_view key, std::string_view name) const;
    // Adds or replaces the value (a later one wins); false when it was there already, unchanged.
    bool set(std::string_view key, std::string_view name, std::string_view value);

private:
    static std::string lookupName(std::string_view key, std::string_view name);

    std::vector<RegistryValue> m_values;
    std::unordered_map<std::string, std::size_t> m_index;
};

class CHiveCache {
public:
    struct Snapshot {
        HiveFileIdentity identity;
        CHiveValues values;
    };

    static CHiveCache& shared();

    // The hive file's values as it is now on disk: the kept ones while the file is unchanged.
    std::shared_ptr<const Snapshot> current(const std::string& path);
    // Keeps the values just written to the file (under the hive's lock, so no other writer moved it).
    void written(const std::string& path, CHiveValues values);

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<const Snapshot>> m_hives;
};

} // namespace Core
