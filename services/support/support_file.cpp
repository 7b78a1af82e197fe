// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/support/support_file.h"

#include "framework/core/files.h"
#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/core/string_helpers.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "services/support/message_boxes.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Pyxen {
namespace {

// Gathers facts about the machine, user, host and product into plain text and writes them as one
// report to the desktop. writeSupportFile drives it: each build function returns its own section
// as a string, and the sections are joined only when written. The system facts come from /etc,
// /proc and POSIX calls, the host facts from the running instance through hostFactsOf, and the
// preferences from the registry. Facts that cannot be found mostly become omitted lines, empty
// values or "unknown", so the report is still made.
constexpr double kGigabyte = 1024.0 * 1024.0 * 1024.0;
constexpr const char* kAdministratorGroups[] = {"sudo", "wheel", "admin"};
// Each row pairs a format, which must hold exactly one %s, with the registry value name that fills
// it.
constexpr const char* kPreferenceLines[][2] = {
    {"Anti alias          : %s\n", "AAMODE"},
    {"Lib mouse style     : %s\n", "LibMouseStyle"},
    {"Lib folder open     : %s\n", "LibFolderOpenJump"},
    {"display sample slot : %s\n", "DisplaySampleSlot"},
};

// The value of a "key: value" or KEY="value" line of a system file; empty when none.
std::string systemFileValue(const char* path, const std::string& key, char separator) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // This is only a prefix test, so "model" also lets the "model name" line through; the
        // check after it sorts them out.
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::size_t at = line.find(separator, key.size());
        // Only blanks may stand between key and separator. For key "model", the line "model name :
        // X" is dropped because the first non-blank after the key is 'n', not ':'.
        if (at == std::string::npos || line.find_first_not_of(" \t", key.size()) != at)
            continue;
        std::string value = line.substr(at + 1);
        // Blanks and quotes go from both ends, so PRETTY_NAME="Some Linux" gives Some Linux. If
        // nothing else is left, the search returns npos and the whole value is erased.
        value.erase(0, value.find_first_not_of(" \t\""));
        value.erase(value.find_last_not_of(" \t\"") + 1);
        // The first match wins, so for /proc/cpuinfo, which repeats its keys per processor, the
        // first processor is reported.
        return value;
    }
    return {};
}

std::string executablePath() {
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length; a
    // failure (-1) gives an empty path.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

} // namespace

LocalTime LocalTime::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // struct tm counts years from 1900 and months from 0: tm_year 125 and tm_mon 0 become 2025 and
    // 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// The return value tells whether the user is an administrator, not whether the lookup worked; the
// name is left empty when no account entry is found. Root counts at once, other users through
// membership of a listed group.
bool getCurrentUserInfo(std::string& name) {
    name.clear();
    const uid_t uid = ::geteuid();
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // The entry's strings live in buffer, which the group lookups below reuse, so the name is
    // copied out here first.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        name = found->pw_name;
    if (uid == 0)
        return true;
    gid_t groups[256];
    // On failure, including more than 256 groups, getgroups returns -1; the loop then does not run
    // and the answer is false.
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i) {
        group groupEntry{};
        group* groupFound = nullptr;
        // A group id without a readable entry is skipped, and the remaining groups are still
        // checked.
        if (::getgrgid_r(groups[i], &groupEntry, buffer, sizeof buffer, &groupFound) != 0 || !groupFound)
            continue;
        for (const char* administrators : kAdministratorGroups) {
            if (std::strcmp(groupFound->gr_name, administrators) == 0)
                return true;
        }
    }
    return false;
}

std::string buildSystemInfoText(const LocalTime& t) {
    std::string text = formatString("%04d-%02d-%02d %02d:%02d:%02d\n\n", t.year, t.month, t.day, t.hour, t.minute,
                                    t.second);
    text += "-\n- System\n-\n\n";
    const std::string distribution = systemFileValue("/etc/os-release", "PRETTY_NAME", '=');
    if (!distribution.empty())
        appendFormat(text, "Distribution: %s\n", distribution.c_str());
    utsname system{};
    if (::uname(&system) == 0) {
        appendFormat(text, "Kernel     : %s %s\n%s\n", system.sysname, system.release, system.version);
        const bool wide = std::strcmp(system.machine, "x86_64") == 0 || std::strcmp(system.machine, "aarch64") == 0;
        appendFormat(text, "System type: %s-bit Operating System (%s)\n", wide ? "64" : "32", system.machine);
    }
    text += "\n";
    const std::string processor = systemFileValue("/proc/cpuinfo", "model name", ':');
    // Without a "model name" line the whole processor block is left out, rather than printed with
    // empty fields.
    if (!processor.empty()) {
        appendFormat(text, "Processor  : %s\n", processor.c_str());
        appendFormat(text, "Identifier : family %s model %s stepping %s\n",
                     systemFileValue("/proc/cpuinfo", "cpu family", ':').c_str(),
                     systemFileValue("/proc/cpuinfo", "model", ':').c_str(),
                     systemFileValue("/proc/cpuinfo", "stepping", ':').c_str());
        appendFormat(text, "Vendor     : %s\n\n", systemFileValue("/proc/cpuinfo", "vendor_id", ':').c_str());
    }
    // Both factors become double before multiplying, so the byte count cannot overflow a long. For
    // example, 4194304 pages of 4096 bytes are 17179869184 bytes, printed as 16.00 GB.
    const double memory = double(::sysconf(_SC_PHYS_PAGES)) * double(::sysconf(_SC_PAGE_SIZE));
    appendFormat(text, "Installed memory (RAM): %.2f GB\n", double(float(memory / kGigabyte)));
    std::string user;
    const bool administrator = getCurrentUserInfo(user);
    appendFormat(text, "\nUser       : %s\n", user.c_str());
    appendFormat(text, "Admin      : %s\n", administrator ? "yes" : "no");
    return text;
}

