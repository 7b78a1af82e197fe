// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's own properties and its host parameter list: the 64 automation slots, the
// custom-controls switch, mute and solo per pad, the bank name, and the pad parameters made in
// the instrument's property manager. Owned by the instrument; the list never changes once made.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/four_char_code.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/property_manager.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Mute and solo of one pad with their two properties.
struct PadMuteSolo {
    bool soloed = false;
    // Read by the audio thread while a state load or the editor sets it.
    std::atomic<bool> muted{false};
    uint8_t reserved = 0;
    bool mutedBeforeSolo = false;
    Nubra::ParameterProperty muteProperty;
    Nubra::ParameterProperty soloProperty;

    void clearFlags() {
        soloed = false;
        muted = false;
        mutedBeforeSolo = false;
    }
};

// The pads' editable GUI-modifier names, which rows 177 to 179 show as their names.
class IGuiModifierNames {
public:
    // modifier 0..2; null when the pad has none.
    virtual const char* getGuiModifierName(int32_t pad, int32_t modifier) = 0;

protected:
    ~IGuiModifierNames() = default;
};

class CInstrumentParameters {
public:
    static constexpr int32_t kAutomationSlotCount = 64;
    static constexpr int32_t kBankNameSize = 128;
    static constexpr const char* kAutomationSlotFormat = "Aut%2i";
    static constexpr const char* kCustomControlsId = "PADCUSTIMVISIBLE";
    static constexpr const char* kCustomControlsName = "Display Customs";
    static constexpr const char* kMuteName = "Pad Mute";
    static constexpr const char* kSoloName = "Pad Solo";
    static constexpr const char* kInitialBankName = "Init";
    static constexpr int32_t kCustomControlsCode = Nubra::makeFourCharCode("PADC");
    static constexpr int32_t kMuteCode = Nubra::makeFourCharCode("MUTE");
    static constexpr int32_t kSoloCode = Nubra::makeFourCharCode("SOLO");
    static constexpr int32_t kBankNameCode = Nubra::makeFourCharCode("BNAM");
    static constexpr int32_t kUnitPercent = 1;
    static constexpr int32_t kUnitOnOff = 8;
    static constexpr int32_t kUnitText = 11;

    // padCount: 16 or 1 (clamped to 1..16).
    CInstrumentParameters(Nubra::CPropertyManager& manager, int32_t padCount);
    // Deletes the properties it made itself.
    ~CInstrumentParameters();
    CInstrumentParameters(const CInstrumentParameters&) = delete;
    CInstrumentParameters& operator=(const CInstrumentParameters&) = delete;

    // Makes every property and the host list; listener hears every pad parameter. Once only.
    void create(Nubra::ParameterChangeListener* listener, IGuiModifierNames* names);

    int32_t getPadCount() const { return m_padCount; }
    int32_t getNumParameters() const { return static_cast<int32_t>(m_hostParameters.size()); }
    // Null outside 0..count - 1.
    Nubra::ParameterProperty* getParameter(int32_t hostIndex) const;
    // The property's place in the host list; -1 for null or one not published.
    int32_t getParameterIndex(const Nubra::ParameterProperty* property) const;
    // Null from 64 on and below 0.
    Nubra::ParameterProperty* getAutomationSlot(int32_t slot);
    Nubra::ParameterProperty* automationSlots() { return m_automationSlots; }
    // The automation slots alone, for their stored values; the slots stay the instrument's.
    Nubra::CPropertyManager& getAutomationSlotManager() { return m_automationManager; }
    // Pad parameters only, by ID text.
    Nubra::ParameterProperty* findParameter(const char* idText);
    // Null for a pad or row from outside.
    Nubra::ParameterProperty* getPadParameter(int32_t pad, int32_t row) const;

    // Null for a pad from outside.
    PadMuteSolo* getPadMuteSolo(int32_t pad);
    const PadMuteSolo* getPadMuteSolo(int32_t pad) const;
    bool isPadMuted(int32_t pad) const;

    Nubra::ParameterProperty& getCustomControlsVisible() { return m_customControlsVisible; }
    Nubra::ParameterProperty& getBankNameProperty() { return m_bankNameProperty; }
    const char* getBankName() const { return m_bankName; }
    // At most 127 characters; the rest of the buffer is zeroed.
    void setBankName(const char* name);

    // The pad and row a changed property addresses; false for ids outside this edition's pads
    // (the instrument's own properties among them).
    static bool decodePadParameterId(int32_t fourCharCode, int32_t padCount, int32_t& pad, int32_t& row);

private:
    void createAutomationSlots();
    void createPadProperties(int32_t pad, Nubra::ParameterChangeListener* listener, IGuiModifierNames* names);
    void publish(Nubra::ParameterProperty* property);

    Nubra::CPropertyManager& m_manager;
    int32_t m_padCount;
    bool m_created = false;
    Nubra::ParameterProperty m_customControlsVisible;
    PadMuteSolo m_padMuteSolo[kMaxPadCount];
    Nubra::ParameterProperty m_bankNameProperty;
    char m_bankName[kBankNameSize] = {};
    Nubra::ParameterProperty m_automationSlots[kAutomationSlotCount];
    Nubra::CPropertyManager m_automationManager;
    std::vector<Nubra::ParameterProperty*> m_hostParameters;
    std::vector<Nubra::ParameterProperty*> m_ownedParameters;
    // Pad p's row j at padParameterId(p, j).
    std::vector<Nubra::ParameterProperty*> m_padParameters;
};
