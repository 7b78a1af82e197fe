// SPDX-License-Identifier: GPL-3.0-or-later
// Every parameter of the system: a plain value inside a range, its skewed normalised position,
// the texts it is known by, its unit code (which also selects how it is shown and read), default,
// automatable flag and host index. Owned by whoever holds it; listeners are told of every change.
// audio thread (host automation): the value setters, mappings and notifications allocate nothing
// and never wait; only adding a listener may. Interface listeners (views) are told on the
// interface thread only: a change made elsewhere raises the property's notice, and the editors'
// next idle tells them. Their list is guarded by the interface delivery lock, so views may come
// and go while another thread changes the value.
#pragma once

#include "framework/core/strings.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_table_entry.h"
#include "framework/nubra/parameter_value_forms.h"
#include "framework/nubra/plugin_parameter.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Nubra {

class ParameterProperty;

// Value-to-text functions an owner may install; each writes at most size bytes, terminator
// included.
using ValueToTextFunction = void (*)(float value, char* text, int32_t size, bool appendUnit);
using ValueToTextFunctionEx = void (*)(const ParameterProperty* property, float value, char* text, int32_t size,
                                       bool appendUnit, void* userData);
// A typed-text reader an owner installs beside its own value-to-text function, so that its texts
// read back as the values they show: false for a text it cannot read, value untouched.
using TextToValueFunction = bool (*)(const char* text, float& value);

// A formatter object an owner may install instead (slot 0 is the format operation).
class IValueFormatter {
public:
    virtual void formatValue(float value, char* text, int32_t size, bool appendUnit) = 0;

protected:
    ~IValueFormatter() = default;
};

// Flags of formatValue.
inline constexpr int kFormatAppendUnit = 1;
inline constexpr int kFormatWithName = 2;
inline constexpr int kFormatShort = 4;

class ParameterProperty : public IPluginParameter {
public:
    ParameterProperty();
    ~ParameterProperty() override;
    ParameterProperty(const ParameterProperty&) = delete;
    ParameterProperty& operator=(const ParameterProperty&) = delete;

    // IPluginParameter
    Core::IString* getIdString() override { return &m_id; }
    Core::IString* getNameString() override { return &m_name; }
    Core::IString* getUnitString() override { return &m_unit; }
    double getNormalizedValue() override;
    void setNormalizedValue(double normalized) override;
    void getDisplayText(double plainValue, Core::IString* out) override;
    double plainToNormalized(double plainValue) override;
    double normalizedToPlain(double normalized) override;
    double getDefaultNormalizedValue() override { return getDefaultNormalized(); }

    virtual void setName(const char* text) { m_name.assign(text); }
    virtual const char* getName() const { return m_name.text(); }
    // buffer: at least 128 bytes.
    virtual void copyName(char* buffer) const { m_name.copyTo(buffer); }
    virtual void setShortName(const char* text) { m_shortName.assign(text); }
    virtual const char* getShortName() const { return m_shortName.text(); }
    // buffer: at least 64 bytes.
    virtual void copyShortName(char* buffer) const { m_shortName.copyTo(buffer); }
    virtual void setId(const char* text) { m_id.assign(text); }
    virtual const char* getId() const { return m_id.text(); }
    virtual const char* getUnit() const { return m_unit.text(); }
    // buffer: at least 64 bytes.
    virtual void copyUnit(char* buffer) const { m_unit.copyTo(buffer); }
    // Also sets the unit text; tells nobody.
    virtual void setUnitCode(int32_t code);
    virtual int32_t getUnitCode() const { return m_unitCode; }
    virtual float getMin() const { return m_min; }
    virtual float getMax() const { return m_max; }
    // Re-clamps the value; listeners hear only of a value that changed.
    virtual void setMin(float minimum);
    virtual void setMax(float maximum);
    // Appends an absent listener; tellNow tells it at once (also when already present); an
    // interface listener added on another thread is told at the next idle instead.
    virtual void addListener(ParameterChangeListener* listener, bool tellNow);
    virtual void removeListener(ParameterChangeListener* listener);
    virtual void setNormalizedValueExcept(ParameterChangeListener* except, float normalized);
    virtual void setNormalizedValueAll(float normalized);
    // Reads a typed text by readValueFromText and sets the value (null, or a text it cannot read,
    // does nothing).
    virtual void setValueFromText(const char* text);
    virtual void setValueExcept(ParameterChangeListener* except, float value);
    virtual void setValue(float value);
    virtual void resetToDefault();
    // Stores the clamped default; tells nobody.
    virtual void setDefault(float value);
    virtual float getDefaultNormalized() const;
    // Kept as a second entry so the later operations keep their places.
    virtual float getDefaultNormalizedAgain() const { return getDefaultNormalized(); }
    virtual float getDefault() const { return m_default; }
    // Tells every listener, also when the skew is unchanged.
    virtual void setSkew(float skew);
    virtual float getSkew() const { return m_skew; }
    // The value as an index and as a switch, by the property's reading (below).
    virtual int32_t getValueInt() const;
    virtual bool getValueBool() const { return ValueForm::isOn(m_reading, getValue()); }
    virtual float getValueNormalized() const;
    virtual float getValue() const { return storedValue(); }
    // The stored value, whatever a derived getValue reports.
    float storedValue() const { return m_value.load(std::memory_order_relaxed); }
    virtual void setAutomatable(bool automatable) { m_automatable = automatable; }
    virtual bool isAutomatable() const { return m_automatable; }
    virtual void initFromTableEntry(const ParameterTableEntry& entry);
    virtual void* getFormatUserData() const { return m_userData; }
    // Writes the value as text into buffer (size bytes, terminator included); flags above. The
    // display and parsing rules live in parameter_display.cpp.
    virtual void formatValue(float value, char* buffer, int32_t size, int flags) const;
    // The value setValueFromText would set for text, before clamping, without setting it; false
    // for a text the property cannot read (setValueFromText then leaves the value as it is).
    virtual bool readValueFromText(const char* text, float& value) const;

