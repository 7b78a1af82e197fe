// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of the limiter (knobs and a gain-reduction bar fed by a 30 ms timer from the
// limiter's published gain, while shown), the stereo matrix and the bit crusher (knobs only).
// Made on the effect's first request. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"
#include "gui/drawing/timer_object.h"

class CFXLimiter;

namespace Tovik {

class CGainReductionView_Limiter;

class CFXLimiterEditor final : public CFXGenericEditor, public CTimerObject {
public:
    static constexpr int kMeterPeriodMs = 30;

    explicit CFXLimiterEditor(CInsertFX* effect);
    ~CFXLimiterEditor() override;

    void onTimer(int elapsedMs) override;
    CGainReductionView_Limiter* getGainReductionView() const { return m_gainReductionView; }

private:
    CFXLimiter* m_limiter;
    CGainReductionView_Limiter* m_gainReductionView = nullptr;
};

class CFXStereoMatrixEditor final : public CFXGenericEditor {
public:
    explicit CFXStereoMatrixEditor(CInsertFX* effect);
};

class CFXBitcrusherEditor final : public CFXGenericEditor {
public:
    explicit CFXBitcrusherEditor(CInsertFX* effect);
};

} // namespace Tovik
