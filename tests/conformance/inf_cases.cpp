/*
 * Holds a table of small INF texts, each with the section to read from it and the answer expected
 * from Windows. The helpers put the text together: a common head, a body, and where a case needs
 * it a conversion to UTF-16 or bytes with a NUL among them. An expected answer shows a line as its
 * key, the number of fields in brackets and the fields in quotes, with " | " between lines. A file
 * that cannot be read is written as an error code and a line number, and the other cases depend on
 * nothing but their own entry.
 */
#include "tests/conformance/inf_cases.h"

namespace conformance {

namespace {

const std::string kHead = "[Version]\nSignature=\"$Chicago$\"\n[s]\n"; // three lines

// A file whose section [s] holds `body`.
std::string inS(const std::string& body) {
    return kHead + body;
}

// Pairs each byte with a zero byte, which is right for characters up to 0xFF: "A" becomes 41 00,
// or 00 41 in big-endian order. No byte order mark is added, so the case that tests one puts it in
// front itself. Characters beyond that range have to be written out as bytes.
std::string utf16(const std::string& text, bool bigEndian = false) {
    std::string out;
    for (char c : text) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// The length is given because building a string from the pointer alone would stop at the first
// NUL. It leaves out the literal's own terminator: "k=a\0b\n" counts as 6.
std::string bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// Short form for the cases that add a body to the plain head and read section [s]. Those that read
// another section, change the encoding or put text before the head spell out all four values.
InfCase in(const char* id, const std::string& body, const char* windows) {
    return {id, inS(body), "s", windows};
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid.
const std::vector<InfCase>& infCases() {
    // Neighbouring cases often differ in one detail. "ab" alone is both key and single field,
    // while in "ab,cd=ef" the comma comes before the equals sign, so there is no key and "cd=ef"
    // is a field. The limit cases expect 511 characters to remain, whether from 600 equal ones or
    // from 505, a blank and 20 quoted ones, 526 in all. The literal with \x1a is split in two
    // because the "c" after it would otherwise be read as another hex digit.
    static const std::vector<InfCase> cases = {
        // Keys and fields.
        in("key-after-comma", "ab,cd=ef\n", "(no key) [2] \"ab\" \"cd=ef\""),
        in("one-field-is-key", "ab\n", "\"ab\" [1] \"ab\""),
        in("bare-equals", "=\n", "\"\" [1] \"\""),
        in("empty-value", "a=\n", "\"a\" [1] \"\""),
        in("key-and-fields", "ab=cd,ef,gh\n", "\"ab\" [3] \"cd\" \"ef\" \"gh\""),
        in("equals-in-value", "a=b=c\n", "\"a\" [1] \"b=c\""),
        in("empty-fields", "a=, ,\n", "\"a\" [3] \"\" \"\" \"\""),
        in("no-key-empty-fields", "a, ,\n", "(no key) [3] \"a\" \"\" \"\""),
        in("leading-equals", "=abcd,ef\n", "\"\" [2] \"abcd\" \"ef\""),
        in("blanks-trimmed", "k = a  b ,  c\t\n", "\"k\" [2] \"a  b\" \"c\""),
        in("blanks-in-key", "a b c = d e f\n", "\"a b c\" [1] \"d e f\""),
        // Quotes.
        in("quoted-key", "\"quoted = key\" = \"a, b\"\n", "\"quoted = key\" [1] \"a, b\""),
        in("doubled-quote", "k=\"a\"\"b\"\n", "\"k\" [1] \"a\\x22b\""),
        in("empty-quotes", "k=a\"\"b\n", "\"k\" [1] \"ab\""),
        in("blank-before-quote", "a \"b\"\n", "\"a b\" [1] \"a b\""),
        in("blank-before-empty-quotes", "a \"\"\n", "\"a \" [1] \"a \""),
        in("blank-after-quotes", "\"\" a\n", "\" a\" [1] \" a\""),
        in("quoted-equals", "\"a=b\"\n", "\"a=b\" [1] \"a=b\""),
        in("unclosed-quote", "k=\"open\nz=1\n", "\"k\" [1] \"open\" | \"z\" [1] \"1\""),
        in("quoted-semicolon", "q=\"x;y\"\n", "\"q\" [1] \"x;y\""),
        // Comments.
        in("comments", "a=b;c\n;full\n\n   \nq=x ;y\n", "\"a\" [1] \"b\" | \"q\" [1] \"x\""),
        in("comment-ends-key", "ab;cd=ef\n", "\"ab\" [1] \"ab\""),
        // Backslashes.
        in("backslash-joins", "ba\\\ncd=ef\n", "\"bacd\" [1] \"ef\""),
        in("backslash-comment-joins", "ab  \\ ;cc\ncd=ef\n", "\"abcd\" [1] \"ef\""),
        in("backslash-in-text", "ba \\ dc=xx\n", "\"ba \\x5c dc\" [1] \"xx\""),
        in("backslash-before-equals", "a\\=b\n", "\"a\\x5c\" [1] \"b\""),
        in("backslash-after-join", "ba=c \\ \n \\ a\n", "\"ba\" [1] \"c\\x5c a\""),
        in("backslash-last-line", "a=b\\\n", "\"a\" [1] \"b\""),
        in("backslash-in-quotes", "k=\"a\\\nb\"\nz=1\n",
           "\"k\" [1] \"a\\x5c\" | \"b\" [1] \"b\" | \"z\" [1] \"1\""),
        in("comma-then-backslash", "k=a,\\\nb\n", "\"k\" [2] \"a\" \"b\""),
        in("backslash-first", "  \\ a\n", "\"\\x5c a\" [1] \"\\x5c a\""),
        // Line ends.
        in("lone-cr", "a=b\rc=d\n", "\"a\" [1] \"b\\x0dc=d\""),
        in("crlf", "k=v\r\nq=w\r\n", "\"k\" [1] \"v\" | \"q\" [1] \"w\""),
        in("ctrl-z-ends-file",
           "a=b\n\x1a"
           "c=d\n",
           "\"a\" [1] \"b\""),
        // Strings.
        in("string-in-quotes", "k=\"%desc%\"\n[Strings]\ndesc=Hello\n", "\"k\" [1] \"Hello\""),
        in("quotes-inside-name", "k=%\"desc\"%\n[Strings]\ndesc=Hello\n", "\"k\" [1] \"Hello\""),
        in("string-name-case", "k=%DESC%\n[Strings]\ndesc=Hello\n", "\"k\" [1] \"Hello\""),
        in("percent-percent", "k=%%,a%%b\n", "\"k\" [2] \"%\" \"a%b\""),
        in("unknown-and-lone", "k=%unknown%,%a\n", "\"k\" [2] \"%unknown%\" \"%a\""),
        in("key-substituted", "%A%=v\n[Strings]\na=key\n", "\"key\" [1] \"v\""),
        in("string-not-again", "k=%a%\n[Strings]\na=%b%\nb=deep\n", "\"k\" [1] \"%b%\""),
        {"strings-section-read", inS("x=1\n[Strings]\na=%b%\nb=c\n"), "Strings",
         "\"a\" [1] \"c\" | \"b\" [1] \"c\""},
        // Limits.
        in("long-field-cut", "k=" + std::string(600, 'x') + "\n", "\"k\" [1] <511 x \"x\">"),
        in("long-key-cut", std::string(600, 'x') + "=v\n", "<511 x \"x\"> [1] \"v\""),
        in("quoted-tail-cut", "k=" + std::string(505, 'y') + " \"" + std::string(20, 'z') + "\"\n",
           "\"k\" [1] \"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...\"<len 511>"),
        // Sections.
        {"section-name-blanks", inS("[ t ]\nk=v\n"), " t ", "\"k\" [1] \"v\""},
        {"section-name-untrimmed", inS("[ t ]\nk=v\n"), "t", "no lines 0xE0000102"},
        in("sections-merge", "a=1\n[x]\nq=0\n[S]\nb=2\n", "\"a\" [1] \"1\" | \"b\" [1] \"2\""),
        {"empty-section-name", inS("[]\nk=v\n"), "", "\"k\" [1] \"v\""},
        {"section-name-255", inS("[" + std::string(255, 'n') + "]\nk=v\n"), std::string(255, 'n'),
         "\"k\" [1] \"v\""},
        {"section-name-256", inS("[" + std::string(256, 'n') + "]\n"), "s", "error 0xE0000002 line 4"},
        {"unclosed-section", inS("k=v\n[t\n"), "s", "error 0xE0000001 line 5"},
        // Text before the first section.
        {"garbage-with-strings", "garbage here\n" + inS("k=v\n[Strings]\na=b\n"), "s", "\"k\" [1] \"v\""},
        {"garbage-without-strings", "garbage here\n" + inS("k=v\n"), "s", "error 0xE0000000 line 1"},
        {"garbage-after-comment", ";c\ngarbage\n" + inS("k=v\n"), "s", "error 0xE0000000 line 2"},
        // Encodings.
        {"utf16-no-mark", utf16(inS("k=v\n")), "s", "\"k\" [1] \"v\""},
        {"utf16-mark", "\xff\xfe" + utf16(inS("k=v\n")), "s", "\"k\" [1] \"v\""},
        {"utf16-odd-length", utf16(inS("k=v\n")) + "x", "s", "error 0xE0000100 line 0"},
        {"utf16-big-endian", utf16(inS("k=v\n"), true), "s", "error 0xE0000000 line 1"},
        {"utf8-mark", "\xef\xbb\xbf" + inS("k=v\n"), "s", "\"k\" [1] \"v\""},
        {"nul-even-length", inS(bytes("k=a\0b\n", 6)), "s", "error 0xE0000000 line 1"},
        {"nul-odd-length", inS(bytes("k=a\0bc\n", 7)), "s", "\"k\" [1] \"a bc\""},
        // A NUL in a value waits as a blank does; in a key it is text.
        {"nul-ends-value", inS(bytes("k=a\0\n", 5)), "s", "\"k\" [1] \"a\""},
        {"nul-before-blank", inS(bytes("k=a\0 b\n", 7)), "s", "\"k\" [1] \"a  b\""},
        {"nul-in-key", inS(bytes(" \0=v\n", 5)), "s", "\" \" [1] \"v\""},
        in("no-break-space-is-blank", "k=\xa0v\xa0\n", "\"k\" [1] \"v\""),
        {"utf16-wide-space", utf16(inS("k=")) + bytes("\x00\x30v\x00\x00\x30\n\x00", 8), "s",
         "\"k\" [1] \"v\""},
    };
    return cases;
}

} // namespace conformance
