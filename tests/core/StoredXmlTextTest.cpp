/*
 * Runs isSafeStoredXmlText over a table of named texts, each marked safe or not. It then checks
 * that the length argument, not the buffer, bounds what is read.
 */
#include "core/StoredXmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct TextCase
{
    const char* name;
    std::string text;
    bool safe;
};

class StoredXmlText : public ::testing::TestWithParam<TextCase>
{
};

using namespace std::string_literals;

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
} // namespace

TEST_P (StoredXmlText, IsSafeOnlyWhenTheReaderStaysWithinIt)
{
    const auto& c = GetParam();
    // size() leaves out the string's terminator, so each case is judged on exactly its own bytes,
    // inner zero bytes included.
    EXPECT_EQ (isSafeStoredXmlText (c.text.data(), (int) c.text.size()), c.safe);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, StoredXmlText,
    ::testing::Values (
        TextCase{ "Nothing", "", true },
        TextCase{ "AsWritten", declaration + "<PlinketState presetName=\"Caf\xC3\xA9 \xF0\x9F\x8E\xB5\"/>", true },
        TextCase{ "ByteOrderMarkAndSpaceBeforeTheDeclaration", "\xEF\xBB\xBF \n" + declaration + "<a/>", true },
        TextCase{ "CompleteReferences", "<a>&#x41;&#65;&amp;</a>", true },
        TextCase{ "AProcessingInstructionAfterTheFirstZeroByte", "<a/>\0<?pi?><a>"s, true },
        TextCase{ "OverlongForm", "<a>\xC0\xAF</a>", false }, TextCase{ "Surrogate", "<a>\xED\xA0\x80</a>", false },
        TextCase{ "BeyondTheLastCodePoint", "<a>\xF4\x90\x80\x80</a>", false },
        TextCase{ "BadContinuation", "<a>\xE2\x28\xA1</a>", false },
        TextCase{ "SequenceCutShortByTheEnd", "<a>\xE2\x82", false },
        TextCase{ "EndsInsideAHexReference", "<a>&#x4", false },
        TextCase{ "NothingButAByteOrderMark", "\xEF\xBB\xBF", false },
        TextCase{ "ProcessingInstructionInsideAnElement", "<a><?pi x?>text</a>", false },
        TextCase{ "SecondProcessingInstructionAfterTheDeclaration", declaration + "<?pi?><a/>", false },
        TextCase{ "EntityOpeningWithMarkup", "<a>&<b/></a>", false }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// The text ends where the caller says, even inside what would otherwise be whole.
TEST (StoredXmlTextLength, TheTextEndsAfterTheGivenBytes)
{
    const std::string text = "<a>&#x41;</a>";
    EXPECT_TRUE (isSafeStoredXmlText (text.data(), (int) text.size()));
    EXPECT_FALSE (isSafeStoredXmlText (text.data(), 7)); // "<a>&#x4"
    // A length of zero is safe without reading the pointer.
    EXPECT_TRUE (isSafeStoredXmlText (text.data(), 0));
}
