/*
 * Holds the keyword table and edits prompts as comma-separated lists. findToken is the base for
 * both lookup and removal: it compares whole tokens, trimmed and without regard to case, and
 * returns their positions in the text. togglePromptKeyword asks promptContainsKeyword first, then
 * either removes the word's occurrences or appends it with a comma. The text is the sole record of
 * which keywords are chosen, so words typed by hand and words added by a chip are treated alike.
 */
#include "ui/assistant/PromptKeywords.h"

namespace
{
KeywordCategory makeCategory (const char* title, std::initializer_list<KeywordEntry> entries)
{
    return { title, entries };
}

// Without a second argument the caption is also the prompt word; chip ("Perc", "percussion") shows
// the short form and writes the long one.
KeywordEntry chip (const char* label, const char* word = nullptr)
{
    return { label, word != nullptr ? word : label };
}

bool isBlankOrTab (juce::juce_wchar c) { return c == ' ' || c == '\t'; }

// Start (inclusive) and end (exclusive) of a comma token's text without its surrounding blanks.
struct TokenSpan
{
    // A start of -1 means that nothing was found. The token bounds lie at the commas and include
    // the blanks that start and end leave out.
    int start = -1, end = -1, tokenStart = 0, tokenEnd = 0;
};

// The first comma token of the text whose trimmed text equals the trimmed word ignoring case.
TokenSpan findToken (const juce::String& text, const juce::String& word)
{
    const auto wanted = word.trim();
    int tokenStart = 0;
    const int length = text.length();
    // The equal case lets an empty text, or the end after a final comma, count as one last empty
    // token; the next step then passes the length and ends the loop.
    while (tokenStart <= length)
    {
        int tokenEnd = text.indexOfChar (tokenStart, ',');
        if (tokenEnd < 0)
            tokenEnd = length;
        const auto token = text.substring (tokenStart, tokenEnd);
        if (token.trim().equalsIgnoreCase (wanted))
        {
            int s = tokenStart, e = tokenEnd;
            while (s < e && juce::CharacterFunctions::isWhitespace (text[s])) ++s;
            while (e > s && juce::CharacterFunctions::isWhitespace (text[e - 1])) --e;
            // For "pad" in "Warm, pad" this is start 6, end 9, token start 5 and token end 9.
            return { s, e, tokenStart, tokenEnd };
        }
        tokenStart = tokenEnd + 1;
    }
    return {};
}

bool onlyCommasAndWhitespace (const juce::String& text)
{
    for (auto c : text)
        if (c != ',' && ! juce::CharacterFunctions::isWhitespace (c))
            return false;
    return true;
}

juce::String stripTrailingCommasAndWhitespace (const juce::String& text)
{
    int end = text.length();
    while (end > 0 && (text[end - 1] == ',' || juce::CharacterFunctions::isWhitespace (text[end - 1])))
        --end;
    return text.substring (0, end);
}

juce::String removeKeyword (juce::String text, const juce::String& word)
{
    // Each pass removes one occurrence and searches the new text from the start, so repeated words
    // go too, up to 256 in a call. The word must not be blank, which togglePromptKeyword ensures
    // by its check.
    for (int pass = 0; pass < 256; ++pass)
    {
        const auto span = findToken (text, word);
        if (span.start < 0)
            break;

        int s = span.start, e = span.end;
        // The token takes the comma after it and the blanks behind that comma: removing "Pad" from
        // "Warm, Pad, Dark" cuts positions 6 to 11 and leaves "Warm, Dark".
        if (span.tokenEnd < text.length()) // a comma follows
        {
            e = span.tokenEnd + 1;
            while (e < text.length() && isBlankOrTab (text[e])) ++e;
        }
        else if (span.tokenStart > 0)
        {
            // The last token has no comma after it, so it takes the one before: "Warm, Pad" is cut
            // from position 4 and leaves "Warm".
            s = span.tokenStart - 1;
            while (s > 0 && isBlankOrTab (text[s - 1])) --s;
        }

        auto head = text.substring (0, s);
        auto tail = text.substring (e);
        // Stray separators in front go once nothing but them precedes the rest: ", Pad, Dark"
        // becomes "Dark".
        if (tail.trim().isNotEmpty() && onlyCommasAndWhitespace (head))
            head = {};
        // If nothing but blanks follows, the separators at the end of the head go as well: "Warm,
        // Pad," becomes "Warm" and not "Warm, ".
        if (tail.trim().isEmpty())
        {
            tail = {};
            head = stripTrailingCommasAndWhitespace (head);
        }
        text = head + tail;
    }
    return text.trim().isEmpty() ? juce::String() : text;
}
} // namespace

