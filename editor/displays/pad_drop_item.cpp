// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/pad_drop_item.h"

#include "gui/window/drag_container.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Tovik {
namespace {

// A decimal integer at the start of the text (after blanks); -1 when there is none or it does
// not fit.
int64_t readInteger(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would turn a good number into -1.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return -1;
    return int64_t(value);
}

} // namespace

bool getXmlTagValue(const std::string& text, const char* tag, std::string& value) {
    const std::size_t at = text.find(tag);
    // When the tag is missing, value keeps its earlier content, so a caller has to test the result
    // before reading it.
    if (at == std::string::npos)
        return false;
    const std::size_t begin = at + std::strlen(tag);
    const std::size_t end = text.find('<', begin);
    value = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    return true;
}

PadDropItem readHostDragText(const std::string& text) {
    PadDropItem item;
    if (text.find("vst-xml") == std::string::npos)
        return item;
    std::string value;
    if (!getXmlTagValue(text, "<filename>", value) || value.empty())
        return item;
    // A file name alone is enough. A missing or unreadable <start> or <end> leaves -1 in its
    // field, and hasRange() is then false. Start 0 with end 4410 is a range, while end 0 is none.
    item.accepted = true;
    item.path = value;
    if (getXmlTagValue(text, "<start>", value))
        item.start = readInteger(value);
    if (getXmlTagValue(text, "<end>", value))
        item.end = readInteger(value);
    return item;
}

PadDropItem getDroppedFile(CDragContainer* drag) {
    PadDropItem item;
    if (drag == nullptr || drag->getItemCount() <= 0)
        return item;
    int size = 0;
    int type = CDragContainer::kUnknown;
    const void* data = drag->getFirstItem(size, type);
    // The size is checked before it is cast to size_t, where a negative value would become a huge
    // length.
    if (data == nullptr || size < 0)
        return item;
    if (type == CDragContainer::kFile) {
        item.path.assign(static_cast<const char*>(data), std::size_t(size));
        item.accepted = !item.path.empty();
        return item;
    }
    if (type == CDragContainer::kText) {
        // The block may carry its terminating zero; the text ends at the first one.
        const auto* bytes = static_cast<const char*>(data);
        // The scan stops at size bytes, because a block without a terminating zero would otherwise
        // be read past its end.
        const std::size_t length = strnlen(bytes, std::size_t(size));
        return readHostDragText(std::string(bytes, length));
    }
    return item;
}

} // namespace Tovik
