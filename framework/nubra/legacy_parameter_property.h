// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter class of the older framework generation. The hosted sibling instrument hands
// over objects of this class made by its own library; the instrument wraps each in a current
// property and calls the 35 operations by their place, so their order and the layout are fixed.
#pragma once

#include "framework/nubra/parameter_table_entry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OLD_Nubra {

class ParameterProperty;

class ParameterChangeListener {
public:
    virtual ~ParameterChangeListener() = default;
    virtual void parameterChanged(ParameterProperty* property) = 0;
};

// The older framework's value-to-text hooks (no buffer size: foreign code fills them).
using LegacyValueToText = void (*)(float value, char* text, bool appendUnit);
using LegacyValueToTextEx = void (*)(ParameterProperty* property, float value, char* text, bool appendUnit,
                                     void* userData);

class ILegacyValueFormatter {
public:
    virtual void formatValue(float value, char* text, bool appendUnit) = 0;

protected:
    ~ILegacyValueFormatter() = default;
};

// No virtual destructor: the library that made an object deletes it.
class ParameterProperty {
public:
    ParameterProperty();
    ParameterProperty(const ParameterProperty&) = delete;
    ParameterProperty& operator=(const ParameterProperty&) = delete;

    virtual void setName(const char* text);
    virtual const char* getName();
    // Copies at most size - 1 characters and always terminates.
    virtual void copyName(char* buffer, int32_t size);
    virtual void setShortName(const char* text);
    virtual const char* getShortName();
    virtual void copyShortName(char* buffer, int32_t size);
    virtual void setId(const char* text);
    virtual const char* getId();
    // The unit text of the code ("ms", "%", "dB", "Hz" or empty): at most 3 bytes.
    virtual void copyUnit(char* buffer);
    virtual void setUnitCode(int32_t code);
    virtual int32_t getUnitCode();
    virtual float getMin();
    virtual float getMax();
    virtual void setMin(float minimum);
    virtual void setMax(float maximum);
    virtual void addListener(ParameterChangeListener* listener, bool tellNow);
    virtual void removeListener(ParameterChangeListener* listener);
    virtual void setNormalizedValueExcept(ParameterChangeListener* except, float normalized);
    virtual void setNormalizedValueAll(float normalized);
    virtual void setValueFromText(const char* text);
    virtual void setValueExcept(ParameterChangeListener* except, float value);
    virtual void setValue(float value);
    virtual void resetToDefault();
    virtual void setDefault(float value);
    virtual float getDefaultNormalized();
    virtual float getDefault();
    virtual void setSkew(float skew);
    virtual float getSkew();
    // Rounds half up.
    virtual int32_t getValueInt();
    virtual bool getValueBool();
    virtual float getValueNormalized();
    virtual float getValue();
    virtual void setAutomatable(bool automatable);
    virtual bool isAutomatable();
    virtual void initFromTableEntry(const ParameterTableEntry& entry);

    // Layout shared with the sibling's library (offsets in the 64-bit and 32-bit builds in the
    // comments); the formatter reads the hooks and the user data directly.
    int32_t fourCharCode = 0;                        // 8 / 4
    int32_t notifyDepth = 0;                         // 12 / 8: ours; foreign code never reads it
    LegacyValueToText valueToText = nullptr;         // 16 / 12
    LegacyValueToTextEx valueToTextEx = nullptr;     // 24 / 16
    ILegacyValueFormatter* formatter = nullptr;      // 32 / 20
    std::string idText;                              // 40 / 24
    std::string name;                                // 72 / 48
    std::string shortName;                           // 104 / 72
    int32_t unitCode = 1;                            // 136 / 96
    float minimum = 0.0f;                            // 140 / 100
    float maximum = 1.0f;                            // 144 / 104
    float defaultValue = 0.0f;                       // 148 / 108
    float value = 0.0f;                              // 152 / 112
    float skew = 0.0f;                               // 156 / 116
    std::vector<ParameterChangeListener*> listeners; // 160 / 120
    bool automatable = true;                         // 184 / 132
    void* userData = nullptr;                        // 192 / 136
    bool emptyEntries = false;                       // 200 / 140: ours; foreign code never reads it
    bool notificationsOn = true;                     // 201 / 141
    // Beyond the shared layout, so only this library's objects have it: the room of the user-data
    // buffer that a typed text of unit code 11 is copied into (0: not copied).
    int32_t userDataSize = 0;

protected:
    ~ParameterProperty();

private:
    void notify(ParameterChangeListener* except);
};

// A property created by this library, deletable from here.
class CLegacyParameterProperty final : public ParameterProperty {
public:
    ~CLegacyParameterProperty() = default;
};

// Writes "name: value unit" of a legacy property (also a foreign one) into buffer (size bytes).
void formatLegacyParameterValue(ParameterProperty* property, char* buffer, int32_t size, bool omitName, bool withUnit,
                                bool fullPrecision);
void formatLegacyValue(ParameterProperty* property, float value, char* buffer, int32_t size, bool omitName,
                       bool withUnit, bool fullPrecision);

} // namespace OLD_Nubra
