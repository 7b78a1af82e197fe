// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/effects/fx_hint_text.h"

#include "framework/nubra/parameter_display.h"
#include "gui/views/frame.h"

namespace Tovik {

// Formats the property into a 256-byte buffer on the stack and shows that as the frame's hint;
// without a frame nothing happens.
void showParameterHint(CFrame* frame, const Nubra::ParameterProperty* property) {
    if (frame == nullptr)
        return;
    char text[256] = {};
    Nubra::formatParameterValue(property, text, int32_t(sizeof text), false, true, false);
    frame->showHintText(text);
}

} // namespace Tovik
