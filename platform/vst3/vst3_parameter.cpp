// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vst3/vst3_parameter.h"

#include "framework/core/decimal_text.h"
#include "platform/vst3/vst3_strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Steinberg::Vst {

// Converts between the host's 0..1 value, a parameter's plain value and its text, and keeps
// parameters findable by ID and position. The base class's text methods go through the virtual
// toPlain and toNormalized, so an override changes the text as well. A list parameter takes its
// step count from its entries, so each append shifts what a normalised value selects.
Parameter::Parameter() = default;

Parameter::Parameter(const char* title, ParamID id, const char* units, ParamValue defaultNormalized, int32 stepCount,
                     int32 flags, UnitID unitId) {
    m_info.id = id;
    widenText(m_info.title, title);
    widenText(m_info.shortTitle, "");
    widenText(m_info.units, units);
    m_info.stepCount = stepCount;
    m_info.defaultNormalizedValue = defaultNormalized;
    m_info.unitId = unitId;
    m_info.flags = flags;
    // Stored without the clamp of setNormalized, so the caller has to pass a default within 0..1.
    storeNormalized(defaultNormalized);
}

bool Parameter::setNormalized(ParamValue normalized) {
    // Tested first because std::clamp lets a NaN through: its comparisons are all false.
    if (std::isnan(normalized)) {
        return false;
    }
    storeNormalized(std::clamp(normalized, 0.0, 1.0));
    return true;
}

void Parameter::toString(ParamValue normalized, String128 text) const {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.2f", toPlain(normalized));
    widenText(text, buffer);
}

bool Parameter::fromString(const TChar* text, ParamValue& normalized) const {
    char buffer[128];
    narrowText(buffer, sizeof(buffer), text);
    // One reading whatever the process's locale: '.' and ',' both mark the decimals.
    std::size_t used = 0;
    const double plain = Core::leadingDecimal(buffer, &used);
    // On failure normalized keeps the caller's value.
    if (used == 0 || std::isnan(plain)) {
        return false;
    }
    normalized = toNormalized(plain);
    return true;
}

ParamValue Parameter::toPlain(ParamValue given) const {
    // A host may hand any number over: one that is not a number reads as 0, the rest within 0..1.
    const ParamValue normalized = std::isnan(given) ? 0.0 : std::clamp(given, 0.0, 1.0);
    if (m_info.stepCount > 0) {
        // Cuts 0..1 into stepCount + 1 equal ranges. With stepCount 3, 0.5 gives floor(2.0) = 2;
        // 1.0 gives 4, which the minimum brings back to 3.
        return std::min<ParamValue>(m_info.stepCount, std::floor(normalized * (m_info.stepCount + 1)));
    }
    return normalized;
}

ParamValue Parameter::toNormalized(ParamValue plain) const {
    // Step 2 of 3 becomes 0.667, and toPlain returns floor(2.667) = 2, so whole steps survive the
    // round trip.
    const ParamValue normalized = m_info.stepCount > 0 ? plain / m_info.stepCount : plain;
    return std::isnan(normalized) ? 0.0 : std::clamp(normalized, 0.0, 1.0);
}

StringListParameter::StringListParameter(const char* title, ParamID id, const char* units, int32 flags, UnitID unitId)
    : Parameter(title, id, units, 0.0, -1, flags, unitId) {}

void StringListParameter::appendString(const char* entry) {
    m_entries.emplace_back(entry != nullptr ? entry : "");
    // The constructor's -1 stands for an empty list; one entry gives 0, two give 1, so this is
    // also the last valid index.
    m_info.stepCount = static_cast<int32>(m_entries.size()) - 1;
}

void StringListParameter::toString(ParamValue normalized, String128 text) const {
    const auto index = static_cast<size_t>(toPlain(normalized));
    // An empty list has plain value 0 but no entry 0, hence the bounds check.
    widenText(text, index < m_entries.size() ? m_entries[index].c_str() : "");
}

bool StringListParameter::fromString(const TChar* text, ParamValue& normalized) const {
    char buffer[128];
    narrowText(buffer, sizeof(buffer), text);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The whole text has to match exactly, including case; among equal entries the first wins.
        if (m_entries[i] == buffer) {
            normalized = toNormalized(static_cast<ParamValue>(i));
            return true;
        }
    }
    return false;
}

ParamValue StringListParameter::toPlain(ParamValue normalized) const {
    // The base class treats stepCount 0 as continuous and would return a fraction; a list with one
    // entry must give index 0.
    return m_info.stepCount > 0 ? Parameter::toPlain(normalized) : 0.0;
}

ParamValue StringListParameter::toNormalized(ParamValue plain) const {
    return m_info.stepCount > 0 ? Parameter::toNormalized(plain) : 0.0;
}

Parameter* ParameterContainer::addParameter(Parameter* parameter) {
    std::unique_ptr<Parameter> owned(parameter);
    if (owned == nullptr || m_indexById.count(owned->getInfo().id) != 0) {
        return nullptr;
    }
    // The size before push_back is the new element's position. The map keeps its own copy of the
    // ID, so changing it later through getInfo would not move the lookup.
    m_indexById.emplace(owned->getInfo().id, static_cast<int32>(m_parameters.size()));
    m_parameters.push_back(std::move(owned));
    return parameter;
}

Parameter* ParameterContainer::getParameter(ParamID id) const {
    const auto found = m_indexById.find(id);
    return found != m_indexById.end() ? m_parameters[static_cast<size_t>(found->second)].get() : nullptr;
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const {
    return index >= 0 && index < getParameterCount() ? m_parameters[static_cast<size_t>(index)].get() : nullptr;
}

void ParameterContainer::removeAll() {
    // Deletes the parameters, so pointers handed out earlier become invalid.
    m_parameters.clear();
    m_indexById.clear();
}

void ParameterContainer::reserve(int32 count) {
    m_parameters.reserve(static_cast<size_t>(count));
    m_indexById.reserve(static_cast<size_t>(count));
}

} // namespace Steinberg::Vst
