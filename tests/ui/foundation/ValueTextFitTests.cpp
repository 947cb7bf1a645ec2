// Every value text of every parameter, at its longest, fits the value box of its control in the
// value font without being squashed: linear sliders, knobs and compact rotaries, for per-part,
// host and effect-slot parameters.
#include "ui/foundation/Fonts.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/ParamControl.h"

#include "params/FxParamCatalogue.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace
{
// juce::Slider gives no access to its value box, so the box is found as the first direct child
// that is a Label. A slider without a text box yields null, which check() asserts against.
juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// The values whose texts a slider can show: every legal value of a range with at most 20000
// steps, else dense samples in the normalised and in the real range, both ends included.
std::vector<double> valuesOf (const juce::NormalisableRange<float>& range)
{
    std::vector<double> values;
    const double span = static_cast<double> (range.end) - range.start;
    // An interval of 0 marks a continuous range. It is tested first, because it would otherwise
    // divide by zero here and keep the loop below from advancing.
    if (range.interval > 0.0f && span / range.interval <= 20000.0)
    {
        // Half a step of slack absorbs the rounding that adds up in v: for 0 to 1 in steps of 0.1
        // the limit is 1.05, so the last value is reached and 1.1 is not. The min clips any
        // overshoot to the end.
        for (double v = range.start; v <= range.end + range.interval * 0.5; v += range.interval)
            values.push_back (std::min<double> (v, range.end));
        return values;
    }
    // Equal normalised steps crowd together where the skew stretches the range, equal real steps
    // cover the rest. At i = 4096 they give the value at 0.5 normalised and the arithmetic middle
    // of the range.
    for (int i = 0; i <= 8192; ++i)
    {
        values.push_back (range.convertFrom0to1 (static_cast<float> (i) / 8192.0f));
        values.push_back (range.snapToLegalValue (static_cast<float> (range.start + span * i / 8192.0)));
    }
    return values;
}

struct Widest
{
    float width = 0.0f;
    juce::String text;
};

enum class Form
{
    linear,
    knob,
    compact
};

struct FitFixture : ProcessorRig
{
    OX4LookAndFeel lookAndFeel;
    // Widest text per (range, texts of the slider): many parameters share both.
    std::map<std::tuple<float, float, float, float, juce::String>, Widest> widestByRange;
    // Controls that had a slider and were measured; the test uses it to prove that it did not pass
    // on nothing.
    int checked = 0;

    Widest widestText (ParamControl& control)
    {
        auto& slider = *control.getSlider();
        const auto range = control.getNormalisableRange();
        // Equal ranges can still print different units, so the texts at both ends belong to the
        // key. Of the id only the letters F and x are kept: "fxSlot2P3" leaves "x", "filterCutoff"
        // leaves nothing.
        const auto key = std::make_tuple (range.start, range.end, range.interval, range.skew,
                                          slider.getTextFromValue (range.start) + "|" + slider.getTextFromValue (range.end)
                                              + "|" + control.paramId.retainCharacters ("Fx"));
        // A hit saves measuring up to 20001 texts of a stepped range, or 16386 of a continuous
        // one.
        if (auto found = widestByRange.find (key); found != widestByRange.end())
            return found->second;
        const auto font = makeValueFont();
        Widest widest;
        for (double v : valuesOf (range))
        {
            const auto text = slider.getTextFromValue (v);
            const float width = measureTextWidth (font, text);
            if (width > widest.width)
                widest = { width, text };
        }
        return widestByRange[key] = widest;
    }

    void check (ParamControl& control, Form form, const juce::String& what)
    {
        // Parameters shown as a combo box or a toggle have no value box and are not counted.
        if (control.getSlider() == nullptr)
            return;
        // Comes before the box is looked up, since a JUCE slider rebuilds its text box when its
        // look and feel changes.
        control.setLookAndFeel (&lookAndFeel);
        if (form == Form::knob)
            control.setKnobStyle (1);
        if (form == Form::compact)
            control.setCompact();
        control.setBounds (0, 0, form == Form::linear ? 200 : ParamControl::rotaryFitWidth, form == Form::linear ? 30 : 90);
        control.resized();
        auto* box = valueBoxOf (*control.getSlider());
        ASSERT_NE (box, nullptr) << what;
        const auto font = lookAndFeel.getLabelFont (*box);
        EXPECT_FLOAT_EQ (font.getHeight(), 10.5f) << what;
        // The label's border takes part of the box: 56 px with 3 px on either side would leave 50
        // for the text.
        const float room = static_cast<float> (box->getBorderSize().subtractedFrom (box->getLocalBounds()).getWidth());
        const auto widest = widestText (control);
        EXPECT_LE (widest.width, room) << what << ": \"" << widest.text << "\"";
        ++checked;
        control.setLookAndFeel (nullptr);
    }
};
} // namespace

TEST_F (FitFixture, EveryValueTextFitsItsBoxUnsquashed)
{
    for (const auto form : { Form::linear, Form::knob, Form::compact })
    {
        const juce::String formName = form == Form::linear ? "linear" : form == Form::knob ? "knob" : "compact";
        for (const auto& definition : processor.getPatchParamDefinitions())
        {
            ParamControl control (processor, definition->getParameterID(), "Value");
            check (control, form, formName + " " + definition->getParameterID());
        }
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            {
                ParamControl control (processor, ranged->getParameterID(), "Value");
                check (control, form, formName + " " + ranged->getParameterID());
            }
        for (const auto& specs : getFxParamCatalogue())
            for (size_t i = 0; i < specs.size(); ++i)
            {
                ParamControl control (processor, 0, static_cast<int> (i), specs[i]);
                check (control, form, formName + " " + specs[i].id);
            }
    }
    // More than 900 measured controls over the three forms, so an empty parameter list cannot
    // pass.
    EXPECT_GT (checked, 3 * 300);
    // The longest text of the catalogue ("-23.44 semi") needs about 50 px.
    float widest = 0.0f;
    // A lower bound on the widest text catches a measurement that returns 0, with which the
    // comparisons in check() would all succeed.
    for (const auto& [key, w] : widestByRange)
        widest = std::max (widest, w.width);
    EXPECT_GT (widest, 49.0f);
}
