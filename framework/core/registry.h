// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences that outlive an instance and a project: text values under a key path such as
// "Software\DUNMARROW\JTV Corvane\", kept in the current user's hive with the machine-wide hive as
// a read-only fallback. A value missing for the user is taken from the machine and copied over,
// or else the default is stored; flags are "TRUE"/"FALSE", numbers decimal texts, paths UTF-8.
// Environment:
//   CORVANE_REGISTRY_USER_ROOT     folder of the current user's hive (default: the user's
//                                  configuration folder + "/corvane/registry", see folders.h,
//                                  which CORVANE_HOME_ROOT re-roots)
//   CORVANE_REGISTRY_MACHINE_ROOT  folder of the machine-wide hive, never written (default:
//                                  "/etc/xdg/corvane/registry")
#pragma once

#include "framework/core/registry_store.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum class RegistryRoot { currentUser, localMachine };
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::currentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::localMachine;
// The one value type: a text (written "sz" in the hive file).
inline constexpr std::uint32_t REG_SZ = 1;

// The names of the system's own keys.
inline constexpr const char* kRegistryVendor = "DUNMARROW";
inline constexpr const char* kRegistryProduct = "JTV Corvane";
inline constexpr const char* kRegistryPluginsKey = "RegisteredPlugins";

inline constexpr const char* kRegistryUserRootVariable = "CORVANE_REGISTRY_USER_ROOT";
inline constexpr const char* kRegistryMachineRootVariable = "CORVANE_REGISTRY_MACHINE_ROOT";
inline constexpr const char* kRegistryDefaultMachineRoot = "/etc/xdg/corvane/registry";

// Key paths and value names hold at most this many characters.
inline constexpr std::size_t kRegistryMaxNameLength = 1023;
// A stored value holds at most this many UTF-16 code units; longer ones are refused.
inline constexpr std::size_t kRegistryMaxValueUnits = 2047;

namespace Core {

// The hive folder of a root, from its environment variable or its default.
std::string registryRootFolder(RegistryRoot root);
CRegistryStore registryStore(RegistryRoot root);

} // namespace Core

// "Software\<first>\<second>\" into the output (cut to fit), which is returned.
char* registryKeyPath(char* output, std::size_t outputSize, const char* first, const char* second);
std::string registryKeyPath(const char* first, const char* second);
template <std::size_t N> char* registryKeyPath(char (&output)[N], const char* first, const char* second) {
    return registryKeyPath(output, N, first, second);
}

// Stores the text for the current user; false for an empty or over-long text, an over-long key
// path or name, or a hive that cannot be written. The second name is the update notifier's.
bool writeRegistryString(const char* keyPath, const char* valueName, const char* text);
bool writeUserRegistryString(const char* keyPath, const char* valueName, const char* text);

// Reads the value: from the current user, else from the machine (copied to the user when not
// empty); true when found in either. Otherwise the output holds the default (empty for null) and
// a non-empty default is stored for the user. A value that does not fit the output buffer reads
// as not found, and is left as it is: it is never overwritten by the default.
bool readRegistryString(const char* keyPath, const char* valueName, char* output, std::size_t outputSize,
                        const char* defaultText);
bool readRegistryString(const char* keyPath, const char* valueName, std::string& output, const char* defaultText);
template <std::size_t N>
bool readRegistryString(const char* keyPath, const char* valueName, char (&output)[N], const char* defaultText) {
    return readRegistryString(keyPath, valueName, output, N, defaultText);
}
bool readUserRegistryString(const char* keyPath, const char* valueName, char* output, std::size_t outputSize,
                            const char* defaultText);
bool readUserRegistryString(const char* keyPath, const char* valueName, std::string& output, const char* defaultText);
template <std::size_t N>
bool readUserRegistryString(const char* keyPath, const char* valueName, char (&output)[N], const char* defaultText) {
    return readUserRegistryString(keyPath, valueName, output, N, defaultText);
}
