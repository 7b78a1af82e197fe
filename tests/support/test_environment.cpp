// SPDX-License-Identifier: GPL-3.0-or-later
// Points every test program at a home, registry and source root of its own before any test runs,
// so no test reads or writes the user's real settings, and no editor asks the update server. A
// value already in the environment wins.
//
// The registry is the settings a test changes (the preferences among them), and ctest runs the
// tests of one suite side by side, each in a process of its own: so each process gets registry
// folders of its own under the temporary folder, removed when it ends, and one test's preference
// never reaches another's. Programs a test starts inherit them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        const std::string home = CORVANE_TEST_HOME;
        setenv("CORVANE_SOURCE_ROOT", CORVANE_TEST_SOURCE_ROOT, 0);
        setenv("CORVANE_HOME_ROOT", home.c_str(), 0);
        if (std::getenv("CORVANE_REGISTRY_USER_ROOT") == nullptr &&
            std::getenv("CORVANE_REGISTRY_MACHINE_ROOT") == nullptr) {
            std::error_code ignored;
            std::string pattern = (std::filesystem::temp_directory_path(ignored) / "corvane-registry-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) {
                m_registries = pattern;
                m_owner = ::getpid();
            }
        }
        const std::string registries = m_registries.empty() ? home : m_registries;
        setenv("CORVANE_REGISTRY_USER_ROOT", (registries + "/registry").c_str(), 0);
        setenv("CORVANE_REGISTRY_MACHINE_ROOT", (registries + "/machine-registry").c_str(), 0);
        // No editor a test opens asks the update server; the update tests turn it on themselves.
        setenv("CORVANE_UPDATE_CHECK", "0", 0);
    }
    ~TestEnvironment() {
        // A forked child that exits normally must not take its parent's folders with it.
        if (!m_registries.empty() && ::getpid() == m_owner) {
            std::error_code ignored;
            std::filesystem::remove_all(m_registries, ignored);
        }
    }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    std::string m_registries;
    pid_t m_owner = 0;
};

const TestEnvironment g_testEnvironment;

} // namespace
