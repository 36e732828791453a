/*
 * Suggests which known names a mistyped name was probably meant to be. findCloseNames lowercases
 * the typed name and each candidate and scores them by an edit distance that counts swapping two
 * neighbouring letters as one mistake. It keeps candidates within an allowance that grows with the
 * name's length, or that contain the name or are contained in it, and orders them by distance.
 * describeCloseNames turns that list into a short suffix for an error message.
 */
#include "CloseNames.h"

#include <algorithm>
#include <vector>

namespace
{
// Below three letters containment is not used, so a one-letter name does not match every candidate
// holding that letter.
constexpr int minimumLengthForContainment = 3;

// Typing mistakes between two names: letters added, dropped, changed or swapped with a neighbour.
int typingDistance (const juce::String& a, const juce::String& b)
{
    // distance[i][j] counts the mistakes between the first i letters of a and the first j of b;
    // the first row and column are pure insertions or deletions.
    const auto rows = (size_t) a.length() + 1;
    const auto columns = (size_t) b.length() + 1;
    std::vector<int> distance (rows * columns);
    const auto at = [columns] (size_t i, size_t j) { return i * columns + j; };

    for (size_t i = 0; i < rows; ++i)
        distance[at (i, 0)] = (int) i;

    for (size_t j = 0; j < columns; ++j)
        distance[at (0, j)] = (int) j;

    for (size_t i = 1; i < rows; ++i)
    {
        for (size_t j = 1; j < columns; ++j)
        {
            const auto charA = a[(int) i - 1];
            const auto charB = b[(int) j - 1];
            auto best = std::min ({ distance[at (i - 1, j)] + 1, distance[at (i, j - 1)] + 1,
                                    distance[at (i - 1, j - 1)] + (charA == charB ? 0 : 1) });

            // Swap case: for "gian" against "gain" at i = j = 3, "ia" matches "ai" reversed, so
            // the cell becomes distance[1][1] + 1 = 1 and the total is 1 instead of 2.
            if (i > 1 && j > 1 && charA == b[(int) j - 2] && a[(int) i - 2] == charB)
                best = std::min (best, distance[at (i - 2, j - 2)] + 1);

            distance[at (i, j)] = best;
        }
    }

    return distance.back();
}

int allowedMistakes (const juce::String& wanted)
{
    // At least two mistakes for any name, and more for long ones: a 12-letter name allows 3.
    return std::max (2, wanted.length() / 4);
}
} // namespace

juce::StringArray findCloseNames (const juce::String& wanted, const juce::StringArray& candidates)
{
    // Only the typed name is trimmed; the results keep the candidates' own spelling and case.
    const auto key = wanted.trim().toLowerCase();
    std::vector<std::pair<int, juce::String>> ranked;

    for (const auto& candidate : candidates)
    {
        const auto name = candidate.toLowerCase();
        const int distance = typingDistance (key, name);
        const bool contains =
            key.length() >= minimumLengthForContainment && (name.contains (key) || key.contains (name));

        if (distance <= allowedMistakes (key) || contains)
            ranked.emplace_back (distance, candidate);
    }

    // A stable sort keeps candidates at equal distance in the order they were given.
    std::stable_sort (ranked.begin(), ranked.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    juce::StringArray result;
    for (const auto& entry : ranked)
        result.add (entry.second);

    return result;
}

juce::String describeCloseNames (const juce::String& wanted, const juce::StringArray& candidates)
{
    const auto close = findCloseNames (wanted, candidates);
    if (close.isEmpty())
        return {};

    juce::StringArray quoted;
    for (const auto& name : close)
        quoted.add ("\"" + name + "\"");

    // Joins all but the last with commas and puts "or" before the last: three names give "A", "B"
    // or "C", and one gives just "A".
    return " (did you mean " + quoted.joinIntoString (", ", 0, quoted.size() - 1) + (quoted.size() > 1 ? " or " : "")
           + quoted[quoted.size() - 1] + "?)";
}