const std::vector<KeywordCategory>& promptKeywordCategories()
{
    // Built once on the first call and kept for the life of the program, so references to it stay
    // valid. The order here sets the order of the rows and the index of each chip.
    static const std::vector<KeywordCategory> categories {
        makeCategory ("GENRE", { chip ("House"), chip ("Techno"), chip ("Trance"), chip ("Ambient"), chip ("Synthwave"),
                                 chip ("Hip Hop"), chip ("Lo-Fi"), chip ("Drum & Bass"), chip ("Dubstep"), chip ("Pop"),
                                 chip ("Funk"), chip ("Cinematic"), chip ("Chiptune") }),
        makeCategory ("INSTRUMENT", { chip ("Bass"), chip ("Sub Bass"), chip ("Lead"), chip ("Pad"), chip ("Pluck"),
                                      chip ("Keys"), chip ("E.Piano", "electric piano"), chip ("Organ"), chip ("Bell"),
                                      chip ("Mallet"), chip ("Guitar"), chip ("Harp"), chip ("Brass"), chip ("Choir"),
                                      chip ("Arp"), chip ("Drone"), chip ("Perc", "percussion"),
                                      chip ("FX", "sound effect") }),
        makeCategory ("CHARACTER", { chip ("Warm"), chip ("Bright"), chip ("Dark"), chip ("Soft"), chip ("Hard"),
                                     chip ("Fat"), chip ("Thin"), chip ("Gritty"), chip ("Clean"), chip ("Metallic"),
                                     chip ("Glassy"), chip ("Hollow"), chip ("Airy"), chip ("Detuned") }),
        makeCategory ("SHAPE", { chip ("Punchy"), chip ("Short"), chip ("Long Release"), chip ("Slow Attack"),
                                 chip ("Sustained"), chip ("Staccato") }),
        makeCategory ("MOTION", { chip ("Static"), chip ("Evolving"), chip ("Pulsing"), chip ("Wobble"),
                                  chip ("Vibrato"), chip ("Filter Sweep") }),
        makeCategory ("ERA", { chip ("70s"), chip ("80s"), chip ("90s"), chip ("2000s"), chip ("Modern"),
                               chip ("Retro"), chip ("Futuristic") }),
        makeCategory ("SPACE / FX", { chip ("Dry"), chip ("Room"), chip ("Hall"), chip ("Shimmer"), chip ("Echo"),
                                      chip ("Chorus"), chip ("Phaser"), chip ("Wide"), chip ("Distorted"),
                                      chip ("Bitcrushed") }),
    };
    return categories;
}

bool promptContainsKeyword (const juce::String& text, const juce::String& word)
{
    // A blank word would match an empty token, such as the one between two adjacent commas, so it
    // is refused first.
    return word.trim().isNotEmpty() && findToken (text, word).start >= 0;
}

juce::String togglePromptKeyword (const juce::String& text, const juce::String& word)
{
    if (promptContainsKeyword (text, word))
        return removeKeyword (text, word);

    if (text.trim().isEmpty())
        return word;

    // Trailing blanks are dropped so that the comma test sees the last real character: both "Warm"
    // and "Warm, " become "Warm, Pad" when "Pad" is added.
    const auto kept = text.trimEnd();
    return kept.endsWithChar (',') ? kept + " " + word : kept + ", " + word;
}
