// SPDX-License-Identifier: GPL-3.0-or-later
// The sibling instrument's name lists as the content tree reads them. The instrument core's
// shared bridge (CTambraWrapper) implements it; the content layer only holds a reference.
// Interface thread.
#pragma once

#include <string>
#include <vector>

class ITambraContentLists {
public:
    // Makes the sibling instrument fill its sample-name and preset-name lists; nothing when no
    // sibling instrument is loaded.
    virtual void refreshContentLists() = 0;
    // Replace names with a copy of the sibling's current names, or leave it unchanged when the
    // bridge holds no such list.
    virtual void getSampleNames(std::vector<std::string>& names) = 0;
    virtual void getPresetNames(std::vector<std::string>& names) = 0;

protected:
    ~ITambraContentLists() = default;
};
