// SPDX-License-Identifier: GPL-3.0-or-later
// The hint the effect editors' own views show while the mouse is over an editable part: the
// parameter's name, a colon and a blank, its value and its unit; an empty text for none.
#pragma once

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class CFrame;

void showParameterHint(CFrame* frame, const Nubra::ParameterProperty* property);

} // namespace Tovik
