// SPDX-License-Identifier: GPL-3.0-or-later
// The two property kinds pad parameters are made as besides the framework's own: percentages
// that read a typed number as percent of their ends, and the GUI modifiers, whose name is the
// pad's editable text. Owned by whoever made them (the instrument, the pad, the preview pads).
#pragma once

#include "framework/nubra/parameter_property.h"

// A percent row (unit code 1): typing 50 sets half the maximum, -50 half the minimum.
class CSamplerParam_percent : public Nubra::ParameterProperty {
public:
    // Reads the number at the start of the text (50% reads as 50); null reads nothing.
    bool readValueFromText(const char* text, float& value) const override;
};

// A GUI modifier: getName reports the pad's editable name text, which it does not own; the
// other name operations keep the row's name.
class CGuiModNamePP : public Nubra::ParameterProperty {
public:
    explicit CGuiModNamePP(const char* externalName = nullptr) : m_externalName(externalName) {}

    // The external text, or the row's own name while none is set.
    const char* getName() const override;

private:
    const char* m_externalName;
};

// Which class a pad row's properties are made as: the GUI modifiers (rows 177-179) as
// CGuiModNamePP, every other percent row (unit code 1) as CSamplerParam_percent, the rest as the
// framework's own. kNone for a row outside the table.
enum class PadPropertyKind { kNone, kFramework, kPercent, kGuiModifier };
PadPropertyKind padPropertyKind(int32_t row);
