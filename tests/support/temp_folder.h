// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary folder for one test, removed with everything in it afterwards; a scoped
// environment variable; and whole-file byte reads and writes: so that no test touches the
// user's real folders.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace testing_support {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            m_path = made;
        }
    }
    // A folder of the given name under the temporary folder, so what a test shows of its path is
    // the same on every run; a folder of that name another run still holds gives way to one of
    // the random kind.
    // An empty name makes one of the random kind.
    explicit TempFolder(const std::string& name) : TempFolder() {
        if (name.empty())
            return;
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        if (::mkdir(path.c_str(), 0700) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
            m_path = path;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing '/'.
    const std::string& path() const { return m_path; }
    // The folder with a trailing '/', as the folder settings are written.
    std::string pathWithSlash() const { return m_path + "/"; }
    // A file or folder inside it.
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }

private:
    std::string m_path;
};

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    // Removes the variable while it lives.
    ScopedEnvironment(const char* name, std::nullopt_t) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole file as text; empty when there is none.
inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testing_support
