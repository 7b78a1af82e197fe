// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor's editor: knobs, the threshold control with input meters, the transfer curve,
// the auto-gain switch and the gain-reduction bar. Its 30 ms timer reads the compressor's
// published peaks and gain on the interface thread, and only while the editor is shown.
// Made on the effect's first request. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"
#include "gui/drawing/timer_object.h"

class CFXCompressor;

namespace Tovik {

class CGainReductionView;
class CTresholdView;

class CFXCompressorEditor final : public CFXGenericEditor, public CTimerObject {
public:
    static constexpr int kMeterPeriodMs = 30;

    explicit CFXCompressorEditor(CInsertFX* effect);
    ~CFXCompressorEditor() override;

    void onTimer(int elapsedMs) override;

    CTresholdView* getThresholdView() const { return m_thresholdView; }
    CGainReductionView* getGainReductionView() const { return m_gainReductionView; }

private:
    CFXCompressor* m_compressor;
    CGainReductionView* m_gainReductionView = nullptr;
    CTresholdView* m_thresholdView = nullptr;
};

} // namespace Tovik
