// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The process under a German locale, as a host sets one with setlocale(LC_ALL, ""): printf writes
// and strtod reads ',' as the decimal mark. The locale the process had comes back when the scope
// ends. Where the system has no German locale, active() is false and the test skips with
// kNoGermanLocale (scripts/setup generates one).

#include <clocale>
#include <cstring>
#include <string>

namespace testing_support {

inline constexpr const char* kNoGermanLocale =
    "no German locale on this system (de_DE.UTF-8; scripts/setup generates it): the comma decimal mark is not tried";

class CGermanLocaleScope {
public:
    CGermanLocaleScope() {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_previous = current != nullptr ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                // Only a locale that really writes a comma shows anything.
                m_active = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
                break;
            }
        }
    }
    ~CGermanLocaleScope() { std::setlocale(LC_ALL, m_previous.c_str()); }
    CGermanLocaleScope(const CGermanLocaleScope&) = delete;
    CGermanLocaleScope& operator=(const CGermanLocaleScope&) = delete;

    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

} // namespace testing_support
