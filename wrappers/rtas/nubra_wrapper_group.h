// SPDX-License-Identifier: GPL-3.0-or-later
// The RTAS plug-in group: it names the manufacturer and the plug-in family, registers the
// placeholder view class the process's view stands on, and makes the effect types of every
// descriptor of the framework's list, each bound to its descriptor's creation callback. The
// library makes it through createNubraWrapperGroup and owns it.
#pragma once

#include "platform/rtas/rtas_group.h"

inline constexpr const char* kRtasManufacturerNames = "Tamsdorff Audio.\ntAud\n";
inline constexpr OSType kRtasManufacturerID = makeOSType("tAud");
inline constexpr int32_t kRtasFamilyNamesValue = 1;
inline constexpr int32_t kRtasGroupProperty = 14;
inline constexpr int32_t kRtasTypeAttribute = 6;
inline constexpr int32_t kRtasMultipleOutputsProperty = 41;
inline constexpr int32_t kRtasCategoryInstrument = 2048;
inline constexpr const char* kRtasPageTables = "MonoPageTables";
inline constexpr const char* kPlaceholderViewClass = "NoUIView";

class CEffectTypeRTAS_Multi : public CEffectTypeRTAS {
public:
    CEffectTypeRTAS_Multi(OSType typeId, OSType productId, int32_t category)
        : CEffectTypeRTAS(typeId, productId, category) {}
};

class CNubraWrapperGroup : public CEffectGroupMIDI {
public:
    CNubraWrapperGroup();
    ~CNubraWrapperGroup() override = default;

    void Initialize() override;
    void CreateEffectTypes() override;
};

CProcessGroup* createNubraWrapperGroup();
