// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/string_lists.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Signed-byte lexicographic order; a proper prefix comes first.
int comparePlain(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Signed bytes put 0xE4 (-28) before 'a' (97). The subtraction is done in int, so it
        // cannot overflow.
        const int difference = int(static_cast<signed char>(a[i])) - int(static_cast<signed char>(b[i]));
        if (difference != 0) {
            return difference;
        }
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The next run of one class (digits or not) from position i, lower-cased.
std::string nextRun(std::string_view text, std::size_t& i) {
    // Needs i inside the text. At least one character is then taken, which is what lets the loop
    // in naturalCompare end.
    const bool digits = isDigit(text[i]);
    std::string run;
    while (i < text.size() && isDigit(text[i]) == digits) {
        run.push_back(lowered(text[i++]));
    }
    return run;
}

// "007" becomes "7" and "000" an empty view, so zeros of any length are equal. The view points
// into the caller's run.
std::string_view withoutLeadingZeros(std::string_view run) {
    const std::size_t first = run.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : run.substr(first);
}

// Compares digit runs by value without converting them, so a number of any length cannot overflow.
// Without leading zeros the one with more digits is larger: "12" beats "9" by two digits to one,
// and "007" equals "7". Looking at the first character is enough, since a run from nextRun holds
// one class only.
int compareRuns(std::string_view a, std::string_view b) {
    if (!a.empty() && !b.empty() && isDigit(a[0]) && isDigit(b[0])) {
        a = withoutLeadingZeros(a);
        b = withoutLeadingZeros(b);
        if (a.size() != b.size()) {
            return a.size() < b.size() ? -1 : 1;
        }
    }
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        // Unsigned here, unlike comparePlain: 0xE4 sorts after 'z' in natural order.
        const auto x = static_cast<unsigned char>(a[k]);
        const auto y = static_cast<unsigned char>(b[k]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Bytes shortenToLength removes, in the order it tries them.
constexpr unsigned char kRemovable[] = {' ', 'a', 'e', 'i', 'o', 'u', 0xE4, 0xFC, 0xF6};

} // namespace

// std::sort is not stable, so entries that compare equal, such as "A01" and "a1" in natural order,
// may end up either way round.
void sortStringList(std::vector<std::string>& list, std::int32_t mode) {
    switch (mode) {
    case kSortPlainAscending:
        std::sort(list.begin(), list.end(), lessPlain);
        break;
    case kSortNaturalAscending:
        std::sort(list.begin(), list.end(), lessNatural);
        break;
    case kSortNaturalDescending:
        std::sort(list.begin(), list.end(), greaterNatural);
        break;
    // Any mode not named above sorts plain descending.
    default:
        std::sort(list.begin(), list.end(), greaterPlain);
        break;
    }
}

bool lessPlain(const std::string& a, const std::string& b) {
    return comparePlain(a, b) < 0;
}

bool greaterPlain(const std::string& a, const std::string& b) {
    return comparePlain(a, b) > 0;
}

bool lessNatural(const std::string& a, const std::string& b) {
    return naturalCompare(a, b) < 0;
}

bool greaterNatural(const std::string& a, const std::string& b) {
    return naturalCompare(a, b) > 0;
}

// Walks both texts run by run until one pair differs. For "file10" and "file9" the runs "file" are
// equal, then "10" has more digits than "9", so the result is 1.
std::int32_t naturalCompare(const std::string& a, const std::string& b) {
    // Up to the first NUL, as the texts are seen everywhere else.
    const std::string_view x(a.c_str());
    const std::string_view y(b.c_str());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < x.size() && j < y.size()) {
        const std::string runA = nextRun(x, i);
        const std::string runB = nextRun(y, j);
        if (const int result = compareRuns(runA, runB); result != 0) {
            return result;
        }
    }
    const bool endA = i >= x.size();
    const bool endB = j >= y.size();
    // With all compared runs equal, the text that ends first is smaller: "a" comes before "a1".
    return endA && endB ? 0 : endA ? -1 : 1;
}

// Only the length of a counts: "ab" against "abc" gives 0, as does an empty or null a, or a null
// b. When b is shorter, its NUL differs from a's character and ends the loop before it reads past
// b.
std::int32_t compareTextPrefix(const char* a, const char* b) {
    if (a == nullptr || *a == 0 || b == nullptr) {
        return 0;
    }
    for (std::size_t i = 0; a[i] != 0; ++i) {
        const int difference = int(static_cast<signed char>(a[i])) - int(static_cast<signed char>(b[i]));
        if (difference != 0) {
            return difference;
        }
    }
    return 0;
}

// The copy comes from new[], so it must go back through freeDuplicatedText and not through free.
char* duplicateText(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

void freeDuplicatedText(char* text) {
    delete[] text;
}

void replaceAll(std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text is found at every position, so the loop below would keep inserting
    // without end.
    if (search.empty() || search == replacement) {
        return;
    }
    // The search goes on behind the inserted text, so replacing "a" with "aa" ends.
    for (std::size_t p = text.find(search); p != std::string::npos; p = text.find(search, p + replacement.size())) {
        text.replace(p, search.size(), replacement);
    }
}

// Removes bytes from the front on until the text fits; a negative length counts as 0. "sine lead"
// cut to 6 loses 'i', 'e' and the next 'e', giving "sn lad". The space stays because it moves to
// index 2 after ' ' was tried there. With too few removable bytes the text stays longer than
// asked: "xyz" cut to 2 is unchanged.
void shortenToLength(std::string& text, std::int32_t length) {
    const std::size_t target = std::size_t(std::max<std::int32_t>(length, 0));
    if (text.empty() || text.size() <= target) {
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (unsigned char removable : kRemovable) {
            // An erase can leave i at the end of the text, so the bound is tested again for each
            // candidate.
            if (i < text.size() && static_cast<unsigned char>(text[i]) == removable) {
                text.erase(i, 1);
            }
            if (text.size() <= target) {
                return;
            }
        }
    }
}
