/*
 * Builds a table of registry call sequences, each a captureless lambda that turns statuses, sizes
 * and data into one string, beside the answer expected of it. The helpers wrap one call, or an
 * open and its close, and return text; all() and spaced() join such texts in call order. State
 * lives in the sandbox key, not in the table: "sz", "dw", "keys" and "fold" are made by one case
 * and used by later ones. Moving, dropping or inserting a case can therefore change the answers of
 * those below it.
 */
#include "tests/conformance/registry_cases.h"

#include "tests/conformance/answers.h"

namespace conformance {

namespace {

using namespace platform::registry;

std::string status(Status s) {
    return std::to_string(s);
}

// Passes exactly the bytes of `data` and adds no NUL, so each case decides whether its string
// arrives terminated.
Status set(Key key, const std::string& name, ValueType type, const std::string& data) {
    return setValue(key, name, type, data.data(), static_cast<std::uint32_t>(data.size()));
}

// A query with a buffer of `size` bytes: the status, the size reported and, on success, the data.
std::string query(Key key, const std::string& name, std::uint32_t size) {
    // The filler is not NUL, so a byte that is counted but never written shows up as 0x7f instead
    // of passing for a terminator.
    std::string buffer(size, '\x7f');
    ValueType type = ValueType::None;
    // `size` goes in as the capacity and comes back as the size reported: for the 4-byte "sz", a
    // capacity of 3 answers "234 size=4". A missing value leaves it alone, hence "2 size=8".
    Status s = queryValue(key, name, &type, buffer.data(), &size);
    std::string answer = status(s) + " size=" + std::to_string(size);
    if (s == kSuccess)
        answer += " type=" + std::to_string(static_cast<std::uint32_t>(type)) + " " +
                  quoted(buffer.substr(0, size));
    return answer;
}

// With no data buffer the call only reports the stored size, and that counts as success rather
// than as a buffer too small.
std::string sizeOnly(Key key, const std::string& name) {
    std::uint32_t size = 0;
    Status s = queryValue(key, name, nullptr, nullptr, &size);
    return status(s) + " size=" + std::to_string(size);
}

// Opens (or creates) and closes again; the status.
std::string open(Key parent, const std::string& path) {
    Key key = nullptr;
    Status s = openKey(parent, path, &key);
    if (s == kSuccess)
        closeKey(key);
    return status(s);
}

// Missing parents are made on the way: "case\MiXed" answers 0 though no earlier case made "case".
std::string create(Key parent, const std::string& path) {
    Key key = nullptr;
    Status s = createKey(parent, path, &key);
    if (s == kSuccess)
        closeKey(key);
    return status(s);
}

// Every subkey name (or value name) of the key at `path`, in enumeration order.
std::string names(Key sandbox, const std::string& path, bool values) {
    Key key = nullptr;
    // The "open" prefix keeps a key that could not be opened apart from an enumeration that failed
    // at its first index.
    if (Status s = openKey(sandbox, path, &key); s != kSuccess)
        return "open " + status(s);
    std::string answer;
    // The first status other than success ends the loop and closes the answer. A full listing thus
    // ends in 259 (no more items), and any other error would show in its place.
    for (std::uint32_t i = 0;; ++i) {
        char name[1024]; // a key name of 255 characters in any script, with its NUL
        // Set afresh in each round, because the call overwrites the capacity with the length of
        // the name it returned.
        std::uint32_t size = sizeof name;
        Status s =
            values ? enumValue(key, i, name, &size, nullptr, nullptr, nullptr) : enumKey(key, i, name, &size);
        if (s != kSuccess) {
            answer += status(s);
            break;
        }
        answer += quoted(std::string(name, size)) + " ";
    }
    closeKey(key);
    return answer;
}

// Gives one status per child with nothing between them, so eight children created read "00000000".
std::string createAll(Key sandbox, const std::string& parent, std::initializer_list<const char*> children) {
    std::string answer;
    for (const char* child : children)
        answer += create(sandbox, parent + "\\" + child);
    return answer;
}

// At namespace scope because `run` is a plain function pointer, and a lambda that captured a local
// string would not convert to one.
const std::string kLongName(255, 'k');

// The answers of several calls, made in the order given (a braced list is evaluated in order).
std::string all(std::initializer_list<std::string> answers, const char* separator = "") {
    std::string out;
    // The separator goes in only once `out` holds text, so none leads the result.
    for (const auto& a : answers)
        out += (out.empty() ? "" : separator) + a;
    return out;
}

std::string spaced(std::initializer_list<std::string> answers) {
    return all(answers, " ");
}

} // namespace

const std::vector<RegistryCase>& registryCases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<RegistryCase> cases = {
        // Strings set through the ANSI call without their NUL.
        {"sz-without-nul-set", [](Key k) { return status(set(k, "sz", ValueType::Sz, "abc")); }, "0"},
        {"sz-without-nul-size", [](Key k) { return sizeOnly(k, "sz"); }, "0 size=4"},
        {"sz-without-nul-3-bytes", [](Key k) { return query(k, "sz", 3); }, "234 size=4"},
        {"sz-without-nul-4-bytes", [](Key k) { return query(k, "sz", 4); }, "0 size=4 type=1 \"abc\\x00\""},
        {"sz-with-nul",
         [](Key k) {
             // The explicit length keeps the NUL in the data; built from the literal alone, the
             // string would stop before it. Already terminated, the value stays at 4 bytes.
             return spaced(
                 {status(set(k, "nul", ValueType::Sz, std::string("abc\0", 4))), sizeOnly(k, "nul")});
         },
         "0 0 size=4"},
        {"expand-sz-without-nul",
         [](Key k) {
             return spaced({status(set(k, "ex", ValueType::ExpandSz, "%a%")), query(k, "ex", 8)});
         },
         "0 0 size=4 type=2 \"%a%\\x00\""},
        {"multi-sz-without-nul",
         [](Key k) {
             // Three bytes go in and four come back: a single NUL is added, not the pair that
             // would close a list of strings.
             return spaced(
                 {status(set(k, "multi", ValueType::MultiSz, std::string("a\0b", 3))), query(k, "multi", 8)});
         },
         "0 0 size=4 type=7 \"a\\x00b\\x00\""},
        {"multi-sz-with-nul",
         [](Key k) {
             return spaced({status(set(k, "multi2", ValueType::MultiSz, std::string("a\0", 2))),
                            sizeOnly(k, "multi2")});
         },
         "0 0 size=2"},
        {"sz-empty",
         [](Key k) {
             // No NUL is added to empty data: the size stays 0, where "abc" grew from 3 to 4.
             return spaced({status(set(k, "empty", ValueType::Sz, "")), sizeOnly(k, "empty")});
         },
         "0 0 size=0"},
        {"binary-kept",
         [](Key k) {
             return spaced({status(set(k, "bin", ValueType::Binary, "abc")), query(k, "bin", 8)});
         },
         "0 0 size=3 type=3 \"abc\""},
        {"dword",
         [](Key k) {
             return spaced({status(set(k, "dw", ValueType::Dword, std::string("\x01\x02\x03\x04", 4))),
                            query(k, "dw", 4)});
         },
         "0 0 size=4 type=4 \"\\x01\\x02\\x03\\x04\""},
        {"value-name-case",
         [](Key k) {
             // Reads the values that the cases above stored as "sz" and "dw"; it makes none of its
             // own.
             return all({query(k, "SZ", 8), query(k, "Dw", 8)}, " / ");
         },
         "0 size=4 type=1 \"abc\\x00\" / 0 size=4 type=4 \"\\x01\\x02\\x03\\x04\""},
        {"missing-value", [](Key k) { return query(k, "absent", 8); }, "2 size=8"},
        {"default-value",
         [](Key k) {
             // An empty name addresses the key's default value.
             return spaced({status(set(k, "", ValueType::Sz, std::string("d\0", 2))), query(k, "", 8)});
         },
         "0 0 size=2 type=1 \"d\\x00\""},
        // Values list in creation order, an overwritten one in its old place.
        {"values-in-creation-order",
         [](Key k) {
             Key key = nullptr;
             createKey(k, "vals", &key);
             for (const char* n : {"zeta", "Beta", "alpha", "_under", "10", "9"})
                 set(key, n, ValueType::Dword, std::string(4, '\0'));
             set(key, "zeta", ValueType::Sz, "again");
             closeKey(key);
             return names(k, "vals", true);
         },
         "\"zeta\" \"Beta\" \"alpha\" \"_under\" \"10\" \"9\" 259",
         // Wine's registry server keeps a key's values sorted by name, to look them up.
         "\"10\" \"9\" \"_under\" \"alpha\" \"Beta\" \"zeta\" 259"},
        // Subkeys list in the hive's order: upper-cased, by character code.
        {"subkeys-sorted",
         [](Key k) {
             // Upper-cased, "_" (0x5F) comes after "Z" (0x5A) and so goes last, "a b" precedes
             // "alpha" because a space sorts before "L", and "alpha" precedes "Alpha2" as its
             // prefix.
             return spaced(
                 {createAll(k, "keys", {"zeta", "Beta", "alpha", "_under", "10", "9", "Alpha2", "a b"}),
                  names(k, "keys", false)});
         },
         "00000000 \"10\" \"9\" \"a b\" \"alpha\" \"Alpha2\" \"Beta\" \"zeta\" \"_under\" 259",
         // Wine orders names lower-cased, which puts '_' (0x5F) before the letters.
         "00000000 \"10\" \"9\" \"_under\" \"a b\" \"alpha\" \"Alpha2\" \"Beta\" \"zeta\" 259"},
        {"subkeys-sorted-beyond-ascii",
         [](Key k) {
             // Upper-cased, the accented initials are U+00C4, U+00C9 and U+00DC, all beyond "Z",
             // so they follow "Zebra" in that order. The answer shows them as UTF-8 bytes.
             return spaced({createAll(k, "intl", {"Zebra", "Äpfel", "über", "Apfel", "éclair"}),
                            names(k, "intl", false)});
         },
         "00000 \"Apfel\" \"Zebra\" \"\\xc3\\x84pfel\" \"\\xc3\\xa9clair\" \"\\xc3\\xbcber\" 259"},
        {"subkey-case-kept",
         [](Key k) {
             return spaced({all({create(k, "case\\MiXed"), open(k, "case\\mixed"), open(k, "CASE\\MIXED")}),
                            names(k, "case", false)});
         },
         "000 \"MiXed\" 259"},
        // Letter case beyond ASCII: what Windows' upper-case table folds and what it keeps apart.
        {"fold-umlaut",
         [](Key k) {
             // Also makes "fold", the parent that the other fold cases add to and that
             // "fold-kept-apart" lists.
             return all({create(k, "fold\\ärger"), open(k, "fold\\ÄRGER")});
         },
         "00"},
        {"fold-greek-sigma",
         [](Key k) {
             return all({create(k, "fold\\σοφια"), open(k, "fold\\ΣΟΦΙΑ")});
         },
         "00"},
        {"fold-dotless-i",
         [](Key k) {
             // Both opens must miss, so this has to run before "fold-kept-apart" creates "I".
             return all({create(k, "fold\\ı"), open(k, "fold\\I"), open(k, "fold\\i")});
         },
         "022"},
        {"fold-final-sigma",
         [](Key k) {
             return all({create(k, "fold\\ς"), open(k, "fold\\Σ"), open(k, "fold\\σ")});
         },
         "022"},
        {"fold-titlecase-dz",
         [](Key k) {
             // Has to run before "fold-dz", which creates the lower-case form that must still be
             // missing here.
             return all({create(k, "fold\\ǅ"), open(k, "fold\\ǆ"), open(k, "fold\\Ǆ")});
         },
         "022"},
        {"fold-dz",
         [](Key k) {
             return all({create(k, "fold\\ǆ"), open(k, "fold\\Ǆ")});
         },
         "00"},
        {"fold-sharp-s",
         [](Key k) {
             // Folding goes character by character, so one letter never matches a two-letter
             // spelling.
             return all({create(k, "fold\\ß"), open(k, "fold\\SS")});
         },
         "02"},
        {"fold-kept-apart",
         [](Key k) {
             // The two new keys join "ı" and "ς" instead of opening them. The order follows the
             // upper-cased codes: I, U+00C4, U+00DF, U+0131, U+01C4, U+01C5, U+03A3 alone, U+03A3
             // with more letters, U+03C2.
             return spaced({all({create(k, "fold\\I"), create(k, "fold\\Σ")}), names(k, "fold", false)});
         },
         "00 \"I\" \"\\xc3\\xa4rger\" \"\\xc3\\x9f\" \"\\xc4\\xb1\" \"\\xc7\\x86\" \"\\xc7\\x85\" "
         "\"\\xce\\xa3\" "
         "\"\\xcf\\x83\\xce\\xbf\\xcf\\x86\\xce\\xb9\\xce\\xb1\" \"\\xcf\\x82\" 259",
         // Lower-cased, as Wine orders them: "ß" before "ä", "ǅ" and "ǆ" as one, "ς" before "σ".
         "00 \"I\" \"\\xc3\\x9f\" \"\\xc3\\xa4rger\" \"\\xc4\\xb1\" \"\\xc7\\x85\" \"\\xc7\\x86\" "
         "\"\\xcf\\x82\" \"\\xce\\xa3\" "
         "\"\\xcf\\x83\\xce\\xbf\\xcf\\x86\\xce\\xb9\\xce\\xb1\" 259"},
        // Paths.
        {"leading-backslash-open", [](Key k) { return open(k, "\\keys"); }, "161"},
        {"leading-backslash-create",
         [](Key k) {
             // "1612" is two statuses run together: 161 for the bad path, then 2, since no "new"
             // was made.
             return all({create(k, "\\new"), open(k, "new")});
         },
         "1612"},
        {"trailing-backslash",
         [](Key k) {
             return all({create(k, "trail\\"), open(k, "trail")});
         },
         "00"},
        {"empty-path-opens-the-key", [](Key k) { return open(k, ""); }, "0"},
        {"missing-key", [](Key k) { return open(k, "absent\\deeper"); }, "2"},
        // Limits.
        {"key-name-255",
         [](Key k) {
             return all({create(k, kLongName), open(k, kLongName)});
         },
         "00"},
        // Wine takes longer key names; ours keep the limit Windows documents.
        {"key-name-256", [](Key k) { return create(k, kLongName + "k"); }, "87", "0"},
        // Deleting and enumerating.
        {"delete-key-with-subkeys",
         [](Key k) {
             // "50" is 5 (access denied) and then 0: the refused delete left the subkeys in place.
             // It needs the "keys" tree made by "subkeys-sorted".
             return all({status(deleteKey(k, "keys")), open(k, "keys\\zeta")});
         },
         "50"},
        {"delete-tree",
         [](Key k) {
             // Takes away the tree that the case above depends on, so it has to come after it.
             return all({status(deleteTree(k, "keys")), open(k, "keys")});
         },
         "02"},
        {"delete-missing-value", [](Key k) { return status(deleteValue(k, "absent")); }, "2"},
        {"enum-past-end",
         [](Key k) {
             // The index lies far beyond the few subkeys the cases leave in the sandbox.
             char name[8];
             std::uint32_t size = sizeof name;
             return status(enumKey(k, 1000, name, &size));
         },
         "259"},
    };
    return cases;
}

} // namespace conformance
