#include "core/StoredXmlText.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace
{
// Strict UTF-8 (RFC 3629): the framework's own check lets malformed
// continuation bytes through, and those are what its reader runs past the end on.
bool isStrictUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The length of the sequence and the range its second byte must lie in,
        // which rules out overlong forms, surrogates and values beyond U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (i + (size_t) length > text.size())
            return false;

        const auto second = (unsigned char) text[i + 1];
        if (second < low || second > high)
            return false;

        for (int k = 2; k < length; ++k)
            if (((unsigned char) text[i + (size_t) k] & 0xc0) != 0x80)
                return false;

        i += (size_t) length;
    }
    return true;
}

// Where the XML declaration, if the text opens with one, ends.
std::string_view::size_type endOfDeclaration (std::string_view text)
{
    constexpr std::string_view byteOrderMark{ "\xEF\xBB\xBF" };
    auto start = text.starts_with (byteOrderMark) ? byteOrderMark.size() : 0;
    start = std::min (text.find_first_not_of (" \t\r\n", start), text.size());

    if (text.substr (start).starts_with ("<?xml"))
        if (const auto end = text.find ("?>", start); end != std::string_view::npos)
            return end + 2;

    return 0;
}

// The framework's reader steps over whatever ends a hexadecimal character
// reference, the end of the text included, and reads on past it.
bool endsInsideHexReference (std::string_view text)
{
    auto i = text.rfind ("&#");
    if (i == std::string_view::npos || i + 2 == text.size() || (text[i + 2] != 'x' && text[i + 2] != 'X'))
        return false;

    for (i += 3; i < text.size(); ++i)
        if (! std::isxdigit ((unsigned char) text[i]))
            return false;
    return true;
}

// The framework's text decoding skips a UTF-8 byte-order mark and then reads the
// character after it, past the end of text that holds nothing else.
bool isOnlyByteOrderMark (const char* text, int numBytes)
{
    return numBytes == 3 && std::string_view (text, 3) == "\xEF\xBB\xBF";
}
} // namespace

bool isSafeStoredXmlText (const char* text, int numBytes)
{
    if (numBytes <= 0)
        return true;

    const std::string_view whole (text, (size_t) (std::find (text, text + numBytes, '\0') - text));
    // The framework's reader parses an unknown entity whose name opens with "<"
    // as markup of its own, and runs past the end of that text the way it does
    // past the end of the whole; well-formed XML never holds "&<".
    return isStrictUtf8 (whole) && whole.find ("<?", endOfDeclaration (whole)) == std::string_view::npos
           && ! endsInsideHexReference (whole) && whole.find ("&<") == std::string_view::npos
           && ! isOnlyByteOrderMark (text, numBytes);
}