    // Owner-side set-up of the display.
    void setValueToText(ValueToTextFunction function) { m_valueToText = function; }
    void setValueToTextEx(ValueToTextFunctionEx function) { m_valueToTextEx = function; }
    void setValueFormatter(IValueFormatter* formatter) { m_formatter = formatter; }
    // Replaces the unit code's reading of typed texts (readValueFromText).
    void setTextToValue(TextToValueFunction function) { m_textToValue = function; }
    bool readsOwnTexts() const { return m_textToValue != nullptr; }
    // For unit code 11 the user data is the buffer a typed text is copied into (size bytes);
    // with size 0 no text is copied.
    void setFormatUserData(void* userData, int32_t size = 0) {
        m_userData = userData;
        m_userDataSize = size;
    }
    // The form the value is read by where it acts (ValueForm::Reading): getValueInt, getValueBool
    // and the built-in texts of integers and switches follow it, so that a menu, a switch's view
    // and a text show what the engine plays. By default a whole number nudged away from zero, and
    // a switch on above one half.
    void setValueReading(ValueForm::Reading reading) { m_reading = reading; }
    ValueForm::Reading valueReading() const { return m_reading; }
    bool hasCustomFormat() const { return m_valueToText || m_valueToTextEx || m_formatter; }
    void setNotificationsEnabled(bool enabled) { m_notificationsOn.store(enabled, std::memory_order_relaxed); }
    bool notificationsEnabled() const { return m_notificationsOn.load(std::memory_order_relaxed); }
    int32_t listenerCount() const;
    // Tells every listener but except (null: all), most recently added first, the plain ones
    // before the interface ones; nothing while notifications are off. Off the interface thread,
    // and on it while their gate is shut (a change a host makes there while its instance loads
    // on another thread), the interface listeners are all told at the next idle that passes it.
    void notifyListeners(ParameterChangeListener* except);
    // Tells every listener whatever the notification switch says.
    void notifyListenersUnconditionally();
    // Tells only the interface listeners (the views) but except, while notifications are on: a
    // view that rebinds to the property shows its value again, and the host, which listens
    // plainly, hears of no change that was not made.
    void notifyViews(ParameterChangeListener* except);

    // Written directly by the owner.
    int32_t fourCharCode = 0;
    int32_t hostIndex = -1;

private:
    // Raised by changes off the interface thread; tells the interface listeners when delivered.
    class CViewNotice : public CInterfaceNotice {
    public:
        explicit CViewNotice(ParameterProperty& property) : m_property(property) {}
        ~CViewNotice() override { unwatch(); }

    protected:
        void deliverNotice() override { m_property.notifyInterfaceListeners(nullptr); }

    private:
        ParameterProperty& m_property;
    };

    void storeValue(float value) { m_value.store(value, std::memory_order_relaxed); }
    void notify(ParameterChangeListener* except, bool always);
    // Interface thread.
    void notifyInterfaceListeners(ParameterChangeListener* except);
    // Any thread: the interface listeners now when this is the interface thread and their gate
    // passes, else at the delivery.
    void tellInterfaceListeners(ParameterChangeListener* except);
    static int32_t listenerCountIn(const std::vector<ParameterChangeListener*>& list);

    ValueToTextFunction m_valueToText = nullptr;
    ValueToTextFunctionEx m_valueToTextEx = nullptr;
    IValueFormatter* m_formatter = nullptr;
    TextToValueFunction m_textToValue = nullptr;
    Core::CStringBufferd<64> m_id;
    Core::CStringBufferd<128> m_name;
    Core::CStringBufferd<64> m_shortName;
    Core::CStringBufferd<64> m_unit;
    int32_t m_unitCode = kUnitCodeDefault;
    ValueForm::Reading m_reading = ValueForm::Reading::kWholeNumber;
    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_default = 0.0f;
    std::atomic<float> m_value{0.0f};
    float m_skew = 0.0f;
    std::vector<ParameterChangeListener*> m_listeners;
    bool m_automatable = true;
    void* m_userData = nullptr;
    int32_t m_userDataSize = 0;
    std::atomic<bool> m_notificationsOn{true};
    // Depth of running notifications; while above 0 removal only empties entries.
    std::atomic<int32_t> m_notifying{0};
    bool m_hasEmptyEntries = false;
    // Guarded by the interface delivery lock, as are the two after it.
    std::vector<ParameterChangeListener*> m_interfaceListeners;
    int32_t m_interfaceNotifying = 0;
    bool m_interfaceHasEmptyEntries = false;
    CViewNotice m_viewNotice{*this};

    static constexpr int32_t kUnitCodeDefault = 1;
};

// The plain value the property's value takes when moved by a bipolar amount in [-1, 1],
// ignoring the skew.
float modulatedParameterValue(const ParameterProperty* property, float amount);

} // namespace Nubra
