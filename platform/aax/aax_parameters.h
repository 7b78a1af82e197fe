// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the AAX library's parameters: a parameter with its identifier, name, normalised
// value and default, a taper that maps the normalised value to the real one, a display that turns
// the real value into text, and the manager that owns an effect's parameters.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Maps between the 0..1 value a parameter stores and the real value in type T. Each AAX_CParameter
// owns a clone, so one taper object can serve to construct several parameters.
template <typename T> class AAX_ITaperDelegate {
public:
    // Virtual because AAX_CParameter deletes its clone through this base type.
    virtual ~AAX_ITaperDelegate() = default;
    // Returns a new object that the caller must own and delete; AAX_CParameter puts it straight
    // into a unique_ptr.
    virtual AAX_ITaperDelegate* Clone() const = 0;
    virtual T NormalizedToReal(double normalized) const = 0;
    virtual double RealToNormalized(T real) const = 0;
};

template <typename T> class AAX_IDisplayDelegate {
public:
    virtual ~AAX_IDisplayDelegate() = default;
    virtual AAX_IDisplayDelegate* Clone() const = 0;
    virtual std::string ValueToString(T value) const = 0;
};

// A straight line from minimum at 0 to maximum at 1. For -60 to 12, 0.5 gives -60 + 72 * 0.5 =
// -24, and -24 gives 36 / 72 = 0.5 back. Neither direction clamps; the parameter's setter does
// that for normalised values.
template <typename T> class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T> {
public:
    explicit AAX_CLinearTaperDelegate(T minimum = T(0), T maximum = T(1)) : m_min(minimum), m_max(maximum) {}
    AAX_ITaperDelegate<T>* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
    // Worked out in double, so the subtraction cannot wrap for an unsigned T; an integer T drops
    // the fraction of the result.
    T NormalizedToReal(double n) const override { return T(double(m_min) + (double(m_max) - double(m_min)) * n); }
    double RealToNormalized(T real) const override {
        const double span = double(m_max) - double(m_min);
        // With equal ends every real value maps to 0, which avoids a division by zero.
        return span != 0.0 ? (double(real) - double(m_min)) / span : 0.0;
    }

private:
    T m_min;
    T m_max;
};

template <typename T> class AAX_CBinaryTaperDelegate final : public AAX_ITaperDelegate<T> {
public:
    AAX_ITaperDelegate<T>* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
    // Exactly 0.5 still counts as off.
    T NormalizedToReal(double n) const override { return n > 0.5 ? T(1) : T(0); }
    double RealToNormalized(T real) const override { return real ? 1.0 : 0.0; }
};

template <typename T> class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T> {
public:
    explicit AAX_CNumberDisplayDelegate(int32_t precision = 2) : m_precision(precision) {}
    AAX_IDisplayDelegate<T>* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }
    std::string ValueToString(T value) const override {
        // snprintf cuts longer text to 63 characters and the terminator.
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", int(m_precision), double(value));
        return text;
    }

private:
    int32_t m_precision;
};

template <typename T> class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T> {
public:
    // Both texts are copied, so they need not outlive the call, but neither may be null, as
    // std::string cannot be built from a null pointer.
    AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText) : m_false(falseText), m_true(trueText) {}
    AAX_IDisplayDelegate<T>* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }
    std::string ValueToString(T value) const override { return value ? m_true : m_false; }

private:
    std::string m_false;
    std::string m_true;
};

enum class AAX_EParameterType { continuous, discrete };

// The part of a parameter that does not depend on its real type, so that one manager can hold
// parameters of different T. Only the normalised value is state; the real value and its text are
// derived from it on request.
class AAX_IParameter {
public:
    virtual ~AAX_IParameter() = default;
    const std::string& Identifier() const { return m_id; }
    const std::string& Name() const { return m_name; }
    bool Automatable() const { return m_automatable; }
    double GetNormalizedValue() const { return m_normalized; }
    // Clamped to 0..1.
    void SetNormalizedValue(double normalized) { m_normalized = std::fmin(1.0, std::fmax(0.0, normalized)); }
    double GetNormalizedDefault() const { return m_default; }
    // The step count and type are only kept for callers to read: SetNormalizedValue does not snap
    // to steps.
    int32_t GetNumberOfSteps() const { return m_steps; }
    void SetNumberOfSteps(int32_t steps) { m_steps = steps; }
    AAX_EParameterType GetType() const { return m_type; }
    void SetType(AAX_EParameterType type) { m_type = type; }
    virtual std::string GetValueString() const = 0;

protected:
    AAX_IParameter(const char* id, const char* name, double normalizedDefault, bool automatable)
        : m_id(id ? id : ""), m_name(name ? name : ""), m_automatable(automatable) {
        // Goes through the setter so that the default is clamped like any other value: 1.3 makes
        // both the value and the default 1.0.
        SetNormalizedValue(normalizedDefault);
        m_default = m_normalized;
    }

private:
    std::string m_id;
    std::string m_name;
    bool m_automatable;
    double m_normalized = 0.0;
    double m_default = 0.0;
    int32_t m_steps = 0;
    AAX_EParameterType m_type = AAX_EParameterType::continuous;
};

template <typename T> class AAX_CParameter final : public AAX_IParameter {
public:
    // The base is initialised first, so the default is converted with the caller's taper, before
    // m_taper exists. Both delegates are then cloned, and the caller's may be temporaries.
    AAX_CParameter(const char* id, const char* name, T defaultValue, const AAX_ITaperDelegate<T>& taper,
                   const AAX_IDisplayDelegate<T>& display, bool automatable)
        : AAX_IParameter(id, name, taper.RealToNormalized(defaultValue), automatable), m_taper(taper.Clone()),
          m_display(display.Clone()) {}
    T GetValue() const { return m_taper->NormalizedToReal(GetNormalizedValue()); }
    // The stored value passes through the taper and then the display, so the text always matches
    // GetValue.
    std::string GetValueString() const override { return m_display->ValueToString(GetValue()); }

private:
    std::unique_ptr<AAX_ITaperDelegate<T>> m_taper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> m_display;
};

// Owns an effect's parameters, in the order they were added.
class AAX_CParameterManager {
public:
    // Takes ownership: the parameter must come from new, must not be null, since GetParameterByID
    // dereferences every entry, and must be added only once, or it would be deleted twice.
    void AddParameter(AAX_IParameter* parameter) { m_parameters.emplace_back(parameter); }
    // Null when no parameter has that identifier.
    AAX_IParameter* GetParameterByID(const char* id) const;
    int32_t NumParameters() const { return int32_t(m_parameters.size()); }
    AAX_IParameter* GetParameter(int32_t index) const {
        // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
        return index >= 0 && index < NumParameters() ? m_parameters[size_t(index)].get() : nullptr;
    }

private:
    // Held by pointer, so a parameter's address stays valid when the vector grows.
    std::vector<std::unique_ptr<AAX_IParameter>> m_parameters;
};

// Which parameter's packets go to which data-in port of the algorithm context.
class AAX_CPacketDispatcher {
public:
    // Appends without looking for an existing route, so one parameter can feed several fields; a
    // null identifier is kept as an empty string.
    void RegisterPacket(const char* parameterId, int32_t field) {
        m_routes.push_back({parameterId ? parameterId : "", field});
    }
    struct Route {
        std::string parameterId;
        int32_t field;
    };
    const std::vector<Route>& routes() const { return m_routes; }

private:
    std::vector<Route> m_routes;
};
