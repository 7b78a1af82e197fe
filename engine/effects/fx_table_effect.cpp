// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_table_effect.h"

// Connects an effect to the properties it listens to, with a table row and a modulation pair found
// by the same index. A changed property and a changed modulation both end in the effect's
// parameterChanged, which can ask effectiveValue for the combined result. The table is held by
// reference, so it must outlive the effect.
CListeningInsertFX::CListeningInsertFX(const std::vector<ParameterTableEntry>& table) : table(table) {}

CListeningInsertFX::~CListeningInsertFX() {
    for (int32_t i = 0; i < getNumParameters(); ++i) {
        if (Nubra::ParameterProperty* property = getParameter(i)) {
            // A property that is still alive after this must not call back into a destroyed
            // effect.
            property->removeListener(this);
        }
    }
    if (editor != nullptr) {
        editor->release();
    }
}

void CListeningInsertFX::buildParameters() {
    createParameters(table, this);
}

const ParameterTableEntry* CListeningInsertFX::getParameterTableEntry(int32_t index) {
    return index >= 0 && index < getNumParameters() ? &table[static_cast<size_t>(index)] : nullptr;
}

float* CListeningInsertFX::getModulationPair(int32_t index) {
    // Pairs exist for the first kMaxParameters only; later parameters get null and cannot be
    // modulated.
    return index >= 0 && index < getNumParameters() && index < kMaxParameters ? pairs[index] : nullptr;
}

void CListeningInsertFX::onModulationChanged(int32_t, Nubra::ParameterProperty* property) {
    reapplyParameter(property);
}

IFXEditorView* CListeningInsertFX::getEditor() {
    // Without a factory the editor stays null, and a later call tries again.
    if (editor == nullptr && editorFactory != nullptr) {
        editor = editorFactory->createEffectEditor(this);
    }
    return editor;
}

int32_t CListeningInsertFX::indexOf(Nubra::ParameterProperty* property) const {
    if (property == nullptr) {
        return -1;
    }
    // The property's code doubles as its index in the table and in pairs.
    const int32_t index = property->fourCharCode;
    return index >= 0 && index < static_cast<int32_t>(table.size()) && index < kMaxParameters ? index : -1;
}

float CListeningInsertFX::effectiveValue(Nubra::ParameterProperty* property) const {
    const int32_t index = indexOf(property);
    const float c0 = index >= 0 ? pairs[index][0] : 0.0f;
    const float c1 = index >= 0 ? pairs[index][1] : 0.0f;
    // With no modulation the value is returned as it is, without a trip through the normalized
    // range and skew that could round it.
    if (c0 == 0.0f && c1 == 0.0f) {
        return property->getValue();
    }
    return effectiveParameterValue(property->getValueNormalized(), property->getMin(), property->getMax(),
                                   property->getSkew(), c0, c1);
}

void CListeningInsertFX::refreshParameter(int32_t index) {
    reapplyParameter(getParameter(index));
}

void CListeningInsertFX::resetParameterNow(int32_t index) {
    if (Nubra::ParameterProperty* property = getParameter(index)) {
        property->resetToDefault();
    }
}
