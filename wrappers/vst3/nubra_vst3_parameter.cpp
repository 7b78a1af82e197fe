// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/nubra_vst3_parameter.h"

#include "framework/nubra/parameter_math.h"
#include "framework/nubra/typed_parameter_text.h"
#include "instrument/sampler/host_limits.h"
#include "platform/vst3/vst3_strings.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

// Keeps two copies of one value in step: the property's own and the normalized one the host reads.
// A host value goes through setNormalized into the property and then into the store, while a
// change made elsewhere comes back through parameterChanged. The conversions and texts work from
// the property's range and skew and change neither copy.
NubraVST3Parameter::NubraVST3Parameter(Nubra::ParameterProperty* property, ParamID id, bool isProgramChange,
                                       int32 stepCount, bool isBypass)
    : m_property(property), m_isProgramChange(isProgramChange) {
    m_info.id = id;
    widenText(m_info.title, property->getName());
    widenText(m_info.shortTitle, property->getShortName());
    widenText(m_info.units, "");
    m_info.stepCount = stepCount;
    m_info.defaultNormalizedValue = isProgramChange || isBypass ? 0.0 : property->getDefaultNormalized();
    m_info.unitId = kRootUnitId;
    // A program change is published as a list without kCanAutomate, whatever the property says.
    if (isProgramChange) {
        m_info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
    } else {
        m_info.flags = property->isAutomatable() ? ParameterInfo::kCanAutomate : 0;
        if (isBypass) {
            m_info.flags |= ParameterInfo::kIsBypass;
        }
    }
    // Told at once, so the host value starts as the property's.
    property->addListener(this, true);
}

NubraVST3Parameter::~NubraVST3Parameter() {
    m_property->removeListener(this);
}

bool NubraVST3Parameter::setNormalized(ParamValue given) {
    ParamValue normalized = 0.0;
    if (!HostLimits::takeNormalized(given, normalized)) {
        return false;
    }
    // Checked after the value itself, so a value that is not a number is refused even during a
    // drag.
    if (isEditing()) {
        return true;
    }
    // Passes itself as the listener to leave out and stores the host's double directly; a value
    // read back from the property would be rounded to float, 0.1 becoming about 0.10000000149.
    m_property->setNormalizedValueExcept(this, static_cast<float>(normalized));
    storeNormalized(normalized);
    return true;
}

void NubraVST3Parameter::storeHostValue(ParamValue normalized) {
    storeNormalized(HostLimits::toHostNormalized(normalized));
}

// The value goes through toPlain and is clamped there, so 1.5 gives the same text as 1.0.
void NubraVST3Parameter::toString(ParamValue normalized, String128 text) const {
    char buffer[128];
    m_property->formatValue(static_cast<float>(toPlain(normalized)), buffer, sizeof(buffer), Nubra::kFormatAppendUnit);
    widenText(text, buffer);
}

bool NubraVST3Parameter::fromString(const TChar* text, ParamValue& normalized) const {
    char buffer[128];
    narrowText(buffer, sizeof(buffer), text);
    // A conversion: the property stays as it is, and the host sets the answer if it wants it.
    float plain = 0.0f;
    if (!Nubra::readTypedText(*m_property, buffer, plain)) {
        return false;
    }
    // Written only on success; on false the caller's value is untouched. Text beyond the range
    // ends at 0 or 1.
    normalized = HostLimits::toHostNormalized(
        Nubra::plainToNormalizedSkewed(plain, m_property->getMin(), m_property->getMax(), m_property->getSkew()));
    return true;
}

// Clamps the input before converting, whereas toNormalized clamps the result, since a plain value
// has the property's range rather than 0..1.
ParamValue NubraVST3Parameter::toPlain(ParamValue normalized) const {
    return Nubra::normalizedToPlainSkewed(static_cast<float>(HostLimits::toHostNormalized(normalized)),
                                          m_property->getMin(), m_property->getMax(), m_property->getSkew());
}

ParamValue NubraVST3Parameter::toNormalized(ParamValue plain) const {
    return HostLimits::toHostNormalized(Nubra::plainToNormalizedSkewed(static_cast<float>(plain), m_property->getMin(),
                                                                       m_property->getMax(), m_property->getSkew()));
}

// Also runs during construction, through addListener. It does not look at the editing mark, so
// values from a drag are stored too.
void NubraVST3Parameter::parameterChanged(Nubra::ParameterProperty* property) {
    if (property == m_property) {
        storeNormalized(HostLimits::toHostNormalized(m_property->getValueNormalized()));
    }
}
