// SPDX-License-Identifier: GPL-3.0-or-later
// Where the effects find their default single-effect presets: the content folder of the
// preferences and the single-effect preset reader. One per process, handed to every pad's effect
// chain by the editor layer. Interface thread.
#pragma once

#include "engine/effects/fx_preset_source.h"

namespace Tovik {

class CSinglePresetSource final : public IFXPresetSource {
public:
    static CSinglePresetSource& instance();

    std::string getContentLocation() override;
    // True only when the file was read and applied to the effect.
    bool readSinglePreset(CInsertFX* effect, const char* path) override;
};

} // namespace Tovik
