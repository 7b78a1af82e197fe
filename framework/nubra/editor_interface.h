// SPDX-License-Identifier: GPL-3.0-or-later
// What the framework needs of a plug-in editor: whether it is open in a host window and one idle
// step. The GUI toolkit's editor implements it; an instance owns its editor through it.
#pragma once

namespace Nubra {

class IEditor {
public:
    virtual ~IEditor() = default;
    // True between the editor's open and close. Never blocks.
    virtual bool isOpen() const = 0;
    // One idle step on the interface thread; returns at once when the editor is busy.
    virtual void idle() = 0;
};

} // namespace Nubra
