#include "EditorTestHelpers.h"

#include "editor/HintPill.h"
#include "editor/SectionPanel.h"
#include "processor/PlinketAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

using plinket::test::namedControlsIn;

namespace
{
using Area = juce::Rectangle<float>;

// Areas mapped through a scale carry float error; a pixel absorbs a layout that
// rounds each child to whole pixels.
constexpr float mappingSlack = 0.01f;
constexpr float roundingSlack = 1.0f;

// The part of a label the user sees: its box is wider than its cell on purpose,
// so a centred name or readout never clips, and only its letters must stay clear
// of its neighbours.
Area inkOf (juce::Label& label)
{
    const auto image = plinket::test::renderComponent (label);
    int left = image.getWidth(), top = image.getHeight(), right = 0, bottom = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = std::min (left, x);
                top = std::min (top, y);
                right = std::max (right, x + 1);
                bottom = std::max (bottom, y + 1);
            }
    return right > left ? Area ((float) left, (float) top, (float) (right - left), (float) (bottom - top)) : Area();
}

// Where a component shows, in the editor's pixels.
Area footprint (juce::Component& editor, juce::Component& component)
{
    auto* label = dynamic_cast<juce::Label*> (&component);
    return editor.getLocalArea (&component, label != nullptr ? inkOf (*label) : component.getLocalBounds().toFloat());
}

Area boundsIn (juce::Component& editor, juce::Component& component)
{
    return editor.getLocalArea (&component, component.getLocalBounds().toFloat());
}

bool contains (Area outer, Area inner)
{
    return outer.expanded (mappingSlack).contains (inner);
}

juce::String describe (juce::Component& component)
{
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        return "label \"" + label->getText() + "\"";
    if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
        return "choice box showing \"" + box->getText() + "\"";
    return juce::String (typeid (component).name());
}

// The hint fades in over the controls on purpose and is gone a moment later.
bool isOverlay (juce::Component& component)
{
    return dynamic_cast<HintPill*> (&component) != nullptr;
}

// What the user sees side by side: the visible children of the editor or of a
// section panel, the labels only where they have letters.
std::vector<juce::Component*> shownChildren (juce::Component& parent, juce::Component& editor)
{
    std::vector<juce::Component*> shown;
    for (auto* child : parent.getChildren())
        if (child->isVisible() && ! isOverlay (*child) && ! footprint (editor, *child).isEmpty())
            shown.push_back (child);
    return shown;
}

std::vector<SectionPanel*> sectionsOf (juce::Component& editor)
{
    std::vector<SectionPanel*> sections;
    for (auto* child : editor.getChildren())
        if (auto* section = dynamic_cast<SectionPanel*> (child); section != nullptr && section->isVisible())
            sections.push_back (section);
    return sections;
}

// The editor and every section panel in it: each holds controls side by side.
std::vector<juce::Component*> containersOf (juce::Component& editor)
{
    std::vector<juce::Component*> containers{ &editor };
    for (auto* section : sectionsOf (editor))
        containers.push_back (section);
    return containers;
}

std::vector<plinket::test::NamedControl> allNamedControls (juce::Component& editor)
{
    std::vector<plinket::test::NamedControl> all;
    for (auto* container : containersOf (editor))
        for (const auto& named : namedControlsIn (*container))
            all.push_back (named);
    return all;
}

// The readouts change width with their values, so the layout must hold with
// every control at either end and every box showing its longest choice.
enum class Values
{
    defaults,
    lowest,
    highest
};

int longestItemIndex (juce::ComboBox& box)
{
    int longest = 0;
    for (int i = 1; i < box.getNumItems(); ++i)
        if (box.getItemText (i).length() > box.getItemText (longest).length())
            longest = i;
    return longest;
}

void setEveryControl (juce::Component& editor, Values values)
{
    if (values == Values::defaults)
        return;
    for (const auto& named : allNamedControls (editor))
    {
        if (auto* knob = dynamic_cast<juce::Slider*> (named.control))
            knob->setValue (values == Values::lowest ? knob->getMinimum() : knob->getMaximum(),
                            juce::sendNotificationSync);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (named.control))
            box->setSelectedItemIndex (values == Values::lowest ? 0 : longestItemIndex (*box),
                                       juce::sendNotificationSync);
    }
    // The readouts follow at the editor's next tick.
    dynamic_cast<juce::Timer&> (editor).timerCallback();
}

