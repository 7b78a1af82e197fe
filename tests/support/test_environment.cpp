// SPDX-License-Identifier: GPL-3.0-or-later
// Points every test program at a home, registry and source root of its own before any test runs,
// so no test reads or writes the user's real settings, and no editor asks the update server. A
// value already in the environment wins.
#include <cstdlib>
#include <string>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        const std::string home = CORVANE_TEST_HOME;
        setenv("CORVANE_SOURCE_ROOT", CORVANE_TEST_SOURCE_ROOT, 0);
        setenv("CORVANE_HOME_ROOT", home.c_str(), 0);
        setenv("CORVANE_REGISTRY_USER_ROOT", (home + "/registry").c_str(), 0);
        setenv("CORVANE_REGISTRY_MACHINE_ROOT", (home + "/machine-registry").c_str(), 0);
        // No editor a test opens asks the update server; the update tests turn it on themselves.
        setenv("CORVANE_UPDATE_CHECK", "0", 0);
    }
};

const TestEnvironment g_testEnvironment;

} // namespace
