// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/controller_preview_host.h"

#include "editor/main/drum_pad_controller.h"

namespace Tovik {

// Passes the preview panel's requests straight on to the drum-pad controller and keeps no state;
// the controller is held by reference, so it must outlive this object.
CSampleStore* CControllerPreviewHost::getSampleStore() {
    return m_controller.getSampleStore();
}

float CControllerPreviewHost::getTempo() {
    return m_controller.getTempo();
}

bool CControllerPreviewHost::isAutoPlay() {
    return m_controller.isAutoPlay();
}

void CControllerPreviewHost::playPreviewSample(ISample* sample, int32_t length, bool loop, int32_t tag) {
    m_controller.playPreviewSample(sample, length, loop, tag);
}

} // namespace Tovik
