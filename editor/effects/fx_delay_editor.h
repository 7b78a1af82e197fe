// SPDX-License-Identifier: GPL-3.0-or-later
// The delay's editor: the type menu, the time as a note value or, for the "Pattern" type, as a
// ratio pattern in the same place (exactly one of the two shown, following the type at every
// change and visibility change), knobs, the feedback filter band and the momentary feedback
// reset. The delay makes it in its own constructor. Interface thread.
#pragma once

#include "editor/effects/fx_generic_editor.h"
#include "framework/nubra/parameter_listener.h"

namespace Tovik {

class CFXDelayEditor final : public CFXGenericEditor, public Nubra::InterfaceParameterListener {
public:
    explicit CFXDelayEditor(CInsertFX* effect);
    ~CFXDelayEditor() override;

    void setVisible(bool visible) override;
    void parameterChanged(Nubra::ParameterProperty* property) override;

    COptionMenu* getNoteValueMenu() const { return m_noteValueMenu; }
    COptionMenu* getRatioMenu() const { return m_ratioMenu; }

private:
    void applyTypeRule();

    COptionMenu* m_noteValueMenu = nullptr;
    COptionMenu* m_ratioMenu = nullptr;
    Nubra::ParameterProperty* m_typeParameter = nullptr;
};

} // namespace Tovik
