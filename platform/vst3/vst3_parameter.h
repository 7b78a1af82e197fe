// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's parameter objects: a parameter with its description and normalised value, a
// list parameter over named entries, and the owning container that finds them by ID or position.
// The container is filled during initialisation; lookups allocate nothing.
#pragma once

#include "platform/vst3/vst3_controller.h"

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Steinberg::Vst {

class Parameter {
public:
    Parameter();
    // A stepCount of 0 is continuous; plain values then equal normalised ones.
    Parameter(const char* title, ParamID id, const char* units = nullptr, ParamValue defaultNormalized = 0.0,
              int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);
    virtual ~Parameter() = default;
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    const ParameterInfo& getInfo() const { return m_info; }
    ParameterInfo& getInfo() { return m_info; }

    // Clamps into 0..1; false when the value was refused (one that is not a number).
    virtual bool setNormalized(ParamValue normalized);
    virtual ParamValue getNormalized() const { return m_valueNormalized.load(std::memory_order_relaxed); }
    virtual void toString(ParamValue normalized, String128 text) const;
    virtual bool fromString(const TChar* text, ParamValue& normalized) const;
    virtual ParamValue toPlain(ParamValue normalized) const;
    // Always within 0..1 (0 for a plain value that is not a number).
    virtual ParamValue toNormalized(ParamValue plain) const;

protected:
    // Stores without any other effect; any thread.
    void storeNormalized(ParamValue normalized) { m_valueNormalized.store(normalized, std::memory_order_relaxed); }

    ParameterInfo m_info{};

private:
    std::atomic<ParamValue> m_valueNormalized{0.0};
};

// A stepped parameter whose plain values are the indexes of its entries.
class StringListParameter : public Parameter {
public:
    StringListParameter(const char* title, ParamID id, const char* units = nullptr,
                        int32 flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList,
                        UnitID unitId = kRootUnitId);

    void appendString(const char* entry);

    void toString(ParamValue normalized, String128 text) const override;
    bool fromString(const TChar* text, ParamValue& normalized) const override;
    ParamValue toPlain(ParamValue normalized) const override;
    ParamValue toNormalized(ParamValue plain) const override;

private:
    std::vector<std::string> m_entries;
};

class ParameterContainer {
public:
    // Takes ownership; a second parameter with an ID already present is refused (and deleted).
    Parameter* addParameter(Parameter* parameter);
    Parameter* getParameter(ParamID id) const;
    Parameter* getParameterByIndex(int32 index) const;
    int32 getParameterCount() const { return static_cast<int32>(m_parameters.size()); }
    void removeAll();
    void reserve(int32 count);

private:
    std::vector<std::unique_ptr<Parameter>> m_parameters;
    std::unordered_map<ParamID, int32> m_indexById;
};

} // namespace Steinberg::Vst
