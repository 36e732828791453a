/*
 * Accepts stored XML text only if it is valid UTF-8 and, before its first zero byte, holds no
 * processing instruction except one leading declaration.
 */
#include "processor/StoredXmlText.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string_view>

namespace
{
// Where the XML declaration, if the text opens with one, ends.
std::string_view::size_type endOfDeclaration (std::string_view text)
{
    constexpr std::string_view byteOrderMark{ "\xEF\xBB\xBF" };
    auto start = text.starts_with (byteOrderMark) ? byteOrderMark.size() : 0;
    // With nothing but whitespace, find gives npos, and min caps start at the text's end.
    start = std::min (text.find_first_not_of (" \t\r\n", start), text.size());

    if (text.substr (start).starts_with ("<?xml"))
        if (const auto end = text.find ("?>", start); end != std::string_view::npos)
            return end + 2;

    return 0;
}
} // namespace

bool isSafeStoredXmlText (const char* text, int numBytes)
{
    if (numBytes <= 0)
        return true;

    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return false;

    const std::string_view whole (text, (size_t) (std::find (text, text + numBytes, '\0') - text));
    // The search starts past the declaration, so only that declaration may open with <? and any
    // later one fails.
    return whole.find ("<?", endOfDeclaration (whole)) == std::string_view::npos;
}
