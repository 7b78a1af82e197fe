// SPDX-License-Identifier: GPL-3.0-or-later
// The library-wide resource containers: at most one resource pack and one resource container
// installed at a time. Users install one over packed bytes, ask for resources by name, give pack
// blocks back and close the containers, all on one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// Installs a resource pack (bytes referenced, they must outlive it) or reads a resource container
// (bytes copied). True when something was installed.
bool openResourceContainer(const void* bytes, std::size_t size);
// With a pack installed its answer counts (a new block, given back with freeResource); otherwise
// the container's (an address inside it). Null, and size 0 from a pack, when not found.
const void* getResource(const char* name, std::int32_t* size);
// Frees a block the installed pack handed out; anything else is ignored.
void freeResource(const void* data);
// Deletes the pack (with every block it handed out) and empties the container.
void closeResourceContainers();
