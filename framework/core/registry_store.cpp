// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/registry_store.h"

#include "framework/core/files.h"
#include "framework/core/registry_hive_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr std::string_view kHeader = "CorvaneRegistry 1";
constexpr std::string_view kTextType = "sz";
constexpr const char* kFileName = "/corvane.reg";
constexpr const char* kLockSuffix = ".lock";

void appendEscaped(std::string& out, std::string_view field) {
    for (char c : field) {
        switch (c) {
        case '%':
            out += "%25";
            break;
        case '\t':
            out += "%09";
            break;
        case '\n':
            out += "%0A";
            break;
        case '\r':
            out += "%0D";
            break;
        default:
            out.push_back(c);
            break;
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool unescape(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out.push_back(field[i]);
            continue;
        }
        if (i + 2 >= field.size()) {
            return false;
        }
        const int high = hexValue(field[i + 1]);
        const int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        out.push_back(char(high * 16 + low));
        i += 2;
    }
    return true;
}

// Splits a line into exactly four tab-separated fields.
bool splitFields(std::string_view line, std::string_view (&fields)[4]) {
    for (int f = 0; f < 3; ++f) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            return false;
        }
        fields[f] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    if (line.find('\t') != std::string_view::npos) {
        return false;
    }
    fields[3] = line;
    return true;
}

// Holds the hive's lock file locked for its lifetime, once it got it. Another process may hold
// the lock for as long as it likes (a stopped debugger, a hung host): the lock is tried for a short
// while only, and a write that cannot get it is given up rather than wait.
class CHiveLock {
public:
    explicit CHiveLock(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            return;
        }
        // Once a holder outlasted the tries, the next writes try once each until the lock is free
        // again, so a run of preference writes does not add up to a long wait.
        const int attempts = s_lastBusy.load() ? 1 : kLockAttempts;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                s_lastBusy = false;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                break;
            }
            m_busy = errno == EWOULDBLOCK;
            if (attempt + 1 < attempts) {
                std::this_thread::sleep_for(kLockRetryPause);
            }
        }
        s_lastBusy = m_busy;
        ::close(m_fd);
        m_fd = -1;
    }
    ~CHiveLock() {
        if (m_fd >= 0) {
            flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    CHiveLock(const CHiveLock&) = delete;
    CHiveLock& operator=(const CHiveLock&) = delete;
    bool held() const { return m_held; }
    // Another holder kept the lock for every attempt.
    bool busy() const { return m_busy; }

private:
    // About a second: far longer than another writer holds it for one write.
    static constexpr int kLockAttempts = 1000;
    static constexpr std::chrono::milliseconds kLockRetryPause{1};
    static inline std::atomic<bool> s_lastBusy{false};

    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;
};

} // namespace

namespace Core {

std::string CRegistryStore::filePath() const {
    return m_root + kFileName;
}

std::string CRegistryStore::canonicalKey(std::string_view key) {
    std::string result;
    std::string component;
    auto flush = [&] {
        if (!component.empty()) {
            if (!result.empty()) {
                result.push_back('\\');
            }
            result += component;
            component.clear();
        }
    };
    for (char c : key) {
        if (c == '\\' || c == '/') {
            flush();
        } else {
            component.push_back(c);
        }
    }
    flush();
    return result;
}

std::string CRegistryStore::serialise(const std::vector<RegistryValue>& values) {
    std::string text(kHeader);
    text.push_back('\n');
    for (const auto& v : values) {
        appendEscaped(text, v.key);
        text.push_back('\t');
        appendEscaped(text, v.name);
        text.push_back('\t');
        text += kTextType;
        text.push_back('\t');
        appendEscaped(text, v.value);
        text.push_back('\n');
    }
    return text;
}

std::vector<RegistryValue> CRegistryStore::parse(std::string_view text) {
    CHiveValues values;
    const std::size_t firstEnd = text.find('\n');
    if (text.substr(0, firstEnd) != kHeader || firstEnd == std::string_view::npos) {
        return {};
    }
    text.remove_prefix(firstEnd + 1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string_view fields[4];
        if (!splitFields(line, fields) || fields[2] != kTextType) {
            continue;
        }
        RegistryValue v;
        if (!unescape(fields[0], v.key) || !unescape(fields[1], v.name) || !unescape(fields[3], v.value)) {
            continue;
        }
        v.key = canonicalKey(v.key);
        values.set(v.key, v.name, v.value); // the later line wins
    }
    return values.values();
}

std::vector<RegistryValue> CRegistryStore::values() const {
    return CHiveCache::shared().current(filePath())->values.values();
}

bool CRegistryStore::read(std::string_view key, std::string_view name, std::string& value) const {
    const auto hive = CHiveCache::shared().current(filePath());
    const RegistryValue* found = hive->values.find(canonicalKey(key), name);
    if (found == nullptr) {
        return false;
    }
    value = found->value;
    return true;
}

bool CRegistryStore::write(std::string_view key, std::string_view name, std::string_view value) {
    if (m_root.empty()) {
        return false;
    }
    const std::string canonical = canonicalKey(key);
    const std::string path = filePath();
    // A value stored already needs neither the lock nor a write.
    const auto hive = CHiveCache::shared().current(path);
    if (const RegistryValue* stored = hive->values.find(canonical, name); stored != nullptr && stored->value == value) {
        return true;
    }
    if (!createDirectories((m_root + "/").c_str())) {
        return false;
    }
    CHiveLock lock(path + kLockSuffix);
    if (!lock.held()) {
        if (lock.busy()) {
            std::fprintf(stderr, "Corvane: preference \"%.*s\" not saved: another program holds \"%s%s\"\n",
                         int(name.size()), name.data(), path.c_str(), kLockSuffix);
        }
        return false;
    }
    // Re-read under the lock so that another writer's values survive.
    CHiveValues all = CHiveCache::shared().current(path)->values;
    if (!all.set(canonical, name, value)) {
        return true;
    }
    const std::string text = serialise(all.values());
    if (!writeWholeFile(path.c_str(), text.data(), std::int64_t(text.size()))) {
        return false;
    }
    CHiveCache::shared().written(path, std::move(all));
    return true;
}

} // namespace Core
