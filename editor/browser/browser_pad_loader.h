// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's file loader over the drum-pad controller and the pad operations: a drag object
// becomes a pad file item (preset-or-bank and sibling flags from its library item, else from its
// extension), and a drop lands on the pad tile registered with the controller under the point:
// the tile is selected and takes the file on the half it was last dragged over (layer A or B).
#pragma once

#include "editor/browser/browser_file_loader.h"

namespace Tovik {

class CDrumPadController;
class CPadFiles;
struct PadFileItem;

class CBrowserPadLoader final : public IBrowserFileLoader {
public:
    CBrowserPadLoader(CDrumPadController& controller, CPadFiles& files) : m_controller(controller), m_files(files) {}

    void loadFileOnPad(int32_t pad, int32_t layer, CDragObject* drag) override;
    void loadFileOnCurrentLayer(int32_t pad, CDragObject* drag) override;
    bool dropOnPad(const CPoint& whereInFrame, CDragObject* drag) override;

    static PadFileItem padFileItemOf(const CDragObject& drag);

private:
    CDrumPadController& m_controller;
    CPadFiles& m_files;
};

} // namespace Tovik
