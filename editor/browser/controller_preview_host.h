// SPDX-License-Identifier: GPL-3.0-or-later
// The browser preview panel's way to the instrument: the drum-pad controller's sample store,
// tempo, auto-play switch and preview player behind the panel's host interface. Made by whoever
// builds the file browser, next to the controller it wraps; not owned by the panel.
#pragma once

#include "editor/browser/file_browser_preview.h"

namespace Tovik {

class CDrumPadController;

class CControllerPreviewHost final : public IBrowserPreviewHost {
public:
    explicit CControllerPreviewHost(CDrumPadController& controller) : m_controller(controller) {}

    CSampleStore* getSampleStore() override;
    float getTempo() override;
    bool isAutoPlay() override;
    void playPreviewSample(ISample* sample, int32_t length, bool loop, int32_t tag) override;

private:
    CDrumPadController& m_controller;
};

} // namespace Tovik
