// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/registry_store.h"

#include "framework/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::string_view kHeader = "CorvaneRegistry 1";
constexpr std::string_view kTextType = "sz";
constexpr const char* kFileName = "/corvane.reg";
constexpr const char* kLockSuffix = ".lock";

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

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

std::vector<Core::RegistryValue>::iterator findValue(std::vector<Core::RegistryValue>& values, std::string_view key,
                                                     std::string_view name) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (sameName(it->key, key) && sameName(it->name, name)) {
            return it;
        }
    }
    return values.end();
}

std::string readText(const std::string& path) {
    char* data = nullptr;
    std::int64_t size = 0;
    if (!readWholeFile(path.c_str(), &data, &size)) {
        return std::string();
    }
    std::string text(data, std::size_t(size));
    delete[] data;
    return text;
}

// Holds the hive's lock file locked for its lifetime.
class CHiveLock {
public:
    explicit CHiveLock(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            int result;
            while ((result = flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (result != 0) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
    }
    ~CHiveLock() {
        if (m_fd >= 0) {
            flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    CHiveLock(const CHiveLock&) = delete;
    CHiveLock& operator=(const CHiveLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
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
    std::vector<RegistryValue> values;
    const std::size_t firstEnd = text.find('\n');
    if (text.substr(0, firstEnd) != kHeader || firstEnd == std::string_view::npos) {
        return values;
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
        if (auto existing = findValue(values, v.key, v.name); existing != values.end()) {
            *existing = std::move(v); // the later line wins
        } else {
            values.push_back(std::move(v));
        }
    }
    return values;
}

std::vector<RegistryValue> CRegistryStore::values() const {
    return parse(readText(filePath()));
}

bool CRegistryStore::read(std::string_view key, std::string_view name, std::string& value) const {
    std::vector<RegistryValue> all = values();
    const auto found = findValue(all, canonicalKey(key), name);
    if (found == all.end()) {
        return false;
    }
    value = found->value;
    return true;
}

template <typename Change> bool CRegistryStore::update(Change change) {
    if (m_root.empty() || !createDirectories((m_root + "/").c_str())) {
        return false;
    }
    CHiveLock lock(filePath() + kLockSuffix);
    if (!lock.held()) {
        return false;
    }
    // Re-read under the lock so that another writer's values survive.
    std::vector<RegistryValue> all = values();
    if (!change(all)) {
        return true;
    }
    const std::string text = serialise(all);
    return writeWholeFile(filePath().c_str(), text.data(), std::int64_t(text.size()));
}

bool CRegistryStore::write(std::string_view key, std::string_view name, std::string_view value) {
    const std::string canonical = canonicalKey(key);
    return update([&](std::vector<RegistryValue>& all) {
        if (auto found = findValue(all, canonical, name); found != all.end()) {
            if (found->value == value) {
                return false;
            }
            found->value = std::string(value);
        } else {
            all.push_back({canonical, std::string(name), std::string(value)});
        }
        return true;
    });
}

} // namespace Core