std::string buildHostInfoText(const HostFacts& host) {
    std::string text = "\n-\n- Host\n-\n\n";
    appendFormat(text, "Executable : %s\n\n", executablePath().c_str());
    text += "VERSIONINFO\n";
    // One known field is enough to print all three lines, with "unknown" for the empty ones; the
    // short notice appears only when all are empty.
    if (host.hostName.empty() && host.hostVendor.empty() && host.hostVersion.empty()) {
        text += "not available!\n\n";
    } else {
        // The returned pointer refers into the host's own string, so it must be used while host is
        // alive and unchanged, as in the call below.
        auto known = [](const std::string& value) { return value.empty() ? "unknown" : value.c_str(); };
        appendFormat(text, "Name       : %s\nVendor     : %s\nVersion    : %s\n", known(host.hostName),
                     known(host.hostVendor), known(host.hostVersion));
    }
    appendFormat(text, "MaxBufSize : %i\nSamplerate : %.0f\nInterface  : %s\n\n", host.blockSize,
                 double(host.sampleRate), host.wrapperName.empty() ? "unknown" : host.wrapperName.c_str());
    return text;
}

std::string buildProductInfoText(const ProductFacts& product) {
    std::string text = "-\n- Product\n-\n\n";
    text += "Vendor     : Dunmarrow Sound / Tamsdorff Audio\n";
    text += "Product    : JTV Corvane\n";
    appendFormat(text, "Version    : %s\n", product.version.c_str());
    text += "Platform   : LINUX_64\n";
    text += "\n";
    return text;
}

std::string buildProductSpecificText(const ProductFacts& product) {
    std::string text = formatString("-\n- Product specific\n-\n\n");
    appendFormat(text, "Content             : %s\n", product.contentLocation.c_str());
    appendFormat(text, "Startup             : %s\n", product.startupPreset.c_str());
    appendFormat(text, "Last Preset         : %s\n", product.lastPreset.c_str());
    appendFormat(text, "Last Bank           : %s\n", product.lastBank.c_str());
    const std::string key = registryKeyPath(kRegistryVendor, kRegistryProduct);
    for (const auto& line : kPreferenceLines) {
        // Declared inside the loop so that each preference starts from an empty string and cannot
        // show the previous row's value.
        std::string value;
        readRegistryString(key.c_str(), line[1], value, nullptr);
        appendFormat(text, line[0], value.c_str());
    }
    appendFormat(text, "Plugin Path         : %s\n", Core::modulePath().c_str());
    text += "\n";
    return text;
}

// Without an instance the default facts are returned, and without a callback the three host fields
// keep their defaults; the report is built either way.
HostFacts hostFactsOf(Nubra::NubraOS* instance) {
    HostFacts facts;
    if (instance == nullptr)
        return facts;
    facts.blockSize = instance->getBlockSize();
    facts.sampleRate = instance->getSampleRate();
    // A std::string must not be assigned from a null pointer, so a missing wrapper name leaves the
    // field as it was.
    if (const char* name = instance->getWrapperName())
        facts.wrapperName = name;
    if (Nubra::NubraCallback* host = instance->getCallback()) {
        char text[256] = {};
        if (host->getHostProductString(text))
            facts.hostName = text;
        // The buffer is cleared between the calls so that no part of the product name can remain
        // behind the vendor's text.
        std::memset(text, 0, sizeof text);
        if (host->getHostVendorString(text))
            facts.hostVendor = text;
        // A negative version leaves the field empty, while 0 is kept and shown as "0".
        if (const int32_t version = host->getHostVendorVersion(); version >= 0)
            facts.hostVersion = std::to_string(version);
    }
    return facts;
}

// Returns the path of the finished report, or an empty string when there is no desktop folder, the
// file cannot be opened or a write falls short.
std::string writeSupportFile(Nubra::NubraOS* instance, const ProductFacts& product) {
    const std::string specific = buildProductSpecificText(product);
    const std::string productText = buildProductInfoText(product);
    const std::string desktop = Core::specialFolder(Core::kFolderDesktop);
    if (desktop.empty())
        return {};
    // The clock is read once, so the time in the file name and the one heading the report agree.
    const LocalTime time = LocalTime::now();
    const std::string path = formatString("%s/Corvane_support_%04d-%02d-%02d %02d_%02d_%02d.txt", desktop.c_str(),
                                          time.year, time.month, time.day, time.hour, time.minute, time.second);
    const std::string system = buildSystemInfoText(time);
    const std::string host = buildHostInfoText(hostFactsOf(instance));
    Core::createDirectories((desktop + "/").c_str());
    CFileStream file;
    if (!file.open(path.c_str(), CFileStream::kWrite))
        return {};
    bool written = true;
    // The write stands before && written, so later sections are still attempted after a failure,
    // yet one short write keeps the result false. The list order is the order in the file.
    for (const std::string* section : {&system, &host, &productText, &specific})
        written = file.write(section->data(), section->size()) == section->size() && written;
    file.close();
    if (!written)
        return {};
    // The box comes only after a complete write; its single button offers no choice, so the answer
    // is ignored.
    askWithButtons(0, "Thank you", "Support Request",
                   "A support file (Corvane_support.txt) has been created on your desktop.\n");
    return path;
}

} // namespace Pyxen
