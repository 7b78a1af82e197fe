// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the stand-in sibling library in the instrument suites: its path, its probe, and a
// temporary registry in which a test may register it.
#pragma once

#include "framework/core/registry.h"
#include "instrument/sibling/tambra_library_path.h"
#include "tests/instrument/sibling/tambra_stand_in.h"
#include "tests/support/temp_folder.h"

#include <dlfcn.h>

#include <string>

namespace InstrumentTest {

inline const std::string kStandInLibrary = CORVANE_TEST_TAMBRA_LIBRARY;

// Keeps the stand-in loaded for the probe's life and attaches the probe to it.
class StandInProbe {
public:
    StandInProbe() {
        m_module = dlopen(kStandInLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_module != nullptr) {
            if (auto attach = reinterpret_cast<TambraStandInAttach>(dlsym(m_module, "tambraStandInAttach"))) {
                attach(&probe);
            }
        }
    }
    ~StandInProbe() {
        if (m_module != nullptr) {
            if (auto attach = reinterpret_cast<TambraStandInAttach>(dlsym(m_module, "tambraStandInAttach"))) {
                attach(nullptr);
            }
            dlclose(m_module);
        }
    }
    StandInProbe(const StandInProbe&) = delete;
    StandInProbe& operator=(const StandInProbe&) = delete;

    bool loaded() const { return m_module != nullptr; }

    TambraStandInProbe probe;

private:
    void* m_module = nullptr;
};

// True while some handle still holds the library in the process.
inline bool standInIsLoaded() {
    void* module = dlopen(kStandInLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) {
        return false;
    }
    dlclose(module);
    return true;
}

// Both registry hives and the home folder in a temporary folder.
class TemporaryMachine {
public:
    testing_support::TempFolder temp;
    testing_support::ScopedEnvironment userRoot{kRegistryUserRootVariable, temp / "user"};
    testing_support::ScopedEnvironment machineRoot{kRegistryMachineRootVariable, temp / "machine"};
    testing_support::ScopedEnvironment home{"CORVANE_HOME_ROOT", temp / "home"};

    TemporaryMachine() { forgetTambraLibraryPath(); }
    ~TemporaryMachine() { forgetTambraLibraryPath(); }
    TemporaryMachine(const TemporaryMachine&) = delete;
    TemporaryMachine& operator=(const TemporaryMachine&) = delete;

    // Registers the stand-in as the sibling's library under the given format's value.
    bool registerStandIn(const char* valueName) {
        const std::string key = registryKeyPath(kRegistryVendor, kRegistryPluginsKey);
        return writeRegistryString(key.c_str(), valueName, kStandInLibrary.c_str());
    }
};

} // namespace InstrumentTest
