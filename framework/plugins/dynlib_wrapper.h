// SPDX-License-Identifier: GPL-3.0-or-later
// A loaded dynamic library: loads it once at construction, finds exported functions by name and
// frees it at destruction. The containers of the sibling instrument and effects derive from it.
// Only an absolute path to a regular file is loaded, and every load is logged.
#pragma once

#include <string>

class CDynlibWrapper {
public:
    static constexpr const char* kExtension = ".so";

    // A null path leaves the wrapper not loaded. With appendExtension, ".so" is appended when the
    // path does not already end in it.
    CDynlibWrapper(const char* path, bool appendExtension);
    virtual ~CDynlibWrapper();
    CDynlibWrapper(const CDynlibWrapper&) = delete;
    CDynlibWrapper& operator=(const CDynlibWrapper&) = delete;

    bool isLoaded() const { return m_loaded; }
    // Null when not loaded or not exported; a missing export is logged.
    void* getProcAddress(const char* name) const;

private:
    bool m_loaded = false;
    void* m_module = nullptr;
    std::string m_path;
};
