// XML reading: text nested deeper than the bound is refused unread, however comments, CDATA,
// processing instructions, quoted attribute values and references try to hide the nesting.

#include "platform/XmlParse.h"

#include <gtest/gtest.h>

namespace
{
enum class Outcome { parsed, tooDeep, malformed };

TEST (XmlParse, NestingIsCountedAsTheReaderDescendsAndWhatItWouldReadOtherwiseIsRefused)
{
    // With a bound of three levels.
    const struct { const char* text; Outcome outcome; } cases[] = {
        { "<a><b><c/></b></a>", Outcome::parsed },
        { "<a><b><c><d/></c></b></a>", Outcome::tooDeep },   // a self-closing element is a level
        { "<?xml version=\"1.0\"?><!-- <x><x><x> --><a><b><c></c></b></a>", Outcome::parsed },
        { "<a><!-- <x><x> --><?pi <x><x> ?><![CDATA[<x><x>]]><b><c/></b></a>", Outcome::parsed },
        { "<a x=\"<x><x>\" y='>'><b><c/></b></a>", Outcome::parsed },
        { "<a x=\"&amp;&LT;&#60;&#x3c;\">&lt;&gt;&quot;&apos;<b/></a>", Outcome::parsed },
        { "<a/>after the root <x><x><x><x>", Outcome::parsed },         // the reader stops at the root's end
        { "<a x=\"/>\"><b><c><d/></c></b></a>", Outcome::tooDeep },       // "/>" in a value ends nothing
        { "<a x='<!--'><b><c><d/></c></b></a><!-- -->", Outcome::tooDeep },
        { "<a\n x = \"1\"\t><b><c><d/></c></b></a>", Outcome::tooDeep },
        { "<a \"><b><c><d/></c></b></a>\"", Outcome::malformed },     // a quote where no value starts
        { "<a>&<!--;<b><c><d/></c></b></a>-->", Outcome::malformed },  // the reader takes "<!--" as an entity name
        { "<a x=\"&q\">", Outcome::malformed },
        { "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", Outcome::malformed },
        { "<a><!DOCTYPE a></a>", Outcome::malformed },
        { "< a/>", Outcome::malformed },
        { "<a><b>", Outcome::malformed },
        { "<a x=\"1></a>", Outcome::malformed },
        { "<a><!-- </a>", Outcome::malformed },
        { "<a><![CDATA[ </a>", Outcome::malformed },
        { "text<a/>", Outcome::malformed },
        { "", Outcome::malformed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        std::unique_ptr<juce::XmlElement> xml;
        const auto result = OX4Platform::parseXml (c.text, xml, 3);
        EXPECT_EQ (result.wasOk(), c.outcome == Outcome::parsed) << result.getErrorMessage();
        EXPECT_EQ (xml != nullptr, c.outcome == Outcome::parsed);
        if (c.outcome == Outcome::tooDeep)
            EXPECT_EQ (result.getErrorMessage(), "the XML nests deeper than 3 levels");
        if (c.outcome == Outcome::malformed)
            EXPECT_EQ (result.getErrorMessage(), "the text is not a well-formed XML document");
    }
}

TEST (XmlParse, WhatTheFrameworkWritesReadsBack)
{
    juce::XmlElement root ("OX4");
    root.setAttribute ("name", juce::CharPointer_UTF8 ("a<b>&\"c\"\n\xf0\x9f\x8e\xb9"));
    root.createNewChildElement ("parts")->createNewChildElement ("part")->setAttribute ("index", 3);
    std::unique_ptr<juce::XmlElement> xml;
    ASSERT_TRUE (OX4Platform::parseXml (root.toString(), xml).wasOk());
    EXPECT_TRUE (xml->isEquivalentTo (&root, false));
}
} // namespace
