// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/plugins/dynlib_wrapper.h"

#include "framework/core/paths.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

// A library from a relative path would be looked up in folders the caller does not control.
bool isLoadablePath(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CDynlibWrapper::CDynlibWrapper(const char* path, bool appendExtension) {
    if (path == nullptr) {
        return;
    }
    std::string file = Core::fileSystemPath(path);
    if (appendExtension && !file.ends_with(kExtension)) {
        file += kExtension;
    }
    if (!isLoadablePath(file)) {
        std::fprintf(stderr, "Corvane: not loading library \"%s\": not an absolute path to a file\n", file.c_str());
        return;
    }
    m_module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    m_loaded = m_module != nullptr;
    m_path = file;
    if (m_loaded) {
        std::fprintf(stderr, "Corvane: loaded library \"%s\"\n", file.c_str());
    } else {
        const char* error = dlerror();
        std::fprintf(stderr, "Corvane: cannot load library \"%s\": %s\n", file.c_str(), error != nullptr ? error : "");
    }
}

CDynlibWrapper::~CDynlibWrapper() {
    if (m_loaded) {
        dlclose(m_module);
        m_module = nullptr;
        m_loaded = false;
    }
}

void* CDynlibWrapper::getProcAddress(const char* name) const {
    if (!m_loaded || name == nullptr) {
        return nullptr;
    }
    void* address = dlsym(m_module, name);
    if (address == nullptr) {
        std::fprintf(stderr, "Corvane: library \"%s\" exports no \"%s\"\n", m_path.c_str(), name);
    }
    return address;
}
