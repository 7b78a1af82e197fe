// SPDX-License-Identifier: GPL-3.0-or-later
// How the AAX deliverables describe themselves: one effect per descriptor of the framework's list,
// with its ID, names, category, one component per stem layout (context fields, properties and
// process procedure) and the creation procedures of its parameters and GUI objects.
#pragma once

#include "framework/nubra/plugin_descriptor.h"
#include "platform/aax/aax_descriptors.h"

#include <string>
#include <vector>

inline constexpr const char* kAAXManufacturerName = "Tamsdorff Audio";
inline constexpr const char* kAAXDefaultPackageName = "Nubra_AAX";
inline constexpr uint32_t kAAXPackageVersion = 1;
inline constexpr uint32_t kAAXCategorySoftwareGenerator = 0x800;
inline constexpr int32_t kAAXManufacturerIDValue = 0x74417564; // 'tAud'
inline constexpr int32_t kAAXCanBypassValue = 1;

// "com." + vendor + "." + name, lower-cased, blanks turned into "_".
std::string aaxEffectId(const PluginDescriptor& descriptor);
// The name followed by " (AAX)", in full and shortened to 24, 16, 12, 8 and 4 characters.
std::vector<std::string> aaxEffectNames(const char* name);

// Adds the context fields, the properties and the process procedure of one stem layout.
void describeAAXComponent(AAX_IComponentDescriptor* component, const PluginDescriptor& descriptor,
                          uint32_t inputStemFormat, uint32_t outputStemFormat);

// The description function: 0 when the last effect was added, else the last failure.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
