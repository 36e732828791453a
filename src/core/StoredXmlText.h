#pragma once

// Whether the framework's XML reader can safely be given this text from a
// project state or a preset file. It reads past the end of text that is not
// valid UTF-8, that ends inside a hexadecimal character reference ("&#x4") or
// that is nothing but a byte-order mark, and loops forever on a processing
// instruction followed by text inside an element. What this plug-in writes is
// UTF-8 with no processing instruction after the XML declaration and only
// complete references, so text failing any of these tests is damaged and is
// refused before the reader sees it. The text ends at its first zero byte or
// after numBytes, as the framework reads it.
bool isSafeStoredXmlText (const char* text, int numBytes);
