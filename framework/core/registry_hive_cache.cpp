// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/registry_hive_cache.h"

#include "framework/core/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Core {

namespace {

// Serves parsed hive files from memory for as long as the file's status on disk matches the one
// kept with them. A lookup takes the status first, hands out the kept snapshot when it matches,
// and otherwise reads and parses the file and replaces the entry. Snapshots are shared as pointers
// to const, so a caller still holding a replaced one keeps its values. The mutex guards the map
// alone; status checks and file reads run outside it. After a write, the writer's values go in
// with a fresh status, so the new file must be in place by then.
HiveFileIdentity identityOf(const struct stat& info) {
    HiveFileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    identity.changed = info.st_ctim;
    return identity;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Reads the file once and names the version read (the file may be replaced meanwhile: what was
// read is what the identity describes).
std::shared_ptr<const CHiveCache::Snapshot> readSnapshot(const std::string& path) {
    auto snapshot = std::make_shared<CHiveCache::Snapshot>();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // The identity stays "does not exist" here, so a file that is present but cannot be opened
        // matches no later status and is tried again at the next call.
        return snapshot;
    }
    struct stat info {};
    std::string text;
    // The status comes from the open descriptor, not the path, so a rename in between cannot pair
    // one file's identity with another's text.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        snapshot->identity = identityOf(info);
        text.resize(std::size_t(info.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += std::size_t(got);
        }
        // Drops the unfilled tail when the file ended early, so the parser sees no padding zeros.
        text.resize(done);
    }
    ::close(fd);
    snapshot->values = CHiveValues(CRegistryStore::parse(text));
    return snapshot;
}

} // namespace

HiveFileIdentity HiveFileIdentity::of(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return HiveFileIdentity();
    }
    return identityOf(info);
}

// Two absent files are equal whatever their other fields hold, so an empty snapshot of a missing
// file is served until the file appears.
bool HiveFileIdentity::operator==(const HiveFileIdentity& other) const {
    if (!exists || !other.exists) {
        return exists == other.exists;
    }
    // An inode number can be reused once the old file is gone, so size and both times must match
    // too.
    return device == other.device && inode == other.inode && size == other.size && sameTime(modified, other.modified) &&
           sameTime(changed, other.changed);
}

// Going through set builds the index and merges duplicates: the first one's position stays, the
// last one's value wins.
CHiveValues::CHiveValues(std::vector<RegistryValue> values) {
    m_values.reserve(values.size());
    for (RegistryValue& value : values) {
        set(value.key, value.name, value.value);
    }
}

std::string CHiveValues::lookupName(std::string_view key, std::string_view name) {
    std::string folded;
    folded.reserve(key.size() + name.size() + 1);
    for (char c : key) {
        folded.push_back(lowerAscii(c));
    }
    folded.push_back('\t'); // never part of a key once read: it separates fields in the file
    for (char c : name) {
        folded.push_back(lowerAscii(c));
    }
    return folded;
}

// The pointer leads into m_values: it ends with this object, and a set that adds an entry may move
// it.
const RegistryValue* CHiveValues::find(std::string_view key, std::string_view name) const {
    const auto found = m_index.find(lookupName(key, name));
    return found == m_index.end() ? nullptr : &m_values[found->second];
}

bool CHiveValues::set(std::string_view key, std::string_view name, std::string_view value) {
    // The size before the push is the position the new entry gets: with three entries stored, the
    // fourth is indexed as 3. Entries are not removed, so positions stay valid.
    const auto [slot, added] = m_index.try_emplace(lookupName(key, name), m_values.size());
    if (added) {
        m_values.push_back({std::string(key), std::string(name), std::string(value)});
        return true;
    }
    RegistryValue& existing = m_values[slot->second];
    if (existing.value == value) {
        return false;
    }
    existing.value = std::string(value);
    return true;
}

CHiveCache& CHiveCache::shared() {
    static CHiveCache cache;
    return cache;
}

std::shared_ptr<const CHiveCache::Snapshot> CHiveCache::current(const std::string& path) {
    const std::string file = fileSystemPath(path);
    const HiveFileIdentity now = HiveFileIdentity::of(file);
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        const auto kept = m_hives.find(file);
        if (kept != m_hives.end() && kept->second->identity == now) {
            return kept->second;
        }
    }
    // Read outside the lock: another thread's reads of other hives need not wait for this one.
    std::shared_ptr<const Snapshot> read = now.exists ? readSnapshot(file) : std::make_shared<Snapshot>();
    // Two threads may both have read the file by now, and the later store stays. If that is the
    // older version, its identity fails the next comparison and the file is read again.
    std::lock_guard<std::mutex> hold(m_mutex);
    m_hives[file] = read;
    return read;
}

void CHiveCache::written(const std::string& path, CHiveValues values) {
    const std::string file = fileSystemPath(path);
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->identity = HiveFileIdentity::of(file);
    snapshot->values = std::move(values);
    std::lock_guard<std::mutex> hold(m_mutex);
    m_hives[file] = std::move(snapshot);
}

} // namespace Core
