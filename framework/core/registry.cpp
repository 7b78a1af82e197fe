// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/registry.h"

#include "framework/core/folders.h"
#include "framework/core/strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Reads and writes preference texts, looking in the user's hive before the machine-wide one. Both
// kinds of reader go through lookUp and differ in the test of whether a value fits. Reading can
// also write, since a machine value or a default is stored for the user on the way. Every write
// passes through writeRegistryString, which opens just the user's hive. Stores are made anew for
// each call, so a changed root variable takes effect at the next one.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool validName(const char* text) {
    // The limit counts bytes without the NUL: 1023 pass, 1024 do not.
    return text != nullptr && std::strlen(text) <= kRegistryMaxNameLength;
}

void copyOut(const std::string& text, char* output, std::size_t outputSize) {
    if (output == nullptr || outputSize == 0) {
        return;
    }
    const std::size_t length = std::min(text.size(), outputSize - 1);
    std::memcpy(output, text.data(), length);
    output[length] = 0;
}

// Where a value was found and what it holds.
struct Lookup {
    // Check this before using value, which may hold a text that was too long for the caller while
    // found is false.
    bool found = false;
    std::string value;
};

// The reading rules shared by every reader; fits says whether a found text can be delivered.
template <typename Fits> Lookup lookUp(const char* keyPath, const char* valueName, const char* defaultText, Fits fits) {
    Lookup result;
    // Returns before any store is opened, so a bad name stores no default either.
    if (!validName(keyPath) || !validName(valueName)) {
        return result;
    }
    Core::CRegistryStore user = Core::registryStore(HKEY_CURRENT_USER);
    if (user.read(keyPath, valueName, result.value)) {
        // A value too long for the caller is still there: it reads as absent and stays.
        result.found = fits(result.value);
        return result;
    }
    Core::CRegistryStore machine = Core::registryStore(HKEY_LOCAL_MACHINE);
    if (machine.read(keyPath, valueName, result.value)) {
        // Leaving here skips both the copy and the default below, so a machine value that does not
        // fit is not hidden by a new user value.
        if (!fits(result.value)) {
            return result;
        }
        result.found = true;
        if (!result.value.empty()) {
            // The result is ignored on purpose of delivery: the value found is returned even when
            // the user's hive cannot be written.
            writeRegistryString(keyPath, valueName, result.value.c_str());
        }
        return result;
    }
    // found stays false although the default is stored; once that write has succeeded, the next
    // read finds the text in the user's hive and returns true.
    if (defaultText != nullptr && *defaultText != 0) {
        writeRegistryString(keyPath, valueName, defaultText);
    }
    return result;
}

} // namespace

namespace Core {

std::string registryRootFolder(RegistryRoot root) {
    if (root == HKEY_LOCAL_MACHINE) {
        const std::string folder = environment(kRegistryMachineRootVariable);
        // An empty variable counts as unset, because environment returns the same empty text for
        // both.
        return folder.empty() ? std::string(kRegistryDefaultMachineRoot) : folder;
    }
    const std::string folder = environment(kRegistryUserRootVariable);
    return folder.empty() ? configFolder() + "/corvane/registry" : folder;
}

CRegistryStore registryStore(RegistryRoot root) {
    return CRegistryStore(registryRootFolder(root));
}

} // namespace Core

char* registryKeyPath(char* output, std::size_t outputSize, const char* first, const char* second) {
    copyOut(registryKeyPath(first, second), output, outputSize);
    return output;
}

std::string registryKeyPath(const char* first, const char* second) {
    // "A" and "B" give "Software\A\B\"; a null part becomes empty but keeps its separator.
    return std::string("Software\\") + (first ? first : "") + "\\" + (second ? second : "") + "\\";
}

bool writeRegistryString(const char* keyPath, const char* valueName, const char* text) {
    // Empty texts are refused, so an existing value cannot be blanked through this function.
    if (text == nullptr || *text == 0 || !validName(keyPath) || !validName(valueName)) {
        return false;
    }
    // The limit applies to the length wideLength reports, not to the number of bytes.
    if (Core::wideLength(text) > kRegistryMaxValueUnits) {
        return false;
    }
    return Core::registryStore(HKEY_CURRENT_USER).write(keyPath, valueName, text);
}

bool writeUserRegistryString(const char* keyPath, const char* valueName, const char* text) {
    return writeRegistryString(keyPath, valueName, text);
}

bool readRegistryString(const char* keyPath, const char* valueName, char* output, std::size_t outputSize,
                        const char* defaultText) {
    // Filled in first, so every path that finds nothing leaves the default in the output, cut to
    // fit if necessary.
    copyOut(defaultText ? defaultText : "", output, outputSize);
    const Lookup result = lookUp(keyPath, valueName, defaultText, [&](const std::string& value) {
        // Strictly smaller, to leave room for the NUL: a buffer of 8 takes values of up to 7
        // bytes. A null output fits nothing.
        return output != nullptr && value.size() < outputSize;
    });
    if (result.found) {
        copyOut(result.value, output, outputSize);
    }
    return result.found;
}

bool readRegistryString(const char* keyPath, const char* valueName, std::string& output, const char* defaultText) {
    output = defaultText ? defaultText : "";
    // A std::string grows as needed, so every value found fits.
    const Lookup result = lookUp(keyPath, valueName, defaultText, [](const std::string&) { return true; });
    if (result.found) {
        output = result.value;
    }
    return result.found;
}

bool readUserRegistryString(const char* keyPath, const char* valueName, char* output, std::size_t outputSize,
                            const char* defaultText) {
    return readRegistryString(keyPath, valueName, output, outputSize, defaultText);
}

bool readUserRegistryString(const char* keyPath, const char* valueName, std::string& output, const char* defaultText) {
    return readRegistryString(keyPath, valueName, output, defaultText);
}
