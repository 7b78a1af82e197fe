// SPDX-License-Identifier: GPL-3.0-or-later
// What the sibling-instrument overlay of a pad tile needs of its pad: the pad's mode and frozen
// flag, the freeze itself, and the pad's bridge to the sibling instrument (its editor operations
// and the one parameter the bridge wraps apart from the indexed ones). The instrument's link
// reads them through the editor data interface; tests put a double in its place. Interface thread.
#pragma once

#include <cstdint>

class IEditorDataInterface;
class ISamplerInterface;

namespace Nubra {
class ParameterProperty;
}

namespace Tovik {

class ITambraPadLink {
public:
    virtual ~ITambraPadLink() = default;
    virtual bool isTambraMode() = 0;
    virtual bool isTambraFrozen() = 0;
    // Freezing renders the sibling's current sound into layer A, and the pad plays that.
    virtual void setTambraFreeze(bool on) = 0;
    // Whether the pad has a bridge to the sibling instrument.
    virtual bool hasBridge() = 0;
    // The bridge's editor operations; null without a bridge or when the sibling offers none.
    virtual ISamplerInterface* getSamplerInterface() = 0;
    // Null without a bridge or when the sibling has no such parameter.
    virtual Nubra::ParameterProperty* getExtraParameter() = 0;
};

class CInstrumentTambraPadLink final : public ITambraPadLink {
public:
    CInstrumentTambraPadLink(IEditorDataInterface* instance, int32_t pad) : m_instance(instance), m_pad(pad) {}

    bool isTambraMode() override;
    bool isTambraFrozen() override;
    void setTambraFreeze(bool on) override;
    bool hasBridge() override;
    ISamplerInterface* getSamplerInterface() override;
    Nubra::ParameterProperty* getExtraParameter() override;

private:
    IEditorDataInterface* m_instance;
    int32_t m_pad;
};

} // namespace Tovik
