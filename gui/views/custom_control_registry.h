// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the toolkit's controls that take part in MIDI learn and customisation register: the
// editor's customisation overlay implements it. A control registers once per wish to be shown
// and unregisters once when it goes; the registry keeps no ownership of the control.

#include <cstdint>

namespace Tovik {

class ICustomControl;

class ICustomControlRegistry {
public:
    // flags: ICustomControl::kHighlightAlways, kHighlightInLearnOnly.
    virtual void registerCustomControl(ICustomControl* control, int32_t flags) = 0;
    virtual void unregisterCustomControl(ICustomControl* control) = 0;

protected:
    ~ICustomControlRegistry() = default;
};

} // namespace Tovik
