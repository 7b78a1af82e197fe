// SPDX-License-Identifier: GPL-3.0-or-later
// The support-information file: a plain-text report about the computer, the host, the product
// and its preferences, written on request to a new dated file on the desktop and never read back.
// The system page fills in what only the instrument knows; the rest is gathered here.
#pragma once

#include <cstdint>
#include <string>

namespace Nubra {
class NubraOS;
}

namespace Pyxen {

// What the instrument knows of itself for the product-specific section.
struct ProductFacts {
    std::string version;         // "1.5.8"
    std::string contentLocation; // without a trailing '/'
    std::string startupPreset;
    std::string lastPreset;
    std::string lastBank;
};

// What the host and the instance tell of themselves.
struct HostFacts {
    int32_t blockSize = 0;
    float sampleRate = 0.0f;
    std::string wrapperName;      // "unknown" when empty
    std::string hostName;         // empty when the host gives none
    std::string hostVendor;
    std::string hostVersion;
};

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    static LocalTime now();
};

std::string buildSystemInfoText(const LocalTime& time);
std::string buildHostInfoText(const HostFacts& host);
std::string buildProductInfoText(const ProductFacts& product);
std::string buildProductSpecificText(const ProductFacts& product);
// The host facts an instance and its host give.
HostFacts hostFactsOf(Nubra::NubraOS* instance);
// The account name into name; true when the user may administer the system (root, or a member
// of the "sudo", "wheel" or "admin" group).
bool getCurrentUserInfo(std::string& name);

// Writes "<desktop>/Corvane_support_<date time>.txt" and thanks the user; nothing without a
// desktop folder, no thanks when the file cannot be written. Returns the file's path or "".
std::string writeSupportFile(Nubra::NubraOS* instance, const ProductFacts& product);

} // namespace Pyxen