const char* nameOf (Values values)
{
    return values == Values::defaults ? "defaults" : values == Values::lowest ? "lowest values" : "highest values";
}

// The smallest, the design and the largest size the user can drag the window to.
struct ScaleCase
{
    const char* name;
    int width;
};

void PrintTo (const ScaleCase& scaleCase, std::ostream* stream)
{
    *stream << "width " << scaleCase.width;
}

const ScaleCase scales[]{ { "0_6", 335 }, { "1_0", 558 }, { "1_3", 725 } };

class EditorLayout : public ::testing::TestWithParam<ScaleCase>
{
protected:
    void SetUp() override
    {
        editor.reset (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        designSize = editor->getBounds();
        ASSERT_EQ (designSize.getWidth(), 558) << "the editor opens at scale 1";
        ASSERT_FALSE (sectionsOf (*editor).empty());
        ASSERT_FALSE (allNamedControls (*editor).empty());
    }

    void resizeTo (int width)
    {
        editor->setSize (width, juce::roundToInt (width * (double) designSize.getHeight() / designSize.getWidth()));
    }

    // Runs the check at the case's scale once per set of readout values.
    template <typename Check>
    void atEveryValue (Check&& check)
    {
        resizeTo (GetParam().width);
        for (const auto values : { Values::defaults, Values::lowest, Values::highest })
        {
            SCOPED_TRACE (nameOf (values));
            setEveryControl (*editor, values);
            check();
        }
    }

    PlinketAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Rectangle<int> designSize;
};

TEST_P (EditorLayout, EveryControlLiesInsideTheEditorAndItsSectionPanel)
{
    atEveryValue (
        [&]
        {
            const auto window = editor->getLocalBounds().toFloat();
            for (auto* container : containersOf (*editor))
            {
                const auto outer = container == editor.get() ? window : footprint (*editor, *container);
                EXPECT_TRUE (contains (window, outer)) << describe (*container) << " at " << outer.toString();
                for (auto* child : shownChildren (*container, *editor))
                {
                    const auto area = footprint (*editor, *child);
                    EXPECT_TRUE (contains (outer, area))
                        << describe (*child) << " at " << area.toString() << " spills out of " << describe (*container)
                        << " at " << outer.toString();
                }
            }
        });
}

TEST_P (EditorLayout, NoTwoControlsSideBySideOverlap)
{
    // Only siblings are compared: a section panel is the ground its controls
    // sit on, so those overlap it by design.
    atEveryValue (
        [&]
        {
            for (auto* container : containersOf (*editor))
            {
                const auto shown = shownChildren (*container, *editor);
                for (size_t i = 0; i < shown.size(); ++i)
                    for (size_t j = i + 1; j < shown.size(); ++j)
                    {
                        const auto a = footprint (*editor, *shown[i]), b = footprint (*editor, *shown[j]);
                        EXPECT_FALSE (a.reduced (mappingSlack).intersects (b))
                            << describe (*shown[i]) << " at " << a.toString() << " overlaps " << describe (*shown[j])
                            << " at " << b.toString();
                    }
            }
        });
}

// A cell is a control with its name above it and its readout below it, both
// centred on it. Its letters may be wider than the control, but never reach over
// the next control in the row, so each name and readout reads as its own
// control's.
Area columnBetweenNeighbours (juce::Component& editor, const plinket::test::NamedControl& cell,
                              const std::vector<plinket::test::NamedControl>& all)
{
    const auto control = footprint (editor, *cell.control);
    auto left = 0.0f, right = (float) editor.getWidth();
    for (const auto& other : all)
    {
        const auto neighbour = footprint (editor, *other.control);
        if (other.control == cell.control || std::abs (neighbour.getCentreY() - control.getCentreY()) > roundingSlack)
            continue;
        if (neighbour.getCentreX() < control.getCentreX())
            left = std::max (left, neighbour.getRight());
        else
            right = std::min (right, neighbour.getX());
    }
    return { left, 0.0f, right - left, (float) editor.getHeight() };
}

TEST_P (EditorLayout, EachControlKeepsItsNameAboveAndItsReadoutBelowWithinItsColumn)
{
    atEveryValue (
        [&]
        {
            const auto scale = (float) editor->getWidth() / (float) designSize.getWidth();
            const auto all = allNamedControls (*editor);
            for (const auto& cell : all)
            {
                SCOPED_TRACE (cell.name->getText());
                const auto control = footprint (*editor, *cell.control);
                const auto name = footprint (*editor, *cell.name);
                const auto value = footprint (*editor, *cell.value);
                const auto column = columnBetweenNeighbours (*editor, cell, all);

                for (const auto& [what, area] : { std::pair{ "name", name }, std::pair{ "readout", value } })
                {
                    EXPECT_TRUE (contains (column, area))
                        << what << " at " << area.toString() << " reaches over a neighbour " << column.toString();
                    // Letters are not symmetric to the pixel, so centred text may sit a pixel off.
                    EXPECT_NEAR (area.getCentreX(), control.getCentreX(), 1.5f * scale + roundingSlack) << what;
                }
                EXPECT_LE (name.getBottom(), control.getY() + mappingSlack) << "name above the control";
                EXPECT_GE (value.getY(), control.getBottom() - mappingSlack) << "readout below the control";
            }
        });
}

TEST_P (EditorLayout, EveryChildScalesWithTheWindow)
{
    // The window pixels of every component at the design size.
    std::vector<std::pair<juce::Component*, Area>> atDesignSize;
    for (auto* container : containersOf (*editor))
        for (auto* child : container->getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
                atDesignSize.emplace_back (child, boundsIn (*editor, *child));

    resizeTo (GetParam().width);
    const auto scale = (float) editor->getWidth() / (float) designSize.getWidth();
    for (const auto& [child, designBounds] : atDesignSize)
    {
        const auto expected = designBounds.transformedBy (juce::AffineTransform::scale (scale));
        const auto actual = boundsIn (*editor, *child);
        EXPECT_NEAR (actual.getX(), expected.getX(), roundingSlack) << describe (*child) << " at " << actual.toString();
        EXPECT_NEAR (actual.getY(), expected.getY(), roundingSlack) << describe (*child) << " at " << actual.toString();
        EXPECT_NEAR (actual.getRight(), expected.getRight(), roundingSlack)
            << describe (*child) << " at " << actual.toString();
        EXPECT_NEAR (actual.getBottom(), expected.getBottom(), roundingSlack)
            << describe (*child) << " at " << actual.toString();
    }
}

// The hint fades in over the controls, so it must lie in front of all it covers.
TEST_P (EditorLayout, HintLiesOverEverythingItCovers)
{
    resizeTo (GetParam().width);
    auto* hint = plinket::test::findChild<HintPill> (*editor);
    ASSERT_NE (hint, nullptr);
    const auto& children = editor->getChildren();
    for (auto* child : children)
        if (child != hint && child->isVisible() && boundsIn (*editor, *child).intersects (boundsIn (*editor, *hint)))
        {
            EXPECT_GT (children.indexOf (hint), children.indexOf (child)) << describe (*child);
        }
}

// The corner stays the same size to grab at every scale, in the window's
// bottom-right corner, and nothing lies over it.
TEST_P (EditorLayout, ResizeCornerStaysInTheBottomRightAtTheSameSize)
{
    auto* corner = plinket::test::findChild<juce::ResizableCornerComponent> (*editor);
    ASSERT_NE (corner, nullptr);
    const auto designCorner = boundsIn (*editor, *corner);
    EXPECT_FALSE (designCorner.isEmpty());

    resizeTo (GetParam().width);
    // A host shows the editor; only a shown component answers where a click lands.
    editor->setVisible (true);
    const auto area = boundsIn (*editor, *corner);
    EXPECT_EQ (area.getBottomRight(), editor->getLocalBounds().toFloat().getBottomRight()) << area.toString();
    EXPECT_EQ (area.getWidth(), designCorner.getWidth());
    EXPECT_EQ (area.getHeight(), designCorner.getHeight());
    for (const auto point : { area.getCentre(), area.getBottomRight() - juce::Point<float> (2.0f, 2.0f) })
        EXPECT_EQ (editor->getComponentAt (point), corner) << point.toString();
}

INSTANTIATE_TEST_SUITE_P (Scales, EditorLayout, ::testing::ValuesIn (scales),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
